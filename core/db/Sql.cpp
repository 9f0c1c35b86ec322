/*
 * Builds the SQL pieces that are written differently for the PostgreSQL ("net") and SQLite
 * ("single") back ends. Each Dialect method returns text to splice into a statement.
 * SqlPair::build runs one text function once per dialect and keeps both results. choose picks the
 * stored form by VerType name at run time, so an unknown name fails before any statement runs.
 */
#include "Sql.h"

#include <QStringList>

namespace vz {

// Only the exact lower-case names match: "Net", " net" or an empty text all give nullopt.
std::optional<VerType> parseVerType(const QString &text)
{
    if (text == QLatin1String("net"))
        return VerType::Net;
    if (text == QLatin1String("single"))
        return VerType::Single;
    return std::nullopt;
}

QString verTypeName(VerType v) { return v == VerType::Net ? QStringLiteral("net") : QStringLiteral("single"); }

QString Dialect::sameDay(const QString &column, const QString &param) const
{
    if (isNet())
        return QStringLiteral("CAST(%1 AS DATE) = CAST(%2 AS DATE)").arg(column, param);
    return QStringLiteral("date(%1) = date(%2)").arg(column, param);
}

QString Dialect::dayRange(const QString &column, const QString &beginParam, const QString &endParam) const
{
    if (isNet())
        return QStringLiteral("CAST(%1 AS DATE) BETWEEN CAST(%2 AS DATE) AND CAST(%3 AS DATE)")
            .arg(column, beginParam, endParam);
    return QStringLiteral("date(%1) BETWEEN date(%2) AND date(%3)").arg(column, beginParam, endParam);
}

QString Dialect::now() const
{
    return isNet() ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now', 'localtime')");
}

QString Dialect::dateParam(const QString &param) const {
    // SQLite keeps dates as text already; a cast there would make a number of it.
    return isNet() ? QStringLiteral("CAST(%1 AS DATE)").arg(param) : param;
}

QString Dialect::timeOfDay(const QString &column) const
{
    if (isNet())
        return QStringLiteral("to_char(%1, 'HH24:MI')").arg(column);
    return QStringLiteral("strftime('%H:%M', %1)").arg(column);
}

QString Dialect::concat(const QStringList &parts) const { return parts.join(QStringLiteral(" || ")); }

// Example with width 4 and a value of 7. PostgreSQL gives lpad('7', 4, '0'). SQLite gives
// substr('0000' || (7), -4), which takes the last four of '00007'. Both yield '0007'.
QString Dialect::zeroPad(const QString &expr, int width) const
{
    const QString zeros(width, QLatin1Char('0'));
    if (isNet())
        return QStringLiteral("lpad(CAST(%1 AS TEXT), %2, '0')").arg(expr).arg(width);
    return QStringLiteral("substr('%1' || (%2), -%3)").arg(zeros, expr).arg(width);
}

// Example: 3 × 5000 (0.0003 × 0.5) is 15000. Adding 5000 gives 20000, and dividing by 10000 gives
// 2, so 0.00015 becomes 0.0002. With -3 the product is -15000, the -5000 branch applies, and the
// result is -2.
QString fixedMul(const QString &a, const QString &b)
{
    return QStringLiteral("(((%1) * (%2) + CASE WHEN (%1) * (%2) < 0 THEN -5000 ELSE 5000 END) / 10000)").arg(a, b);
}

// The text function is called twice, first with the Net dialect, then with Single.
SqlPair SqlPair::build(const std::function<QString(const Dialect &)> &text)
{
    return SqlPair{text(Dialect(VerType::Net)), text(Dialect(VerType::Single))};
}

QString SqlPair::choose(const QString &verType) const
{
    const auto v = parseVerType(verType);
    if (!v)
        throw DbError(QStringLiteral("未知的数据库类型 VerType \"%1\"，语句无法执行").arg(verType));
    return choose(*v);
}

} // namespace vz
