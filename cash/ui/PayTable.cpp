/*
 * Builds the three-column payment table, reads it back into a PayGrid and fills it from one.
 * GridOfTable expects each row to hold items in all three columns, as ShowGrid creates them.
 */
#include "PayTable.h"

#include "CheckoutWidgets.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace vz {

namespace {

// This delegate is the amount column's editor. It limits typing to amountPattern, so "30.5" and
// "20." are accepted while "30.555" is refused.
class AmountDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *e = new QLineEdit(parent);
        e->setValidator(new QRegularExpressionValidator(checkoutui::amountPattern(), e));
        return e;
    }
};

} // namespace

QTableWidget *NewPayTable(QWidget *parent) {
    auto *t = new QTableWidget(0, 3, parent);
    t->setHorizontalHeaderLabels({tr8("付款代号"), tr8("付款方式"), tr8("付款金额")});
    t->setColumnHidden(PayCode, true);
    t->setItemDelegateForColumn(PayAmount, new AmountDelegate(t));
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setColumnWidth(PayName, 160);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // With every edit trigger on, typing into an amount cell starts editing straight away, without
    // a double click.
    t->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return t;
}

PayGrid GridOfTable(const QTableWidget *t) {
    PayGrid grid;
    for (int r = 0; r < t->rowCount(); ++r)
        grid.rows << PayRow{t->item(r, PayCode)->text(), t->item(r, PayName)->text(),
                            t->item(r, PayAmount)->text().trimmed()};
    return grid;
}

void ShowGrid(QTableWidget *t, const PayGrid &grid) {
    // Setting the row count replaces whatever rows were there. Only the amount items are created
    // editable, so code and name stay fixed.
    t->setRowCount(int(grid.rows.size()));
    for (int r = 0; r < grid.rows.size(); ++r) {
        t->setItem(r, PayCode, checkoutui::cell(grid.rows[r].psno));
        t->setItem(r, PayName, checkoutui::cell(grid.rows[r].name));
        auto *amount = checkoutui::cell(grid.rows[r].amount, true);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, PayAmount, amount);
    }
}

} // namespace vz
