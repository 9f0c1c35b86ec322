#pragma once

#include "Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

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
class Connection {
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // SQLite file in WAL mode with a busy timeout, so that processes on one machine share it.
    static std::unique_ptr<Connection> openSqlite(const QString &path, VerType verType = VerType::Single);
    static std::unique_ptr<Connection> openPostgres(const PostgresParams &params);

    QSqlDatabase db() const;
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

private:
    Connection(QString name, VerType verType, bool postgres, QString location);
    void execPlain(const QString &sql);

    QString m_name;
    VerType m_verType;
    bool m_postgres;
    QString m_location;
    int m_depth = 0;
    bool m_failed = false;
    QString m_failure;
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
