// The ordering window follows the dishes and stock other workstations change.
#include "ChangeNotice.h"
#include "TfrmBaseDataModule.h"
#include "TfrmOrder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace vz {

// Keeps the ordering window's dish list current when other workstations change dishes or stock.
// followChanges connects the change listener to changesHeard, but only when a database is present.
// changesHeard reloads the dishes on food or stock master changes and keeps the dish that was
// selected.
void TfrmOrder::followChanges() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database)
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmOrder::changesHeard);
}

void TfrmOrder::changesHeard(const QStringList &keys) {
    // Notices are dropped until the lists are loaded, and also while confirming or loading, so a
    // refresh cannot disturb those steps.
    if (!m_listsLoaded || m_confirming || m_loading)
        return;
    if (!ChangeListener::names(keys, ChangeKind::Master, MasterKey::Food) &&
        !ChangeListener::names(keys, ChangeKind::Master, MasterKey::Stock))
        return;
    guardedQuiet([this] {
        const int row = m_dishes->currentRow();
        // The food number is remembered rather than the row index because the reload can move the
        // dish to another row.
        const QString keep = row >= 0 && row < m_dishRows.size() ? m_dishRows[row].foodNo : QString();
        if (m_filtered)
            fillDishes(store().SearchDishes(m_edSearch->text()));
        else
            showCategory(m_categories->currentRow());
        for (int i = 0; i < m_dishRows.size(); ++i)
            if (m_dishRows[i].foodNo == keep)
                m_dishes->setCurrentCell(i, 0);
    });
}

} // namespace vz
