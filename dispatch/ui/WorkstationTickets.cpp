/*
 * Gathers the logged-in workstation's database, name and settings; without a data module it
 * returns an empty TicketWorkstation.
 */
#include "AutoTicketRunner.h"
#include "TfrmBaseDataModule.h"

namespace vz {

TicketWorkstation LoggedInWorkstation() {
    TicketWorkstation here;
    if (!TfrmBaseDataModule::exists())
        return here;
    auto &dm = TfrmBaseDataModule::instance();
    here.database = dm.Database.get();
    here.wsname = dm.Context.ComputerName;
    here.settings = dm.Settings;
    return here;
}

} // namespace vz
