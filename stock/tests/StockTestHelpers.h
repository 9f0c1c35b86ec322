#pragma once

// Small helpers the stock tests share.

#include "Connection.h"
#include "Money.h"
#include "Query.h"
#include "TfrmBaseReport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace vz::test::stock {

inline QString u(const char *s) {
    return QString::fromUtf8(s);
}

inline Money m(const char *text) {
    return *Money::parse(QLatin1String(text));
}

// A statement of the test's own set-up; a failure fails the test.
inline void exec(Connection &c, const QString &sql) {
    QSqlQuery q(c.db());
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// One value of the first row a statement returns, as text; "-" without a row, "null" for NULL.
inline QString value(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    if (!q.next())
        return QStringLiteral("-");
    const QVariant v = q.raw().value(0);
    return v.isNull() ? QStringLiteral("null") : v.toString();
}

// The report's header lines, then each band after the column header as its label texts.
inline QStringList reportLines(TfrmBaseReport &r) {
    r.prepare();
    QStringList out = r.headerLines();
    QList<ReportBand> bands;
    while (r.nextBands(bands)) {
    }
    for (const ReportBand &b : bands) {
        QStringList cells;
        for (const ReportLabel &l : b.labels)
            cells << l.text;
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace vz::test::stock
