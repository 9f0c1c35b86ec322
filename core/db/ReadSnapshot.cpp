#include "ReadSnapshot.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace vz {

namespace {
// Connections of this thread reading in a snapshot of ours, so that a nested one adds nothing.
thread_local QSet<const Connection *> reading;
} // namespace

ReadSnapshot::ReadSnapshot(Connection &c) : m_conn(c) {
    if (c.inTransaction() || reading.contains(&c))
        return;
    c.ensureOpen();
    // DEFERRED on SQLite: a reader must not take the write lock the writers' BEGIN IMMEDIATE waits for.
    const QString sql = c.isPostgres() ? QStringLiteral("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                       : QStringLiteral("BEGIN DEFERRED");
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        throw c.failure(q.lastError(), sql);
    m_open = true;
    reading.insert(&c);
}

ReadSnapshot::~ReadSnapshot() {
    if (!m_open)
        return;
    reading.remove(&m_conn);
    if (!m_conn.isBroken())
        QSqlQuery(m_conn.db()).exec(QStringLiteral("ROLLBACK"));
}

} // namespace vz
