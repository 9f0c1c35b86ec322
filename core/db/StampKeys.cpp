/*
 * Draws a fresh 14-digit key for a table column, starting from the current second as digits. That
 * candidate is raised past any larger 14-character key already in the column. A single upsert on
 * the STAMPKEY counter row, named TABLE.COLUMN in capitals, then returns the value actually taken.
 */
#include "StampKeys.h"

#include "Query.h"

#include <QRegularExpression>

namespace vz {

QString NextStampKey(Connection &c, const QString &table, const QString &column, const QDateTime &now)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Table and column are spliced into the SQL text, so anything but a plain identifier is
    // refused before any query runs.
    if (!name.match(table).hasMatch() || !name.match(column).hasMatch())
        throw DbError(QStringLiteral("无效的表名或列名：%1.%2").arg(table, column));
    qint64 candidate = now.toString(QStringLiteral("yyyyMMddHHmmss")).toLongLong();
    // Keys written before the counter existed (or by hand) are stepped over.
    Query highest(c, QStringLiteral("SELECT MAX(%2) AS M FROM %1 WHERE %2 >= :stamp AND length(%2) = 14")
                         .arg(table, column));
    highest.bind(QStringLiteral(":stamp"), QString::number(candidate)).exec();
    if (highest.next() && !highest.value(QStringLiteral("M")).isNull())
        candidate = std::max(candidate, highest.text(QStringLiteral("M")).toLongLong() + 1);
    // One upsert draws the key: a second workstation waits for the counter row and takes the next.
    Query draw(c, QStringLiteral("INSERT INTO STAMPKEY(KEYNAME, LASTKEY) VALUES(:name, :key) "
                                 "ON CONFLICT (KEYNAME) DO UPDATE SET LASTKEY = CASE WHEN STAMPKEY.LASTKEY "
                                 "< excluded.LASTKEY THEN excluded.LASTKEY ELSE STAMPKEY.LASTKEY + 1 END "
                                 "RETURNING LASTKEY"));
    // The counter row may already hold a value at or above the candidate, as it does for a second
    // row in the same second. The new key is then that value plus one; otherwise the candidate
    // itself is stored and returned.
    draw.bind(QStringLiteral(":name"), (table + QLatin1Char('.') + column).toUpper())
        .bind(QStringLiteral(":key"), candidate)
        .exec();
    if (!draw.next())
        throw DbError(QStringLiteral("无法取得 %1 的新编号").arg(table));
    return QString::number(draw.integer(QStringLiteral("LASTKEY")));
}

} // namespace vz
