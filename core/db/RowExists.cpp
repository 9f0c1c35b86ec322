/*
 * Tells whether a statement finds a row, and builds a guarded delete on that: each listed use is
 * checked for a reference to the master row, and only when none is found is the row deleted,
 * logged and committed, all in one transaction.
 */
#include "RowExists.h"

#include "OperationLog.h"
#include "Query.h"

namespace vz {

bool RowExists(Connection &c, const QString &sql, const QString &param, const QString &value) {
    Query q(c, sql);
    q.bind(param, value).exec();
    return q.next();
}

bool RowExists(Connection &c, const QString &sql, const QString &param, qint64 value) {
    Query q(c, sql);
    q.bind(param, value).exec();
    return q.next();
}

bool MasterRowInUse(Connection &c, const QString &masterTable, const QString &keyColumn, const QString &key,
                    const QList<RowUse> &uses) {
    for (const RowUse &use : uses) {
        // Names are spliced with arg() and only the key is bound; with byColumn, the subquery
        // reads that column of the master row by its key, and the referring rows are matched on
        // the value they copied.
        const QString sql =
            use.byColumn.isEmpty()
                ? QStringLiteral("SELECT 1 AS X FROM %1 WHERE %2 = :NO").arg(use.table, use.column)
                : QStringLiteral(
                      "SELECT 1 AS X FROM %1 U WHERE U.%2 = (SELECT M.%3 FROM %4 M WHERE M.%5 = :NO)")
                      .arg(use.table, use.column, use.byColumn, masterTable, keyColumn);
        if (RowExists(c, sql, QStringLiteral(":NO"), key))
            return true;
    }
    return false;
}

DeleteOutcome DeleteUnusedRow(Connection &c, const QString &table, const QString &keyColumn,
                              const QString &key, const QList<RowUse> &uses, const QString &operatorNo) {
    Transaction t(c);
    // Returns before commit(), so no delete and no log line are made when a use is found.
    if (MasterRowInUse(c, table, keyColumn, key, uses))
        return DeleteOutcome::InUse;
    Query q(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :NO").arg(table, keyColumn));
    q.bind(QStringLiteral(":NO"), key).exec();
    // A count other than one, such as zero when another workstation removed or re-keyed the row,
    // skips both the log line and the commit.
    if (q.rowsAffected() != 1)
        return DeleteOutcome::Missing;
    LogOperation(c, operatorNo, QStringLiteral("删除"), table, key);
    t.commit();
    return DeleteOutcome::Deleted;
}

} // namespace vz
