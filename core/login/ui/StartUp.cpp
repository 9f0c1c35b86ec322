/*
 * Runs the program from start to exit code: the lock, the look, a first-start choice when the
 * settings file is missing, then repeated working lives until one ends or fails. runOnce validates
 * the settings and offers to create a missing single-workstation database. It then builds the data
 * module and the login window, offers the connection settings when no connection is made, shows
 * the splash and runs the login window modally. Each Reconnect outcome starts runOnce again, which
 * rereads the file.
 */
#include "StartUp.h"

#include "ConnectionWindow.h"
#include "LoginTexts.h"
#include "Messages.h"
#include "Settings.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmCreateDatabase.h"
#include "TfrmFirstStart.h"
#include "TfrmLogin.h"
#include "TfrmSplash.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPalette>
#include <QToolTip>

namespace vz {

StartUp::StartUp(const QStringList &arguments, const QString &lockFolder)
    : m_arguments(arguments), m_instance(lockFolder) {}

void StartUp::applyLook() {
    QApplication::setApplicationName(QString::fromUtf8(texts::AppTitle));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::cyan);
    QToolTip::setPalette(hints);
    // The package with Qt's translations may be absent: the buttons then stay in English.
    if (m_qtTexts.isEmpty() &&
        m_qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&m_qtTexts);
}

int StartUp::run() {
    // The lock comes first: it records this program's name, by which a later start checks
    // whether the holder still runs.
    const bool first = m_instance.tryAcquire();
    // The look is applied before the check, so the already-running message appears in the
    // program's font.
    applyLook();
    if (!first) {
        Messages::info(nullptr, QString::fromUtf8(texts::AlreadyRunning));
        // A second start is not an error: it exits with 0.
        return 0;
    }

    const QString file = WorkstationSettings::resolvePath(m_arguments);
    if (!QFileInfo::exists(file)) {
        // The demo workstation must be set through setDemoWorkstation before run() for this window
        // to get it.
        TfrmFirstStart first(file, m_demoHere);
        if (first.exec() != QDialog::Accepted)
            return 0;
    }
    // The loop ends only on Ended or Failed; Reconnect goes round again.
    for (;;) {
        switch (runOnce(file)) {
        case Outcome::Ended:
            return 0;
        case Outcome::Failed:
            return 1;
        case Outcome::Reconnect:
            break;
        }
    }
}

StartUp::Outcome StartUp::runOnce(const QString &settingsFile) {
    // The settings are read from the file on each pass, so whatever EditConnectionSettings wrote
    // takes effect on the next pass.
    WorkstationSettings settings(settingsFile);
    if (const QString problem = settings.validate(); !problem.isEmpty()) {
        Messages::info(nullptr, problem);
        return Outcome::Failed;
    }
    if (settings.verType() == QLatin1String("single") && !QFileInfo::exists(settings.sqliteFile())) {
        TfrmCreateDatabase create(settings);
        if (create.exec() != QDialog::Accepted)
            return Outcome::Ended;
    }

    // base is declared before login, so it outlives it for the whole pass.
    TfrmBaseDataModule base(&settings);
    TfrmLogin login;
    if (!login.connected()) {
        // The connection may simply be set wrong: offer the settings before giving up.
        if (Messages::askYesNo(nullptr, tr8(texts::AskDbSettings)) &&
            EditConnectionSettings(nullptr, settings.path()))
            return Outcome::Reconnect;
        return Outcome::Failed;
    }
    {
        TfrmSplash splash;
        splash.exec();
    }
    // The login window's own Reconnect result code starts another pass with the same settings
    // file.
    return login.exec() == TfrmLogin::Reconnect ? Outcome::Reconnect : Outcome::Ended;
}

} // namespace vz
