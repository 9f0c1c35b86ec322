/*
 * Opens a venue's database and, when its stored schema version is older than the steps' target,
 * upgrades it only after a backup and a rehearsal. The installed backup routine runs first. The
 * steps then run on a throwaway copy: a VACUUM INTO file for SQLite, or a CREATE DATABASE …
 * TEMPLATE copy for PostgreSQL. Only when the copy upgrades cleanly do they run on the live
 * database. Every stop is raised as UpgradeStopped, carrying the stored version and, once made,
 * the backup file. The backup routine is installed process-wide under a mutex, and copies left by
 * earlier runs are removed each time the database is opened here.
 */
#include "SafeUpgrade.h"

#include "Query.h"
#include "Settings.h"
#include "UpgradeTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace vz {

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

// An upgrade converts every row of a venue's years: far past a front-desk step's limit.
constexpr int UpgradeTimeoutMs = 60 * 60 * 1000;

// The installed backup lives in a function-local static; the two functions below reach it only
// under this mutex, and the reader returns a copy.
QMutex installedMutex;
BackupBeforeUpgrade &installed()
{
    static BackupBeforeUpgrade backup;
    return backup;
}

// A name as PostgreSQL reads it: names cannot be bound as values.
QString quotedName(const QString &name)
{
    // Inner quotes are doubled: a"b becomes "a""b".
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The statements on databases as a whole are not prepared by the server.
QString execPlain(Connection &c, const QString &sql)
{
    QSqlQuery q(c.db());
    // An empty string means success; otherwise it is the driver's message, which callers test with
    // isEmpty().
    return q.exec(sql) ? QString() : q.lastError().text();
}

// Sessions on the database beside admin's own; a session just closed (this program's own, the
// backup's) takes a moment to leave.
qint64 otherSessions(Connection &admin, const QString &database)
{
    qint64 sessions = 0;
    // Up to 30 counts taken 100 ms apart, about three seconds in all; the last count is returned,
    // so a nonzero result means sessions stayed the whole time.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (attempt > 0)
            QThread::msleep(100);
        Query others(admin, QStringLiteral("SELECT COUNT(*) AS N FROM pg_stat_activity "
                                           "WHERE datname = :d AND pid <> pg_backend_pid()"));
        others.bind(QStringLiteral(":d"), database).exec();
        // No result row counts as no sessions.
        sessions = others.next() ? others.integer(QStringLiteral("N")) : 0;
        if (sessions == 0)
            break;
    }
    return sessions;
}

// The server settings aimed at the maintenance database, so that statements about the venue's
// database run without a session on it.
PostgresParams maintenanceOf(PostgresParams server)
{
    server.database = QStringLiteral("postgres");
    return server;
}

