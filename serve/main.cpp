// The venue's server for the guests' phones: no window, the business libraries and the database
// the workstation settings name.
#include "CommandLine.h"
#include "Connection.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "Routing.h"
#include "Settings.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    QTextStream err(stderr);
    vz::WorkstationSettings settings(vz::WorkstationSettings::resolvePath(arguments));
    if (const QString problem = settings.validate(); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    // [Serve] is this program's own group of the workstation's file.
    const QSettings own(settings.path(), QSettings::IniFormat);
    const QHostAddress address(own.value(QStringLiteral("Serve/Address"), QStringLiteral("0.0.0.0")).toString());
    const int port = own.value(QStringLiteral("Serve/Port"), 8080).toInt();
    if (address.isNull() || port < 1 || port > 65535) {
        err << QStringLiteral("[Serve] 的地址或端口无效") << Qt::endl;
        return 2;
    }

    std::unique_ptr<vz::Connection> c;
    try {
        c = vz::OpenVenueDatabase(settings);
    } catch (const vz::DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    // Stock is read from the store this computer takes it from, as at its workstation.
    vz::GuestStore store(*c, vz::LocalHostName(), vz::LocalOutModeForStockAndList(&settings));
    vz::GuestServer server(store);
    const quint16 listening = server.listen(address, static_cast<quint16>(port));
    if (listening == 0) {
        err << QStringLiteral("无法在 %1:%2 上监听").arg(address.toString()).arg(port) << Qt::endl;
        return 1;
    }
    err << QStringLiteral("MezzorServe 在 %1:%2 上监听").arg(address.toString()).arg(listening) << Qt::endl;
    return app.exec();
}
