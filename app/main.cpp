#include "CashScreens.h"
#include "CommandLine.h"
#include "DemoSplit.h"
#include "DemoStockMonth.h"
#include "DispatchScreens.h"
#include "HeadOfficeStart.h"
#include "GuardedApplication.h"
#include "MaintenanceScreens.h"
#include "Printers.h"
#include "Query.h"
#include "ReportScreens.h"
#include "Settings.h"
#include "SetupScreens.h"
#include "StartCheck.h"
#include "StartUp.h"
#include "StockScreens.h"
#include "TablesScreens.h"
#include "UpgradeBackup.h"
#include "Workstation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    vz::ReadTimeZoneOnce();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Help, version and a wrong option are answered before anything is created or shown.
    const vz::CommandLine command = vz::ParseCommandLine(arguments);
    {
        QTextStream out(stdout), err(stderr);
        if (const auto code = vz::AnswerCommandLine(command, out, err))
            return *code;
    }

    // An older database is upgraded only after Arkwell's engine has backed it up.
    vz::InstallBackupBeforeUpgrade(vz::ArkwellBackupBeforeUpgrade());

    // A demo venue made by the command or at the first start gets its month of stock documents
    // and a party paying in shares.
    vz::RegisterStockDemo();
    vz::RegisterSplitDemo();

    // Creating the database is a terminal command: no window, no display needed.
    if (command.action == vz::CommandLine::Action::CreateDatabase) {
        QCoreApplication app(argc, argv);
        vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
        // As at a normal start: a workstation without settings gets the default ones.
        if (!settings.exists())
            settings.writeDefault();
        // The demo's stations print on this computer's PDF file printer.
        return vz::RunCreateDatabaseCommand(settings, command.demo,
                                            {vz::LocalHostName(), vz::PdfPrinterName()});
    }

    if (command.action == vz::CommandLine::Action::RebuildSums) {
        QCoreApplication app(argc, argv);
        vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
        return vz::RunRebuildSumsCommand(settings);
    }

    if (command.action == vz::CommandLine::Action::CheckFigures) {
        QCoreApplication app(argc, argv);
        vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
        return vz::RunCheckFiguresCommand(settings, command.from, command.to);
    }

    vz::GuardedApplication app(argc, argv);
    // Desktops match the windows to the menu entry of the package, and so show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vavazavi-mezzor"));
    vz::StartCheck::installFromEnvironment();
    vz::RegisterSetupScreens();
    vz::RegisterStockScreens();
    vz::RegisterDispatchScreens();
    vz::RegisterTablesScreens();
    vz::RegisterCashScreens();
    vz::RegisterReportScreens();
    vz::RegisterMaintenanceScreens();
    vz::StartUp start(arguments);
    // A head office has no venue of its own: no schema check, no operator login, no front desk.
    {
        const vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
        if (settings.exists() && settings.headOffice())
            if (const std::optional<int> code = vz::RunHeadOffice(start, settings.path()))
                return *code;
    }
    // A demo venue chosen at the first start prints its tickets on this computer's PDF printer.
    start.setDemoWorkstation({vz::LocalHostName(), vz::PdfPrinterName()});
    return start.run();
}
