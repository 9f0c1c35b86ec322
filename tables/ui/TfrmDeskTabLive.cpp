// The desk bill window follows the changes other workstations commit on its desk.
#include "ChangeNotice.h"
#include "TfrmBaseDataModule.h"
#include "TfrmDeskTab.h"

namespace vz {

void TfrmDeskTab::followChanges() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database)
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmDeskTab::changesHeard);
}

void TfrmDeskTab::changesHeard(const QStringList &keys) {
    if (!isVisible() || m_refreshing || !ChangeListener::names(keys, ChangeKind::Desk, m_deskNo))
        return;
    guardedQuiet([this] {
        // Cleared, moved or settled elsewhere: the tabs show another record, or none.
        if (currentStatus() != m_shownStatus)
            Show();
        else
            RefreshAmounts();
    });
}

} // namespace vz
