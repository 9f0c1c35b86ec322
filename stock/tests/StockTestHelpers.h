#pragma once

// Small helpers the stock tests share.

#include "Connection.h"
#include "Money.h"
#include "Query.h"
#include "TestHelpers.h"
#include "TfrmBaseReport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace vz::test::stock {

using test::run;
using test::u;

inline Money m(const char *text) {
    return *Money::parse(QLatin1String(text));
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
