#pragma once

#include <QString>
#include <functional>

namespace arkwell {

// Where a PostgreSQL server is and who Arkwell connects as.
struct PgServer {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString sslmode = QStringLiteral("prefer");
    // Folder of pg_dump and pg_restore; empty: the newest installed, else the PATH.
    QString binDir;
};

// One database to back up or restore: a database on the server, or an SQLite file.
struct Target {
    enum class Kind { Postgres, Sqlite };
    Kind kind = Kind::Sqlite;
    PgServer server;
    // The database name (PostgreSQL) or the file's absolute path (SQLite).
    QString database;

    // The name shown and used in backup file names.
    QString displayName() const;
};

// In the name under which a restore keeps the former data: a database beside the live one, or a
// file beside the live file.
inline constexpr const char *KeptMarkerPostgres = "_before_restore_";
inline constexpr const char *KeptMarkerSqlite = ".before-restore-";

// Reports a stage of the work and how far it is (0..100).
using Progress = std::function<void(const QString &stage, int percent)>;

// Asked on PostgreSQL when other sessions use the database to be restored: true ends them.
using AskEndSessions = std::function<bool(int sessions)>;

struct Outcome {
    bool ok = false;
    QString message; // why it failed; empty on success (a standby step: what it did)
    QString file;    // the backup written
    QString kept;    // restore: the database or file that keeps the former data
};

} // namespace arkwell
