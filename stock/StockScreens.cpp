/*
 * Registers the stock windows under their menu item names, then registers the stock reports.
 */
#include "StockScreens.h"

#include "MenuScreens.h"
#include "StockReports.h"
#include "TfrmPageInputSupplySet.h"
#include "TfrmStoreStat.h"
#include "Tfrmpagekcgl.h"

namespace vz {

void RegisterStockScreens()
{
    MenuScreens::set(QStringLiteral("miStore"), makeStockSettings);
    MenuScreens::set(QStringLiteral("miStoreStat"), makeStoreStat);
    MenuScreens::set(QStringLiteral("miWLUnit"), makeSupplySet);
    RegisterStockReports();
}

} // namespace vz
