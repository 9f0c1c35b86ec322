/*
 * Backs up and restores an Arkwell database, PostgreSQL or SQLite, and manages the files and
 * copies this leaves behind. Backup writes to a hidden partial file with pg_dump or VACUUM INTO,
 * verifies it, makes it owner-only and only then renames it into place. Restore checks that the
 * file's format fits the target and verifies it. For PostgreSQL it loads the file into a scratch
 * database and swaps names, keeping the former database; for SQLite it keeps a copy, then copies
 * the backup's pages into the live file. RemoveKept deletes a kept copy, and PruneBackups deletes
 * old dated backups.
 */
#include "BackupJobs.h"

#include "ArkwellTexts.h"
#include "JobSteps.h"
#include "SqlSession.h"
#include "ToolRunner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThread>
#include <filesystem>
#include <sqlite3.h>

namespace arkwell {

namespace {

using steps::fail;
using steps::report;
using steps::u8;

// Unknown covers unreadable files and any other content.
enum class Format { Unknown, Postgres, Sqlite };

// Decides by the first 16 bytes alone. A pg_dump custom-format archive begins with PGDMP, and a
// SQLite database with its fixed 16-byte header, trailing NUL included. A file shorter than that
// header is never taken for SQLite.
Format formatOf(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Unknown;
    const QByteArray head = f.read(16);
    if (head.startsWith("PGDMP"))
        return Format::Postgres;
    if (head == QByteArray("SQLite format 3\0", 16))
        return Format::Sqlite;
    return Format::Unknown;
}

QString kindName(Target::Kind k) {
    return u8(k == Target::Kind::Postgres ? texts::KindPostgres : texts::KindSqlite);
}

// The temporary file beside the backup; a crash leaves it hidden, never in the backup's name.
QString partialName(const QString &file) {
    const QFileInfo fi(file);
    return fi.absolutePath() +
           QStringLiteral("/.%1.partial-%2").arg(fi.fileName()).arg(QCoreApplication::applicationPid());
}

// std::filesystem::rename replaces an existing file at to. On failure, why holds the system's
// message and the partial file is left for the caller to remove.
bool moveInto(const QString &from, const QString &to, QString &why) {
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
    if (ec)
        why = u8(texts::CannotWrite).arg(to, QString::fromLocal8Bit(ec.message().c_str()));
    return !ec;
}

// Runs pg_restore --list on the archive; anything it cannot read fails with its message.
Outcome verifyPostgres(const QString &file, const PgServer &server) {
    PgTools tools(server);
    const ToolResult r = tools.run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    if (!r.ok)
        return fail(u8(texts::BadBackup).arg(file, r.message));
    // Matches a table-of-contents TABLE entry named schemainfo, in any schema and any case; an
    // archive without it does not hold this system's data.
    static const QRegularExpression schemaTable(QStringLiteral("\\bTABLE\\s+\\S+\\s+schemainfo\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!schemaTable.match(r.output).hasMatch())
        return fail(u8(texts::NoSchema).arg(file, QStringLiteral("SCHEMAINFO")));
    return {true, {}, file, {}};
}

Outcome verifySqlite(const QString &file) {
    SqlSession s(file, true);
    if (!s.isOpen())
        return fail(u8(texts::BadBackup).arg(file, s.error()));
    // integrity_check yields exactly one row, "ok", for a sound file; otherwise its rows describe
    // the damage, and the joined report is cut to 600 characters.
    const QStringList check = s.column(QStringLiteral("PRAGMA integrity_check"));
    if (check != QStringList{QStringLiteral("ok")})
        return fail(u8(texts::BadBackup)
                        .arg(file, check.isEmpty() ? s.error() : check.join(QLatin1Char('\n')).left(600)));
    if (const QString why = s.checkSchema(file); !why.isEmpty())
        return fail(why);
    return {true, {}, file, {}};
}

// The session only reads the server's major version and closes at the end of its block, before
// pg_dump runs; checkTool compares the local pg_dump against that version.
Outcome backupPostgres(const Target &t, const QString &partial, const Progress &progress) {
    int major = 0;
    {
        SqlSession s(t.server, t.database);
        if (!s.isOpen())
            return fail(u8(texts::CannotOpen).arg(t.database, s.error()));
        major = s.serverMajor();
    }
    PgTools tools(t.server);
    if (const QString why = tools.checkTool(QStringLiteral("pg_dump"), major); !why.isEmpty())
        return fail(why);
    report(progress, texts::StageDump, 10);
    // The custom format is what formatOf and pg_restore expect. The lock wait timeout of 60000 ms
    // makes pg_dump give up instead of waiting without end on a locked table.
    const ToolResult r = tools.run(QStringLiteral("pg_dump"),
                                   tools.connectionArgs() << QStringLiteral("--format=custom")
                                                          << QStringLiteral("--lock-wait-timeout=60000")
                                                          << QStringLiteral("--file=%1").arg(partial)
                                                          << QStringLiteral("--dbname=%1").arg(t.database));
    if (!r.ok)
        return fail(r.message);
    report(progress, texts::StageVerify, 70);
    return verifyPostgres(partial, t.server);
}

// VACUUM INTO only writes to a file that is missing or empty, which is why Backup removes any
// leftover partial file first; the session closes before the copy is verified.
Outcome backupSqlite(const Target &t, const QString &partial, const Progress &progress) {
    report(progress, texts::StageDump, 10);
    {
        SqlSession s(t.database);
        if (!s.isOpen())
            return fail(u8(texts::CannotOpen).arg(t.database, s.error()));
        // A consistent copy while other programs go on reading and writing.
        if (!s.exec(QStringLiteral("VACUUM INTO ?"), {partial}))
            return fail(u8(texts::CannotWrite).arg(partial, s.error()));
    }
    report(progress, texts::StageVerify, 70);
    return verifySqlite(partial);
}

// The name under which a restore keeps the former data: the time tells restores apart and a
// number those within one second, so an earlier kept copy never stands in the way.
QString keptName(const std::function<QString(const QString &suffix)> &name, const QString &marker,
                 QChar separator, const std::function<bool(const QString &)> &taken) {
    // The stamp is the marker plus date and time joined by the separator. A clash within the same
    // second appends the separator and 2, 3 and so on, until taken reports the name free.
    const QString stamp =
        marker + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd%1HHmmss").arg(separator));
    QString candidate = name(stamp);
    for (int n = 2; taken(candidate); ++n)
        candidate = name(stamp + separator + QString::number(n));
    return candidate;
}

// Used only to clean up the scratch database after a failed step. Its result is not checked, so
// the earlier failure is the one reported.
void dropDatabase(SqlSession &admin, const QString &name) {
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdentifier(name)));
}

// Works through the maintenance database postgres, since PostgreSQL cannot rename the database a
// session is connected to. The file is loaded into a scratch database first, so a failing load
// never touches the live one; only the final rename swap changes it.
Outcome restorePostgres(const Target &t, const QString &file, const AskEndSessions &ask,
                        const Progress &progress) {
    SqlSession admin(t.server, QStringLiteral("postgres"));
    if (!admin.isOpen())
        return fail(u8(texts::CannotOpen).arg(QStringLiteral("postgres"), admin.error()));
    // The target must already exist: a PostgreSQL restore replaces a database and never creates
    // one.
    if (admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {t.database}).isNull())
        return fail(u8(texts::DatabaseUnknown).arg(t.database));
    PgTools tools(t.server);
    if (const QString why = tools.checkTool(QStringLiteral("pg_restore"), admin.serverMajor());
        !why.isEmpty())
        return fail(why);

