#include "DaySummary.h"

#include "Query.h"
#include "SysVariables.h"

#include <QHash>
#include <algorithm>

namespace vz {

namespace {

// A day's bills with the department of their main record, as the settled-bill view counts them:
// only archived rows, since a finished day has nothing left in the working tables.
const QString PendingBills =
    QStringLiteral(" FROM SUMDAY S"
                   " JOIN ALLRECEMONEY R ON R.BusiDate = S.BusiDate"
                   " JOIN ALLOPENDESK M ON M.SKLSH = R.SKLSH AND M.isMainDesk = 1 AND M.BALAFLAG = 1"
                   " LEFT JOIN DESK D ON D.DESKNO = M.DESKNO");
// The lines of those bills' cleared records.
const QString PendingLines = QStringLiteral(" FROM SUMSETTLED B"
                                            " JOIN SUMDAY S ON S.BusiDate = B.BusiDate AND S.PENDING = 1"
                                            " JOIN ALLOPENDESK O ON O.SKLSH = B.SKLSH AND O.BALAFLAG = 1"
                                            " JOIN CONSUME L ON L.XFLSH = O.XFLSH");
const QString PendingKeys = QStringLiteral("R.BusiDate, COALESCE(R.NMNO, ''), COALESCE(D.DEPARTNO, '')");

// The dish sums of the pending days' lines; named so that the band sums can be read from them.
const QString FoodSums =
    QStringLiteral(
        "SELECT B.BusiDate, 0 AS MONTHLY, O.BNNO, L.FOODNO, L.NAME, L.UNIT, B.DEPARTNO, B.NMNO, "
        "SUM(L.ORDERCOUNT) AS CNT, "
        "SUM(CASE WHEN L.TYPE = '点单' THEN L.ORDERCOUNT ELSE 0 END) AS ORDERCNT, "
        "SUM(CASE WHEN L.TYPE = '赠单' THEN L.ORDERCOUNT ELSE 0 END) AS PRESENTCNT, "
        "SUM(CASE WHEN L.TYPE = '退单' THEN L.ORDERCOUNT ELSE 0 END) AS RETRUNCNT, "
        "SUM(CASE WHEN L.TYPE = '退赠' THEN L.ORDERCOUNT ELSE 0 END) AS RETRUNPRESENTCNT, "
        "SUM(CASE WHEN L.TYPE IN ('赠单', '退赠') THEN L.PRICE * L.ORDERCOUNT / 10000 ELSE 0 END) AS PRESENTMONEY, "
        "SUM(L.PRICE * L.ORDERCOUNT / 10000) AS TOTALMONEY, SUM(L.TOTALMONEY) AS CHARGED, "
        "SUM(CASE WHEN L.TYPE IN ('赠单', '退赠') THEN 0 ELSE L.TOTALMONEY END) AS SELLMONEY, SUM(L.COST) AS COST") +
    PendingLines + QStringLiteral(" GROUP BY B.BusiDate, O.BNNO, L.FOODNO, L.NAME, L.UNIT, B.DEPARTNO, B.NMNO");
const QString SumFoodInsert = QStringLiteral(
    "INSERT INTO SUMFOOD (BusiDate, MONTHLY, BNNO, FOODNO, NAME, UNIT, DEPARTNO, NMNO, CNT, ORDERCNT, "
    "PRESENTCNT, RETRUNCNT, RETRUNPRESENTCNT, PRESENTMONEY, TOTALMONEY, CHARGED, SELLMONEY, COST) ");
// PostgreSQL's band sums from the dish sums of the same statement (the same lines, already
// grouped by dish): one pass over the day's lines instead of two.
const QString BandFromFood = QStringLiteral(
    "INSERT INTO SUMBAND (BusiDate, NMNO, DEPARTNO, BSNO, AMOUNT, COST) "
    "SELECT F.BusiDate, COALESCE(F.NMNO, ''), COALESCE(F.DEPARTNO, ''), COALESCE(G.BSNO, ''), "
    "SUM(F.CHARGED), SUM(F.COST) FROM food F LEFT JOIN CONTENTS C ON C.FOODNO = F.FOODNO "
    "LEFT JOIN SPECSORT G ON G.SSNO = C.SSNO "
    "GROUP BY F.BusiDate, COALESCE(F.NMNO, ''), COALESCE(F.DEPARTNO, ''), COALESCE(G.BSNO, '')");

const QStringList SumSteps = {
    QStringLiteral(
        "INSERT INTO SUMBILL (BusiDate, NMNO, DEPARTNO, BILLS, GUESTS, FOOD, SPEC, LOW, ROOM, SERVICE, "
        "REBATE, TOTAL, RECEIVED, SCOT, REWARD, COST) SELECT ") +
        PendingKeys +
        QStringLiteral(", COUNT(*), SUM(COALESCE((SELECT SUM(A.CLIENTCOUNT) FROM ALLOPENDESK A "
                       "WHERE A.SKLSH = R.SKLSH), 0)), SUM(R.FOOD), SUM(R.SPEC), SUM(R.LOW), SUM(R.ROOM), "
                       "SUM(R.SECIVE), SUM(R.REBATE), SUM(R.TOTALMONEY), SUM(R.TRUEMONEY), SUM(R.SCOT), "
                       "SUM(R.REWARDMONEY + R.ORDERREWARD), SUM(R.COST)") +
        PendingBills + QStringLiteral(" WHERE S.PENDING = 1 GROUP BY ") + PendingKeys,
    // A payment line of nothing is no payment.
    QStringLiteral("INSERT INTO SUMPAY (BusiDate, NMNO, DEPARTNO, PSNO, PAYS, AMOUNT) SELECT ") +
        PendingKeys + QStringLiteral(", COALESCE(P.PSNO, ''), COUNT(*), SUM(P.SKMONEY)") + PendingBills +
        QStringLiteral(
            " JOIN ALLSKMXB P ON P.SKLSH = R.SKLSH WHERE S.PENDING = 1 AND P.SKMONEY <> 0 GROUP BY ") +
        PendingKeys + QStringLiteral(", COALESCE(P.PSNO, '')"),
    QStringLiteral("INSERT INTO SUMBAND (BusiDate, NMNO, DEPARTNO, BSNO, AMOUNT, COST) SELECT ") +
        PendingKeys + QStringLiteral(", COALESCE(G.BSNO, ''), SUM(L.TOTALMONEY), SUM(L.COST)") +
        PendingBills +
        QStringLiteral(" JOIN ALLOPENDESK O ON O.SKLSH = R.SKLSH AND O.BALAFLAG = 1"
                       " JOIN CONSUME L ON L.XFLSH = O.XFLSH"
                       " LEFT JOIN CONTENTS C ON C.FOODNO = L.FOODNO"
                       " LEFT JOIN SPECSORT G ON G.SSNO = C.SSNO"
                       " WHERE S.PENDING = 1 GROUP BY ") +
        PendingKeys + QStringLiteral(", COALESCE(G.BSNO, '')"),
    // The bills as the settled-bill view shows them, then their lines from those rows.
    QStringLiteral(
        "INSERT INTO SUMSETTLED (SKLSH, BusiDate, NMNO, BNNO, CARDNO, VIPNO, CZDATE, TOTALMONEY, "
        "TRUEMONEY, FOOD, SPEC, LOW, ROOM, SECIVE, REBATE, PRESENT, SCOT, REWARDMONEY, ORDERREWARD, "
        "COST, Remark, XFLSH, DESKNO, DEPARTNO, CLIENTCOUNT, DOCNO, CLIENTNAME, OPENTIME, ORDERNO, ZYBH, "
        "REWARD, CSNO, SERVICEPRECENT, REBATERATE, OPENREMARK) "
        "SELECT R.SKLSH, R.BusiDate, R.NMNO, R.BNNO, R.CARDNO, R.VIPNO, R.CZDATE, R.TOTALMONEY, "
        "R.TRUEMONEY, R.FOOD, R.SPEC, R.LOW, R.ROOM, R.SECIVE, R.REBATE, R.PRESENT, R.SCOT, "
        "R.REWARDMONEY, R.ORDERREWARD, R.Cost, R.Remark, M.XFLSH, M.DESKNO, D.DEPARTNO, "
        "COALESCE((SELECT SUM(A.CLIENTCOUNT) FROM ALLOPENDESK A WHERE A.SKLSH = R.SKLSH), 0), "
        "M.DOCNO, M.CLIENTNAME, M.CZDATE, M.ORDERNO, M.ZYBH, M.REWARD, M.CSNO, M.ServicePrecent, M.Rebate, "
        "M.REMARK") +
        PendingBills + QStringLiteral(" WHERE S.PENDING = 1"),
    SumFoodInsert + FoodSums,
    QStringLiteral(
        "INSERT INTO SUMSTAFF (BusiDate, MONTHLY, ZYNO, FOODNO, NAME, UNIT, CNT, TOTALMONEY, SELLMONEY, "
        "TC) SELECT B.BusiDate, 0, L.ZYNO, L.FOODNO, L.NAME, L.UNIT, SUM(L.ORDERCOUNT), "
        "SUM(L.PRICE * L.ORDERCOUNT / 10000), SUM(L.TOTALMONEY), SUM(L.REWARDMONEY)") +
        PendingLines +
        QStringLiteral(
            " WHERE L.ZYNO IS NOT NULL AND L.ZYNO <> '' GROUP BY B.BusiDate, L.ZYNO, L.FOODNO, L.NAME, L.UNIT"),
    QStringLiteral("UPDATE SUMDAY SET PENDING = 0 WHERE PENDING = 1"),
};

// The month sums are the sums of the month's day rows.
struct MonthRollup {
    const char *table;
    const char *keys;
    const char *sums;
};
const MonthRollup Rollups[] = {
    {"SUMFOOD", "BNNO, FOODNO, NAME, UNIT, DEPARTNO, NMNO",
     "CNT, ORDERCNT, PRESENTCNT, RETRUNCNT, RETRUNPRESENTCNT, PRESENTMONEY, TOTALMONEY, CHARGED, SELLMONEY, "
     "COST"},
    {"SUMSTAFF", "ZYNO, FOODNO, NAME, UNIT", "CNT, TOTALMONEY, SELLMONEY, TC"},
};

QDate firstOfMonth(const QDate &d) {
    return QDate(d.year(), d.month(), 1);
}

QDate firstOfYear(const QDate &d) {
    return QDate(d.year(), 1, 1);
}

// The sums of one table over [:f, :l] from its rows of the level below (days for a month, months
// for a year); `gate` is added to the WHERE clause.
QString rollupSql(const Dialect &d, const MonthRollup &r, int level, const QString &gate) {
    QStringList summed;
    for (const QString &col : QString::fromLatin1(r.sums).split(QStringLiteral(", ")))
        summed << QStringLiteral("SUM(%1)").arg(col);
    return QStringLiteral("INSERT INTO %1 (BusiDate, MONTHLY, %2, %3) SELECT %4, %7, %2, %5 FROM %1 "
                          "WHERE MONTHLY = %8 AND BusiDate >= :f AND BusiDate <= :l%6 GROUP BY %2")
        .arg(QLatin1String(r.table), QLatin1String(r.keys), QLatin1String(r.sums),
             d.dateParam(QStringLiteral(":f")), summed.join(QStringLiteral(", ")), gate)
        .arg(level)
        .arg(level - 1);
}

// The mark of a month (or year) whose every day (or month) is summed, if it has none yet.
struct Level {
    int monthly;          // the MONTHLY value of its rows
    const char *marks;    // SUMMONTH or SUMYEAR
    const char *parts;    // the table of the marks it is made of, and their column
    const char *partDay;
    const char *partGate; // what makes a part count as summed
};
const Level MonthLevel{1, "SUMMONTH", "SUMDAY", "BusiDate", " AND PENDING = 0"};
const Level YearLevel{2, "SUMYEAR", "SUMMONTH", "FIRSTDAY", ""};

QString markSql(const Dialect &d, const Level &lv) {
    return QStringLiteral("INSERT INTO %1 (FIRSTDAY, LASTDAY) SELECT %2, %3 "
                          "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE FIRSTDAY = :f) "
                          "AND (SELECT COUNT(*) FROM %4 WHERE %5 >= :f AND %5 <= :l%6) = :n")
        .arg(QLatin1String(lv.marks), d.dateParam(QStringLiteral(":f")), d.dateParam(QStringLiteral(":l")),
             QLatin1String(lv.parts), QLatin1String(lv.partDay), QLatin1String(lv.partGate));
}

// Sums a month (or a year) once every one of its parts is summed; returns whether it did.
// PostgreSQL marks and sums it in one statement.
bool rollUp(Connection &c, const Level &lv, const QDate &first) {
    const bool year = lv.monthly == 2;
    const QDate last = year ? QDate(first.year(), 12, 31) : first.addMonths(1).addDays(-1);
    const Dialect d = c.dialect();
    const auto bind = [&](Query &q) {
        q.bind(QStringLiteral(":f"), first)
            .bind(QStringLiteral(":l"), last)
            .bind(QStringLiteral(":n"), year ? 12 : first.daysInMonth());
    };
    if (d.isNet()) {
        QStringList parts{QStringLiteral("m AS (%1 RETURNING FIRSTDAY)").arg(markSql(d, lv))};
        int i = 0;
        for (const MonthRollup &r : Rollups)
            parts << QStringLiteral("r%1 AS (%2)").arg(i++).arg(
                         rollupSql(d, r, lv.monthly, QStringLiteral(" AND EXISTS (SELECT 1 FROM m)")));
        Query q(c, QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) +
                       QStringLiteral(" SELECT COUNT(*) AS N FROM m"));
        bind(q);
        q.exec();
        return q.next() && q.integer(QStringLiteral("N")) == 1;
    }
    Query mark(c, markSql(d, lv));
    bind(mark);
    if (mark.exec().rowsAffected() != 1)
        return false;
    for (const MonthRollup &r : Rollups) {
        Query q(c, rollupSql(d, r, lv.monthly, QString()));
        q.bind(QStringLiteral(":f"), first).bind(QStringLiteral(":l"), last).exec();
    }
    return true;
}

void run(Connection &c, const QString &sql) {
    Query(c, sql).exec();
}

// A day not summed yet, or taken back by a late row, is marked once it is finished: none of its
// receipts, nor any record of them, left in the working tables. Returns the days marked, in the
// order given. PostgreSQL marks them all in one statement.
QString finishedDayCondition(const QString &day) {
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM RECEMONEY WHERE BusiDate = %1) "
                          "AND NOT EXISTS (SELECT 1 FROM OPENDESK O JOIN ALLRECEMONEY R "
                          "ON R.SKLSH = O.SKLSH WHERE R.BusiDate = %1)")
        .arg(day);
}
const QString ReopenOnly = QStringLiteral(" ON CONFLICT (BusiDate) DO UPDATE SET PENDING = 1 WHERE SUMDAY.PENDING = 2");

