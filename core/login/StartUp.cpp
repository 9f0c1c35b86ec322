/*
 * Runs the program from start to exit code. It takes the single-instance lock and sets the look.
 * It then writes a default settings file if none exists and validates it. For a "single" setup
 * without its database file, it makes one. Finally it builds the data module and runs the splash
 * and login windows modally. It returns 0 when another instance runs or the creation is cancelled,
 * and 1 on invalid settings or no connection.
 */
#include "StartUp.h"

#include "Messages.h"
#include "Settings.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmCreateDatabase.h"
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
    // The look is applied before the check, so even the already-running message appears in the
    // program's font and with Qt's Chinese texts.
    applyLook();
    if (!first) {
        Messages::info(nullptr, QString::fromUtf8(texts::AlreadyRunning));
        return 0;
    }

    WorkstationSettings settings(WorkstationSettings::resolvePath(m_arguments));
    // A first start gets default settings written before validation, so no choice window is shown.
    if (!settings.exists())
        settings.writeDefault();
    if (const QString problem = settings.validate(); !problem.isEmpty()) {
        Messages::info(nullptr, problem);
        return 1;
    }
    // Only the "single" setup uses a local database file; other types skip creation.
    if (settings.verType() == QLatin1String("single") && !QFileInfo::exists(settings.sqliteFile())) {
        TfrmCreateDatabase create(settings);
        if (create.exec() != QDialog::Accepted)
            return 0;
    }

    // base is declared before login, so it outlives it: locals are destroyed in reverse order.
    TfrmBaseDataModule base(&settings);
    TfrmLogin login;
    if (!login.connected())
        return 1;
    {
        // The inner block destroys the splash before the login window is run.
        TfrmSplash splash;
        splash.exec();
    }
    login.exec();
    return 0;
}

} // namespace vz
