/*
 * Collects rows for one table and writes them as multi-row INSERT statements with placeholders
 * bound in order. add() queues a row and writes the batch once it is full. flush() writes whatever
 * remains, and the destructor flushes unless an exception is already unwinding.
 */
#include "BulkInsert.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <exception>

namespace vz {

BulkInsert::BulkInsert(Connection &c, QString table, QStringList columns)
    : m_c(c), m_table(std::move(table)), m_columns(std::move(columns)) {
    // Qt's binding grows faster than linearly with the placeholders of one statement.
    m_perStatement = std::max(1, 500 / int(m_columns.size()));
}

BulkInsert::~BulkInsert() noexcept(false) {
    // Unwinding already: the caller's transaction is rolled back anyway.
    if (std::uncaught_exceptions() == 0)
        flush();
}

void BulkInsert::add(const QVariantList &row) {
    Q_ASSERT(row.size() == m_columns.size());
    m_rows.append(row);
    if (m_rows.size() == m_perStatement)
        flush();
}

void BulkInsert::flush() {
    if (m_rows.isEmpty())
        return;
    const QString one = QLatin1Char('(') +
                        QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    QSqlQuery q(m_c.db());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                  .arg(m_table, m_columns.join(QLatin1Char(',')),
                       QStringList(m_rows.size(), one).join(QLatin1Char(','))));
    for (const QVariantList &row : m_rows)
        for (const QVariant &v : row)
            q.addBindValue(v);
    // The rows are cleared before exec, so the rows of a failed statement are dropped and are not
    // retried by a later flush or by the destructor.
    m_rows.clear();
    if (!q.exec())
        throw DbError(QStringLiteral("%1: %2").arg(m_table, q.lastError().text()));
}

} // namespace vz