QList<QDate> markFinishedDays(Connection &c, const QList<QDate> &days) {
    QList<QDate> marked;
    if (days.isEmpty())
        return marked;
    if (c.isPostgres()) {
        QStringList values;
        for (int i = 0; i < days.size(); ++i)
            values << QStringLiteral("(CAST(:d%1 AS DATE))").arg(i);
        Query q(c, QStringLiteral("INSERT INTO SUMDAY (BusiDate, PENDING) SELECT V.D, 1 FROM (VALUES %1) V (D) "
                                  "WHERE %2%3 RETURNING BusiDate")
                       .arg(values.join(QStringLiteral(", ")), finishedDayCondition(QStringLiteral("V.D")),
                            ReopenOnly));
        for (int i = 0; i < days.size(); ++i)
            q.bind(QStringLiteral(":d%1").arg(i), days[i]);
        q.exec();
        QList<QDate> returned;
        while (q.next())
            returned.append(q.date(QStringLiteral("BusiDate")));
        for (const QDate &d : days)
            if (returned.contains(d))
                marked.append(d);
        return marked;
    }
    for (const QDate &day : days) {
        Query mark(c, QStringLiteral("INSERT INTO SUMDAY (BusiDate, PENDING) SELECT %1, 1 WHERE ")
                          .arg(c.dialect().dateParam(QStringLiteral(":d"))) +
                          finishedDayCondition(QStringLiteral(":d")) + ReopenOnly);
        if (mark.bind(QStringLiteral(":d"), day).exec().rowsAffected() == 1)
            marked.append(day);
    }
    return marked;
}

