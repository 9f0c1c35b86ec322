#pragma once

#include "BackupTarget.h"
#include "SafeUpgrade.h"

#include <QDate>

// Mezzor's backup before it upgrades a venue's database, written and checked by Arkwell's engine
// in the format of every other backup, so that Arkwell restores it like any other.
namespace vz {

// The folder Arkwell's settings name; without a settings file, the SQLite file's own folder (a
// server's database: Arkwell's usual folder).
QString UpgradeBackupFolder(const VenueDatabase &where, const QString &arkwellSettingsFile);

// Arkwell's target for the venue's database, with the tools Arkwell's settings name. Of a list of
// servers the one that takes writes, asked in turn: a standby's copy may lag behind, and the
// backup's check loads it into a database only a primary can make. Without one, why says so.
arkwell::Target UpgradeBackupTarget(const VenueDatabase &where, const QString &arkwellSettingsFile,
                                    QString *why = nullptr);

// "<name><yyyy-MM-dd>-upgrade-from-<version>.dat" in folder: a restore takes it as the database's
// backup, and pruning the daily backups leaves it alone.
QString UpgradeBackupFile(const arkwell::Target &target, const QString &folder, const QDate &day, int fromVersion);

// The backup Mezzor installs; arkwellSettingsFile empty: where Arkwell itself finds its settings.
BackupBeforeUpgrade ArkwellBackupBeforeUpgrade(const QString &arkwellSettingsFile = {});

} // namespace vz
