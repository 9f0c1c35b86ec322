#pragma once

namespace vz {

// The front-desk screens behind the main window's actions.
void RegisterTablesScreens();

} // namespace vz
