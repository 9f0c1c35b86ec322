#pragma once

#include "Schema.h"

#include <functional>
#include <memory>

namespace vz {

class WorkstationSettings;

// Where a venue's database lies: enough to open it again, copy it and back it up.
struct VenueDatabase {
    VerType kind = VerType::Single;
    QString sqliteFile;
    PostgresParams server;

    static VenueDatabase fromSettings(const WorkstationSettings &settings);
    std::unique_ptr<Connection> open() const;
    // The database's name (PostgreSQL) or file (SQLite), as messages name it.
    QString shown() const;
};

// The backup written before an upgrade: its file, and why it could not be made (empty when made).
struct UpgradeBackup {
    QString file;
    QString error;
};
// Writes a backup of the database at the version it is stored at, checked as every backup is.
using BackupBeforeUpgrade = std::function<UpgradeBackup(const VenueDatabase &where, int storedVersion)>;

// The programs that may upgrade a venue's database install the backup they make first (the
// backup engine is not part of the core); without one an older database is refused, not upgraded.
void InstallBackupBeforeUpgrade(BackupBeforeUpgrade backup);
BackupBeforeUpgrade InstalledBackupBeforeUpgrade();

// A DbError that stops the start-up with a message for the user: a database too new for this
// program, or an upgrade stopped before it changed anything.
class UpgradeStopped : public DbError {
public:
    using DbError::DbError;
};

// Opens a venue's database. An older one is upgraded only after a backup was made and every step
// ran on a copy of it: PostgreSQL copies the database with CREATE DATABASE … TEMPLATE (which needs
// no other session on it), SQLite with VACUUM INTO beside the file. The copy is dropped again.
// Anything that fails before the live upgrade leaves the database as it was, and the message
// names the failed step and the backup.
class SafeUpgrade {
public:
    SafeUpgrade(VenueDatabase where, BackupBeforeUpgrade backup, QList<SchemaStep> steps = Schema::steps());

    // Throws UpgradeStopped as above, DbError when the database cannot be reached.
    std::unique_ptr<Connection> open();
    // Told each stage of an upgrade, for the user to see it is busy.
    void setProgress(std::function<void(const QString &)> progress) { m_progress = std::move(progress); }

    // After an upgrade: the backup made before it and what the start-up tells the user; empty when
    // the database needed none.
    QString backupFile() const { return m_backupFile; }
    QString notice() const { return m_notice; }

    // The copies of this process's rehearsals begin with it (on the server, or as a hidden file
    // beside the SQLite file).
    static QString copyPrefix();
    // Copies a rehearsal left behind when its program died half-way: on the server a database
    // named exactly as ours are that no session uses and that was made over ten minutes ago (a
    // rehearsal opens its copy at once and keeps it open); beside the SQLite file the hidden copy
    // of a process that is gone. Nothing else is touched; what cannot be removed is only noted.
    // Returns the names removed. open() does it first.
    static QStringList removeLeftoverCopies(Connection &c, const VenueDatabase &where);

private:
    void stage(const char *text) const;
    // Throws UpgradeStopped naming the failed step; the copy is gone either way.
    void rehearse(int stored);
    void rehearseSqlite(int stored);
    void rehearsePostgres(int stored);
    void runOnCopy(Connection &copy, int stored);

    VenueDatabase m_where;
    BackupBeforeUpgrade m_backup;
    QList<SchemaStep> m_steps;
    std::function<void(const QString &)> m_progress;
    QString m_backupFile;
    QString m_notice;
};

} // namespace vz
