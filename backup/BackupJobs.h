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

// Replaces the target's data with the backup's. The backup is loaded and checked beside the
// live data first; only then is it swapped in. A failure leaves the live database as it was.
// PostgreSQL: other sessions on the database are ended only when ask says so, else the restore
// is refused. SQLite: refused while another program has the file open.
Outcome Restore(const Target &target, const QString &file, const AskEndSessions &ask,
                const Progress &progress = {});

// Removes the target's oldest backups in folder beyond the newest keep; returns those removed.
QStringList PruneBackups(const Target &target, const QString &folder, int keep);

} // namespace arkwell
