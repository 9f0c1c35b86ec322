#pragma once

namespace vz {

// The analysis screens behind the main window's actions and their reports.
void RegisterReportScreens();

} // namespace vz
