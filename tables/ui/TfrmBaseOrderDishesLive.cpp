// The desk map follows the changes other workstations commit, as their notices arrive.
#include "ChangeNotice.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseOrderDishes.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <algorithm>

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
    const QStringList masters = ChangeListener::keysOf(keys, ChangeKind::Master);
    const bool whole = keys.contains(AllChanged) || masters.contains(MasterKey::Desk) ||
                       masters.contains(MasterKey::Department) || masters.contains(MasterKey::Reservation);
    const QStringList desks = ChangeListener::keysOf(keys, ChangeKind::Desk);
    if (!whole && desks.isEmpty())
        return;
    guardedQuiet([&] {
        if (whole || !refreshTiles(desks))
            refresh();
    });
}

bool TfrmBaseOrderDishes::refreshTiles(const QStringList &deskNos) {
    auto &dm = TfrmBaseDataModule::instance();
    const QString depart = departNo();
    if (!dm.Database || depart.isEmpty() || m_deskCount == 0)
        return false;
    QList<TDeskStatus> tiles;
    {
        m_building = true;
        const auto done = qScopeGuard([this] { m_building = false; });
        DeskMapStore store(dm.db());
        tiles = readTiles(store, deskNos);
    }
    QList<std::pair<int, TDeskStatus>> shown;
    for (const TDeskStatus &t : tiles) {
        int at = -1;
        for (int i = 0; i < m_deskCount && at < 0; ++i)
            if (m_desks[i].DeskNo == t.DeskNo)
                at = i;
        // Joined or left the department: the map's cells move, so it is read whole.
        if ((at < 0) == (t.DepartNo.trimmed() == depart.trimmed()))
            return false;
        if (at >= 0)
            shown.append({at, t});
    }
    // A shown desk gone from the venue leaves a hole the whole map closes.
    for (const QString &no : deskNos)
        for (int i = 0; i < m_deskCount; ++i)
            if (m_desks[i].DeskNo == no && std::none_of(tiles.begin(), tiles.end(),
                                                        [&](const TDeskStatus &t) { return t.DeskNo == no; }))
                return false;
    for (const auto &[at, tile] : shown)
        m_desks[at] = tile;
    const auto counts = CountDesksByStatus(m_desks.mid(0, m_deskCount));
    for (int code = 0; code < 6; ++code)
        m_counters[code]->setText(QString::number(counts[code]));
    m_grid->viewport()->update();
    showInfo();
    rebuilt();
    return true;
}

} // namespace vz
