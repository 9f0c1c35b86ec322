/*
 * Shows, per department, the settled and pending desk counts and amounts for the business date,
 * together with their sums. RefreshClick reads the BusiDate system variable, asks PosStatistics
 * for the rows and repaints the read-only grid. It runs on every activation and from the refresh
 * button.
 */
#include "TfrmQyPosStat.h"

#include "PosStatStore.h"
#include "PosTexts.h"
#include "StorePage.h"
#include "SysVariables.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace pt = postexts;

TfrmQyPosStat::TfrmQyPosStat(QWidget *parent) : TfrmBase(parent, tr8(pt::StatCaption)) {
    setObjectName(QStringLiteral("frmQyPosStat"));
    setReportTitle(tr8(pt::StatCaption));
    setHelpTopic(tr8(pt::StatHelp));
    auto *outer = new QVBoxLayout(pnBaseHint());
    m_grid = new QTableWidget(0, 7, pnBaseHint());
    m_grid->setObjectName(QStringLiteral("dgStat"));
    m_grid->setHorizontalHeaderLabels({tr8(pt::ColDepart), tr8(pt::ColSettledCount), tr8(pt::ColSettledMoney),
                                       tr8(pt::ColPendingCount), tr8(pt::ColPendingMoney),
                                       tr8(pt::ColTotalCount), tr8(pt::ColTotalMoney)});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    outer->addWidget(m_grid, 1);

    auto *row = new QHBoxLayout;
    auto *help = new QPushButton(tr8(texts::HelpButton), pnBaseHint());
    help->setObjectName(QStringLiteral("btnHelp"));
    m_refresh = new QPushButton(tr8(pt::Refresh), pnBaseHint());
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    m_exit = new QPushButton(tr8(texts::PlainExit), pnBaseHint());
    m_exit->setObjectName(QStringLiteral("btnExit"));
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(m_refresh);
    row->addWidget(m_exit);
    outer->addLayout(row);
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    // The button goes through guarded, while FormActivate calls RefreshClick directly.
    connect(m_refresh, &QPushButton::clicked, this, [this] { guarded([this] { RefreshClick(); }); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 420);
}

void TfrmQyPosStat::FormActivate() {
    RefreshClick();
}

void TfrmQyPosStat::RefreshClick() {
    // BusiDate is read as an ISO date after trimming; text that does not parse gives an invalid
    // QDate, which is passed on as is.
    const QDate busiDate =
        QDate::fromString(GetSysVariable(database(), QStringLiteral("BusiDate")).trimmed(), Qt::ISODate);
    const QList<PosStatRow> rows = PosStatistics(database(), busiDate);
    // The row count is set first so that setItem fills existing rows, replacing the items of the
    // last refresh.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PosStatRow &s = rows[r];
        // Amounts go through WholeAmount; the two total columns come from the row's own sums.
        const QString cells[] = {s.name,
                                 QString::number(s.settledCount),
                                 WholeAmount(s.settledMoney),
                                 QString::number(s.pendingCount),
                                 WholeAmount(s.pendingMoney),
                                 QString::number(s.totalCount()),
                                 WholeAmount(s.totalMoney())};
        for (int col = 0; col < 7; ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            // The department name aligns left and every number aligns right.
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
            // Rows without a department number are drawn bold in every column.
            if (s.departNo.isEmpty()) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            m_grid->setItem(r, col, item);
        }
    }
}

} // namespace vz