    // The process id and milliseconds keep concurrent or repeated restores from colliding on the
    // scratch name.
    const QString scratch = QStringLiteral("arkwell_restore_%1_%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentMSecsSinceEpoch());
    report(progress, texts::StageLoad, 20);
    // template0 gives an empty database, whatever template1 holds.
    if (!admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                        .arg(quoteIdentifier(scratch))))
        return fail(u8(texts::CannotOpen).arg(scratch, admin.error()));
    // --single-transaction with --exit-on-error makes the load all or nothing. --no-owner and
    // --no-privileges let the objects belong to the connecting user instead of the dump's roles.
    const ToolResult r = tools.run(
        QStringLiteral("pg_restore"),
        tools.connectionArgs() << QStringLiteral("--dbname=%1").arg(scratch) << QStringLiteral("--no-owner")
                               << QStringLiteral("--no-privileges") << QStringLiteral("--exit-on-error")
                               << QStringLiteral("--single-transaction") << file);
    if (!r.ok) {
        dropDatabase(admin, scratch);
        return fail(r.message);
    }
    report(progress, texts::StageCheck, 70);
    {
        SqlSession loaded(t.server, scratch);
        const QString why = loaded.isOpen() ? loaded.checkSchema(file) : loaded.error();
        if (!why.isEmpty()) {
            dropDatabase(admin, scratch);
            return fail(why);
        }
    }

