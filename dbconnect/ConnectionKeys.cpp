/*
 * Maps a DbEndpoint to and from one group of a program's INI file. The two factories set the
 * group, the key names that differ from the struct's defaults, and the values shown when the file
 * has none. read fills every field from the file or the defaults, and write stores the endpoint in
 * a file readable only by its owner. tested swaps in the test database when the program has no
 * database key.
 */
#include "ConnectionKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vz {

namespace {
// The platform's writable generic data folder, used for default SQLite paths.
QString dataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vavazavi");
}

DbEndpoint serverDefaults() {
    DbEndpoint d;
    d.database = QStringLiteral("Zozorurar");
    d.user = QStringLiteral("vavazavi");
    return d;
}
} // namespace

ConnectionKeys ConnectionKeys::mezzor() {
    ConnectionKeys k;
    k.group = QStringLiteral("ServerQV");
    k.sqlitePath = QStringLiteral("SqliteFile");
    k.host = QStringLiteral("QorvanServer");
    k.database = QStringLiteral("Database");
    k.defaults = serverDefaults();
    k.defaults.sqlitePath = dataDir() + QStringLiteral("/Zozorurar.db");
    // LocalFile is written once with this path and never overwritten by write.
    k.completeWith = {{QStringLiteral("LocalFile"), dataDir() + QStringLiteral("/Mezzor-local.db")}};
    return k;
}

ConnectionKeys ConnectionKeys::arkwell() {
    ConnectionKeys k;
    k.group = QStringLiteral("QorvanSoft");
    k.sqlitePath = QStringLiteral("SqliteFolder");
    k.host = QStringLiteral("qvsoftserver");
    k.sqliteIsFolder = true;
    // With no database key, connection tests open this database instead.
    k.testDatabase = QStringLiteral("postgres");
    k.defaults = serverDefaults();
    k.defaults.sqlitePath = dataDir();
    return k;
}

DbEndpoint ConnectionKeys::read(const QString &file) const {
    const QSettings ini(file, QSettings::IniFormat);
    // An empty key means the file is not read for that value, so it always comes from the
    // defaults. Port is read as text, and text that is not a number becomes 0.
    const auto value = [&](const QString &key, const QString &fallback) {
        return key.isEmpty() ? fallback : ini.value(group + QLatin1Char('/') + key, fallback).toString();
    };
    DbEndpoint e;
    // Anything but "net", including a missing value, means the SQLite mode.
    e.net = value(verType, QStringLiteral("single")) == QLatin1String("net");
    e.sqlitePath = value(sqlitePath, defaults.sqlitePath);
    e.host = value(host, defaults.host);
    e.port = value(port, QString::number(defaults.port)).toInt();
    e.database = value(database, defaults.database);
    e.user = value(user, defaults.user);
    e.password = value(password, defaults.password);
    e.sslMode = value(sslMode, defaults.sslMode);
    return e;
}

bool ConnectionKeys::write(const QString &file, const DbEndpoint &e) const {
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Made private before the password is in it; the rewrite keeps the permissions.
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly))
            return false;
        created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(group);
        // Values whose key is empty are skipped, matching read.
        const auto put = [&](const QString &key, const QVariant &v) {
            if (!key.isEmpty())
                ini.setValue(key, v);
        };
        put(verType, e.net ? QStringLiteral("net") : QStringLiteral("single"));
        put(sqlitePath, e.sqlitePath);
        // Host, database and user are stored trimmed. The password and path are stored as given.
        put(host, e.host.trimmed());
        put(port, e.port);
        put(database, e.database.trimmed());
        put(user, e.user.trimmed());
        put(password, e.password);
        put(sslMode, e.sslMode);
        for (const auto &[key, value] : completeWith)
            if (!ini.contains(key))
                ini.setValue(key, value);
        ini.endGroup();
        ini.sync();
        // Write failures show up only in the status after sync, so that is where false comes from.
        if (ini.status() != QSettings::NoError)
            return false;
    }
    // The file holds the database password.
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

DbEndpoint ConnectionKeys::tested(const DbEndpoint &e) const {
    DbEndpoint t = e;
    // When the program has a database key, the endpoint's own database is kept.
    if (database.isEmpty())
        t.database = testDatabase;
    return t;
}

} // namespace vz
