#include "RowExists.h"

#include "Query.h"

namespace vz {

bool RowExists(Connection &c, const QString &sql, const QString &param, const QString &value)
{
    Query q(c, sql);
    q.bind(param, value).exec();
    return q.next();
}

bool RowExists(Connection &c, const QString &sql, const QString &param, qint64 value)
{
    Query q(c, sql);
    q.bind(param, value).exec();
    return q.next();
}

bool MasterRowInUse(Connection &c, const QString &masterTable, const QString &keyColumn, const QString &key,
                    const QList<RowUse> &uses)
{
    for (const RowUse &use : uses) {
        const QString sql =
            use.byColumn.isEmpty()
                ? QStringLiteral("SELECT 1 AS X FROM %1 WHERE %2 = :NO").arg(use.table, use.column)
                : QStringLiteral("SELECT 1 AS X FROM %1 U WHERE U.%2 = (SELECT M.%3 FROM %4 M WHERE M.%5 = :NO)")
                      .arg(use.table, use.column, use.byColumn, masterTable, keyColumn);
        if (RowExists(c, sql, QStringLiteral(":NO"), key))
            return true;
    }
    return false;
}

} // namespace vz