    // Shared by the count and by the termination below; pg_backend_pid() leaves the admin
    // connection itself out.
    const QString others =
        QStringLiteral("FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()");
    const int sessions = admin.scalar(QStringLiteral("SELECT COUNT(*) ") + others, {t.database}).toInt();
    if (sessions > 0) {
        // A null callback counts as a refusal. Either way the scratch copy is dropped and the live
        // database is untouched.
        if (!ask || !ask(sessions)) {
            dropDatabase(admin, scratch);
            return fail(u8(texts::SessionsRefused).arg(t.database));
        }
        admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others, {t.database});
    }

    report(progress, texts::StageSwap, 90);
    // The kept name is the live name plus the marker and a stamp; taken asks pg_database, so the
    // name of an existing database is never reused.
    const QString before = keptName(
        [&t](const QString &suffix) {
            // A database's name holds at most 63 bytes; the database's own name gives way.
            QString head = t.database;
            // Chops whole characters until the UTF-8 bytes fit: with a 25-byte suffix, at most 38
            // bytes of the original name remain.
            while ((head + suffix).toUtf8().size() > 63)
                head.chop(1);
            return head + suffix;
        },
        QLatin1String(KeptMarkerPostgres), QLatin1Char('_'),
        [&admin](const QString &name) {
            return !admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})
                        .isNull();
        });
    // Both renames or neither; an ended session takes a moment to leave.
    bool swapped = false;
    // Up to 50 tries 100 ms apart, about five seconds in all, give the terminated sessions time to
    // disconnect; PostgreSQL refuses to rename a database while others are connected to it.
    for (int attempt = 0; attempt < 50 && !swapped; ++attempt) {
        if (attempt > 0)
            QThread::msleep(100);
        // If no transaction can be begun, the loop stops and the restore fails below.
        if (!admin.db().transaction())
            break;
        swapped = admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                 .arg(quoteIdentifier(t.database), quoteIdentifier(before))) &&
                  admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                 .arg(quoteIdentifier(scratch), quoteIdentifier(t.database))) &&
                  admin.db().commit();
        if (!swapped)
            admin.db().rollback();
    }
    // The scratch database is dropped, so a failed swap leaves the live database as it was.
    if (!swapped) {
        const QString why = admin.error();
        dropDatabase(admin, scratch);
        return fail(u8(texts::InUse).arg(t.database) + QLatin1Char('\n') + why);
    }
    // The fourth field is the former database's new name, which RemoveKept later accepts.
    return {true, {}, file, before};
}

// Copies the backup into the live file inside one write transaction of SQLite's backup API:
// either every page arrives or none.
QString copyPages(SqlSession &live, const QString &file) {
    // Qt's SQLite driver exposes its connection as a QVariant holding a sqlite3 pointer. An
    // invalid variant or a null pointer ends the copy before anything is written.
    const QVariant handle = live.db().driver()->handle();
    sqlite3 *dst = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
    if (!dst)
        return QStringLiteral("no SQLite handle");
    sqlite3 *src = nullptr;
    // sqlite3_open_v2 usually fills src even when it fails, so src is closed on that path too.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &src, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(src));
        sqlite3_close(src);
        return why;
    }
    QString why;
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        why = QString::fromUtf8(sqlite3_errmsg(dst));
    } else {
        // -1 copies all pages in one step, so only SQLITE_DONE means the whole file arrived; any
        // other code is reported as its text.
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close(src);
    return why;
}

