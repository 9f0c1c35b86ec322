/*
 * Chooses a mode from the command line. A version flag prints and exits. --connection opens the
 * connection-settings window with its own yes/no question box. Otherwise RunCommand tries the
 * arguments as a command, and when it returns no code, the backup window opens with the settings
 * found through resolvePath.
 */
#include "ArkMessages.h"
#include "ArkwellCommand.h"
#include "ArkwellSettings.h"
#include "TfrmDBOprate.h"
#include "TfrmDbSettings.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QStringList arguments;
    // Each argument, including the program name at index 0, is decoded with the local 8-bit
    // encoding.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Checked before any application object exists, so it needs neither a display nor Qt's
    // argument handling.
    if (arguments.contains(QStringLiteral("--version")) || arguments.contains(QStringLiteral("-v"))) {
        QTextStream(stdout) << "Arkwell (vavazavi) 0.9\n";
        return 0;
    }
    if (arguments.contains(QStringLiteral("--connection"))) {
        QApplication app(argc, argv);
        vz::TfrmDbSettings window(arkwell::ArkwellSettings::resolvePath(arguments), vz::ConnectionKeys::arkwell(),
                                  [](QWidget *parent, const QString &text) {
                                      return arkwell::ArkMessages::show(parent, {text, QString::fromUtf8("提问"),
                                                                                 QMessageBox::Question,
                                                                                 QMessageBox::Yes | QMessageBox::No}) ==
                                             QMessageBox::Yes;
                                  });
        // The exit code is 0 when the window is accepted and 1 otherwise.
        return window.exec() == QDialog::Accepted ? 0 : 1;
    }
    {
        // The command-line uses need no display: a scheduled backup runs without one.
        QCoreApplication core(argc, argv);
        QTextStream out(stdout), err(stderr);
        // RunCommand returns a code only when it handled the arguments. Otherwise the block ends
        // and the QCoreApplication is destroyed before the QApplication is made, since only one
        // application object may exist at a time.
        if (const auto code = arkwell::RunCommand(arguments, out, err))
            return *code;
    }
    QApplication app(argc, argv);
    // The desktop finds the menu entry's name and icon for the windows by this.
    QGuiApplication::setDesktopFileName(QStringLiteral("vavazavi-arkwell"));
    arkwell::TfrmDBOprate window(
        arkwell::ArkwellSettings::load(arkwell::ArkwellSettings::resolvePath(arguments)));
    window.show();
    return app.exec();
}
