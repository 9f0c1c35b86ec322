#include "ColumnWidth.h"

#include "Query.h"

#include <QRegularExpression>

namespace vz::test {

namespace {

// A check written alike on both back ends: lower case, no spaces, quotes, parentheses or casts,
// so that "CHECK (length(NAME) <= 12)" reads "checklengthname<=12".
QString plain(QString sql) {
    sql = sql.toLower();
    static const QRegularExpression noise(QStringLiteral("\\s|\"|\\(|\\)|\\[|\\]|::[a-z ]+"));
    return sql.remove(noise);
}

// The n of "length<column><=n" (a check) or "lengthnew.<column>>n" (a trigger) in a plain text.
int widthIn(const QString &text, const QString &column) {
    const QRegularExpression re(QStringLiteral("length(?:new\\.)?%1(?:<=|>|=)(\\d+)")
                                    .arg(QRegularExpression::escape(column.toLower())));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

int ColumnWidth(Connection &c, const QString &table, const QString &column) {
    QString text;
    if (c.isPostgres()) {
        Query q(c, QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                  "WHERE table_schema = current_schema() AND lower(table_name) = lower(:t) "
                                  "AND lower(column_name) = lower(:c)"));
        q.bind(QStringLiteral(":t"), table).bind(QStringLiteral(":c"), column).exec();
        if (q.next() && !q.raw().value(0).isNull())
            return q.raw().value(0).toInt();
        Query checks(c, QStringLiteral("SELECT pg_get_constraintdef(con.oid) FROM pg_constraint con "
                                       "JOIN pg_class t ON t.oid = con.conrelid "
                                       "JOIN pg_namespace ns ON ns.oid = t.relnamespace "
                                       "WHERE ns.nspname = current_schema() AND con.contype = 'c' "
                                       "AND t.relname = lower(:t)"));
        checks.bind(QStringLiteral(":t"), table).exec();
        while (checks.next())
            text += plain(checks.raw().value(0).toString()) + QLatin1Char(';');
    } else {
        // The table's own checks, then the pairs of triggers that add one to a column it had.
        Query q(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('table', 'trigger') "
                                  "AND lower(tbl_name) = lower(:t) ORDER BY type"));
        q.bind(QStringLiteral(":t"), table).exec();
        while (q.next())
            text += plain(q.raw().value(0).toString()) + QLatin1Char(';');
    }
    return widthIn(text, column);
}

} // namespace vz::test
