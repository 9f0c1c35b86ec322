#include "Connection.h"

#include "DbHealth.h"
#include "DbTexts.h"
#include "ServerList.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace vz {

namespace {
QString uniqueName(const QString &prefix) {
    static QAtomicInt counter;
    return QStringLiteral("%1_%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void failOpen(QSqlDatabase &db, const QString &name, const QString &where) {
    const QString text = db.lastError().text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(where, text));
}

// libpq's words for a connection that is gone; the driver does not always mark them as such.
const char *const LostTexts[] = {
    "server closed the connection",
    "no connection to the server",
    "terminating connection",
    "could not connect",
    "connection to server",
    "could not send data",
    "could not receive data",
    "ssl syscall error",
    "connection not open",
    "connection refused",
    "unable to connect",
    "connection timed out",
};

PGconn *pgHandle(const QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && handle.data() ? *static_cast<PGconn *const *>(handle.data()) : nullptr;
}

// One thread for the process keeps the statements' limits on this side. Shutting a socket down
// (not closing it) is safe from any thread: libpq's wait for the server ends at once with a lost
// connection, and the number stays the connection's until the connection itself closes it.
class Watchdog {
public:
    // Never destroyed: a connection kept in a static may still close after main() returned.
    static Watchdog &instance() {
        static Watchdog *watchdog = new Watchdog;
        return *watchdog;
    }

    quint64 arm(int socket, int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            std::thread([this] { run(); }).detach();
            m_running = true;
        }
        m_watches.push_back({++m_lastId, socket, deadline, false});
        if (deadline < m_sleepsUntil)
            m_wake.notify_one();
        return m_lastId;
    }

    // True when the limit passed and the socket was shut down.
    bool disarm(quint64 id) {
        std::lock_guard lock(m_mutex);
        const auto w =
            std::find_if(m_watches.begin(), m_watches.end(), [id](const Watch &w) { return w.id == id; });
        if (w == m_watches.end())
            return false;
        const bool fired = w->fired;
        *w = m_watches.back();
        m_watches.pop_back();
        return fired;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Watch {
        quint64 id;
        int socket;
        Clock::time_point deadline;
        bool fired;
    };

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto now = Clock::now();
            m_sleepsUntil = Clock::time_point::max();
            for (Watch &w : m_watches) {
                if (w.fired)
                    continue;
                if (w.deadline <= now) {
                    ::shutdown(w.socket, SHUT_RDWR);
                    w.fired = true;
                } else {
                    m_sleepsUntil = std::min(m_sleepsUntil, w.deadline);
                }
            }
            if (m_sleepsUntil == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, m_sleepsUntil);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Watch> m_watches;
    Clock::time_point m_sleepsUntil = Clock::time_point::max();
    quint64 m_lastId = 0;
    bool m_running = false;
};
} // namespace

Connection::Connection(QString name, VerType verType, bool postgres, QString location)
    : m_name(std::move(name)), m_verType(verType), m_postgres(postgres), m_location(std::move(location)) {}

