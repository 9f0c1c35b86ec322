#include "TfrmUpdatePassword.h"

#include "ButtonRow.h"
#include "LoginSteps.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "PasswordEdit.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

TfrmUpdatePassword::TfrmUpdatePassword(QWidget *parent)
    : TfrmBase(parent, QString::fromUtf8(texts::UpdatePasswordCaption)) {
    setObjectName(QStringLiteral("frmUpdatePassword"));
    setHelpTopic(QStringLiteral("htm\\修改口令窗口.htm"));
    auto *column = new QVBoxLayout(pnBaseHint());
    column->setContentsMargins(40, 20, 40, 12);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(16);
    m_old = newPasswordEdit(pnBaseHint(), QStringLiteral("edOldPassword"));
    m_new = newPasswordEdit(pnBaseHint(), QStringLiteral("edNewPassword"));
    m_repeat = newPasswordEdit(pnBaseHint(), QStringLiteral("edRepeatPassword"));
    form->addRow(QString::fromUtf8(texts::LabelOldPassword), m_old);
    form->addRow(QString::fromUtf8(texts::LabelNewPassword), m_new);
    form->addRow(QString::fromUtf8(texts::LabelRepeatPassword), m_repeat);
    column->addLayout(form);
    column->addStretch(1);

    auto *buttons = new ButtonRow(pnBaseHint(), ButtonRow::Align::Centre);
    m_ok = buttons->add("btnOK", texts::ButtonOk);
    m_ok->setEnabled(false);
    m_exit = buttons->add("btnExit", texts::ButtonExit);
    column->addWidget(buttons);

    connect(m_ok, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // A repeat is only good for the new password it was compared with.
    connect(m_new, &QLineEdit::textEdited, this, [this] { m_ok->setEnabled(false); });
    connect(m_repeat, &QLineEdit::textEdited, this, [this] { m_ok->setEnabled(false); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *old, QWidget *now) { guarded([&] { focusChanged(old, now); }); });
    ClearEdits();
    m_old->setFocus();
    resize(560, 230);
}

// The focus moves while the entries are destroyed; this window no longer listens by then.
TfrmUpdatePassword::~TfrmUpdatePassword() {
    disconnect(qApp, nullptr, this, nullptr);
}

void TfrmUpdatePassword::focusChanged(QWidget *old, QWidget *now) {
    // Only a move to another control of this window counts as leaving; a mouse press on "退出"
    // does not, so that a wrong entry never keeps the window from closing.
    if (!now || now->window() != this || (now == m_exit && QGuiApplication::mouseButtons() != Qt::NoButton))
        return;
    if (old == m_old)
        edOldPasswordExit();
    else if (old == m_repeat)
        edRepeatPasswordExit();
}

bool TfrmUpdatePassword::oldPasswordVerifies() const {
    auto &dm = TfrmBaseDataModule::instance();
    return dm.Database && VerifyCurrentPassword(dm.db(), dm.Context.OperatorNo, m_old->text());
}

void TfrmUpdatePassword::refuse(QLineEdit *edit) {
    Messages::info(this, QString::fromUtf8(texts::WrongPassword));
    edit->setFocus();
    edit->selectAll();
}

void TfrmUpdatePassword::edOldPasswordExit() {
    if (!m_old->text().isEmpty() && !oldPasswordVerifies())
        refuse(m_old);
}

void TfrmUpdatePassword::edRepeatPasswordExit() {
    if (m_repeat->text().isEmpty())
        return;
    if (m_repeat->text() != m_new->text()) {
        m_ok->setEnabled(false);
        refuse(m_repeat);
        return;
    }
    m_ok->setEnabled(true);
    m_ok->setFocus();
}

void TfrmUpdatePassword::btnOKClick() {
    // The old password is checked again here: leaving it empty skipped the first check.
    if (!oldPasswordVerifies()) {
        m_ok->setEnabled(false);
        refuse(m_old);
        return;
    }
    if (m_repeat->text() != m_new->text()) {
        m_ok->setEnabled(false);
        refuse(m_repeat);
        return;
    }
    auto &dm = TfrmBaseDataModule::instance();
    if (!dm.ChangeOperatorPassword(dm.Context.OperatorNo, m_new->text()))
        return;
    Messages::info(this, QString::fromUtf8(texts::PasswordChanged));
    m_ok->setEnabled(false);
}

} // namespace vz
