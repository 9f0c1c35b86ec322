/*
 * Builds the workstation monitor: a label of server roles above a read-only grid of workstation
 * rows, with Delete and Refresh buttons. RefreshClick reloads both from the database, and
 * activation, deletion and heard change notices all end in it. The grid's current row is the only
 * state kept between refreshes.
 */
#include "TfrmNetManager.h"

#include "CleanupStore.h"
#include "MaintenanceTexts.h"
#include "ServerRoles.h"
#include "StorePage.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace mt = texts::maintenance;

TfrmNetManager::TfrmNetManager(QWidget *parent) : TfrmBasePage(parent, tr8(mt::MonitorCaption)) {
    setObjectName(QStringLiteral("frmNetManager"));
    setReportTitle(tr8(mt::MonitorCaption));
    setHelpTopic(tr8(mt::MonitorHelp));

    const int n = addPage(tr8(mt::MonitorPage));
    QWidget *p = page(n);
    m_servers = new QLabel(p);
    m_servers->setObjectName(QStringLiteral("lbServers"));
    m_servers->setWordWrap(true);
    m_servers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until RefreshClick gets at least one line describing the servers; with none it stays
    // hidden.
    m_servers->hide();
    p->layout()->addWidget(m_servers);
    // Starts empty; the six columns follow the order of the cells RefreshClick writes.
    m_grid = new QTableWidget(0, 6, p);
    m_grid->setObjectName(QStringLiteral("dgStations"));
    m_grid->setHorizontalHeaderLabels({tr8(mt::ColStation), tr8(mt::ColTime), tr8(mt::ColOperator),
                                       tr8(mt::ColWindow), tr8(mt::ColAction), tr8(mt::ColDesk)});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    p->layout()->addWidget(m_grid);

    setPageButton(n, 1, tr8(mt::DeleteButton), [this] { DeleteClick(); });
    setPageButton(n, 2, tr8(mt::RefreshButton), [this] { RefreshClick(); });
    // Connected last, after the grid exists, because a heard notice calls RefreshClick.
    followChanges();
    resize(720, 420);
}

void TfrmNetManager::FormActivate() {
    RefreshClick();
}

void TfrmNetManager::RefreshClick() {
    const QStringList servers = DescribeServerRoles(LoadServerRoles(database()));
    m_servers->setText(servers.join(QLatin1Char('\n')));
    m_servers->setVisible(!servers.isEmpty());
    const QList<WorkstationRow> rows = LoadWorkstations(database());
    // The current station is read before setRowCount and the new items replace the rows' contents.
    const QString current = m_grid->currentRow() >= 0 && m_grid->item(m_grid->currentRow(), 0)
                                ? m_grid->item(m_grid->currentRow(), 0)->text()
                                : QString();
    m_grid->setRowCount(int(rows.size()));
    // Falls back to the first row when the remembered station is gone, or to -1 (no current cell)
    // when there are no rows. E.g. current B, new rows A and C: keep stays 0.
    int keep = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const WorkstationRow &r = rows[i];
        const QStringList cells{r.station,       r.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                r.operatorShown, r.window,
                                r.action,        r.desk};
        for (int col = 0; col < cells.size(); ++col)
            m_grid->setItem(i, col, new QTableWidgetItem(cells[col]));
        if (r.station == current)
            keep = i;
    }
    m_grid->setCurrentCell(keep, 0);
}

void TfrmNetManager::DeleteClick() {
    const int row = m_grid->currentRow();
    // With no current row, as on an empty grid, nothing is deleted and nothing is shown.
    if (row < 0 || !m_grid->item(row, 0))
        return;
    // Deleted without asking; the refresh then moves the current row to the first station, since
    // the deleted one no longer appears.
    DeleteWorkstationRow(database(), m_grid->item(row, 0)->text());
    RefreshClick();
}

} // namespace vz
