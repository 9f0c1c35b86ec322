// The desk bill window follows the changes other workstations commit on its desk and record.
#include "ChangeNotice.h"
#include "DeskStatusCodes.h"
#include "TfrmBaseDataModule.h"
#include "TfrmDeskTab.h"

#include <QLineEdit>
#include <QPushButton>

namespace vz {

// Connects only when the data module has a Database; without one, no notice ever reaches
// changesHeard.
void TfrmDeskTab::followChanges() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Database)
        connect(&ChangesOn(dm.db()), &ChangeListener::changed, this, &TfrmDeskTab::changesHeard);
}

void TfrmDeskTab::changesHeard(const QStringList &keys) {
    // Notices are dropped, not queued, while the window is hidden or m_refreshing is set.
    if (!isVisible() || m_refreshing)
        return;
    // Notices that name neither this desk nor the record last shown are ignored.
    if (!ChangeListener::names(keys, ChangeKind::Desk, m_deskNo) &&
        !ChangeListener::names(keys, ChangeKind::Record, m_shownSerial))
        return;
    guardedQuiet([this] {
        const QString status = currentStatus();
        const QString serial = store().OpenSerial(m_deskNo);
        // Example: shown Occupied and now Settled means finished; shown serial A and now another
        // serial also means finished. A desk that showed no record and now has one is not
        // finished.
        const bool wasInUse =
            m_shownStatus == DeskStatusCode::Occupied || m_shownStatus == DeskStatusCode::Continued;
        // Settled, cleared or moved away: the record shown is no longer this window's to change.
        const bool finished = (wasInUse && status == DeskStatusCode::Settled) ||
                              (serial != m_shownSerial && m_shownSerial != DeskTabStore::NoOpenRecord);
        // A changed status or serial needs the full Show(); otherwise only the bill and the lines
        // are re-read.
        if (status != m_shownStatus || serial != m_shownSerial)
            Show();
        else
            RefreshAmounts();
        // Applied after the reload, so these settings are set last.
        if (finished) {
            m_closedElsewhere = true;
            setEditsEnabled(false);
            showBillProblem(QString());
        }
    });
}

void TfrmDeskTab::setEditsEnabled(bool on) {
    for (QPushButton *b : {m_btnOrder, m_btnMove, m_btnCombine, m_btnSettle, m_btnClear})
        b->setEnabled(on);
    // Boxes are only ever made read-only here; passing true does not make them writable again.
    for (QLineEdit *e : std::as_const(m_fields))
        if (!on)
            e->setReadOnly(true);
}

} // namespace vz
