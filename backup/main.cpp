/*
 * Runs a command-line use without a display when the arguments ask for one, and otherwise opens
 * the window with the settings the arguments point to.
 */
#include "ArkwellCommand.h"
#include "ArkwellSettings.h"
#include "TfrmDBOprate.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    {
        // The command-line uses need no display: a scheduled backup runs without one.
        QCoreApplication core(argc, argv);
        QTextStream out(stdout), err(stderr);
        // An empty result means no command-line use; the console application is gone before the
        // QApplication is made.
        if (const auto code = arkwell::RunCommand(arguments, out, err))
            return *code;
    }
    QApplication app(argc, argv);
    arkwell::TfrmDBOprate window(
        arkwell::ArkwellSettings::load(arkwell::ArkwellSettings::resolvePath(arguments)));
    window.show();
    return app.exec();
}
