/*
 * Runs the supplier settlement window. Choosing a supplier lists its unsettled documents, and the
 * user moves documents between the unsettled and selected lists. Each move reloads the selected
 * documents' totals and the current document's lines, and resets due, paid and remaining.
 * SaveClick records a payment of the typed amount for the selected documents, keeps its SPNO for
 * PrintClick, and clears the form through NextClick. The strip at the top works on its own:
 * entering an existing payment number fills its voucher and enables saving a payment method for
 * that payment.
 */
#include "TfrmSupplyBalance.h"

#include "MaterialWidgets.h"
#include "Messages.h"
#include "Query.h"
#include "ReportPreview.h"
#include "SettlementTexts.h"
#include "StockLimits.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace {

namespace stt = texts::settlement;

// Reads every payment type ordered by BTNO; an empty table gives an empty list.
CodeList balaTypes(Connection &c) {
    Query q(c, QStringLiteral("SELECT BTNO, BTNAME FROM BALATYPE ORDER BY BTNO"));
    q.exec();
    CodeList out;
    while (q.next())
        out.append({q.text(QStringLiteral("BTNO")), q.text(QStringLiteral("BTNAME"))});
    return out;
}

// All amount boxes are right-aligned. Due and remaining are read-only, and only paid is editable;
// paidTyped reacts to it.
QLineEdit *amountBox(QWidget *parent, const char *name, bool readOnly) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Returns the entries in list order, which Move keeps sorted after every transfer.
QStringList items(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TfrmSupplyBalance::TfrmSupplyBalance(QWidget *parent) : TfrmBase(parent, tr8(stt::Caption)) {
    setObjectName(QStringLiteral("TfrmSupplyBalance"));
    setReportTitle(tr8(stt::Report));
    setHelpTopic(tr8(stt::Help));
    // If loading fails the window still builds, and the supplier and method boxes may start empty.
    guardedQuiet([this] {
        m_suppliers = LoadSupplierShortNames(shared());
        m_methods = balaTypes(shared());
    });
    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->setContentsMargins(4, 4, 4, 4);

    // supplierRow and documentLists create m_supplier, m_unsettled, m_selected, the grids and the
    // strip widgets. They must run before the connect calls below use those pointers.
    outer->addLayout(supplierRow());

    outer->addLayout(documentLists(), 1);

    auto *bottom = new QHBoxLayout;
    m_due = amountBox(pnBaseHint(), "edDue", true);
    m_paid = amountBox(pnBaseHint(), "edPaid", false);
    m_remaining = amountBox(pnBaseHint(), "edRemaining", true);
    for (auto [label, box] :
         {std::pair{stt::Due, m_due}, std::pair{stt::Paid, m_paid}, std::pair{stt::Remaining, m_remaining}}) {
        bottom->addWidget(new QLabel(tr8(label), pnBaseHint()));
        box->setFixedWidth(90);
        bottom->addWidget(box);
    }
    bottom->addStretch(1);
    auto *help = new QPushButton(tr8(texts::HelpButton), pnBaseHint());
    auto *query = new QPushButton(tr8(stt::Query), pnBaseHint());
    auto *next = new QPushButton(tr8(stt::Next), pnBaseHint());
    next->setObjectName(QStringLiteral("btnNext"));
    m_save = new QPushButton(tr8(stt::Save), pnBaseHint());
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_print = new QPushButton(tr8(stt::Print), pnBaseHint());
    m_print->setObjectName(QStringLiteral("btnPrint"));
    auto *exit = new QPushButton(tr8(stt::Exit), pnBaseHint());
    for (QPushButton *b : {help, query, next, m_save, m_print, exit})
        bottom->addWidget(b);
    outer->addLayout(bottom);

    connect(help, &QPushButton::clicked, this,
            [this] { OpenHelpTopic(QStringLiteral("main"), helpTopic()); });
    connect(m_supplier, &QComboBox::currentIndexChanged, this, &TfrmSupplyBalance::SupplierChosen);
    // A double-click does what the single-item arrows do: Move(0) moves one item right and Move(2)
    // moves one item left.
    connect(m_unsettled, &QListWidget::itemDoubleClicked, this, [this] { Move(0); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { Move(2); });
    for (QListWidget *l : {m_unsettled, m_selected})
        connect(l, &QListWidget::currentRowChanged, this, &TfrmSupplyBalance::updateButtons);
    // Changing the current selected document reloads its lines. That queries the database, so it
    // runs inside guarded.
    connect(m_selectedGrid, &QTableWidget::currentCellChanged, this,
            [this] { guarded([this] { showLines(); }); });
    connect(m_paid, &QLineEdit::textEdited, this, &TfrmSupplyBalance::paidTyped);
    connect(next, &QPushButton::clicked, this, &TfrmSupplyBalance::NextClick);
    connect(m_save, &QPushButton::clicked, this, &TfrmSupplyBalance::SaveClick);
    connect(m_paymentNo, &QLineEdit::returnPressed, this, &TfrmSupplyBalance::PaymentNoEntered);
    connect(m_saveMethod, &QPushButton::clicked, this, &TfrmSupplyBalance::SaveMethodClick);
    connect(m_print, &QPushButton::clicked, this, &TfrmSupplyBalance::PrintClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // Both lists are still empty here, so all four arrows start disabled.
    updateButtons();
    resize(980, 600);
}

// The supplier, and the payment method, voucher and payment number of the settlement shown.
QHBoxLayout *TfrmSupplyBalance::supplierRow() {
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr8(stt::Supplier), pnBaseHint()));
    m_supplier = MakeCodeBox(pnBaseHint(), QStringLiteral("cbSupplier"), m_suppliers);
    m_supplier->setMinimumWidth(120);
    top->addWidget(m_supplier);
    top->addSpacing(16);
    auto *strip = new QGroupBox(pnBaseHint());
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(4, 2, 4, 2);
    m_method = MakeCodeBox(strip, QStringLiteral("cbMethod"), m_methods);
    m_method->setMinimumWidth(90);
    m_voucher = new QLineEdit(strip);
    m_voucher->setObjectName(QStringLiteral("edVoucher"));
    m_voucher->setMaxLength(limits::VoucherLength);
    m_paymentNo = new QLineEdit(strip);
    m_paymentNo->setObjectName(QStringLiteral("edPaymentNo"));
    m_paymentNo->setMaxLength(limits::PaymentNoLength);
    m_saveMethod = new QPushButton(tr8(stt::Save), strip);
    m_saveMethod->setObjectName(QStringLiteral("btnSaveMethod"));
    m_saveMethod->setEnabled(false);
    stripRow->addWidget(new QLabel(tr8(stt::PayMethod), strip));
    stripRow->addWidget(m_method);
    stripRow->addWidget(new QLabel(tr8(stt::Voucher), strip));
    stripRow->addWidget(m_voucher);
    stripRow->addWidget(new QLabel(tr8(stt::PaymentNo), strip));
    stripRow->addWidget(m_paymentNo);
    stripRow->addWidget(m_saveMethod);
    top->addWidget(strip, 1);
    return top;
}

// Unsettled and selected documents with the arrows between them, the selected ones' figures and lines.
QHBoxLayout *TfrmSupplyBalance::documentLists() {
    auto *middle = new QHBoxLayout;
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(tr8(stt::Unsettled), pnBaseHint()), 0, 0);
    lists->addWidget(new QLabel(tr8(stt::Selected), pnBaseHint()), 0, 2);
    m_unsettled = new QListWidget(pnBaseHint());
    m_unsettled->setObjectName(QStringLiteral("lbUnsettled"));
    m_selected = new QListWidget(pnBaseHint());
    m_selected->setObjectName(QStringLiteral("lbSelected"));
    for (QListWidget *l : {m_unsettled, m_selected})
        l->setFixedWidth(150);
    lists->addWidget(m_unsettled, 1, 0);
    lists->addWidget(m_selected, 1, 2);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    // The order of the buttons sets the index Move receives. 0 moves one item right, 1 moves all
    // right, 2 moves one left and 3 moves all left. Move picks the direction from i < 2 and single
    // or all from even or odd.
    const char *arrows[] = {">", ">>", "<", "<<"};
    for (int i = 0; i < 4; ++i) {
        m_moves[i] = new QPushButton(QLatin1String(arrows[i]), pnBaseHint());
        m_moves[i]->setObjectName(QStringLiteral("btnMove%1").arg(i));
        m_moves[i]->setFixedWidth(36);
        moves->addWidget(m_moves[i]);
        connect(m_moves[i], &QPushButton::clicked, this, [this, i] { Move(i); });
    }
    moves->addStretch(1);
    lists->addLayout(moves, 1, 1);
    middle->addLayout(lists);
    auto *grids = new QVBoxLayout;
    m_selectedGrid =
        MakeGrid(pnBaseHint(), QStringLiteral("grSelected"),
                 {tr8(stt::ColSerial), tr8(stt::ColTotal), tr8(stt::ColPaid), tr8(stt::ColUnpaid)});
    m_selectedGrid->setColumnWidth(0, SerialColumnWidth);
    m_linesGrid =
        MakeGrid(pnBaseHint(), QStringLiteral("grLines"),
                 {tr8(stt::ColNo), tr8(stt::ColName), tr8(stt::ColUnit), tr8(stt::ColPrice),
                  tr8(stt::ColQuantity), tr8(stt::ColTotal), tr8(stt::ColPaid), tr8(stt::ColUnpaid)});
    m_linesGrid->setColumnWidth(1, 100);
    grids->addWidget(m_selectedGrid, 1);
    grids->addWidget(m_linesGrid, 1);
    middle->addLayout(grids, 1);
    return middle;
}

