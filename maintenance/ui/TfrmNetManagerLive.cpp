// The workstation monitor follows what the other workstations report, as they report it.
#include "ChangeNotice.h"
#include "TfrmBaseDataModule.h"
#include "TfrmNetManager.h"

namespace vz {

void TfrmNetManager::followChanges() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database)
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmNetManager::changesHeard);
}

void TfrmNetManager::changesHeard(const QStringList &keys) {
    if (!isVisible() || !ChangeListener::names(keys, ChangeKind::Master, MasterKey::Workstation))
        return;
    guardedQuiet([this] { RefreshClick(); });
}

} // namespace vz
