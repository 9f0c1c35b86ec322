#pragma once

namespace vz {

// The clean-up and the workstation monitor behind the main window's actions.
void RegisterMaintenanceScreens();

} // namespace vz
