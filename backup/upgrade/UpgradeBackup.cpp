/*
 * Makes the backup taken before a venue database is upgraded. ArkwellBackupBeforeUpgrade returns a
 * callback that chooses a folder from the settings, builds a target for the database, names the
 * file after the stored version, and runs Backup. For a server database given as a list,
 * UpgradeBackupTarget asks each server in turn until one is not in recovery. When no server takes
 * writes, the callback returns the file name with the reason and makes no backup.
 */
#include "UpgradeBackup.h"

#include "ArkwellSettings.h"
#include "ArkwellTexts.h"
#include "BackupJobs.h"
#include "ServerList.h"
#include "SqlSession.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace vz {

namespace {
QString settingsPath(const QString &given)
{
    // An empty path means the default lookup from resolvePath with no arguments.
    return given.isEmpty() ? arkwell::ArkwellSettings::resolvePath({}) : given;
}

// The first server of a list that answers and is not in recovery.
std::optional<ServerAddress> readWriteServer(const arkwell::PgServer &login, const QList<ServerAddress> &servers,
                                             const QString &database)
{
    for (const ServerAddress &a : servers) {
        arkwell::PgServer one = login;
        one.host = a.host;
        one.port = a.port;
        arkwell::SqlSession s(one, database);
        // A server counts only if its session opens and pg_is_in_recovery answers false. A server
        // that cannot be reached is skipped.
        if (s.isOpen() && s.scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toString() == QLatin1String("false"))
            return a;
    }
    return std::nullopt;
}
} // namespace

QString UpgradeBackupFolder(const VenueDatabase &where, const QString &arkwellSettingsFile)
{
    const QString path = settingsPath(arkwellSettingsFile);
    // Falls back to the SQLite file's folder only when the settings file is missing and the
    // database is a single file; a server database still loads settings from the path.
    if (!QFileInfo::exists(path) && where.kind == VerType::Single)
        return QFileInfo(where.sqliteFile).absolutePath();
    return arkwell::ArkwellSettings::load(path).backupFolder;
}

arkwell::Target UpgradeBackupTarget(const VenueDatabase &where, const QString &arkwellSettingsFile, QString *why)
{
    arkwell::Target t;
    if (where.kind == VerType::Single) {
        t.kind = arkwell::Target::Kind::Sqlite;
        t.database = QFileInfo(where.sqliteFile).absoluteFilePath();
        return t;
    }
    // The workstation's own server and login; only the tools' folder is Arkwell's.
    t.kind = arkwell::Target::Kind::Postgres;
    t.server.host = where.server.host;
    t.server.port = where.server.port;
    t.server.user = where.server.user;
    t.server.password = where.server.password;
    t.server.sslmode = where.server.sslmode;
    // Only the tools' folder comes from the settings file.
    t.server.binDir = arkwell::ArkwellSettings::load(settingsPath(arkwellSettingsFile)).server.binDir;
    t.database = where.server.database;
    const ServerList list = ParseServerList(where.server.host, where.server.port);
    // With one server, or a list that does not parse, the host is used as given, without any
    // recovery check.
    if (!list.ok() || list.servers.size() < 2)
        return t;
    if (const auto primary = readWriteServer(t.server, list.servers, t.database)) {
        t.server.host = primary->host;
        t.server.port = primary->port;
    } else if (why) {
        *why = QString::fromUtf8(arkwell::texts::NoReadWriteServer).arg(where.server.host);
    }
    return t;
}

QString UpgradeBackupFile(const arkwell::Target &target, const QString &folder, const QDate &day, int fromVersion)
{
    QString file = arkwell::BackupFileName(target, folder, day);
    file.chop(4); // ".dat"
    // For example "X.dat" with version 12 becomes "X-upgrade-from-12.dat".
    return file + QStringLiteral("-upgrade-from-%1.dat").arg(fromVersion);
}

BackupBeforeUpgrade ArkwellBackupBeforeUpgrade(const QString &arkwellSettingsFile)
{
    return [arkwellSettingsFile](const VenueDatabase &where, int storedVersion) {
        const QString folder = UpgradeBackupFolder(where, arkwellSettingsFile);
        QString noPrimary;
        const arkwell::Target target = UpgradeBackupTarget(where, arkwellSettingsFile, &noPrimary);
        const QString file = UpgradeBackupFile(target, folder, QDate::currentDate(), storedVersion);
        // Returns before creating the folder, so nothing is written when no server takes writes.
        if (!noPrimary.isEmpty())
            return UpgradeBackup{file, noPrimary};
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            return UpgradeBackup{file, QStringLiteral("不能建立文件夹 %1").arg(folder)};
        const arkwell::Outcome made = arkwell::Backup(target, file);
        return UpgradeBackup{file, made.ok ? QString() : made.message};
    };
}

} // namespace vz
