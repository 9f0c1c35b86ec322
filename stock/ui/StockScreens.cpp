/*
 * Links each main-window action name to the factory that builds its inventory screen. It then
 * registers the stock, material and consumption reports so that their previews can be found by
 * name.
 */
#include "StockScreens.h"

#include "ConsumptionReports.h"
#include "MaterialReports.h"
#include "MenuScreens.h"
#include "StockReports.h"
#include "TfrmInputWLGL.h"
#include "TfrmPageInputSupplySet.h"
#include "TfrmPageSell.h"
#include "TfrmQyStoreBill.h"
#include "TfrmStoreStat.h"
#include "TfrmSupplyBalance.h"
#include "Tfrmpagekcgl.h"

namespace vz {

void RegisterStockScreens() {
    MenuScreens::set(QStringLiteral("miStore"), makeStockSettings);
    MenuScreens::set(QStringLiteral("miStoreStat"), makeStoreStat);
    MenuScreens::set(QStringLiteral("miWLUnit"), makeSupplySet);
    MenuScreens::set(QStringLiteral("miWL"), makeMaterialDocuments);
    MenuScreens::set(QStringLiteral("miSupplyBalance"), makeSupplyBalance);
    MenuScreens::set(QStringLiteral("miSell"), makeConsumption);
    MenuScreens::set(QStringLiteral("miQyStore"), makeStockLedger);
    // The reports are registered in the same call, so one call readies both the screens and the
    // previews they print through.
    RegisterStockReports();
    RegisterMaterialReports();
    RegisterConsumptionReports();
}

} // namespace vz