Connection::~Connection() {
    *m_alive = false;
    m_kept.clear();
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen()) {
            if (m_depth > 0)
                watched([&d] { return QSqlQuery(d).exec(QStringLiteral("ROLLBACK")); });
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<Connection> Connection::openSqlite(const QString &path, VerType verType) {
    const QString name = uniqueName(QStringLiteral("sqlite"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(DefaultBusyTimeoutMs));
    if (!db.open())
        failOpen(db, name, path);
    QSqlQuery q(db);
    // WAL lets readers go on while one workstation writes.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        failOpen(db, name, path);
    q.finish();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::unique_ptr<Connection>(new Connection(name, verType, false, path));
}

std::unique_ptr<Connection> Connection::openPostgres(const PostgresParams &p) {
    const QString name = uniqueName(QStringLiteral("pg"));
    // Keepalives and the user time-out find a dead server or a pulled cable within seconds
    // instead of the minutes TCP waits by itself.
    QString options = QStringLiteral("sslmode=%1;connect_timeout=5;keepalives=1;keepalives_idle=5;"
                                     "keepalives_interval=2;keepalives_count=2;tcp_user_timeout=9000")
                          .arg(p.sslmode);
    QString host = p.host;
    int port = p.port;
    QString where = QStringLiteral("%1（%2:%3）").arg(p.database, p.host).arg(p.port);
    if (!p.host.trimmed().isEmpty()) {
        const ServerList list = ParseServerList(p.host, p.port);
        if (!list.ok())
            throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(p.database, list.error));
        host = list.servers.first().host;
        port = list.servers.first().port;
        if (list.servers.size() > 1) {
            // libpq tries the servers in turn and keeps the one that takes writes: after a standby
            // was promoted, reopening finds the new primary by itself. The driver takes one port
            // of its own; a list of them goes with the options (numbers only, nothing to quote).
            host = JoinedHosts(list.servers);
            port = -1;
            options +=
                QStringLiteral(";port=%1;target_session_attrs=read-write").arg(JoinedPorts(list.servers));
            QStringList shown;
            for (const ServerAddress &s : list.servers)
                shown << s.shown();
            where = QStringLiteral("%1（%2）").arg(p.database, shown.join(QLatin1Char(',')));
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(p.database);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setConnectOptions(options);
    if (!db.open())
        failOpen(db, name, where);
    std::unique_ptr<Connection> c(new Connection(name, VerType::Net, true, where));
    c->m_statementTimeoutMs = DefaultStatementTimeoutMs;
    c->applySessionSettings();
    return c;
}

std::unique_ptr<Connection> Connection::openSibling() const {
    const QString name = uniqueName(m_postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"));
    QSqlDatabase d = QSqlDatabase::cloneDatabase(m_name, name);
    if (!d.open())
        failOpen(d, name, m_location);
    if (!m_postgres) {
        QSqlQuery q(d);
        if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            failOpen(d, name, m_location);
    }
    std::unique_ptr<Connection> c(new Connection(name, m_verType, m_postgres, m_location));
    c->m_statementTimeoutMs = m_statementTimeoutMs;
    c->applySessionSettings();
    return c;
}

std::function<void()> Connection::interrupter() const {
    const QVariant handle = db().driver()->handle();
    if (!handle.isValid() || !handle.data())
        return [] {};
    if (m_postgres) {
        PGconn *pg = pgHandle(db());
        std::shared_ptr<PGcancel> cancel(pg ? PQgetCancel(pg) : nullptr, [](PGcancel *p) {
            if (p)
                PQfreeCancel(p);
        });
        return [cancel] {
            char error[256];
            if (cancel)
                PQcancel(cancel.get(), error, sizeof error);
        };
    }
    sqlite3 *lite = *static_cast<sqlite3 *const *>(handle.data());
    return [lite] {
        if (lite)
            sqlite3_interrupt(lite);
    };
}

void Connection::applySessionSettings() {
    if (!m_postgres)
        return;
    QSqlQuery q(db());
    // No JIT: the planner's row estimates over the united working and archive tables put the
    // analyses of a year past its cost threshold, and compiling took a second for a statement
    // that runs in a fraction of that.
    q.prepare(QStringLiteral("SELECT set_config('statement_timeout', :s, false), "
                             "set_config('lock_timeout', :l, false), set_config('jit', 'off', false)"));
    q.bindValue(QStringLiteral(":s"), QString::number(m_statementTimeoutMs));
    q.bindValue(QStringLiteral(":l"), QString::number(DefaultLockTimeoutMs));
    if (!watched([&q] { return q.exec(); }))
        throw failure(q.lastError(), q.lastQuery());
}

quint64 Connection::armWatchdog() {
    if (!m_postgres || m_statementTimeoutMs <= 0)
        return 0;
    const PGconn *pg = pgHandle(db());
    const int socket = pg ? PQsocket(pg) : -1;
    return socket < 0 ? 0 : Watchdog::instance().arm(socket, m_statementTimeoutMs + WatchdogMarginMs);
}

void Connection::disarmWatchdog(quint64 watch) {
    if (watch == 0 || !Watchdog::instance().disarm(watch))
        return;
    m_abandoned = true;
    m_broken = true;
    DbHealth::noteLost();
}

void Connection::setStatementTimeout(int ms) {
    m_statementTimeoutMs = ms;
    if (m_postgres && !m_broken)
        applySessionSettings();
}

void Connection::setBusyTimeout(int ms) {
    if (!m_postgres)
        execPlain(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

bool Connection::isLost(const QSqlError &error) const {
    if (!m_postgres)
        return false;
    if (m_abandoned)
        return true;
    // The driver closes a connection the server ended; its statements then fail without an error.
    if (!db().isOpen())
        return true;
    if (!error.isValid())
        return false;
    if (error.type() == QSqlError::ConnectionError)
        return true;
    // Connection exceptions (08...) and server shut-downs (57P01-57P03).
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return true;
    const QString text = error.text().toLower();
    for (const char *t : LostTexts)
        if (text.contains(QLatin1String(t)))
            return true;
    return false;
}

bool Connection::reopen() {
    if (m_broken && m_lastFailedReopen.isValid() && m_lastFailedReopen.elapsed() < ReopenPauseMs)
        return false;
    m_kept.clear();
    QSqlDatabase d = db();
    d.close();
    if (!d.open()) {
        m_broken = true;
        m_lastFailedReopen.start();
        DbHealth::noteLost();
        return false;
    }
    m_broken = false;
    m_abandoned = false;
    m_lastFailedReopen.invalidate();
    ++m_generation;
    try {
        applySessionSettings();
    } catch (const DbError &) {
        return false;
    }
    DbHealth::noteAnswered();
    return true;
}

void Connection::probeInBackground() {
    if (!m_postgres || m_probing || (m_lastProbe.isValid() && m_lastProbe.elapsed() < ReopenPauseMs))
        return;
    m_probing = true;
    m_lastProbe.start();
    QThread *thread = QThread::create([this, source = m_name, alive = m_alive] {
        const QString name = uniqueName(QStringLiteral("probe"));
        bool answered = false;
        {
            QSqlDatabase d = QSqlDatabase::cloneDatabase(source, name);
            answered = d.open();
            d.close();
        }
        QSqlDatabase::removeDatabase(name);
        // Back on the thread that owns this connection.
        QMetaObject::invokeMethod(
            &DbHealth::instance(),
            [this, alive, answered] {
                if (!*alive)
                    return;
                m_probing = false;
                if (!answered)
                    return;
                if (m_broken && m_depth == 0) {
                    m_lastFailedReopen.invalidate();
                    reopen();
                } else if (!m_broken) {
                    DbHealth::noteAnswered();
                }
            },
            Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void Connection::ensureOpen() {
    if (m_broken && m_depth == 0 && !reopen())
        throw DbError(tr8(dbtexts::Lost) + QLatin1Char('\n') + db().lastError().text(), DbError::Kind::Lost);
}

namespace {
// The sentence of a kind of failure, the driver's detail on the next line.
DbError kindError(DbError::Kind kind, const QString &detail, bool unsure = false) {
    const char *sentence = dbtexts::Lost;
    switch (kind) {
    case DbError::Kind::Lost:
        sentence = unsure ? dbtexts::LostUnsure : dbtexts::Lost;
        break;
    case DbError::Kind::Busy:
        sentence = dbtexts::Busy;
        break;
    case DbError::Kind::Timeout:
        sentence = dbtexts::TimedOut;
        break;
    case DbError::Kind::Refused:
        sentence = dbtexts::Refused;
        break;
    case DbError::Kind::Other:
        return DbError(detail);
    }
    return DbError(tr8(sentence) + QLatin1Char('\n') + detail, kind);
}
} // namespace

DbError::Kind Connection::kindOf(const QSqlError &error, bool postgres) {
    const QString code = error.nativeErrorCode();
    if (postgres) {
        // Lock wait past lock_timeout, deadlock, serialisation failure: another workstation was in
        // the way, and the same step may succeed when run again.
        if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
            return DbError::Kind::Busy;
        if (code == QLatin1String("57014"))
            return DbError::Kind::Timeout;
        // Integrity constraint violations (unique, check, not null, foreign key) and data
        // exceptions (a text too long, a number out of range): SQLite's length checks answer these
        // as constraints.
        if (code.startsWith(QLatin1String("23")) || code.startsWith(QLatin1String("22")))
            return DbError::Kind::Refused;
        return DbError::Kind::Other;
    }
    // SQLite's extended codes keep the primary code in their low byte.
    bool numeric = false;
    const int primary = code.toInt(&numeric) & 0xff;
    if ((numeric && (primary == 5 || primary == 6)) ||
        error.text().contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return DbError::Kind::Busy; // SQLITE_BUSY, SQLITE_LOCKED
    if (numeric && primary == 19)
        return DbError::Kind::Refused; // SQLITE_CONSTRAINT
    return DbError::Kind::Other;
}

DbError Connection::failure(const QSqlError &error, const QString &sql, bool unsure) {
    const QString detail = error.text();
    noteSwallowedFailure(detail);
    if (isLost(error)) {
        m_broken = true;
        DbHealth::noteLost();
        return kindError(DbError::Kind::Lost, detail, unsure);
    }
    const DbError::Kind kind = kindOf(error, m_postgres);
    if (kind == DbError::Kind::Other)
        return DbError(QStringLiteral("数据库操作失败：%1\n%2").arg(detail, sql.simplified()));
    return kindError(kind, detail);
}

void Connection::failNextStatementForTest(DbError::Kind kind, const QString &match) {
    m_testFault = TestFault{kind, match};
}

void Connection::throwTestFault(const QString &sql) {
    if (!m_testFault || !sql.contains(m_testFault->match, Qt::CaseInsensitive))
        return;
    const DbError::Kind kind = m_testFault->kind;
    m_testFault.reset();
    const QString detail = QStringLiteral("test fault: ") + sql.simplified();
    noteSwallowedFailure(detail);
    if (kind == DbError::Kind::Lost) {
        // Closing the handle ends an open transaction as a dropped connection does.
        m_kept.clear();
        db().close();
        m_broken = true;
        DbHealth::noteLost();
    }
    throw kindError(kind, detail);
}

std::optional<QSqlQuery> Connection::borrowPrepared(const QString &sql) {
    if (m_broken || m_kept.isEmpty())
        return std::nullopt;
    // Closed under it (the driver ends a session the server dropped): the statements are gone.
    if (!db().isOpen()) {
        m_kept.clear();
        return std::nullopt;
    }
    const auto kept = m_kept.find(sql);
    if (kept == m_kept.end())
        return std::nullopt;
    std::optional<QSqlQuery> out(std::move(kept.value()));
    m_kept.erase(kept);
    return out;
}

void Connection::keepPrepared(const QString &sql, QSqlQuery &&q, int generation) {
    // A failed statement may have lost its plan or the connection (and SQLite would answer its
    // next reset with the old error); a nested twin already gave its own back. Either way this
    // one goes (with its DEALLOCATE, or finalized). SQLite does not say how many rows a result
    // has: it streams them from the file and holds none.
    if (m_broken || generation != m_generation || !db().isOpen() || q.lastError().isValid() ||
        q.size() > KeptRowsMax || m_kept.contains(sql))
        return;
    // Qt's SQLite driver binds a name used twice in the text by folding its list of values
    // for SQLite's fewer parameters, and a statement executed again after that refuses its
    // values ("Parameter count mismatch"): such a statement is compiled afresh each time.
    if (!m_postgres) {
        const QVariant handle = q.result() ? q.result()->handle() : QVariant();
        sqlite3_stmt *stmt =
            handle.isValid() && handle.data() ? *static_cast<sqlite3_stmt *const *>(handle.data()) : nullptr;
        if (!stmt || sqlite3_bind_parameter_count(stmt) != q.boundValues().size())
            return;
    }
    if (m_kept.size() >= KeptMax)
        m_kept.erase(m_kept.begin());
    // SQLite: a statement read part way holds its read snapshot (and a write with RETURNING
    // its write) until it is reset.
    q.finish();
    m_kept.insert(sql, std::move(q));
}

QSqlDatabase Connection::db() const {
    return QSqlDatabase::database(m_name, false);
}

void Connection::execPlain(const QString &sql) {
    QSqlQuery q(db());
    if (!watched([&] { return q.exec(sql); }))
        throw failure(q.lastError(), sql);
    DbHealth::noteAnswered();
}

void Connection::begin() {
    if (m_depth == 0) {
        ensureOpen();
        // IMMEDIATE takes SQLite's write lock up front, so a transaction that reads and then
        // writes never fails half-way when another workstation wrote in between.
        const QString sql = m_postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
        // The start, the commit and the rollback are round trips as much as any statement.
        noteStatementSent();
        QSqlQuery q(db());
        // Nothing has run yet: a connection found broken here is opened again and the start retried.
        if (!watched([&] { return q.exec(sql); }) &&
            !(mayResend(q.lastError()) && reopen() && watched([&] { return QSqlQuery(db()).exec(sql); })))
            throw failure(q.lastError(), sql);
        DbHealth::noteAnswered();
        m_failed = false;
        m_failure.clear();
    }
    ++m_depth;
}

void Connection::commit() {
    if (m_depth == 0)
        throw DbError(QStringLiteral("没有可提交的事务"));
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    m_depth = 0;
    noteStatementSent();
    if (m_failed) {
        execPlain(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("事务已撤销：%1").arg(m_failure));
    }
    QSqlQuery q(db());
    if (!watched([&q] { return q.exec(QStringLiteral("COMMIT")); })) {
        // A commit whose answer was lost may have been done.
        const DbError e = failure(q.lastError(), QStringLiteral("COMMIT"), true);
        if (!m_broken)
            watched([this] { return QSqlQuery(db()).exec(QStringLiteral("ROLLBACK")); });
        throw e;
    }
    DbHealth::noteAnswered();
}

void Connection::rollback() {
    if (m_depth == 0)
        return;
    if (m_depth > 1) {
        --m_depth;
        m_failed = true;
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("内层操作已撤销");
        return;
    }
    m_depth = 0;
    m_failed = false;
    // A broken connection rolled the transaction back by itself; the next step opens it again.
    if (!m_broken) {
        noteStatementSent();
        watched([this] { return QSqlQuery(db()).exec(QStringLiteral("ROLLBACK")); });
    }
}

void Connection::noteSwallowedFailure(const QString &what) {
    if (m_depth > 0 && !m_failed) {
        m_failed = true;
        m_failure = what;
    }
}

Transaction::~Transaction() {
    if (!m_done)
        m_conn.rollback();
}

void Transaction::commit() {
    m_done = true;
    m_conn.commit();
}

StatementTimeout::StatementTimeout(Connection &c, int ms) : m_conn(c), m_previous(c.statementTimeout()) {
    m_conn.setStatementTimeout(ms);
}

StatementTimeout::~StatementTimeout() {
    try {
        m_conn.setStatementTimeout(m_previous);
    } catch (const DbError &) {
        // The limit is kept and set again when the connection is opened again.
    }
}

} // namespace vz