// The day sums of the marked days, then the marks cleared. On PostgreSQL the sums that read
// only the archive go in one statement, the dish, band and staff sums (which read the settled
// bills just summed) with the clearing in a second; the statements of one see the same rows.
QStringList sumStatements(const Dialect &d) {
    if (!d.isNet()) {
        // SQLite would read years of archive in date order to meet the few pending days; the
        // days come first, as PostgreSQL's statistics choose anyway.
        QStringList steps = SumSteps;
        for (QString &s : steps)
            s.replace(QStringLiteral(" FROM SUMDAY S JOIN ALLRECEMONEY R ON"),
                      QStringLiteral(" FROM SUMDAY S CROSS JOIN ALLRECEMONEY R ON"))
                .replace(QStringLiteral(" FROM SUMSETTLED B JOIN SUMDAY S ON S.BusiDate = B.BusiDate AND S.PENDING = 1"),
                         QStringLiteral(" FROM SUMDAY S CROSS JOIN SUMSETTLED B ON B.BusiDate = S.BusiDate AND S.PENDING = 1"));
        return steps;
    }
    const auto with = [](const QStringList &parts, const QString &last) {
        QStringList named;
        for (int i = 0; i < parts.size(); ++i)
            named << QStringLiteral("s%1 AS (%2)").arg(i).arg(parts[i]);
        return QStringLiteral("WITH ") + named.join(QStringLiteral(", ")) + QLatin1Char(' ') + last;
    };
    return {with(SumSteps.mid(0, 2), SumSteps[3]),
            QStringLiteral("WITH food AS MATERIALIZED (%1), f AS (%2SELECT * FROM food), b AS (%3), s AS (%4) %5")
                .arg(FoodSums, SumFoodInsert, BandFromFood, SumSteps[5], SumSteps[6])};
}

} // namespace

