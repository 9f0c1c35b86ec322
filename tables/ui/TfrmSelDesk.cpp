/*
 * Asks for a desk number in a small modal dialog and accepts it only when GetDeskStatus knows the
 * desk. For an unknown desk it shows a message and reselects the text for retyping. AskDeskNo runs
 * the dialog and returns the trimmed number, or an empty string when it is cancelled.
 */
#include "TfrmSelDesk.h"

#include "DeskStatus.h"
#include "FrontDeskLimits.h"
#include "Messages.h"
#include "Sql.h"
#include "TfrmBaseDataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

TfrmSelDesk::TfrmSelDesk(QWidget *parent) : TfrmBase(parent, tr8(texts::seldesk::Caption)) {
    setObjectName(QStringLiteral("frmSelDesk"));
    auto *outer = new QVBoxLayout(pnBaseHint());
    outer->addWidget(new QLabel(tr8(texts::seldesk::Prompt), pnBaseHint()));
    m_edDeskNo = new QLineEdit(pnBaseHint());
    m_edDeskNo->setObjectName(QStringLiteral("edDeskNo"));
    m_edDeskNo->setMaxLength(limits::DeskNoLength);
    outer->addWidget(m_edDeskNo);
    auto *buttons = new QHBoxLayout;
    m_btnOk = new QPushButton(tr8("确定"), pnBaseHint());
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnExit = new QPushButton(tr8("退出"), pnBaseHint());
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnExit);
    outer->addLayout(buttons);
    // Enter in the field confirms rather than moving the focus on.
    m_btnOk->setAutoDefault(false);
    // Enter in the field and the OK button run the same check.
    connect(m_edDeskNo, &QLineEdit::returnPressed, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(260);
}

// Trimmed, so blanks the user typed around the number are neither checked nor returned.
QString TfrmSelDesk::deskNo() const {
    return m_edDeskNo->text().trimmed();
}

void TfrmSelDesk::OkClick() {
    const ActivationHold hold(this);
    // Any status other than Unknown counts as an existing desk.
    if (GetDeskStatus(TfrmBaseDataModule::instance().db(), deskNo()) == DeskStatusCode::Unknown) {
        Messages::info(this, tr8(texts::seldesk::UnknownDesk));
        m_edDeskNo->setFocus();
        m_edDeskNo->selectAll();
        return;
    }
    accept();
}

QString AskDeskNo(QWidget *parent) {
    TfrmSelDesk prompt(parent);
    // A cancelled or escaped dialog yields an empty string, which marks that no desk was chosen.
    return prompt.exec() == QDialog::Accepted ? prompt.deskNo() : QString();
}

} // namespace vz
