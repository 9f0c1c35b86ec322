/*
 * Builds the checkout's payment page and keeps its grid of payment kinds, the pay total, the
 * amount already received and the change due in step with each other. fillPayPage loads the kinds
 * and any amounts already on the desk's receipt, and gridToTable shows them. A cashier's edit of
 * an amount cell goes through payItemChanged to payEdited, which checks the whole grid against the
 * member card and credit account and then resets the total. The change due is recomputed from that
 * total and the "实收" field whenever the total is set.
 */
#include "TfrmCheckAccount.h"

#include "CheckoutReads.h"
#include "CheckoutTexts.h"
#include "CheckoutWidgets.h"
#include "PayTable.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

// The payment page of the checkout: the grid of payment kinds, its sums and the invoice box.

namespace vz {

namespace {

using namespace texts::checkout;
using namespace checkoutui;

// Starts at "0" and is given room for an amount as wide as 99999999.99.
QLabel *sumLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QLatin1String(name));
    roomFor(l, QStringLiteral("99999999.99"));
    return l;
}

} // namespace

QWidget *TfrmCheckAccount::buildPayPage() {
    auto *pay = new QWidget;
    auto *pl = new QVBoxLayout(pay);
    m_sgPay = NewPayTable(pay);
    m_sgPay->setObjectName(QStringLiteral("sgPay"));
    // Every change to a cell raises this signal, including those from filling the table;
    // payItemChanged filters them.
    connect(m_sgPay, &QTableWidget::itemChanged, this, &TfrmCheckAccount::payItemChanged);
    pl->addWidget(m_sgPay, 1);
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(tr8("付款总额"), pay));
    m_lbPayTotal = sumLabel(pay, "lbPayTotal");
    sums->addWidget(m_lbPayTotal);
    sums->addSpacing(20);
    sums->addWidget(new QLabel(tr8("已收金额"), pay));
    m_lbPaid = sumLabel(pay, "lbPaid");
    sums->addWidget(m_lbPaid);
    sums->addSpacing(20);
    sums->addWidget(new QLabel(tr8(ChangeDueCaption), pay));
    m_lbChange = new QLabel(QStringLiteral("0"), pay);
    m_lbChange->setObjectName(QStringLiteral("lbChange"));
    QFont changeFont = m_lbChange->font();
    changeFont.setBold(true);
    m_lbChange->setFont(changeFont);
    roomFor(m_lbChange, QStringLiteral("99999999.99"));
    sums->addWidget(m_lbChange);
    sums->addStretch(1);
    m_cbScot = new QCheckBox(tr8("开票"), pay);
    m_cbScot->setObjectName(QStringLiteral("cbScot"));
    connect(m_cbScot, &QCheckBox::clicked, this, &TfrmCheckAccount::invoiceClicked);
    sums->addWidget(m_cbScot);
    pl->addLayout(sums);
    auto *note = new QLabel(tr8(PayNote), pay);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
    pl->addWidget(note);
    return pay;
}

// Only the amount column reacts, and only outside gridToTable, so a fill from code never counts as
// a typed edit.
void TfrmCheckAccount::payItemChanged(QTableWidgetItem *item) {
    if (!m_filling && item->column() == PayAmount)
        guarded([this, item] { payEdited(item->row()); });
}

// The invoice choice is stored for the desk first, then the bill is computed again through
// CalcClick, which runs even when the store refused the change.
void TfrmCheckAccount::invoiceClicked(bool on) {
    guarded([this, on] {
        refuse(store().SetInvoice(m_deskNo, on));
        CalcClick();
    });
}

// The paid sum counts every line of the desk's receipt, even a line whose kind has no row in the
// grid. With no checkout record, or one with no receipt number, nothing counts as paid and the
// grid keeps the amounts ReadPayKinds gave.
void TfrmCheckAccount::fillPayPage() {
    Connection &db = TfrmBaseDataModule::instance().db();
    PayGrid grid;
    grid.rows = ReadPayKinds(db);
    Money paid;
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo); rec && !rec->sklsh.isEmpty()) {
        for (const auto &[psno, amount] : ReadReceiptLines(db, rec->sklsh)) {
            paid += amount;
            if (const int row = grid.rowOf(psno); row >= 0)
                grid.rows[row].amount = amount.toString();
        }
    }
    gridToTable(grid);
    m_lbPaid->setText(paid.toString());
    setPayTotal(grid.total());
}

// Returns early while the page is not yet built. If either the total or the typed amount does not
// parse, the change shows "0".
void TfrmCheckAccount::updateChange() {
    if (!m_lbChange)
        return;
    const std::optional<Money> paid = Money::parse(m_lbPayTotal->text());
    const std::optional<Money> t = Money::parse(m_edTrue->text().trimmed());
    m_lbChange->setText(paid && t ? ChangeDue(*paid, *t).toString() : QStringLiteral("0"));
}

PayGrid TfrmCheckAccount::gridFromTable() const {
    return GridOfTable(m_sgPay);
}

// m_filling holds back the itemChanged signals that ShowGrid raises, so showing a grid never
// re-enters payEdited.
void TfrmCheckAccount::gridToTable(const PayGrid &grid) {
    m_filling = true;
    ShowGrid(m_sgPay, grid);
    m_filling = false;
}

void TfrmCheckAccount::setPayTotal(Money total) {
    m_lbPayTotal->setText(total.toString());
    updateChange();
}

PayParties TfrmCheckAccount::parties() const {
    return PayParties{m_cardNo, m_card, m_vipNo, m_credit};
}

// The card and the credit account are read again on each edit, so the check sees their current
// figures. Text that is not a valid amount is cleared before the check. When the check fails, the
// grid is shown again. The total label takes the check's total either way.
void TfrmCheckAccount::payEdited(int row) {
    Connection &db = TfrmBaseDataModule::instance().db();
    if (!m_cardNo.isEmpty())
        m_card = FindMemberCard(db, m_cardNo);
    if (!m_vipNo.isEmpty())
        m_credit = FindCreditAccount(db, m_vipNo);
    PayGrid grid = gridFromTable();
    if (!ValidPayAmountText(grid.rows[row].amount)) {
        grid.rows[row].amount.clear();
        gridToTable(grid);
    }
    WindowDialogue dialogue(this);
    const PayCheck check = CheckPayGrid(grid, PayCheckMode::Edit, row, parties(), dialogue);
    if (!check.ok)
        gridToTable(grid);
    setPayTotal(check.total);
}

// Setting the text raises itemChanged with m_filling false, so this runs payEdited just as typing
// would. An unknown kind is ignored.
void TfrmCheckAccount::setPayAmount(const QString &psno, const QString &amount) {
    const int row = gridFromTable().rowOf(psno);
    if (row >= 0)
        m_sgPay->item(row, PayAmount)->setText(amount);
}

// Empty for a kind that has no row.
QString TfrmCheckAccount::payAmount(const QString &psno) const {
    const int row = gridFromTable().rowOf(psno);
    return row >= 0 ? m_sgPay->item(row, PayAmount)->text() : QString();
}

void TfrmCheckAccount::selectPayKind(const QString &psno) {
    const int row = gridFromTable().rowOf(psno);
    if (row >= 0)
        m_sgPay->setCurrentCell(row, PayName);
}

} // namespace vz
