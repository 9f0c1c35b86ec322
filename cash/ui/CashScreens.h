#pragma once

namespace vz {

// The member, credit and cashier settings screens behind the main window's actions.
void RegisterCashScreens();

} // namespace vz
