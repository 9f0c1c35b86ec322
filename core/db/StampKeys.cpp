#include "StampKeys.h"

#include "Query.h"

#include <QRegularExpression>

namespace vz {

QString NextStampKey(Connection &c, const QString &table, const QString &column, const QDateTime &now)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(table).hasMatch() || !name.match(column).hasMatch())
        throw DbError(QStringLiteral("无效的表名或列名：%1.%2").arg(table, column));
    const QString stamp = now.toString(QStringLiteral("yyyyMMddHHmmss"));
    Query q(c, QStringLiteral("SELECT MAX(%2) AS M FROM %1 WHERE %2 >= :stamp AND length(%2) = 14").arg(table, column));
    q.bind(QStringLiteral(":stamp"), stamp).exec();
    if (!q.next() || q.value(QStringLiteral("M")).isNull())
        return stamp;
    return QString::number(q.text(QStringLiteral("M")).toLongLong() + 1);
}

} // namespace vz