void removeSqliteFiles(const QString &file)
{
    // A missing companion file is simply not removed; all four names are tried every time.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

VenueDatabase VenueDatabase::fromSettings(const WorkstationSettings &settings)
{
    VenueDatabase where;
    where.kind = settings.verType() == QLatin1String("net") ? VerType::Net : VerType::Single;
    if (where.kind == VerType::Net)
        where.server = settings.postgresParams();
    else
        where.sqliteFile = settings.sqliteFile();
    return where;
}

std::unique_ptr<Connection> VenueDatabase::open() const
{
    return kind == VerType::Net ? Connection::openPostgres(server) : Connection::openSqlite(sqliteFile);
}

QString VenueDatabase::shown() const { return kind == VerType::Net ? server.database : sqliteFile; }

void InstallBackupBeforeUpgrade(BackupBeforeUpgrade backup)
{
    QMutexLocker lock(&installedMutex);
    installed() = std::move(backup);
}

BackupBeforeUpgrade InstalledBackupBeforeUpgrade()
{
    QMutexLocker lock(&installedMutex);
    return installed();
}

SafeUpgrade::SafeUpgrade(VenueDatabase where, BackupBeforeUpgrade backup, QList<SchemaStep> steps)
    : m_where(std::move(where)), m_backup(std::move(backup)), m_steps(std::move(steps))
{
}

QString SafeUpgrade::copyPrefix()
{
    // The pid lets a later run tell whether the program that made a copy still runs; pid 4321
    // gives vz_rehearsal_4321.
    return QStringLiteral("vz_rehearsal_%1").arg(QCoreApplication::applicationPid());
}

namespace {

// "vz_rehearsal_<pid>_<ms since the epoch>": the copy's name on the server.
const QRegularExpression &serverCopyName()
{
    // Anchored, with bounded digit runs, so only names built by rehearsePostgres match; group 2 is
    // the creation time that ages the copy.
    static const QRegularExpression name(QStringLiteral("^vz_rehearsal_([0-9]{1,10})_([0-9]{1,16})$"));
    return name;
}

bool processGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 sends nothing and only checks the pid; ESRCH means no such process. Off Unix a copy
    // is never taken as abandoned.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

void noteLeftover(const QString &name, const QString &why)
{
    QTextStream(stderr) << "vavazavi: " << name << ": " << why << '\n';
}

} // namespace

QStringList SafeUpgrade::removeLeftoverCopies(Connection &c, const VenueDatabase &where)
{
    QStringList removed;
    if (where.kind == VerType::Net) {
        // Only the server's list is read with the pattern; each name is checked again below.
        QStringList names;
        try {
            Query q(c, QStringLiteral("SELECT D.datname AS N FROM pg_database D WHERE D.datname LIKE :p AND NOT "
                                      "EXISTS (SELECT 1 FROM pg_stat_activity A WHERE A.datname = D.datname)"));
            // The backslashes make each underscore literal, since _ is a LIKE wildcard; databases
            // with any session are already left out by the query.
            q.bind(QStringLiteral(":p"), QStringLiteral("vz\\_rehearsal\\_%")).exec();
            while (q.next())
                names << q.text(QStringLiteral("N"));
        } catch (const DbError &e) {
            // Tidying up is no reason to keep the venue from opening.
            noteLeftover(c.location(), e.message());
            return removed;
        }
        // A server copy stamped T is removed only once T is older than now minus 600000 ms; a
        // younger one may belong to a rehearsal still running elsewhere.
        const qint64 tenMinutesAgo = QDateTime::currentMSecsSinceEpoch() - 10 * 60 * 1000;
        for (const QString &name : names) {
            const QRegularExpressionMatch m = serverCopyName().match(name);
            if (!m.hasMatch() || m.captured(2).toLongLong() > tenMinutesAgo)
                continue;
            // Without FORCE: a session that arrived meanwhile keeps its database.
            if (const QString why = execPlain(c, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(name)));
                !why.isEmpty())
                noteLeftover(name, why);
            else
                removed << name;
        }
        return removed;
    }
    const QFileInfo live(where.sqliteFile);
    const QRegularExpression copyName(QStringLiteral("^\\.%1\\.vz_rehearsal_([0-9]{1,10})(-wal|-shm|-journal)?$")
                                          .arg(QRegularExpression::escape(live.fileName())));
    const QDir folder = live.absoluteDir();
    // Hidden is needed because the copies' names start with a dot.
    for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = copyName.match(file);
        // A file is removed only when the pid in its name no longer runs.
        if (!m.hasMatch() || !processGone(m.captured(1).toLongLong()))
            continue;
        if (QFile::remove(folder.filePath(file)))
            removed << file;
        else
            noteLeftover(folder.filePath(file), QStringLiteral("not removed"));
    }
    return removed;
}

void SafeUpgrade::stage(const char *text) const
{
    if (m_progress)
        m_progress(u8(text));
}

std::unique_ptr<Connection> SafeUpgrade::open()
{
    auto c = m_where.open();
    removeLeftoverCopies(*c, m_where);
    const int target = Schema::currentVersion(m_steps);
    const int stored = Schema::storedVersion(*c);
    if (stored > target)
        throw UpgradeStopped(u8(upgradetexts::Newer).arg(c->location()).arg(stored).arg(target));
    // Version 0, with nothing stored yet, and the current version go straight to Schema::open,
    // with no backup or rehearsal.
    if (stored == 0 || stored == target) {
        Schema::open(*c, m_steps);
        return c;
    }
    // An older database with no backup routine installed is not upgraded at all.
    if (!m_backup)
        throw UpgradeStopped(u8(upgradetexts::NeedsProgram).arg(c->location()).arg(stored).arg(target));
    // A copy of a PostgreSQL database takes no session on it, not even this one; others are
    // told before the backup, so that no one waits for a backup of an upgrade that cannot go on.
    c.reset();
    if (m_where.kind == VerType::Net) {
        auto admin = Connection::openPostgres(maintenanceOf(m_where.server));
        if (const qint64 sessions = otherSessions(*admin, m_where.server.database))
            throw UpgradeStopped(u8(upgradetexts::OthersConnected)
                                     .arg(sessions)
                                     .arg(m_where.server.database, u8(upgradetexts::NoBackupYet)));
    }

    stage(upgradetexts::StageBackup);
    const UpgradeBackup backup = m_backup(m_where, stored);
    // An empty file name counts as failure even when no error text came back.
    if (!backup.error.isEmpty() || backup.file.isEmpty())
        throw UpgradeStopped(u8(upgradetexts::BackupFailed).arg(backup.file, backup.error).arg(stored));
    m_backupFile = backup.file;

    stage(upgradetexts::StageRehearsal);
    // rehearse throws UpgradeStopped when the copy fails, so the live database is opened again
    // only after a clean rehearsal.
    rehearse(stored);

    stage(upgradetexts::StageUpgrade);
    c = m_where.open();
    try {
        // The long limit holds only for the steps on the live database, within this try block.
        StatementTimeout limit(*c, UpgradeTimeoutMs);
        Schema::open(*c, m_steps);
    } catch (const DbError &e) {
        // The message carries the backup file made before the live steps began.
        throw UpgradeStopped(u8(upgradetexts::LiveFailed).arg(e.message()).arg(stored).arg(m_backupFile));
    }
    // Set only after the live upgrade succeeded.
    m_notice = u8(upgradetexts::Upgraded).arg(stored).arg(target).arg(m_backupFile);
    return c;
}

