/*
 * A re-login dialog built on the base window frame, with number and password fields and OK and
 * Exit buttons. OK checks the pair through the data module. On success it tells the main window to
 * apply the new operator's rights, then closes accepted.
 */
#include "TfrmAgainLogin.h"

#include "ButtonRow.h"
#include "Limits.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "PasswordEdit.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseMenu.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

TfrmAgainLogin::TfrmAgainLogin(TfrmBaseMenu *mainWindow)
    : TfrmBase(mainWindow, QString::fromUtf8(texts::AgainLoginCaption)), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("frmAgainLogin"));
    setHelpTopic(QStringLiteral("htm\\重新登录窗口.htm"));
    auto *column = new QVBoxLayout(pnBaseHint());
    column->setContentsMargins(40, 20, 40, 12);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(16);
    m_no = new QLineEdit(pnBaseHint());
    m_no->setObjectName(QStringLiteral("edNo"));
    // The operator number is capped at limits::OperatorNoLength characters.
    m_no->setMaxLength(limits::OperatorNoLength);
    m_password = newPasswordEdit(pnBaseHint(), QStringLiteral("edPassword"));
    form->addRow(QString::fromUtf8(texts::LabelNo), m_no);
    form->addRow(QString::fromUtf8(texts::LabelPassword), m_password);
    column->addLayout(form);
    column->addStretch(1);

    auto *buttons = new ButtonRow(pnBaseHint(), ButtonRow::Align::Centre);
    m_ok = buttons->add("btnOK", texts::ButtonOk);
    m_exit = buttons->add("btnExit", texts::ButtonExit);
    column->addWidget(buttons);

    // The OK handler runs through guarded, just as the return key does, since return triggers the
    // same click.
    connect(m_ok, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    // One Enter after the password logs in, as at the login window.
    connect(m_password, &QLineEdit::returnPressed, m_ok, &QPushButton::click);
    // Exit rejects without telling the main window, so a logged-off main window stays locked.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    ClearEdits();
    m_no->setFocus();
    resize(560, 200);
}

void TfrmAgainLogin::btnOKClick() {
    auto &dm = TfrmBaseDataModule::instance();
    // After a wrong pair, the number is selected for retyping and the password is left as typed.
    if (!dm.CheckOperatorLogin(m_no->text(), m_password->text())) {
        Messages::info(this, QString::fromUtf8(texts::WrongLogin));
        m_no->setFocus();
        m_no->selectAll();
        return;
    }
    // The main window may be null; then only the dialog is accepted.
    if (m_mainWindow)
        m_mainWindow->LoggedIn();
    accept();
}

} // namespace vz
