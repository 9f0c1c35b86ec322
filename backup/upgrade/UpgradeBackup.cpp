#include "UpgradeBackup.h"

#include "ArkwellSettings.h"
#include "BackupJobs.h"

#include <QDir>
#include <QFileInfo>

namespace vz {

namespace {
QString settingsPath(const QString &given)
{
    return given.isEmpty() ? arkwell::ArkwellSettings::resolvePath({}) : given;
}
} // namespace

QString UpgradeBackupFolder(const VenueDatabase &where, const QString &arkwellSettingsFile)
{
    const QString path = settingsPath(arkwellSettingsFile);
    if (!QFileInfo::exists(path) && where.kind == VerType::Single)
        return QFileInfo(where.sqliteFile).absolutePath();
    return arkwell::ArkwellSettings::load(path).backupFolder;
}

arkwell::Target UpgradeBackupTarget(const VenueDatabase &where, const QString &arkwellSettingsFile)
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
    t.server.binDir = arkwell::ArkwellSettings::load(settingsPath(arkwellSettingsFile)).server.binDir;
    t.database = where.server.database;
    return t;
}

QString UpgradeBackupFile(const arkwell::Target &target, const QString &folder, const QDate &day, int fromVersion)
{
    QString file = arkwell::BackupFileName(target, folder, day);
    file.chop(4); // ".dat"
    return file + QStringLiteral("-upgrade-from-%1.dat").arg(fromVersion);
}

BackupBeforeUpgrade ArkwellBackupBeforeUpgrade(const QString &arkwellSettingsFile)
{
    return [arkwellSettingsFile](const VenueDatabase &where, int storedVersion) {
        const QString folder = UpgradeBackupFolder(where, arkwellSettingsFile);
        const arkwell::Target target = UpgradeBackupTarget(where, arkwellSettingsFile);
        const QString file = UpgradeBackupFile(target, folder, QDate::currentDate(), storedVersion);
        if (!QDir().mkpath(folder))
            return UpgradeBackup{file, QStringLiteral("不能建立文件夹 %1").arg(folder)};
        const arkwell::Outcome made = arkwell::Backup(target, file);
        return UpgradeBackup{file, made.ok ? QString() : made.message};
    };
}

} // namespace vz