bool ReopenSummedDay(Connection &c, const QDate &day) {
    // The mark stays, so the next close finds the day again wherever its late rows are by then.
    Query mark(c, QStringLiteral("UPDATE SUMDAY SET PENDING = 2 WHERE BusiDate = :d AND PENDING = 0"));
    if (mark.bind(QStringLiteral(":d"), day).exec().rowsAffected() == 0)
        return false;
    DropDaySums(c, day);
    return true;
}

void DropDaySums(Connection &c, const QDate &day) {
    for (const char *table : {"SUMBILL", "SUMPAY", "SUMBAND", "SUMSETTLED"})
        Query(c, QStringLiteral("DELETE FROM %1 WHERE BusiDate = :d").arg(QLatin1String(table)))
            .bind(QStringLiteral(":d"), day)
            .exec();
    const QDate first = firstOfMonth(day);
    for (const char *table : {"SUMFOOD", "SUMSTAFF"})
        Query(c, QStringLiteral("DELETE FROM %1 WHERE (MONTHLY = 0 AND BusiDate = :d) "
                                "OR (MONTHLY = 1 AND BusiDate = :f) OR (MONTHLY = 2 AND BusiDate = :y)")
                     .arg(QLatin1String(table)))
            .bind(QStringLiteral(":d"), day)
            .bind(QStringLiteral(":f"), first)
            .bind(QStringLiteral(":y"), firstOfYear(day))
            .exec();
    Query(c, QStringLiteral("DELETE FROM SUMMONTH WHERE FIRSTDAY = :f")).bind(QStringLiteral(":f"), first).exec();
    Query(c, QStringLiteral("DELETE FROM SUMYEAR WHERE FIRSTDAY = :y")).bind(QStringLiteral(":y"), firstOfYear(day)).exec();
}

