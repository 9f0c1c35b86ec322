#pragma once

#include "Sql.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSqlError;

namespace vz {

struct PostgresParams {
    QString host;
    int port = 5432;
    QString database = QStringLiteral("Zozorurar");
    QString user;
    QString password;
    QString sslmode = QStringLiteral("prefer");
};

// One open database connection and the dialect its statements are written in. Transactions
// nest: only the outermost commit reaches the database, and a failure swallowed by a routine
// inside an open transaction makes that commit roll back instead.
//
// A PostgreSQL connection that broke (server restart, network drop) is opened again by the next
// statement outside a transaction; a transaction it broke is lost and its error thrown.
class Connection {
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Limits fitting a front-desk step: a cashier hears of a stuck server within seconds.
    static constexpr int DefaultStatementTimeoutMs = 8000;
    static constexpr int DefaultLockTimeoutMs = 5000;
    static constexpr int DefaultBusyTimeoutMs = 5000;

    // SQLite file in WAL mode with a busy timeout, so that processes on one machine share it.
    static std::unique_ptr<Connection> openSqlite(const QString &path, VerType verType = VerType::Single);
    static std::unique_ptr<Connection> openPostgres(const PostgresParams &params);

    QSqlDatabase db() const;
    // Another connection to the same database with the same settings, for a thread of its own:
    // call it on that thread, which then owns the new connection.
    std::unique_ptr<Connection> openSibling() const;
    // Stops the statement this connection runs at the moment (it fails with an error); may be
    // called from any thread while the connection is open. Take it on the connection's thread.
    std::function<void()> interrupter() const;
    VerType verType() const { return m_verType; }
    Dialect dialect() const { return Dialect(m_verType); }
    bool isPostgres() const { return m_postgres; }
    const QString &location() const { return m_location; }

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Called by a routine that reports failure by its result instead of throwing.
    void noteSwallowedFailure(const QString &what);
    bool transactionFailed() const { return m_failed; }

    // PostgreSQL: the longest a statement may run (0: no limit); kept across reopening.
    int statementTimeout() const { return m_statementTimeoutMs; }
    void setStatementTimeout(int ms);
    // SQLite: how long a statement waits for another connection's write lock.
    void setBusyTimeout(int ms);

    // Statements sent through Query on this connection: the round trips a benchmark counts.
    qint64 statementsSent() const { return m_statementsSent; }
    void noteStatementSent() { ++m_statementsSent; }

    // Prepared statements kept by their text: a Query borrows one and gives it back finished.
    // PostgreSQL's driver otherwise sends PREPARE and DEALLOCATE around every statement, so a
    // repeated statement is one round trip; SQLite is spared compiling it again. Given back
    // finished means reset on SQLite: a kept statement holds no read snapshot, so it neither
    // stops a COMMIT nor a checkpoint of the WAL, and a table changed under it by another
    // connection is compiled again by SQLite itself. None while it is lent out; all gone with
    // the connection (a reopen) and after a schema script.
    std::optional<QSqlQuery> borrowPrepared(const QString &sql);
    void keepPrepared(const QString &sql, QSqlQuery &&q, int generation);
    void dropPrepared() { m_kept.clear(); }
    // Statements prepared through Query (on PostgreSQL a PREPARE sent, on SQLite one compiled).
    qint64 statementsPrepared() const { return m_statementsPrepared; }
    void notePrepared() { ++m_statementsPrepared; }
    static constexpr int KeptMax = 300;
    // A statement whose last result is longer stays out: the kept one would hold the rows.
    static constexpr int KeptRowsMax = 1000;

    // The connection broke and has not been opened again yet.
    bool isBroken() const { return m_broken; }
    // Counts the times the connection was opened again; statements prepared before are gone.
    int generation() const { return m_generation; }
    bool isLost(const QSqlError &error) const;
    // Outside a transaction, opens a broken connection again; throws the lost error if it can't.
    void ensureOpen();
    // Closes and opens the same database again; false when the server does not answer. After
    // a failed try the next waits a moment, so that a window reading many rows during an outage
    // does not wait for the server once per row.
    bool reopen();
    static constexpr int ReopenPauseMs = 2000;
    // During an outage, tries on a thread of its own whether the server answers again, so that
    // a window's clock never waits for it; when it does, this connection is opened again at once.
    void probeInBackground();
    // The error to throw for a failed statement, in the system's words where they fit; notes a
    // lost connection and, inside a transaction, the failure that must roll it back. unsure:
    // the statement may have taken effect before the answer was lost.
    DbError failure(const QSqlError &error, const QString &sql, bool unsure = false);
    // The kind of a failed statement that did not lose the connection.
    static DbError::Kind kindOf(const QSqlError &error, bool postgres);

    // Test only, off unless a test sets it: the next statement sent through Query whose text
    // contains match fails as a failure of that kind does, for the failures a back end cannot
    // produce on demand (SQLite has neither a dropped connection nor a statement time limit). A
    // lost connection closes the handle, which rolls back an open transaction. Fires once.
    void failNextStatementForTest(DbError::Kind kind, const QString &match = {});
    // Called by Query before it sends a statement.
    void throwTestFault(const QString &sql);

    // A paused server (a stalled disk, a paused virtual machine) answers nothing, and its own time
    // limits cannot fire: every statement on PostgreSQL also has its limit kept on this side, the
    // statement time limit and this margin. Past it the connection is abandoned: the statement
    // fails as a lost connection and the next step opens it again.
    static constexpr int WatchdogMarginMs = 2000;
    // Runs step, which sends one statement on this connection, under that limit; its result.
    template <class Step> bool watched(Step step) {
        const quint64 watch = armWatchdog();
        const bool done = step();
        disarmWatchdog(watch);
        return done;
    }
    // A statement that found the connection lost may be sent again on a reopened one outside a
    // transaction, unless this side abandoned it: a server that did not answer in time would keep
    // the retry waiting as well.
    bool mayResend(const QSqlError &error) const { return m_depth == 0 && !m_abandoned && isLost(error); }

private:
    Connection(QString name, VerType verType, bool postgres, QString location);
    void execPlain(const QString &sql);
    void applySessionSettings();
    quint64 armWatchdog();
    void disarmWatchdog(quint64 watch);

    QString m_name;
    VerType m_verType;
    bool m_postgres;
    QString m_location;
    int m_depth = 0;
    bool m_failed = false;
    bool m_broken = false;
    // The watchdog ended the last statement; cleared when the connection is opened again.
    bool m_abandoned = false;
    int m_statementTimeoutMs = 0;
    int m_generation = 0;
    qint64 m_statementsSent = 0;
    qint64 m_statementsPrepared = 0;
    QHash<QString, QSqlQuery> m_kept;
    QElapsedTimer m_lastFailedReopen;
    QElapsedTimer m_lastProbe;
    bool m_probing = false;
    // Tells a probe finishing late whether this connection still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QString m_failure;
    struct TestFault {
        DbError::Kind kind;
        QString match;
    };
    std::optional<TestFault> m_testFault;
};

// Raises (or lowers) the statement time limit while alive, e.g. for a long report.
class StatementTimeout {
public:
    StatementTimeout(Connection &c, int ms);
    ~StatementTimeout();
    StatementTimeout(const StatementTimeout &) = delete;
    StatementTimeout &operator=(const StatementTimeout &) = delete;

private:
    Connection &m_conn;
    int m_previous;
};

// Scoped transaction: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_conn(c) { m_conn.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_conn;
    bool m_done = false;
};

} // namespace vz