// Remaining becomes due minus paid only when both parse; otherwise it keeps its old text. For
// example, due 100.00 with 30 typed gives 70.00.
void TfrmSupplyBalance::paidTyped(const QString &text) {
    const std::optional<Money> due = Money::parse(m_due->text());
    const std::optional<Money> paid = Money::parse(text.trimmed());
    if (due && paid)
        m_remaining->setText((*due - *paid).toString(2));
}

// The single arrows need a current item and the "all" arrows only need a non-empty list.
void TfrmSupplyBalance::updateButtons() {
    m_moves[0]->setEnabled(m_unsettled->currentItem() != nullptr);
    m_moves[1]->setEnabled(m_unsettled->count() > 0);
    m_moves[2]->setEnabled(m_selected->currentItem() != nullptr);
    m_moves[3]->setEnabled(m_selected->count() > 0);
}

// Clears both lists first, so any earlier selection is dropped. An empty supplier code leaves both
// lists empty, and recompute then shows an empty selection.
void TfrmSupplyBalance::SupplierChosen() {
    guarded([this] {
        m_unsettled->clear();
        m_selected->clear();
        const QString supplier = ChosenCode(m_supplier);
        if (!supplier.isEmpty())
            for (const UnsettledDocument &d : LoadUnsettledDocuments(shared(), supplier))
                m_unsettled->addItem(d.WLNO);
        recompute();
    });
}

