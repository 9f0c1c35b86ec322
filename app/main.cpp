#include "DemoData.h"
#include "DispatchScreens.h"
#include "GuardedApplication.h"
#include "SetupScreens.h"
#include "Settings.h"
#include "StartUp.h"
#include "StockScreens.h"
#include "TablesScreens.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Creating the database is a terminal command: no window, no display needed.
    if (arguments.contains(QStringLiteral("--create-database"))) {
        QCoreApplication app(argc, argv);
        vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
        // As at a normal start: a workstation without settings gets the default ones.
        if (!settings.exists())
            settings.writeDefault();
        return vz::RunCreateDatabaseCommand(settings, arguments);
    }

    vz::GuardedApplication app(argc, argv);
    vz::RegisterSetupScreens();
    vz::RegisterStockScreens();
    vz::RegisterDispatchScreens();
    vz::RegisterTablesScreens();
    return vz::StartUp(arguments).run();
}