// A database file holds card data and password hashes: only its owner reads it.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Order matters: leave WAL, keep a copy of the former data, copy the backup's pages, return to
// WAL, then check what now lies in the live file.
Outcome restoreSqlite(const Target &t, const QString &file, const Progress &progress) {
    // A restore into a new name has no former data to keep; its file is made owner-only before
    // SQLite opens it, so that its journal files take the same permissions.
    const bool formerData = QFileInfo(t.database).size() > 0;
    // formerData was read before this, so a file that was missing or empty counts as having
    // nothing to keep.
    if (!QFileInfo::exists(t.database)) {
        QFile made(t.database);
        if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(OwnerOnly))
            return fail(u8(texts::CannotWrite).arg(t.database, made.errorString()));
    }
    SqlSession live(t.database);
    if (!live.isOpen())
        return fail(u8(texts::CannotOpen).arg(t.database, live.error()));
    // Leaving WAL mode needs the only connection to the file: any other program holding it
    // (Mezzor keeps its connection for the whole run) makes this fail.
    if (live.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"))
            .toString()
            .compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return fail(u8(texts::InUse).arg(t.database));
    // Called on every path after the switch to DELETE, on success and on failure, so the file
    // returns to WAL journaling.
    auto backToWal = [&live] { live.scalar(QStringLiteral("PRAGMA journal_mode=WAL")); };

    report(progress, texts::StageLoad, 30);
    QString safety;
    if (formerData) {
        safety = keptName([&t](const QString &suffix) { return t.database + suffix; },
                          QLatin1String(KeptMarkerSqlite), QLatin1Char('-'),
                          [](const QString &name) { return QFileInfo::exists(name); });
        // VACUUM INTO from the live connection writes a consistent copy of the former data under
        // the kept name.
        if (!live.exec(QStringLiteral("VACUUM INTO ?"), {safety})) {
            const QString why = u8(texts::CannotWrite).arg(safety, live.error());
            backToWal();
            return fail(why);
        }
        QFile::setPermissions(safety, OwnerOnly);
    }
    report(progress, texts::StageSwap, 60);
    if (const QString why = copyPages(live, file); !why.isEmpty()) {
        backToWal();
        return fail(u8(texts::InUse).arg(t.database) + QLatin1Char('\n') + why);
    }
    backToWal();
    report(progress, texts::StageCheck, 90);
    // The check runs on the live file after the copy, so a damaged result is reported, while the
    // kept copy remains for going back.
    const QStringList check = live.column(QStringLiteral("PRAGMA integrity_check"));
    if (check != QStringList{QStringLiteral("ok")})
        return fail(u8(texts::BadBackup).arg(t.database, check.join(QLatin1Char('\n')).left(600)));
    if (const QString why = live.checkSchema(t.database); !why.isEmpty())
        return fail(why);
    return {true, {}, file, safety};
}

} // namespace

// Example: displayName "Shop" and folder /b give /b/Shop followed by the yyyy-MM-dd date and
// ".dat"; RestoreNameMismatch and PruneBackups expect this shape.
QString BackupFileName(const Target &target, const QString &folder, const QDate &day) {
    return QDir(folder).absoluteFilePath(target.displayName() + day.toString(QStringLiteral("yyyy-MM-dd")) +
                                         QStringLiteral(".dat"));
}

// The name is made absolute first, so the partial file lands in the same folder and the final
// rename stays within one directory.
Outcome Backup(const Target &target, const QString &fileIn, const Progress &progress) {
    const QString file = QFileInfo(fileIn).absoluteFilePath();
    const QString partial = partialName(file);
    // Clears a leftover from an earlier run with the same process id, which VACUUM INTO or pg_dump
    // would otherwise meet.
    QFile::remove(partial);
    const Outcome made = target.kind == Target::Kind::Postgres ? backupPostgres(target, partial, progress)
                                                               : backupSqlite(target, partial, progress);
    if (!made.ok) {
        QFile::remove(partial);
        return made;
    }
    // Permissions are set before the rename, so the backup never appears under its real name
    // readable by others.
    QFile::setPermissions(partial, OwnerOnly);
    QString why;
    if (!moveInto(partial, file, why)) {
        QFile::remove(partial);
        return fail(why);
    }
    report(progress, texts::StageDone, 100);
    return {true, {}, file, {}};
}

// The file's format decides which check runs, not any target, so a SQLite file is verified without
// a server.
Outcome Verify(const QString &fileIn, const PgServer &server) {
    const QString file = QFileInfo(fileIn).absoluteFilePath();
    switch (formatOf(file)) {
    case Format::Postgres:
        return verifyPostgres(file, server);
    case Format::Sqlite:
        return verifySqlite(file);
    case Format::Unknown:
        break;
    }
    return fail(u8(texts::NotABackup).arg(file));
}