void DropYearSums(Connection &c, const QDate &from, const QDate &to) {
    const QDate first = firstOfYear(from);
    const QDate last = QDate(to.year(), 12, 31);
    for (const char *table : {"SUMFOOD", "SUMSTAFF"})
        Query(c, QStringLiteral("DELETE FROM %1 WHERE MONTHLY = 2 AND BusiDate >= :f AND BusiDate <= :l")
                     .arg(QLatin1String(table)))
            .bind(QStringLiteral(":f"), first)
            .bind(QStringLiteral(":l"), last)
            .exec();
    Query(c, QStringLiteral("DELETE FROM SUMYEAR WHERE FIRSTDAY >= :f AND FIRSTDAY <= :l"))
        .bind(QStringLiteral(":f"), first)
        .bind(QStringLiteral(":l"), last)
        .exec();
}

int RollUpWholeYears(Connection &c) {
    Query q(c, QStringLiteral("SELECT FIRSTDAY FROM SUMMONTH ORDER BY FIRSTDAY"));
    q.exec();
    QList<QDate> years;
    while (q.next())
        if (const QDate y = firstOfYear(q.date(QStringLiteral("FIRSTDAY"))); !years.contains(y))
            years.append(y);
    int n = 0;
    for (const QDate &y : std::as_const(years))
        n += rollUp(c, YearLevel, y) ? 1 : 0;
    return n;
}

