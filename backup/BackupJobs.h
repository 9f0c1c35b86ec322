#pragma once

#include "BackupTarget.h"

#include <QDate>
#include <QStringList>

namespace arkwell {

// The proposed file of a backup: the folder, the database's name, the day as yyyy-MM-dd, ".dat".
QString BackupFileName(const Target &target, const QString &folder, const QDate &day);

// Writes a backup of the target to file: into a temporary file beside it, checked, then renamed
// into place, so an existing backup is replaced only by a good one.
Outcome Backup(const Target &target, const QString &file, const Progress &progress = {});

// Reads the file through and checks that it holds this system's data (the server's tools check
// a PostgreSQL backup; server tells where they are and which version they must reach).
Outcome Verify(const QString &file, const PgServer &server = {});

// Empty when the file's name says it holds the target's data (it begins with the target's name
// followed by a date, as BackupFileName writes it); else why a restore of it into the target is
// refused.
// The window and the command line both ask this before a restore.
QString RestoreNameMismatch(const Target &target, const QString &file);

// Replaces the target's data with the backup's. The backup is loaded and checked beside the
// live data first; only then is it swapped in. A failure leaves the live database as it was.
// The former data stay, under a name of their own for each restore (Outcome::kept), until
// RemoveKept removes them; a restore into a new or empty SQLite file keeps nothing. A SQLite file
// keeps its permissions, and one the restore makes is its owner's only.
// PostgreSQL: other sessions on the database are ended only when ask says so, else the restore
// is refused. SQLite: refused while another program has the file open.
Outcome Restore(const Target &target, const QString &file, const AskEndSessions &ask,
                const Progress &progress = {});

// Tells where a restore of target kept the former data.
QString KeptNotice(const Target &target, const QString &kept);
// Removes the former data a restore of target kept; refuses any other database or file.
Outcome RemoveKept(const Target &target, const QString &kept);

// Removes the target's oldest backups in folder beyond the newest keep; returns those removed.
QStringList PruneBackups(const Target &target, const QString &folder, int keep);

} // namespace arkwell
