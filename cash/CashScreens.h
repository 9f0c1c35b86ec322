#pragma once

namespace vz {

// The member and credit screens behind the main window's actions.
void RegisterCashScreens();

} // namespace vz
