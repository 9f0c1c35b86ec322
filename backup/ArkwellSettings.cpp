/*
 * Reads Arkwell's INI settings into an ArkwellSettings and uses them to find the system's
 * databases. On PostgreSQL they come from pg_database; otherwise they are the *.db files of the
 * SQLite folder. Both lists are filtered by NamePart and turned into Targets by target().
 * resolvePath decides which file load reads.
 */
#include "ArkwellSettings.h"

#include "SqlSession.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace arkwell {

namespace {
// Every key is read under this group, as Group followed by the key name.
const QString Group = QStringLiteral("QorvanSoft/");
const QString NamePart = QStringLiteral("zozorurar");

// The former data a restore kept are no database of the system to back up or restore into.
QString keptPattern() {
    QString marker = QLatin1String(KeptMarkerPostgres);
    // In LIKE, an underscore matches any single character; escaping it with PostgreSQL's default
    // backslash makes the marker match only literally.
    marker.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + marker + QLatin1Char('%');
}

QString dataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vavazavi");
}
} // namespace

// The first --settings followed by a value wins; a --settings at the very end falls through to the
// environment variable.
QString ArkwellSettings::resolvePath(const QStringList &arguments) {
    const int i = arguments.indexOf(QStringLiteral("--settings"));
    if (i >= 0 && i + 1 < arguments.size())
        return arguments[i + 1];
    const QString env = qEnvironmentVariable(EnvVar);
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vavazavi/Arkwell.ini");
}

ArkwellSettings ArkwellSettings::load(const QString &path) {
    QSettings ini(path, QSettings::IniFormat);
    auto value = [&ini](const char *key, const QString &fallback = {}) {
        return ini.value(Group + QLatin1String(key), fallback).toString();
    };
    ArkwellSettings s;
    // Any value other than "net" selects SQLite, and a missing key reads as "single".
    s.postgres = value("VerType", QStringLiteral("single")) == QLatin1String("net");
    s.server.host = value("qvsoftserver");
    // A non-numeric port becomes 0, since QString::toInt returns 0 on failure.
    s.server.port = value("Port", QStringLiteral("5432")).toInt();
    s.server.user = value("User");
    s.server.password = value("Password");
    s.server.sslmode = value("SslMode", QStringLiteral("prefer"));
    s.server.binDir = value("PgBinDir");
    s.sqliteFolder = value("SqliteFolder", dataDir());
    s.backupFolder = value("BackupFolder", dataDir() + QStringLiteral("/backups"));
    return s;
}

// On PostgreSQL, error receives the session's error even when the query ran, so it only tells
// something when the list is empty.
QList<Target> ArkwellSettings::listDatabases(QString *error) const {
    QList<Target> out;
    if (postgres) {
        SqlSession s(server, QStringLiteral("postgres"));
        // Excludes template databases and the copies a restore kept. ILIKE makes the NamePart test
        // case-insensitive, and the result is ordered by name.
        const QStringList names =
            s.isOpen()
                ? s.column(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate "
                                          "AND datname ILIKE ? AND datname NOT LIKE ? ORDER BY datname"),
                           {QStringLiteral("%") + NamePart + QStringLiteral("%"), keptPattern()})
                : QStringList();
        if (error)
            *error = s.error();
        for (const QString &n : names)
            out << target(n);
        return out;
    }
    const QDir dir(sqliteFolder);
    // Lists only regular files, in name order, whose name holds NamePart in any case; each becomes
    // a Target by its absolute path.
    for (const QString &f : dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name))
        if (f.contains(NamePart, Qt::CaseInsensitive))
            out << target(dir.absoluteFilePath(f));
    return out;
}

// The name is not checked against listDatabases. For SQLite, a name containing '/' is taken as a
// path; a bare name gets ".db" if it lacks it and lies in sqliteFolder, so "shop" becomes
// sqliteFolder/shop.db.
Target ArkwellSettings::target(const QString &name) const {
    Target t;
    t.kind = postgres ? Target::Kind::Postgres : Target::Kind::Sqlite;
    t.server = server;
    if (postgres) {
        t.database = name;
    } else {
        // A bare name is a file of the folder.
        const QString file =
            name.contains(QLatin1Char('/'))
                ? name
                : QDir(sqliteFolder)
                      .filePath(name.endsWith(QLatin1String(".db")) ? name : name + QStringLiteral(".db"));
        t.database = QFileInfo(file).absoluteFilePath();
    }
    return t;
}

} // namespace arkwell