void TfrmSupplyBalance::Move(int which) {
    guarded([this, which] {
        QListWidget *from = which < 2 ? m_unsettled : m_selected;
        QListWidget *to = which < 2 ? m_selected : m_unsettled;
        // An even index moves the current item only, and does nothing if none is current. An odd
        // index empties the source list into the target.
        if (which % 2 == 0) {
            if (QListWidgetItem *item = from->currentItem())
                to->addItem(from->takeItem(from->row(item)));
        } else {
            while (from->count() > 0)
                to->addItem(from->takeItem(0));
        }
        // Only the target list is re-sorted; taking items out keeps the source list in order.
        to->sortItems();
        recompute();
    });
}

void TfrmSupplyBalance::recompute() {
    // The selected documents are reloaded from the database by their WLNO each time. Paid is then
    // preset to the full amount due, and remaining to a default-constructed Money, so any amount
    // the user typed is discarded.
    const QList<UnsettledDocument> selection = LoadSelection(shared(), items(m_selected));
    QList<QStringList> rows;
    for (const UnsettledDocument &d : selection)
        rows << QStringList{d.WLNO, d.TOTALMONEY.toString(2), d.PAYMONEY.toString(2), d.unpaid().toString(2)};
    FillGrid(m_selectedGrid, rows);
    const Money due = AmountDue(selection);
    m_due->setText(due.toString(2));
    m_paid->setText(due.toString(2));
    m_remaining->setText(Money().toString(2));
    // Selecting the first row can already fire currentCellChanged and showLines. The explicit call
    // below also covers an empty selection.
    if (!rows.isEmpty())
        m_selectedGrid->setCurrentCell(0, 0);
    showLines();
    updateButtons();
}

