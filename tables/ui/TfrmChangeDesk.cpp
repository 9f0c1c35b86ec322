/*
 * Runs the move-desk or combine-desk dialog for one desk. OkClick checks the typed target through
 * DeskMoveStore, asks the operator, performs the step, records the target in m_otherDesk and
 * accepts. Any other outcome shows the store's message and rejects, except an unknown desk number,
 * which keeps the dialog open for retyping. After a successful move, notices go to the kitchen
 * printers, and a failure there is only reported.
 */
#include "TfrmChangeDesk.h"

#include "AutoTicketRunner.h"
#include "ButtonRow.h"
#include "CheckoutTexts.h"
#include "DeskMoveStore.h"
#include "DispatchTickets.h"
#include "FrontDeskLimits.h"
#include "Messages.h"
#include "TfrmBaseDataModule.h"
#include "TicketPrinter.h"
#include "TicketTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace vz {

TfrmChangeDesk::TfrmChangeDesk(QWidget *parent, const QString &deskNo, Kind kind)
    : TfrmBase(parent,
               tr8(kind == Kind::Move ? texts::deskmove::MoveCaption : texts::deskmove::CombineCaption)),
      m_deskNo(deskNo), m_kind(kind) {
    setObjectName(kind == Kind::Move ? QStringLiteral("frmChangeDesk") : QStringLiteral("frmCombineDesk"));
    setReportTitle(windowTitle());
    auto *outer = new QVBoxLayout(pnBaseHint());
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr8(texts::combine::Prompt), pnBaseHint()));
    m_edDeskNo = new QLineEdit(pnBaseHint());
    m_edDeskNo->setObjectName(QStringLiteral("edDeskNo"));
    // The box accepts no more characters than a desk number may hold.
    m_edDeskNo->setMaxLength(limits::DeskNoLength);
    row->addWidget(m_edDeskNo, 1);
    outer->addLayout(row);
    auto *buttons = new ButtonRow(pnBaseHint());
    m_btnOk = buttons->add("btnOk", texts::combine::Ok);
    m_btnExit = buttons->add("btnExit", texts::combine::Exit);
    // Enter in the desk number field confirms once, by its own handler.
    for (QPushButton *b : {m_btnOk, m_btnExit})
        b->setAutoDefault(false);
    outer->addWidget(buttons);
    connect(m_btnOk, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    // Enter in the field and the OK button both reach the same guarded OkClick.
    connect(m_edDeskNo, &QLineEdit::returnPressed, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 110);
}

void TfrmChangeDesk::OkClick() {
    DeskMoveStore store(TfrmBaseDataModule::instance().db());
    const QString typed = m_edDeskNo->text().trimmed();
    const bool move = m_kind == Kind::Move;
    ActivationHold hold(this);
    const CombineResult check =
        move ? store.CheckMoveTarget(m_deskNo, typed) : store.CheckCombineTarget(m_deskNo, typed);
    switch (check.outcome) {
    // Typing this desk's own number closes the dialog without a message.
    case CombineResult::Outcome::SameDesk:
        reject();
        return;
    case CombineResult::Outcome::NoSuchDesk:
        // An unknown number keeps the dialog open, with the text selected for retyping.
        Messages::info(this, check.step.message);
        m_edDeskNo->setFocus();
        m_edDeskNo->selectAll();
        return;
    case CombineResult::Outcome::NotInUse:
    case CombineResult::Outcome::Refused:
        // The dialog is hidden before the message, so only the message box is left in front.
        hide();
        Messages::info(this, check.step.message);
        reject();
        return;
    case CombineResult::Outcome::Done:
        break;
    }
    hide();
    const char *ask = move ? texts::deskmove::AskMove : texts::combine::AskPrefix;
    if (!Messages::askYesNo(this, tr8(ask) + typed + tr8(texts::combine::AskSuffix))) {
        reject();
        return;
    }
    // Only combining passes the current time; a move does not.
    const CombineResult r =
        move ? store.MoveDesk(m_deskNo, typed) : store.CombineDesk(m_deskNo, typed, QTime::currentTime());
    if (!r.step) {
        Messages::info(this, r.step.message);
        reject();
        return;
    }
    // Set only after the step succeeded; the caller reads it once exec returns Accepted.
    m_otherDesk = typed;
    if (move)
        sendMoveNotices(typed);
    accept();
}

// The kitchens that made the party's dishes learn where to serve them; a notice that does not
// print leaves the move done and says which printer failed.
void TfrmChangeDesk::sendMoveNotices(const QString &newDesk) {
    const TicketWorkstation here = LoggedInWorkstation();
    // With no database for the logged-in workstation, no notice is printed and nothing is said.
    if (!here.database)
        return;
    MoveNoticeRequest request;
    request.wsname = here.wsname;
    request.settings = here.settings;
    request.fromDesk = m_deskNo;
    request.toDesk = newDesk;
    request.printers = SystemTicketPrinters(here.settings);
    TicketRunResult r;
    // The move is done and stays done; a failure here is only the kitchen's notice, told as such.
    try {
        r = PrintMoveNotices(*here.database, request);
    } catch (const DbError &e) {
        // A database error becomes one more failure line, so it is reported like a printer
        // failure.
        r.failures << e.message();
    }
    // Each failure is one line under the heading text.
    if (!r.ok())
        Messages::info(this, tr8(texts::MoveNoticesFailed) + r.failures.join(QLatin1Char('\n')));
}

} // namespace vz
