#pragma once

namespace vz {

// The menu and premises screens behind the main window's actions, and the table cards' sheet.
void RegisterSetupScreens();

} // namespace vz
