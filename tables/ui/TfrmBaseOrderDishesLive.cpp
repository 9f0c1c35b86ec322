// The desk map follows the changes other workstations commit, as their notices arrive.
#include "ChangeNotice.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseOrderDishes.h"

namespace vz {

void TfrmBaseOrderDishes::followChanges() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database)
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmBaseOrderDishes::changesHeard);
}

void TfrmBaseOrderDishes::changesHeard(const QStringList &keys) {
    // A hidden map is rebuilt when it is shown; one being built is about to show the change.
    if (!isVisible() || m_building)
        return;
    bool shown = keys.contains(AllChanged);
    const QStringList desks = ChangeListener::keysOf(keys, ChangeKind::Desk);
    for (int i = 0; i < m_deskCount && !shown; ++i)
        shown = desks.contains(m_desks[i].DeskNo);
    // The department's map is a handful of statements, whatever the number of its desks.
    if (shown)
        guardedQuiet([this] { refresh(); });
}

} // namespace vz
