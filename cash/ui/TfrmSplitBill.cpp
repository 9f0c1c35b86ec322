/*
 * Splits one desk's bill into parts and settles the parts one at a time in a modal dialog. In the
 * lines grid the cashier types a part or seat per line. SplitClick turns that, or a plain part
 * count, into a split through SplitStore, and reload re-reads the split view into m_view and
 * repaints both grids. SettleClick pays the selected part from the pay table and prints its
 * receipt. Once every part is paid, it sets m_settledDesk and closes the dialog accepted, and
 * OpenSplitBill returns that flag.
 */
#include "TfrmSplitBill.h"

#include "BillPrinting.h"
#include "ButtonRow.h"
#include "CheckoutReads.h"
#include "CheckoutWidgets.h"
#include "MemberDialogs.h"
#include "PayKinds.h"
#include "PayTable.h"
#include "Messages.h"
#include "SplitTexts.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

using namespace texts::split;

namespace {

// The column count comes from the caption array, so a table always has one column per caption.
template <std::size_t N>
QTableWidget *table(QWidget *parent, const char *name, const char *const (&columns)[N]) {
    auto *t = new QTableWidget(0, int(N), parent);
    t->setObjectName(QLatin1String(name));
    QStringList captions;
    for (const char *c : columns)
        captions << tr8(c);
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem *cell(const QString &text, bool editable = false) {
    auto *i = new QTableWidgetItem(text);
    if (!editable)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// Zero shows blank, and a blank cell reads back as 0 through toInt, so an unset seat or part
// round-trips.
QString numberOrEmpty(int n) {
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

TfrmSplitBill::TfrmSplitBill(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(Caption)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmSplitBill"));
    setReportTitle(tr8(Caption));
    setHelpTopic(tr8(HelpTopic));
    auto *outer = new QVBoxLayout(pnBaseHint());

    auto *how = new QHBoxLayout;
    how->addWidget(new QLabel(tr8(HowCaption), pnBaseHint()));
    m_cbHow = new QComboBox(pnBaseHint());
    m_cbHow->setObjectName(QStringLiteral("cbHow"));
    for (const char *h : Hows)
        m_cbHow->addItem(tr8(h));
    how->addWidget(m_cbHow);
    how->addWidget(new QLabel(tr8(PartsCaption), pnBaseHint()));
    m_edParts = new QSpinBox(pnBaseHint());
    m_edParts->setObjectName(QStringLiteral("edParts"));
    // At least two parts; the upper bound is the store's own limit.
    m_edParts->setRange(2, SplitStore::MostParts);
    how->addWidget(m_edParts);
    m_cbShare = new QCheckBox(tr8(ShareUnseated), pnBaseHint());
    m_cbShare->setObjectName(QStringLiteral("cbShareUnseated"));
    m_cbShare->setChecked(true);
    how->addWidget(m_cbShare);
    how->addStretch(1);
    outer->addLayout(how);

    m_dgLines = table(pnBaseHint(), "dgLines", LineColumns);
    outer->addWidget(m_dgLines, 2);
    m_dgParts = table(pnBaseHint(), "dgParts", PartColumns);
    m_dgParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The parts, and beside them how the chosen part is paid.
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_dgParts, 3);
    auto *pay = new QVBoxLayout;
    m_lbWhole = new QLabel(pnBaseHint());
    m_lbWhole->setObjectName(QStringLiteral("lbWhole"));
    pay->addWidget(m_lbWhole);
    auto *kind = new QHBoxLayout;
    kind->addWidget(new QLabel(tr8(PayKindCaption), pnBaseHint()));
    m_cbPayKind = new QComboBox(pnBaseHint());
    m_cbPayKind->setObjectName(QStringLiteral("cbPayKind"));
    kind->addWidget(m_cbPayKind, 1);
    m_btnCredit = new QPushButton(tr8(ButtonCredit), pnBaseHint());
    m_btnCredit->setObjectName(QStringLiteral("btnCredit"));
    kind->addWidget(m_btnCredit);
    pay->addLayout(kind);
    m_lbCredit = new QLabel(pnBaseHint());
    m_lbCredit->setObjectName(QStringLiteral("lbCredit"));
    pay->addWidget(m_lbCredit);
    auto *note = new QLabel(tr8(PayGridNote), pnBaseHint());
    note->setWordWrap(true);
    pay->addWidget(note);
    m_sgPay = NewPayTable(pnBaseHint());
    m_sgPay->setObjectName(QStringLiteral("sgPay"));
    m_sgPay->setColumnWidth(PayName, 110);
    pay->addWidget(m_sgPay, 1);
    lower->addLayout(pay, 2);
    outer->addLayout(lower, 3);

    auto *buttons = new ButtonRow(pnBaseHint());
    m_btnSplit = buttons->add("btnSplit", ButtonSplit);
    m_btnUndo = buttons->add("btnUndo", ButtonUndo);
    m_btnSettle = buttons->add("btnSettle", ButtonSettle);
    QPushButton *exit = buttons->add("btnExit", ButtonExit);
    outer->addWidget(buttons);
    connect(m_btnSplit, &QPushButton::clicked, this, [this] { guarded([this] { SplitClick(); }); });
    connect(m_btnUndo, &QPushButton::clicked, this, [this] { guarded([this] { UndoClick(); }); });
    connect(m_btnSettle, &QPushButton::clicked, this, [this] { guarded([this] { SettleClick(); }); });
    connect(m_btnCredit, &QPushButton::clicked, this, [this] { guarded([this] { CreditClick(); }); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // A seat split takes its parts from the typed seats, so the part count applies only to the
    // other ways and the share box only to seat splits.
    connect(m_cbHow, &QComboBox::currentIndexChanged, this, [this](int h) {
        m_edParts->setEnabled(h != BySeat);
        m_cbShare->setEnabled(h == BySeat);
    });
    // The signal fires only on a change, so the state for the first entry is set here by hand.
    m_cbShare->setEnabled(false);

    guarded([this] {
        for (const PayRow &k : ReadPayKinds(TfrmBaseDataModule::instance().db()))
            m_cbPayKind->addItem(k.name, k.psno);
        clearPayment();
        reload();
        // A bill split before opens on the way it was split.
        if (!m_view.parts.isEmpty()) {
            // The split kind counts one above the combo index, so kind 2 selects entry 1; the part
            // count is set from the existing parts.
            m_cbHow->setCurrentIndex(int(m_view.kind) - 1);
            m_edParts->setValue(int(m_view.parts.size()));
        }
    });
    resize(900, 640);
}

// Builds a new store on each call, bound to the logged-in operator and computer.
SplitStore TfrmSplitBill::store() {
    auto &dm = TfrmBaseDataModule::instance();
    return SplitStore(dm.db(), dm.Context.OperatorNo, dm.Context.ComputerName);
}

// A passing result shows nothing; a refusal shows its message as information.
void TfrmSplitBill::refuse(const StepResult &r) {
    if (r)
        return;
    ActivationHold hold(this);
    Messages::info(this, r.message);
}

void TfrmSplitBill::reload() {
    m_view = store().ReadSplit(m_deskNo);
    // A failed read is reported, but the grids are still repainted from whatever the view holds.
    refuse(m_view);
    showLines();
    showParts();
    m_lbWhole->setText(tr8(WholeDue).arg(m_view.bill.BillTrue.toString(2)));
    const bool anyPaid = std::any_of(m_view.parts.cbegin(), m_view.parts.cend(),
                                     [](const SplitPartView &p) { return p.paid; });
    // Undo is offered only while no part is paid; settling needs at least one part.
    m_btnUndo->setEnabled(!m_view.parts.isEmpty() && !anyPaid);
    m_btnSettle->setEnabled(!m_view.parts.isEmpty());
}

void TfrmSplitBill::showLines() {
    const QList<SplitLine> lines = ReadSplitLines(TfrmBaseDataModule::instance().db(), m_deskNo);
    m_dgLines->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const SplitLine &l = lines[r];
        auto *name = cell(l.name);
        // The line id rides in the name cell's user data, and SplitClick identifies each line by
        // it.
        name->setData(Qt::UserRole, l.id);
        m_dgLines->setItem(r, LineName, name);
        m_dgLines->setItem(r, LineType, cell(l.type));
        m_dgLines->setItem(r, LineCount, cell(l.count.toString()));
        m_dgLines->setItem(r, LineTotal, cell(l.total.toString(2)));
        // Seats not taken at ordering are typed here before a split by seat.
        m_dgLines->setItem(r, LineSeat, cell(numberOrEmpty(l.seatNo), true));
        // The part a line goes to is typed as 1..n of the split being made.
        m_dgLines->setItem(r, LinePart, cell(numberOrEmpty(l.partNo), true));
        // The move count starts blank on each repaint.
        m_dgLines->setItem(r, LineMoveCount, cell({}, true));
    }
}

void TfrmSplitBill::showParts() {
    m_dgParts->setRowCount(int(m_view.parts.size()));
    for (int r = 0; r < m_view.parts.size(); ++r) {
        const SplitPartView &p = m_view.parts[r];
        auto *mark = cell(m_view.mark(p.partNo));
        // The part number rides in the mark cell's user data, and SettleClick finds the part by
        // it.
        mark->setData(Qt::UserRole, p.partNo);
        m_dgParts->setItem(r, PartNo, mark);
        m_dgParts->setItem(r, PartSeat, cell(numberOrEmpty(p.seatNo)));
        // The food column adds the special charges to the food.
        m_dgParts->setItem(r, PartFood, cell((p.figures.food + p.figures.spec).toString(2)));
        m_dgParts->setItem(r, PartService, cell(p.figures.service.toString(2)));
        m_dgParts->setItem(r, PartRebate, cell(p.figures.rebate.toString(2)));
        m_dgParts->setItem(r, PartDue, cell(p.figures.collect.toString(2)));
        m_dgParts->setItem(r, PartState, cell(tr8(p.paid ? Paid : Open)));
        m_dgParts->setItem(r, PartReceipt, cell(p.sklsh));
    }
    // The first unpaid part is selected so that the settle button picks it up.
    for (int r = 0; r < m_view.parts.size(); ++r)
        if (!m_view.parts[r].paid) {
            m_dgParts->selectRow(r);
            break;
        }
}

void TfrmSplitBill::SplitClick() {
    StepResult r;
    switch (m_cbHow->currentIndex()) {
    case ByLines: {
        QList<LineMove> moves;
        int parts = 1;
        for (int row = 0; row < m_dgLines->rowCount(); ++row) {
            const int part = m_dgLines->item(row, LinePart)->text().trimmed().toInt();
            // Lines left at part 1, or blank, stay where they are and are not sent.
            if (part < 2)
                continue;
            const std::optional<Money> count =
                Money::parse(m_dgLines->item(row, LineMoveCount)->text().trimmed());
            // A blank or unparsable move count goes as zero.
            moves << LineMove{m_dgLines->item(row, LineName)->data(Qt::UserRole).toLongLong(), part,
                              count.value_or(Money())};
            parts = std::max(parts, part);
        }
        // The part count is the larger of the highest typed part and the spin box, so parts typed
        // up to 3 with the box at 2 split into 3.
        r = store().SplitByLines(m_deskNo, std::max(parts, m_edParts->value()), moves);
        break;
    }
    case BySeat: {
        QList<vz::LineSeat> seats;
        // The stored lines are read again so the typed seats can be compared with them.
        const QList<SplitLine> lines = ReadSplitLines(TfrmBaseDataModule::instance().db(), m_deskNo);
        for (int row = 0; row < m_dgLines->rowCount(); ++row) {
            const qint64 id = m_dgLines->item(row, LineName)->data(Qt::UserRole).toLongLong();
            const int seat = m_dgLines->item(row, LineSeat)->text().trimmed().toInt();
            const auto line = std::find_if(lines.cbegin(), lines.cend(), [id](const SplitLine &l) { return l.id == id; });
            // Only what the cashier changed; a line of a paid part keeps its seat.
            if (line != lines.cend() && line->seatNo != seat)
                seats << vz::LineSeat{id, seat};
        }
        // Unseated lines are shared across the parts when the box is ticked; otherwise they go to
        // the first part.
        r = store().SplitBySeat(m_deskNo, m_cbShare->isChecked() ? Unassigned::Shared : Unassigned::FirstPart,
                                seats);
        break;
    }
    default:
        r = store().SplitEqually(m_deskNo, m_edParts->value());
        break;
    }
    // Whatever the outcome, the view is read again.
    refuse(r);
    reload();
}

void TfrmSplitBill::UndoClick() {
    refuse(store().UndoSplit(m_deskNo));
    reload();
}

void TfrmSplitBill::SettleClick() {
    const int row = m_dgParts->currentRow();
    // No selected row, or a part already paid, is refused with a request to pick a part.
    const SplitPartView *part =
        row < 0 ? nullptr : m_view.part(m_dgParts->item(row, PartNo)->data(Qt::UserRole).toInt());
    if (!part || part->paid) {
        refuse(StepResult::refused(tr8(PickPart)));
        return;
    }
    const Money due = part->figures.collect;
    PayGrid grid = GridOfTable(m_sgPay);
    checkoutui::WindowDialogue dialogue(this);
    // With no amounts typed in the pay table, the whole due of the part goes onto the row of the
    // kind chosen in the combo; an unknown kind returns silently.
    if (grid.usedCount() == 0) {
        // One kind carries the whole part, with the checkout's checks of a card or an account.
        const int row = grid.rowOf(m_cbPayKind->currentData().toString());
        if (row < 0)
            return;
        grid.rows[row].amount = due.toString();
        if (!CheckPayGrid(grid, PayCheckMode::Check, row, parties(), dialogue).ok)
            return;
        ActivationHold hold(this);
        if (!Messages::askYesNo(this, tr8(AskSettlePart)
                                          .arg(m_view.mark(part->partNo), due.toString(2),
                                               m_cbPayKind->currentText())))
            return;
    } else {
        // Several kinds: the checkout's own step, the rest or the change in cash.
        if (!CheckPayGrid(grid, PayCheckMode::Check, -1, parties(), dialogue).ok) {
            // The grid as the check left it is shown again in the table.
            ShowGrid(m_sgPay, grid);
            return;
        }
        if (!PlanCheckout(grid, due, -1, parties(), dialogue).settle)
            return;
    }
    // The account is the part's only when it pays on it: a visit counts a bill put on the account.
    const bool onCredit = grid.rows.value(grid.rowOf(QString::fromLatin1(paykind::Credit))).used();
    const ReceiptResult saved = store().SettlePart(
        m_deskNo, part->partNo, due,
        {grid, due, m_view.bill.BillTotal, onCredit ? m_vipNo : QString(), m_view.computedAt});
    // The pay table is cleared only after a successful save, so a refused settle keeps what was
    // typed.
    if (saved.ok)
        clearPayment();
    refuse(saved);
    if (saved.ok) {
        ActivationHold hold(this);
        PrintBill(this, m_deskNo, BillPrintMode::Checkout, std::nullopt,
                  BillPart{saved.sklsh, part->partNo, m_view.mark(part->partNo)});
    }
    // m_view and part still hold the state before this payment because reload has not run yet, so
    // the part just settled is counted as paid by its number.
    if (saved.ok && std::all_of(m_view.parts.cbegin(), m_view.parts.cend(), [&](const SplitPartView &p) {
            return p.paid || p.partNo == part->partNo;
        })) {
        m_settledDesk = true;
        ActivationHold hold(this);
        Messages::info(this, tr8(AllSettled));
        // Accepting instead of reloading ends the dialog; m_settledDesk is what OpenSplitBill
        // returns.
        accept();
        return;
    }
    reload();
}

PayParties TfrmSplitBill::parties() const {
    Connection &db = TfrmBaseDataModule::instance().db();
    PayParties p;
    // The member card comes from the desk's checkout record and is looked up only when that record
    // names a card.
    if (const auto rec = ReadCheckoutRecord(db, m_deskNo); rec && !rec->cardNo.isEmpty()) {
        p.cardNo = rec->cardNo;
        p.card = FindMemberCard(db, rec->cardNo);
    }
    p.vipNo = m_vipNo;
    // The credit account follows the account picked through CreditClick.
    p.credit = FindCreditAccount(db, m_vipNo);
    return p;
}

void TfrmSplitBill::clearPayment() {
    PayGrid grid;
    // Rebuilds the pay table from the pay kinds, dropping any typed amounts.
    grid.rows = ReadPayKinds(TfrmBaseDataModule::instance().db());
    ShowGrid(m_sgPay, grid);
}

void TfrmSplitBill::CreditClick() {
    const std::optional<QString> vipNo = PickCreditAccount(this);
    if (vipNo)
        setCredit(*vipNo);
}

void TfrmSplitBill::setCredit(const QString &vipNo) {
    // The number is kept even when no account matches; the label is then cleared.
    m_vipNo = vipNo.trimmed();
    const std::optional<CreditAccount> a = FindCreditAccount(TfrmBaseDataModule::instance().db(), m_vipNo);
    m_lbCredit->setText(a ? tr8(CreditWho).arg(a->vipNo, a->vipName) : QString());
}

bool OpenSplitBill(QWidget *parent, const QString &deskNo) {
    // Runs the dialog modally and returns settledDesk(), which SettleClick sets once the last part
    // is paid.
    TfrmSplitBill w(parent, deskNo);
    w.exec();
    return w.settledDesk();
}

} // namespace vz
