#include "DaySumsAgain.h"

#include "DaySummary.h"
#include "Query.h"

namespace vz {

namespace {

void deleteSpan(Connection &c, const QString &sql, const QDate &from, const QDate &to) {
    Query(c, sql).bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
}

} // namespace

int SumDaysAgain(Connection &c, const QList<QDate> &days) {
    // A desk in use since the venue opened has bills on every day of the archive: as long as the
    // rebuild may take.
    StatementTimeout limit(c, SummingTimeoutMs);
    // Neighbouring days go in one statement per table.
    const QList<std::pair<QDate, QDate>> runs = DayRuns(days);
    for (const auto &[first, last] : runs) {
        // The days stay marked as taken back until they are summed, as after a late row.
        deleteSpan(c, QStringLiteral("UPDATE SUMDAY SET PENDING = 2 WHERE BusiDate >= :f AND BusiDate <= :t"), first,
                   last);
        for (const char *table : {"SUMBILL", "SUMPAY", "SUMBAND", "SUMSETTLED"})
            deleteSpan(c, QStringLiteral("DELETE FROM %1 WHERE BusiDate >= :f AND BusiDate <= :t").arg(QLatin1String(table)),
                       first, last);
        for (const char *table : {"SUMFOOD", "SUMSTAFF"})
            deleteSpan(c,
                       QStringLiteral("DELETE FROM %1 WHERE MONTHLY = 0 AND BusiDate >= :f AND BusiDate <= :t")
                           .arg(QLatin1String(table)),
                       first, last);
    }
    QList<QDate> months;
    for (const QDate &d : days)
        if (const QDate first(d.year(), d.month(), 1); !months.contains(first))
            months.append(first);
    for (const QDate &first : months) {
        const QDate last = first.addMonths(1).addDays(-1);
        for (const char *table : {"SUMFOOD", "SUMSTAFF"})
            deleteSpan(c,
                       QStringLiteral("DELETE FROM %1 WHERE MONTHLY = 1 AND BusiDate >= :f AND BusiDate <= :t")
                           .arg(QLatin1String(table)),
                       first, last);
        deleteSpan(c, QStringLiteral("DELETE FROM SUMMONTH WHERE FIRSTDAY >= :f AND FIRSTDAY <= :t"), first, last);
    }
    QList<int> years;
    for (const QDate &first : months)
        if (!years.contains(first.year())) {
            years.append(first.year());
            DropYearSums(c, first, first);
        }
    return SummariseDays(c, days);
}

} // namespace vz
