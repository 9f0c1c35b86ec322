#include "TfrmLogin.h"

#include "ConnectionWindow.h"
#include "Limits.h"
#include "LoginSteps.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "PasswordEdit.h"
#include "Settings.h"
#include "SysVariables.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TInfo_form.h"
#include "TfrmMenu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

namespace vz {

namespace {
// A small key drawn beside the entries.
QPixmap keyPicture() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8e6e3c), 3));
    p.setBrush(QColor(0xf0b429));
    p.drawEllipse(QRectF(6, 6, 26, 26));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 14, 10, 10));
    p.setBrush(QColor(0xf0b429));
    p.drawRoundedRect(QRectF(28, 16, 30, 7), 2, 2);
    p.drawRect(QRectF(46, 23, 5, 9));
    p.drawRect(QRectF(53, 23, 5, 7));
    return pm;
}
} // namespace

TfrmLogin::TfrmLogin(QWidget *parent) : TfrmBase(parent, tr8(texts::LoginCaption)) {
    setObjectName(QStringLiteral("frmLogin"));
    setHelpTopic(QStringLiteral("htm\\系统登录窗口.htm"));
    auto &dm = TfrmBaseDataModule::instance();
    dm.Context.VerType =
        dm.Settings ? dm.Settings->ReadServerValue(QStringLiteral("VerType")).value_or(QString()) : QString();
    {
        // An upgrade backs the database up and rehearses first: the busy box says which.
        QPointer<TInfo_form> busy;
        dm.UpgradeProgress = [&busy](const QString &stage) {
            if (!busy)
                busy = new TInfo_form;
            busy->makesplash(stage);
        };
        m_connected = dm.DataModuleConnect();
        dm.UpgradeProgress = {};
        if (busy)
            busy->close();
    }
    if (!m_connected) {
        // The reason goes to the log; the user gets the system's message, or what an upgrade
        // that stopped (or a database too new) needs the user to know.
        QTextStream(stderr) << "vavazavi: " << dm.ConnectError << '\n';
        Messages::info(nullptr, dm.ConnectShown.isEmpty() ? tr8(texts::DatabaseDown) : dm.ConnectShown);
    } else if (!dm.UpgradeNotice.isEmpty()) {
        Messages::info(nullptr, dm.UpgradeNotice);
    }

    auto *row = new QHBoxLayout(pnBaseHint());
    row->setContentsMargins(24, 16, 24, 12);
    row->setSpacing(20);
    auto *picture = new QLabel(pnBaseHint());
    picture->setPixmap(keyPicture());
    picture->setAlignment(Qt::AlignTop);
    row->addWidget(picture);

    auto *column = new QVBoxLayout;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    m_no = new QLineEdit(pnBaseHint());
    m_no->setObjectName(QStringLiteral("edNo"));
    m_no->setMaxLength(limits::OperatorNoLength);
    m_no->setToolTip(tr8(texts::HintLoginNo));
    m_password = newPasswordEdit(pnBaseHint(), QStringLiteral("edPassword"));
    m_password->setToolTip(tr8(texts::HintLoginPassword));
    grid->addWidget(new QLabel(tr8(texts::LabelLoginNo), pnBaseHint()), 0, 0);
    grid->addWidget(m_no, 0, 1);
    grid->addWidget(new QLabel(tr8(texts::LabelLoginPassword), pnBaseHint()), 1, 0);
    grid->addWidget(m_password, 1, 1);
    column->addLayout(grid);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(tr8(texts::ButtonOk), pnBaseHint());
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_exit = new QPushButton(tr8(texts::ButtonExit), pnBaseHint());
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_settings = new QPushButton(tr8(texts::ButtonDbSettings), pnBaseHint());
    m_settings->setObjectName(QStringLiteral("btnSettings"));
    m_settings->setAutoDefault(false);
    buttons->addWidget(m_settings);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    connect(m_ok, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    // Enter after the password logs in at once; elsewhere it moves on (framework).
    connect(m_password, &QLineEdit::returnPressed, m_ok, &QPushButton::click);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_settings, &QPushButton::clicked, this, &TfrmLogin::btnSettingsClick);

    // The common creation steps need the connection, which exists only now.
    ClearEdits();
    refreshBusiDate();
    m_no->setFocus();
    resize(560, 210);
}

void TfrmLogin::FormActivate() {
    auto &dm = TfrmBaseDataModule::instance();
    const QString unit = dm.Database ? GetSysVariable(dm.db(), QStringLiteral("Unit")) : QString();
    setWindowTitle(tr8(texts::LoginCaption) + QStringLiteral("--") + unit);
}

void TfrmLogin::btnOKClick() {
    auto &dm = TfrmBaseDataModule::instance();
    bool loggedIn = false;
    guarded([&] {
        // The operator is checked before anything is written, so a wrong password changes nothing.
        if (!dm.CheckOperatorLogin(m_no->text(), m_password->text())) {
            Messages::info(this, tr8(texts::WrongLogin));
            m_no->setFocus();
            m_no->selectAll();
            return;
        }
        StartSession(dm.db(), dm.Context, QDate::currentDate());
        loggedIn = true;
    });
    // The main window runs outside the guard: its own handlers guard themselves.
    if (!loggedIn)
        return;
    hide();
    dm.RegisterWorkstation();
    {
        TfrmMenu menu(this);
        menu.exec();
    }
    // The main window ends the program, and with it this window's modal run.
    accept();
}

void TfrmLogin::btnSettingsClick() {
    auto &dm = TfrmBaseDataModule::instance();
    if (dm.Settings && EditConnectionSettings(this, dm.Settings->path()))
        done(Reconnect);
}

} // namespace vz