// In one statement: 1 the days of receipts not summed yet, 2 the last summed day, 3 the days a
// late row took back from the sums.
const QString UnsummedDaysSql =
    QStringLiteral("SELECT 1 AS K, R.BusiDate AS DAY FROM RECEMONEY R WHERE R.BusiDate < :through "
                   "AND NOT EXISTS (SELECT 1 FROM SUMDAY S WHERE S.BusiDate = R.BusiDate) "
                   "GROUP BY R.BusiDate "
                   "UNION ALL SELECT 2 AS K, MAX(BusiDate) AS DAY FROM SUMDAY "
                   "UNION ALL SELECT 3 AS K, BusiDate AS DAY FROM SUMDAY WHERE PENDING = 2 "
                   "ORDER BY 1, 2");

QList<QDate> UnsummedDays(Connection &c, const QDate &through) {
    Query q(c, UnsummedDaysSql);
    q.bind(QStringLiteral(":through"), through).exec();
    return UnsummedDaysRead(q, through);
}

QList<QDate> UnsummedDaysRead(Query &q, const QDate &through) {
    QList<QDate> days{through}, reopened;
    QDate lastSummed;
    while (q.next()) {
        if (q.value(QStringLiteral("DAY")).isNull())
            continue;
        const QDate d = q.date(QStringLiteral("DAY"));
        switch (q.integer(QStringLiteral("K"))) {
        case 1:
            days.append(d);
            break;
        case 2:
            lastSummed = d;
            break;
        default:
            reopened.append(d);
        }
    }
    // Calendar days the venue skipped since the last summed one: nothing can be sold on them any
    // more, and summing them lets their month be summed whole.
    if (lastSummed.isValid())
        for (QDate d = lastSummed.addDays(1); d < through && d.daysTo(through) <= 366; d = d.addDays(1))
            if (!days.contains(d))
                days.append(d);
    for (const QDate &d : std::as_const(reopened))
        if (!days.contains(d))
            days.append(d);
    return days;
}

int SummariseDays(Connection &c, const QList<QDate> &daysIn, QList<QDate> *summedDays) {
    QList<QDate> days;
    for (const QDate &d : daysIn)
        if (!days.contains(d))
            days.append(d);
    const QList<QDate> marked = markFinishedDays(c, days);
    if (summedDays)
        *summedDays += marked;
    if (marked.isEmpty())
        return 0;
    for (const QString &sql : sumStatements(c.dialect()))
        run(c, sql);
    QList<QDate> months, years;
    for (const QDate &day : days)
        if (!months.contains(firstOfMonth(day)))
            months.append(firstOfMonth(day));
    // A year can only become whole when one of its months just did: the ordinary close sends
    // nothing more.
    for (const QDate &first : months)
        if (rollUp(c, MonthLevel, first) && !years.contains(firstOfYear(first)))
            years.append(firstOfYear(first));
    for (const QDate &first : years)
        rollUp(c, YearLevel, first);
    return int(marked.size());
}

QList<std::pair<QDate, QDate>> DayRuns(QList<QDate> days) {
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    QList<std::pair<QDate, QDate>> runs;
    for (const QDate &d : days) {
        if (!runs.isEmpty() && runs.last().second.addDays(1) == d)
            runs.last().second = d;
        else
            runs.append({d, d});
    }
    return runs;
}

