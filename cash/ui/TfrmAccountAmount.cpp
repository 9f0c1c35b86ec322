/*
 * Dialog that takes one amount and a payment kind for a card or credit account, confirms it with
 * the cashier, then moves the balance through the store call that matches the step. The
 * constructor builds the form and fills the payment kinds. OkClick parses the amount, asks a
 * yes/no question, then calls TopUpCard, DeductCard or RepayCredit. Only a successful call closes
 * the dialog with accept. AskAccountAmount runs the dialog modally and returns true only when it
 * was accepted.
 */
#include "TfrmAccountAmount.h"

#include "MemberStore.h"
#include "MemberTexts.h"
#include "Messages.h"
#include "PayKinds.h"
#include "StorePage.h"
#include "Texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vz {

namespace mt = membertexts;

// Repay gets its own caption; TopUp and Deduct share the card caption, and the same split picks
// the row labels and the OK text below.
TfrmAccountAmount::TfrmAccountAmount(QWidget *parent, AmountStep step, const QString &accNo,
                                     const QString &name)
    : TfrmBase(parent, tr8(step == AmountStep::Repay ? mt::RepayDialog : mt::CardDialog)), m_step(step),
      m_accNo(accNo), m_name(name) {
    setObjectName(QStringLiteral("frmAccountAmount"));
    auto *outer = new QVBoxLayout(pnBaseHint());
    auto *form = new QFormLayout;
    // When the name is empty only the account number is shown; otherwise the number, two spaces,
    // then the name.
    auto *who = new QLabel(name.isEmpty() ? accNo : accNo + QStringLiteral("  ") + name, pnBaseHint());
    who->setObjectName(QStringLiteral("lbAccount"));
    form->addRow(tr8(step == AmountStep::Repay ? mt::RepayWho : mt::CardNo), who);
    m_edAmount = new QLineEdit(pnBaseHint());
    m_edAmount->setObjectName(QStringLiteral("edAmount"));
    // The 16-character limit holds for every step. TopUp and Deduct get no validator, so any text
    // can be typed and ParseAmount in OkClick is the only check.
    m_edAmount->setMaxLength(16);
    if (step == AmountStep::Repay) // a repayment is never negative
        m_edAmount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_edAmount));
    form->addRow(tr8(step == AmountStep::Repay ? mt::RepayLabel : mt::AmountLabel), m_edAmount);
    m_cbPayKind = new QComboBox(pnBaseHint());
    m_cbPayKind->setObjectName(QStringLiteral("cbPayKind"));
    form->addRow(tr8(mt::PayKindLabel), m_cbPayKind);
    outer->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_btnOk = new QPushButton(tr8(step == AmountStep::Repay ? mt::Ok : mt::Confirm), pnBaseHint());
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnCancel = new QPushButton(tr8(mt::Cancel), pnBaseHint());
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    outer->addLayout(buttons);
    // Enter in the amount field already reaches OkClick through returnPressed below; with
    // autoDefault off, the OK button does not become the dialog's default when it takes focus.
    m_btnOk->setAutoDefault(false);
    connect(m_edAmount, &QLineEdit::returnPressed, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    // Cancel rejects the dialog without touching the store, so AskAccountAmount returns false.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
    // Runs after every widget exists, because loadPayKinds fills the combo and then moves focus to
    // the amount edit.
    guardedQuiet([this] { loadPayKinds(); });
}

void TfrmAccountAmount::loadPayKinds() {
    for (const CodeName &k : TopUpPaymentKinds(database()))
        m_cbPayKind->addItem(k.name, k.code);
    // Each kind's code is stored as item data. findData gives -1 when no kind has the Cash code,
    // and then the first listed kind is chosen.
    const int cash = m_cbPayKind->findData(QString::fromLatin1(paykind::Cash));
    m_cbPayKind->setCurrentIndex(cash >= 0 ? cash : 0);
    m_edAmount->setFocus();
}

void TfrmAccountAmount::OkClick() {
    const ActivationHold hold(this);
    // An empty result is the refusal path: the message is shown, and the text is selected so the
    // next keystroke replaces it.
    const std::optional<Money> amount = ParseAmount(m_edAmount->text());
    if (!amount) {
        Messages::show(this, {tr8(mt::BadAmount), tr8(texts::HintCaption)});
        m_edAmount->setFocus();
        m_edAmount->selectAll();
        return;
    }
    const QString shown = amount->toString();
    const char *question = m_step == AmountStep::TopUp    ? mt::AskTopUp
                           : m_step == AmountStep::Deduct ? mt::AskDeduct
                                                          : mt::AskRepay;
    // Only Repay with a known name shows the name; TopUp and Deduct always show the account
    // number, e.g. "0012".
    const QString who = m_step == AmountStep::Repay && !m_name.isEmpty() ? m_name : m_accNo;
    if (!Messages::askYesNo(this, tr8(question).arg(who, shown)))
        return;
    // The code of the chosen kind, read from item data. It is an empty string when the combo has
    // no items.
    const QString psno = m_cbPayKind->currentData().toString();
    const StepResult r =
        m_step == AmountStep::TopUp    ? TopUpCard(database(), m_accNo, *amount, psno, operatorNo())
        : m_step == AmountStep::Deduct ? DeductCard(database(), m_accNo, *amount, psno, operatorNo())
                                       : RepayCredit(database(), m_accNo, *amount, psno, operatorNo());
    // On a refused step the dialog stays open with the amount selected, so the cashier can correct
    // it and retry. Only success reaches accept.
    if (!r) {
        Messages::info(this, r.message);
        m_edAmount->setFocus();
        m_edAmount->selectAll();
        return;
    }
    accept();
}

// The dialog lives on the stack for the length of the modal exec.
bool AskAccountAmount(QWidget *parent, AmountStep step, const QString &accNo, const QString &name) {
    TfrmAccountAmount dialog(parent, step, accNo, name);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vz
