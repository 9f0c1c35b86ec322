/*
 * Shows an EditableTable as a single-selection, row-select grid and keeps the selected row and the
 * table's current row in step both ways. A user's selection is forwarded to setCurrentRow. When
 * the table refuses, showCurrent puts the selection back on the table's row. The table's own moves
 * and model resets also call showCurrent. It selects and scrolls to the current row, or clears the
 * selection when the table has no current row.
 */
#include "DbGrid.h"

#include "EditableTable.h"

#include <QHeaderView>

namespace vz {

DbGrid::DbGrid(QWidget *parent, EditableTable *table) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Row numbers up to three digits stay readable.
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    if (table)
        setTable(table);
}

void DbGrid::setTable(EditableTable *table) {
    m_table = table;
    setModel(table);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // setCurrentRow returns false while the table is editing and the row asked for is
                // not the one being edited, so the selection snaps back to that row.
                if (current.isValid() && !m_table->setCurrentRow(current.row()))
                    showCurrent();
            });
    connect(table, &EditableTable::currentRowChanged, this, &DbGrid::showCurrent);
    connect(table, &QAbstractItemModel::modelReset, this, &DbGrid::showCurrent);
    showCurrent();
}

void DbGrid::setEditInPlace(bool on) {
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void DbGrid::showCurrent() {
    if (!m_table)
        return;
    const int row = m_table->currentRow();
    const QModelIndex cur = selectionModel()->currentIndex();
    if (row < 0) {
        selectionModel()->clearSelection();
        return;
    }
    // An already selected current row is left alone, so the echo of a move the grid itself started
    // does not reset the selection and scroll again.
    if (cur.row() == row && selectionModel()->isRowSelected(row, {}))
        return;
    // The current column is kept when there is one, so moving rows does not jump the cursor back
    // to the first column.
    const QModelIndex target = model()->index(row, cur.isValid() ? cur.column() : 0);
    selectionModel()->setCurrentIndex(target,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void DbGrid::setColumnWidths(const QList<int> &widths) {
    auto apply = [this, widths] {
        for (int i = 0; i < widths.size(); ++i)
            horizontalHeader()->resizeSection(i, widths[i]);
    };
    apply();
    // The widths are applied again after every model reset, so each open or close of the table
    // gets them back.
    connect(model(), &QAbstractItemModel::modelReset, this, apply);
}

} // namespace vz