// Returns an empty string when the name fits, otherwise the message to show.
QString RestoreNameMismatch(const Target &target, const QString &file) {
    const QString name = target.displayName();
    // The folder does not count: only the file's own name says whose backup it is, and only from
    // its start ("Main_Zozorurar…" is not a backup of "Zozorurar").
    const QRegularExpression ours(QLatin1Char('^') + QRegularExpression::escape(name) +
                                  QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    // Only the name after the last slash is tested: it must begin with the displayName followed
    // directly by a yyyy-MM-dd date.
    if (ours.match(QFileInfo(file).fileName()).hasMatch())
        return {};
    return u8(texts::RestoreAction).arg(file, name) + QLatin1Char('\n') + u8(texts::NameMismatch);
}

Outcome Restore(const Target &target, const QString &fileIn, const AskEndSessions &ask,
                const Progress &progress) {
    const QString file = QFileInfo(fileIn).absoluteFilePath();
    report(progress, texts::StageVerify, 5);
    const Format format = formatOf(file);
    // An unknown format maps to SQLite here but skips the kind test, and Verify then rejects the
    // file as no backup.
    const Target::Kind kind = format == Format::Postgres ? Target::Kind::Postgres : Target::Kind::Sqlite;
    if (format != Format::Unknown && kind != target.kind)
        return fail(u8(texts::WrongKind).arg(file, kindName(kind), kindName(target.kind)));
    // The file is verified in full before anything of the target changes.
    if (const Outcome checked = Verify(file, target.server); !checked.ok)
        return checked;
    const Outcome done = target.kind == Target::Kind::Postgres ? restorePostgres(target, file, ask, progress)
                                                               : restoreSqlite(target, file, progress);
    if (done.ok)
        report(progress, texts::StageDone, 100);
    return done;
}

QString KeptNotice(const Target &target, const QString &kept) {
    return u8(target.kind == Target::Kind::Postgres ? texts::KeptDatabase : texts::KeptFile).arg(kept);
}

Outcome RemoveKept(const Target &target, const QString &kept) {
    if (target.kind == Target::Kind::Postgres) {
        // Accepts only a name holding the PostgreSQL kept marker that is not the target itself, so
        // the live database cannot be dropped this way.
        if (!kept.contains(QLatin1String(KeptMarkerPostgres)) || kept == target.database)
            return fail(u8(texts::NotKept).arg(kept));
        SqlSession admin(target.server, QStringLiteral("postgres"));
        if (!admin.isOpen())
            return fail(u8(texts::CannotOpen).arg(QStringLiteral("postgres"), admin.error()));
        if (!admin.exec(QStringLiteral("DROP DATABASE %1").arg(quoteIdentifier(kept))))
            return fail(u8(texts::CannotRemove).arg(kept, admin.error()));
        return {true, {}, {}, {}};
    }
    const QFileInfo file(kept);
    // For SQLite, the kept file must lie in the database's folder and begin with the database's
    // file name plus the kept marker, as keptName builds it.
    if (!file.fileName().startsWith(QFileInfo(target.database).fileName() +
                                    QLatin1String(KeptMarkerSqlite)) ||
        file.absolutePath() != QFileInfo(target.database).absolutePath())
        return fail(u8(texts::NotKept).arg(kept));
    QFile f(kept);
    if (!f.remove())
        return fail(u8(texts::CannotRemove).arg(kept, f.errorString()));
    return {true, {}, {}, {}};
}

QStringList PruneBackups(const Target &target, const QString &folder, int keep) {
    QDir dir(folder);
    const QRegularExpression ours(QStringLiteral("^%1\\d{4}-\\d{2}-\\d{2}\\.dat$")
                                      .arg(QRegularExpression::escape(target.displayName())));
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files))
        if (ours.match(name).hasMatch())
            files << name;
    // The date in the name orders them.
    std::sort(files.begin(), files.end(), std::greater<>());
    QStringList removed;
    // Sorted newest first by name, since the names differ only in their dates. With keep 2 and
    // five files, the three oldest are removed; only the files actually removed are returned.
    for (int i = std::max(keep, 0); i < files.size(); ++i)
        if (dir.remove(files[i]))
            removed << dir.absoluteFilePath(files[i]);
    return removed;
}

} // namespace arkwell
