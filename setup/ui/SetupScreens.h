#pragma once

namespace vz {

// The menu and premises screens behind the main window's actions.
void RegisterSetupScreens();

} // namespace vz
