#include "Connection.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace vz {

namespace {
QString uniqueName(const QString &prefix)
{
    static QAtomicInt counter;
    return QStringLiteral("%1_%2").arg(prefix).arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void failOpen(QSqlDatabase &db, const QString &name, const QString &where)
{
    const QString text = db.lastError().text();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(where, text));
}
} // namespace

Connection::Connection(QString name, VerType verType, bool postgres, QString location)
    : m_name(std::move(name)), m_verType(verType), m_postgres(postgres), m_location(std::move(location))
{
}

Connection::~Connection()
{
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen()) {
            if (m_depth > 0)
                QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<Connection> Connection::openSqlite(const QString &path, VerType verType)
{
    const QString name = uniqueName(QStringLiteral("sqlite"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!db.open())
        failOpen(db, name, path);
    QSqlQuery q(db);
    // WAL lets readers go on while one workstation writes.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        failOpen(db, name, path);
    q.finish();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::unique_ptr<Connection>(new Connection(name, verType, false, path));
}

std::unique_ptr<Connection> Connection::openPostgres(const PostgresParams &p)
{
    const QString name = uniqueName(QStringLiteral("pg"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(p.host);
    db.setPort(p.port);
    db.setDatabaseName(p.database);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setConnectOptions(QStringLiteral("sslmode=%1;connect_timeout=10").arg(p.sslmode));
    const QString where = QStringLiteral("%1（%2:%3）").arg(p.database, p.host).arg(p.port);
    if (!db.open())
        failOpen(db, name, where);
    return std::unique_ptr<Connection>(new Connection(name, VerType::Net, true, where));
}

QSqlDatabase Connection::db() const { return QSqlDatabase::database(m_name, false); }

void Connection::execPlain(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        throw DbError(QStringLiteral("%1 失败：%2").arg(sql, q.lastError().text()));
}

void Connection::begin()
{
    if (m_depth == 0) {
        // IMMEDIATE takes SQLite's write lock up front, so a transaction that reads and then
        // writes never fails half-way when another workstation wrote in between.
        execPlain(m_postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        m_failed = false;
        m_failure.clear();
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("没有可提交的事务"));
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    m_depth = 0;
    if (m_failed) {
        execPlain(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("事务已撤销：%1").arg(m_failure));
    }
    try {
        execPlain(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        QSqlQuery(db()).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void Connection::rollback()
{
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
    QSqlQuery(db()).exec(QStringLiteral("ROLLBACK"));
}

void Connection::noteSwallowedFailure(const QString &what)
{
    if (m_depth > 0 && !m_failed) {
        m_failed = true;
        m_failure = what;
    }
}

Transaction::~Transaction()
{
    if (!m_done)
        m_conn.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_conn.commit();
}

} // namespace vz
