// The windows of installing a workstation: the connection settings and the first start.

#include "Messages.h"
#include "ShotRegistry.h"
#include "TfrmDbSettings.h"
#include "TfrmFirstStart.h"

#include <QLineEdit>
#include <QSpinBox>

using namespace vz;

namespace {

// The settings file a cashier's workstation has; the shots only read it (it is not there) and never
// press OK, so nothing is written.
QString settingsFile(const QString &name) {
    return QStringLiteral("/home/cashier/.config/vavazavi/") + name;
}

TfrmDbSettings *settingsWindow(const ConnectionKeys &keys, const QString &file) {
    return new TfrmDbSettings(settingsFile(file), keys, &Messages::askYesNo);
}

TfrmDbSettings *netSettings() {
    auto *w = settingsWindow(ConnectionKeys::mezzor(), QStringLiteral("Mezzor.ini"));
    DbEndpoint e;
    e.net = true;
    e.host = QStringLiteral("192.168.1.10");
    e.database = QStringLiteral("Zozorurar");
    e.user = QStringLiteral("vavazavi");
    e.password = QStringLiteral("secret");
    w->setEndpoint(e);
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("dbsettings-single"), [] {
        auto *w = settingsWindow(ConnectionKeys::mezzor(), QStringLiteral("Mezzor.ini"));
        DbEndpoint e;
        e.sqlitePath = QStringLiteral("/home/cashier/.local/share/vavazavi/Zozorurar.db");
        w->setEndpoint(e);
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("dbsettings-net"), netSettings);
    // The reason as the server's client library gives it: nothing listens on port 1.
    render::ShotRegistry::add(QStringLiteral("dbsettings-failed"), [] {
        auto *w = netSettings();
        w->edServer()->setText(QStringLiteral("127.0.0.1"));
        w->edPort()->setValue(1);
        w->btnTestClick();
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("dbsettings-arkwell"), [] {
        return settingsWindow(ConnectionKeys::arkwell(), QStringLiteral("Arkwell.ini"));
    });
    render::ShotRegistry::add(QStringLiteral("firststart"), [] {
        return new TfrmFirstStart(settingsFile(QStringLiteral("Mezzor.ini")), DemoWorkstation{});
    });
    return true;
}();

} // namespace