void TfrmSupplyBalance::showLines() {
    QList<QStringList> rows;
    // Each line's unpaid figure is JE minus YFMONEY; for example, JE 50.00 and YFMONEY 20.00 show
    // 30.00.
    const QString wlno = CurrentKey(m_selectedGrid);
    if (!wlno.isEmpty())
        for (const PaidLine &l : LoadPaidLines(shared(), wlno))
            rows << QStringList{l.line.FOODNO,         l.line.FOODNAME,
                                l.line.UNIT,           l.line.DJ.toString(2),
                                l.line.SL.toString(),  l.line.JE.toString(2),
                                l.YFMONEY.toString(2), (l.line.JE - l.YFMONEY).toString(2)};
    FillGrid(m_linesGrid, rows);
}

void TfrmSupplyBalance::SaveClick() {
    guarded([this] {
        // The paid amount must parse before anything is saved; otherwise focus returns to the paid
        // box.
        const std::optional<Money> paid = Money::parse(m_paid->text().trimmed());
        if (!paid) {
            Messages::info(this, tr8(stt::BadPaid));
            m_paid->setFocus();
            return;
        }
        PaymentResult r;
        try {
            r = SavePayment(shared(), ChosenCode(m_supplier), items(m_selected), *paid,
                            TfrmBaseDataModule::instance().Context.OperatorNo);
        } catch (const DbError &e) {
            // A lock wait is told as busy; any other failure goes on to guarded.
            Messages::info(this, BusyOrRethrow(e, stt::SystemBusy));
            return;
        }
        // When the save step is refused, its message is shown and the supplier's documents are
        // reloaded, so the lists match the database again.
        if (!r.step) {
            Messages::info(this, r.step.message);
            SupplierChosen();
            return;
        }
        // NextClick does not clear this SPNO, so PrintClick can still print the payment just
        // saved.
        m_lastPayment = r.SPNO;
        Messages::info(this, tr8(stt::Saved));
        NextClick();
    });
}

// Clears the figures, grids, lists and payment strip, but keeps the chosen supplier and
// m_lastPayment. If clearing fails, the window closes.
void TfrmSupplyBalance::NextClick() {
    const bool ok = guarded([this] {
        for (QLineEdit *e : {m_voucher, m_paymentNo, m_due, m_paid, m_remaining})
            e->clear();
        FillGrid(m_selectedGrid, {});
        FillGrid(m_linesGrid, {});
        m_unsettled->clear();
        m_selected->clear();
        m_saveMethod->setEnabled(false);
        updateButtons();
    });
    if (!ok) {
        Messages::info(this, tr8(stt::NextFailed));
        close();
    }
}

void TfrmSupplyBalance::PaymentNoEntered() {
    guarded([this] {
        // The payment number is trimmed before lookup. Saving a method is enabled only after a
        // voucher is found for it.
        const std::optional<QString> voucher = FindPaymentVoucher(shared(), m_paymentNo->text().trimmed());
        if (!voucher) {
            Messages::show(this, {tr8(stt::PaymentUnknown), tr8(stt::MethodTitle)});
            m_saveMethod->setEnabled(false);
            // On an unknown number the text is selected so the next keystrokes replace it.
            m_paymentNo->selectAll();
            return;
        }
        m_voucher->setText(*voucher);
        m_method->setFocus();
        m_saveMethod->setEnabled(true);
    });
}

void TfrmSupplyBalance::SaveMethodClick() {
    guarded([this] {
        // The method is passed by its displayed text, not its code.
        const StepResult r = RecordPaymentMethod(shared(), m_paymentNo->text().trimmed(),
                                                 m_method->currentText(), m_voucher->text().trimmed());
        if (!r) {
            Messages::show(this, {r.message, tr8(stt::MethodTitle)});
            return;
        }
        Messages::show(this, {tr8(stt::MethodSaved), tr8(stt::MethodTitle)});
        m_saveMethod->setEnabled(false);
        for (QLineEdit *e : {m_voucher, m_paymentNo})
            e->clear();
        // An index of -1 leaves no method chosen for the next payment number.
        m_method->setCurrentIndex(-1);
        m_paymentNo->setFocus();
    });
}

void TfrmSupplyBalance::PrintClick() {
    // Nothing is printed until a payment has been saved in this window.
    if (m_lastPayment.isEmpty())
        return;
    guarded([this] {
        ShowReportPreview(QString::fromLatin1(stt::RepSupplyBala), this,
                          {{QStringLiteral("SPNO"), m_lastPayment}});
    });
}

std::unique_ptr<QDialog> makeSupplyBalance(QWidget *owner) {
    return std::make_unique<TfrmSupplyBalance>(owner);
}

} // namespace vz
