/*
 * Asks for a second desk number and merges this desk's bill into that desk's bill. OK and Enter in
 * the field both run OkClick, which checks the target and then asks the cashier before it combines
 * anything. The dialog is accepted only after a successful combine, with combinedInto set first,
 * so the caller can read it after exec returns.
 */
#include "TfrmCombineAccount.h"

#include "ButtonRow.h"
#include "CheckoutStore.h"
#include "CheckoutTexts.h"
#include "Messages.h"
#include "TfrmBaseDataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace vz {

using namespace texts::combine;

TfrmCombineAccount::TfrmCombineAccount(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8(Caption)), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmCombineAccount"));
    setReportTitle(tr8(Caption));
    auto *outer = new QVBoxLayout(pnBaseHint());
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr8(Prompt), pnBaseHint()));
    m_edDeskNo = new QLineEdit(pnBaseHint());
    m_edDeskNo->setObjectName(QStringLiteral("edDeskNo"));
    // The field takes at most limits::DeskNoLength characters.
    m_edDeskNo->setMaxLength(limits::DeskNoLength);
    row->addWidget(m_edDeskNo, 1);
    outer->addLayout(row);
    auto *buttons = new ButtonRow(pnBaseHint());
    m_btnOk = buttons->add("btnOk", Ok);
    m_btnExit = buttons->add("btnExit", Exit);
    // Enter in the desk number field confirms once, by its own handler.
    for (QPushButton *b : {m_btnOk, m_btnExit})
        b->setAutoDefault(false);
    outer->addWidget(buttons);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_edDeskNo, &QLineEdit::returnPressed, this, [this] { guarded([this] { OkClick(); }); });
    // Exit closes without checking or combining anything.
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(400, 120);
}

void TfrmCombineAccount::OkClick() {
    auto &dm = TfrmBaseDataModule::instance();
    CheckoutStore store(dm.db(), dm.Context.OperatorNo, dm.Context.ComputerName);
    const QString typed = m_edDeskNo->text().trimmed();
    ActivationHold hold(this);
    const CombineResult check = store.CheckCombineTarget(m_deskNo, typed);
    // Typing this desk's own number just closes. An unknown desk keeps the dialog open with its
    // text selected for retyping. A desk not in use, or a refusal, shows the message and closes.
    switch (check.outcome) {
    case CombineResult::Outcome::SameDesk:
        reject();
        return;
    case CombineResult::Outcome::NoSuchDesk:
        Messages::info(this, check.step.message);
        m_edDeskNo->setFocus();
        m_edDeskNo->selectAll();
        return;
    case CombineResult::Outcome::NotInUse:
    case CombineResult::Outcome::Refused:
        Messages::info(this, check.step.message);
        reject();
        return;
    case CombineResult::Outcome::Done:
        break;
    }
    // Declining the question closes without combining.
    if (!Messages::askYesNo(this, tr8(AskPrefix) + typed + tr8(AskSuffix))) {
        reject();
        return;
    }
    // The combine is stamped with the current time of day. A failed step shows its message and
    // closes the dialog.
    const CombineResult r = store.CombineBills(m_deskNo, typed, QTime::currentTime());
    if (!r.step) {
        Messages::info(this, r.step.message);
        reject();
        return;
    }
    m_combinedInto = typed;
    Messages::info(this, tr8(Done));
    accept();
}

} // namespace vz
