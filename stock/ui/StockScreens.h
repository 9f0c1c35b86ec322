#pragma once

namespace vz {

// The inventory screens behind the main window's actions, and the stock reports.
void RegisterStockScreens();

} // namespace vz