void SafeUpgrade::rehearse(int stored)
{
    if (m_where.kind == VerType::Net)
        rehearsePostgres(stored);
    else
        rehearseSqlite(stored);
}

void SafeUpgrade::runOnCopy(Connection &copy, int stored)
{
    // The limit covers every step on the copy; only DbError becomes RehearsalFailed, and other
    // exceptions pass unchanged.
    StatementTimeout limit(copy, UpgradeTimeoutMs);
    try {
        Schema::open(copy, m_steps);
    } catch (const DbError &e) {
        throw UpgradeStopped(u8(upgradetexts::RehearsalFailed).arg(e.message()).arg(stored).arg(m_backupFile));
    }
}

void SafeUpgrade::rehearseSqlite(int stored)
{
    const QFileInfo live(m_where.sqliteFile);
    // For /data/venue.db this gives /data/.venue.db.vz_rehearsal_4321, the form
    // removeLeftoverCopies recognises.
    const QString copy = live.absolutePath() + QStringLiteral("/.") + live.fileName() + QLatin1Char('.') + copyPrefix();
    // Files left by an earlier run that had the same pid are cleared first.
    removeSqliteFiles(copy);
    // Removes the files before building the exception, so each failure path below leaves no copy
    // behind.
    auto copyFailed = [&](const QString &why) {
        removeSqliteFiles(copy);
        return UpgradeStopped(u8(upgradetexts::CopyFailed).arg(copy, why, m_backupFile));
    };
    {
        // The copy holds card data and password hashes as the database does: its owner's only.
        // VACUUM INTO writes into an empty file.
        QFile made(copy);
        // The file is created empty with owner-only rights before SQLite writes into it; the block
        // closes it again.
        if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw copyFailed(made.errorString());
    }
    try {
        // A separate connection to the live file, closed at the end of this try block.
        auto source = m_where.open();
        // A consistent copy while other programs go on using the file.
        Query(*source, QStringLiteral("VACUUM INTO :f")).bind(QStringLiteral(":f"), copy).exec();
    } catch (const DbError &e) {
        throw copyFailed(e.message());
    }
    try {
        auto rehearsal = Connection::openSqlite(copy);
        runOnCopy(*rehearsal, stored);
    } catch (const UpgradeStopped &) {
        removeSqliteFiles(copy);
        throw;
    } catch (const DbError &e) {
        throw copyFailed(e.message());
    }
    // On success the rehearsal connection has already closed with its try block, so the files can
    // be removed.
    removeSqliteFiles(copy);
}

void SafeUpgrade::rehearsePostgres(int stored)
{
    PostgresParams params = maintenanceOf(m_where.server);
    auto admin = Connection::openPostgres(params);
    // Checked again right before the copy, since PostgreSQL refuses a template that other sessions
    // are using.
    if (const qint64 sessions = otherSessions(*admin, m_where.server.database))
        throw UpgradeStopped(
            u8(upgradetexts::OthersConnected).arg(sessions).arg(m_where.server.database, m_backupFile));
    // Only digits and the prefix: nothing of the settings goes into the copy's name.
    const QString copy = copyPrefix() + QStringLiteral("_%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The long limit also covers creating the copy, which duplicates the whole database.
    StatementTimeout limit(*admin, UpgradeTimeoutMs);
    if (const QString why = execPlain(*admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                                  .arg(quotedName(copy), quotedName(m_where.server.database)));
        !why.isEmpty())
        throw UpgradeStopped(u8(upgradetexts::CopyFailed).arg(copy, why, m_backupFile));
    // WITH (FORCE) ends any session still on the copy; a failed drop is only printed, so it never
    // hides how the rehearsal went.
    auto dropCopy = [&] {
        if (const QString why = execPlain(*admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                                      .arg(quotedName(copy)));
            !why.isEmpty())
            QTextStream(stderr) << "vavazavi: " << copy << ": " << why << '\n';
    };
    try {
        // The same server settings, aimed at the copy.
        params.database = copy;
        auto rehearsal = Connection::openPostgres(params);
        runOnCopy(*rehearsal, stored);
    } catch (const UpgradeStopped &) {
        dropCopy();
        throw;
    } catch (const DbError &e) {
        dropCopy();
        throw UpgradeStopped(u8(upgradetexts::CopyFailed).arg(copy, e.message(), m_backupFile));
    }
    // On success the copy is dropped as well, once the rehearsal connection has closed.
    dropCopy();
}

} // namespace vz
