/*
 * Small builders for the query screens. RowsGrid makes a read-only, single-row-select table headed
 * by a column table's captions, and ShowRows refills it from result rows using the same column
 * table. The other helpers make a combo filled from a statement with nothing selected, a check box
 * whose ticking shows a combo, and a calendar date box.
 */
#include "QueryWidgets.h"

#include "Query.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTableWidget>

namespace vz {

namespace t = texts::staff;

QTableWidget *RowsGrid(ColumnTexts columns, QWidget *parent) {
    auto *grid = new QTableWidget(0, int(columns.size()), parent);
    QStringList captions;
    for (const auto &c : columns)
        captions << tr8(c.caption);
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

void ShowRows(QTableWidget *grid, const ResultRows &rows, ColumnTexts columns) {
    // setRowCount drops the previous rows; each cell then gets a fresh item, which the table takes
    // over through setItem.
    grid->setRowCount(int(rows.rows.size()));
    for (int r = 0; r < rows.rows.size(); ++r)
        for (int c = 0; c < int(columns.size()); ++c) {
            auto *item = new QTableWidgetItem(
                CellText(columns[c].kind, rows.value(r, QLatin1String(columns[c].name))));
            // Every kind except Text and Payments is right-aligned, so figures line up by their
            // last digit.
            if (columns[c].kind != t::Col::Text && columns[c].kind != t::Col::Payments)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
}

void FillChoices(QComboBox *box, const QString &sql, const QString &key, const QString &name) {
    box->clear();
    Query q(TfrmBaseDataModule::instance().db(), sql);
    q.exec();
    // The name column is what the user sees; the key column is kept as the item's data.
    while (q.next())
        box->addItem(q.text(name), q.text(key));
    // Index -1 leaves nothing chosen even when rows were read.
    box->setCurrentIndex(-1);
}

void CheckedChoice(QWidget *parent, const QString &caption, QCheckBox *&box, QComboBox *&combo) {
    box = new QCheckBox(caption, parent);
    combo = new QComboBox(parent);
    combo->setMinimumWidth(100);
    // Hidden to match the unticked box; the connection then keeps visibility equal to the tick
    // state.
    combo->setVisible(false);
    QObject::connect(box, &QCheckBox::toggled, combo, &QWidget::setVisible);
}

QDateEdit *DateBox(QWidget *parent, const char *objectName) {
    auto *e = new QDateEdit(parent);
    if (objectName)
        e->setObjectName(QLatin1String(objectName));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setMinimumWidth(110);
    return e;
}

} // namespace vz