int RebuildDaySummaries(Connection &c) {
    StatementTimeout limit(c, SummingTimeoutMs);
    Transaction t(c);
    for (const char *table :
         {"SUMSTAFF", "SUMFOOD", "SUMYEAR", "SUMMONTH", "SUMSETTLED", "SUMBAND", "SUMPAY", "SUMBILL", "SUMDAY"})
        run(c, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const QDate busiDate =
        QDate::fromString(GetSysVariable(c, QStringLiteral("BusiDate")).left(10), Qt::ISODate);
    Query first(c, QStringLiteral("SELECT MIN(BusiDate) AS FIRSTDAY FROM ALLRECEMONEY"));
    first.exec();
    QList<QDate> days;
    if (first.next() && !first.value(QStringLiteral("FIRSTDAY")).isNull() && busiDate.isValid())
        // Every calendar day, also the quiet ones: a day left unsummed is read from the views.
        for (QDate d = first.date(QStringLiteral("FIRSTDAY")); d < busiDate; d = d.addDays(1))
            days.append(d);
    const int summed = SummariseDays(c, days);
    t.commit();
    return summed;
}

QList<QDate> SummedDays(Connection &c, const QDate &from, const QDate &to) {
    QList<QDate> out;
    Query q(c, QStringLiteral("SELECT BusiDate FROM SUMDAY WHERE BusiDate >= :f AND BusiDate <= :t "
                              "AND PENDING = 0 ORDER BY BusiDate"));
    q.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
    while (q.next())
        out.append(q.date(QStringLiteral("BusiDate")));
    return out;
}

QList<SumSegment> SumSegments(Connection &c, const QDate &from, const QDate &to, bool months) {
    QList<SumSegment> out;
    if (!from.isValid() || !to.isValid() || from > to)
        return {{SumSegment::Live, from, to}}; // finds nothing
    const QList<QDate> summed = SummedDays(c, from, to);
    QHash<QDate, QDate> monthEnds, yearEnds;
    if (months) {
        Query q(c, QStringLiteral("SELECT 1 AS K, FIRSTDAY, LASTDAY FROM SUMMONTH WHERE FIRSTDAY >= :f AND LASTDAY <= :t "
                                  "UNION ALL SELECT 2 AS K, FIRSTDAY, LASTDAY FROM SUMYEAR WHERE FIRSTDAY >= :f "
                                  "AND LASTDAY <= :t"));
        q.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
        while (q.next())
            (q.integer(QStringLiteral("K")) == 2 ? yearEnds : monthEnds)
                .insert(q.date(QStringLiteral("FIRSTDAY")), q.date(QStringLiteral("LASTDAY")));
    }
    auto add = [&out](SumSegment::Kind kind, const QDate &a, const QDate &b) {
        if (!out.isEmpty() && out.last().kind == kind && out.last().to.addDays(1) == a)
            out.last().to = b;
        else
            out.append({kind, a, b});
    };
    int i = 0;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        while (i < summed.size() && summed[i] < d)
            ++i;
        if (const auto y = yearEnds.constFind(d); y != yearEnds.constEnd()) {
            add(SumSegment::Year, d, *y);
            d = *y;
        } else if (const auto m = monthEnds.constFind(d); m != monthEnds.constEnd()) {
            add(SumSegment::Month, d, *m);
            d = *m;
        } else {
            add(i < summed.size() && summed[i] == d ? SumSegment::Day : SumSegment::Live, d, d);
        }
    }
    return out;
}

QString SegmentsSql(const QList<SumSegment> &segments, const std::function<QString(SumSegment::Kind)> &arm,
                    const QString &dateColumn) {
    QStringList arms;
    for (qsizetype i = 0; i < segments.size(); ++i)
        arms << arm(segments[i].kind) +
                    QStringLiteral(" %1 >= :SegF%2 AND %1 <= :SegT%2").arg(dateColumn).arg(i);
    return arms.join(QStringLiteral(" UNION ALL "));
}

QString SegmentsSql(const QList<SumSegment> &segments, const QString &select, const QString &sumView,
                    const QString &liveView) {
    return SegmentsSql(segments, [&](SumSegment::Kind k) {
        switch (k) {
        case SumSegment::Year:
            return QStringLiteral("%1 FROM %2 WHERE MONTHLY = 2 AND").arg(select, sumView);
        case SumSegment::Month:
            return QStringLiteral("%1 FROM %2 WHERE MONTHLY = 1 AND").arg(select, sumView);
        case SumSegment::Day:
            return QStringLiteral("%1 FROM %2 WHERE MONTHLY = 0 AND").arg(select, sumView);
        case SumSegment::Live:
            break;
        }
        return QStringLiteral("%1 FROM %2 WHERE").arg(select, liveView);
    });
}

void BindSegments(Query &q, const QList<SumSegment> &segments) {
    for (qsizetype i = 0; i < segments.size(); ++i) {
        q.bind(QStringLiteral(":SegF%1").arg(i), segments[i].from);
        q.bind(QStringLiteral(":SegT%1").arg(i), segments[i].to);
    }
}

} // namespace vz
