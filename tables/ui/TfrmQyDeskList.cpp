/*
 * Shows a read-only table of one department's desks. It is filled from ReservationStore::DeskList
 * when the dialog is built and again on each Reload call. The department number is fixed at
 * construction. Reload replaces every row, sizing the grid to the result and writing eight text
 * cells per desk.
 */
#include "TfrmQyDeskList.h"

#include "ReservationStore.h"
#include "ReserveTexts.h"
#include "TablesTexts.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace tt = texts::tables;

TfrmQyDeskList::TfrmQyDeskList(QWidget *parent, const QString &departNo)
    : TfrmBase(parent, tr8(texts::reserve::DeskListCaption)), m_departNo(departNo) {
    setObjectName(QStringLiteral("TfrmQyDeskList"));
    setReportTitle(tr8(texts::reserve::DeskListCaption));
    setHelpTopic(tr8(texts::reserve::DeskListHelp));
    auto *outer = new QVBoxLayout(pnBaseHint());
    // Eight columns, matching the eight cells Reload writes per row, in the same order.
    m_grid = new QTableWidget(0, 8, pnBaseHint());
    m_grid->setObjectName(QStringLiteral("dgDesks"));
    m_grid->setHorizontalHeaderLabels({tr8(tt::No), tr8(tt::Name), tr8(tt::Department), tr8(tt::Category), tr8("容纳人数"),
                                       tr8(texts::ColGuestName), tr8(tt::Guests), tr8("状态")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *help = new QPushButton(tr8(texts::HelpButton), pnBaseHint());
    auto *exit = new QPushButton(tr8(texts::EscExit), pnBaseHint());
    exit->setObjectName(QStringLiteral("btnExit"));
    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(help);
    buttons->addWidget(exit);
    outer->addLayout(buttons);
    resize(720, 460);
    // Loading comes last, once the grid it fills exists.
    guarded([this] { Reload(); });
}

void TfrmQyDeskList::Reload() {
    const QList<DeskListRow> rows =
        ReservationStore(TfrmBaseDataModule::instance().db()).DeskList(m_departNo);
    // An empty result leaves an empty grid, and a shorter result drops the surplus rows.
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const DeskListRow &r = rows[i];
        const QString cells[] = {r.deskNo,   r.deskName,   r.departName,  r.typeName,
                                 r.capacity, r.clientName, r.clientCount, r.status};
        // The literal 8 must stay equal to the column count above and to the size of the cells
        // array.
        for (int c = 0; c < 8; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    m_grid->resizeColumnsToContents();
}

} // namespace vz
