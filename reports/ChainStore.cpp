#include "ChainStore.h"

#include "Query.h"
#include "ReadSnapshot.h"
#include "SalesStore.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace vz {

namespace {

QString venuesSql(const ChainFilter &f, const QString &alias, const QString &tag) {
    if (f.venues.isEmpty())
        return {};
    QStringList marks;
    for (int i = 0; i < f.venues.size(); ++i)
        marks << QStringLiteral(":v%1_%2").arg(tag).arg(i);
    return QStringLiteral(" AND %1.VENUECODE IN (%2)").arg(alias, marks.join(QStringLiteral(", ")));
}

void bindVenues(Query &q, const ChainFilter &f, const QString &tag) {
    for (int i = 0; i < f.venues.size(); ++i)
        q.bind(QStringLiteral(":v%1_%2").arg(tag).arg(i), f.venues[i]);
}

// The rows of closed days from..to, of the chosen venues: `alias` is the sum table's. `tag` names
// the marks when a statement has several ranges.
QString rangeSql(const ChainFilter &f, const QString &alias, const QString &tag = {}) {
    QString sql = QStringLiteral(
                      " %1.BusiDate >= :f%2 AND %1.BusiDate <= :t%2 AND EXISTS (SELECT 1 FROM CHAIN_SUMDAY D "
                      "WHERE D.VENUECODE = %1.VENUECODE AND D.BusiDate = %1.BusiDate AND D.PENDING = 0)")
                      .arg(alias, tag);
    return sql + venuesSql(f, alias, tag);
}

void bindRange(Query &q, const ChainFilter &f, const QString &tag = {}) {
    q.bind(QStringLiteral(":f") + tag, f.from).bind(QStringLiteral(":t") + tag, f.to);
    bindVenues(q, f, tag);
}

ChainFilter yearBefore(ChainFilter f) {
    f.from = f.from.addYears(-1);
    f.to = f.to.addYears(-1);
    return f;
}

VenueTakings takingsOf(Query &q) {
    VenueTakings t;
    t.venue = q.text(QStringLiteral("VENUECODE"));
    t.bills = q.integer(QStringLiteral("BILLS"));
    t.guests = q.integer(QStringLiteral("GUESTS"));
    t.total = q.money(QStringLiteral("TOTAL"));
    t.received = q.money(QStringLiteral("RECEIVED"));
    t.cost = q.money(QStringLiteral("COST"));
    return t;
}

const char *const TakingsColumns = "SUM(S.BILLS) AS BILLS, SUM(S.GUESTS) AS GUESTS, SUM(S.TOTAL) AS TOTAL, "
                                   "SUM(S.RECEIVED) AS RECEIVED, SUM(S.COST) AS COST";

// Takings by venue over the range, from `bills`: the copies or the sums kept by day.
QList<VenueTakings> takingsByVenue(Connection &c, const QString &bills, const ChainFilter &f) {
    Query q(c, QStringLiteral("SELECT S.VENUECODE, %1 FROM %3 S WHERE%2 GROUP BY S.VENUECODE "
                              "ORDER BY S.VENUECODE")
                   .arg(QLatin1String(TakingsColumns), rangeSql(f, QStringLiteral("S")), bills));
    bindRange(q, f);
    q.exec();
    QList<VenueTakings> out;
    while (q.next())
        out << takingsOf(q);
    return out;
}

// The sums of bills by venue and day: the head office's own, or the copies'.
QString takingsTable(bool kept) {
    return kept ? QStringLiteral("HQ_TAKINGSDAY") : QStringLiteral("CHAIN_SUMBILL");
}

// A range cut into whole months, read from a month's sums, and the days before and after them.
struct MonthSplit {
    QDate first;     // of the first whole month
    QDate afterLast; // the day after the last whole month
    bool months = false;
    QList<ChainFilter> edges;
};

MonthSplit splitByMonth(const ChainFilter &f) {
    MonthSplit m;
    m.first = f.from.day() == 1 ? f.from : QDate(f.from.year(), f.from.month(), 1).addMonths(1);
    m.afterLast = QDate(f.to.year(), f.to.month(), 1).addMonths(f.to.day() == f.to.daysInMonth() ? 1 : 0);
    m.months = m.first < m.afterLast;
    if (!m.months) {
        m.edges << f;
        return m;
    }
    if (f.from < m.first)
        m.edges << ChainFilter{f.from, m.first.addDays(-1), f.venues};
    if (m.afterLast <= f.to)
        m.edges << ChainFilter{m.afterLast, f.to, f.venues};
    return m;
}

// Sums the head office keeps by month over the same keys as a table by day, and where the days
// with rows are listed.
struct KeptMonths {
    const char *month;
    const char *day;
    const char *days;
    const char *dayRows; // which of the day table's rows count (alias S); empty: all
    const char *keys;    // the key columns, in both tables
    QStringList monthValues; // LINES and the sums, over the month table S
    QStringList dayValues;   // the same over the day table S
};

QString negated(const QStringList &values) {
    QStringList out;
    for (const QString &v : values)
        out << QStringLiteral("-(%1)").arg(v);
    return out.join(QStringLiteral(", "));
}

// The rows of the range as (VENUECODE, keys, LINES, sums): the whole months from the month's
// sums, less their days not closed; the days before and after whole months from the day table. A
// key whose LINES add up to none has no rows in the range's closed days.
QString monthRows(const KeptMonths &k, const MonthSplit &m, const ChainFilter &f) {
    const QString keys = QString::fromLatin1(k.keys);
    QStringList sKeys;
    for (const QString &key : keys.split(QStringLiteral(", ")))
        sKeys << QStringLiteral("S.") + key;
    const QString dayRows = *k.dayRows ? QStringLiteral(" AND ") + QLatin1String(k.dayRows) : QString();
    QStringList parts;
    if (m.months) {
        parts << QStringLiteral("SELECT S.VENUECODE, %1, %2 FROM %3 S WHERE S.MONTH >= :mf AND S.MONTH < :ml")
                         .arg(sKeys.join(QStringLiteral(", ")), k.monthValues.join(QStringLiteral(", ")),
                              QLatin1String(k.month)) +
                     venuesSql(f, QStringLiteral("S"), QStringLiteral("m"));
        parts << QStringLiteral("SELECT S.VENUECODE, %1, %2 FROM %3 O JOIN %4 S ON S.VENUECODE = O.VENUECODE "
                                "AND S.BusiDate = O.BusiDate%5 WHERE O.BusiDate >= :of AND O.BusiDate < :ol "
                                "AND NOT EXISTS (SELECT 1 FROM CHAIN_SUMDAY D WHERE D.VENUECODE = O.VENUECODE "
                                "AND D.BusiDate = O.BusiDate AND D.PENDING = 0)")
                         .arg(sKeys.join(QStringLiteral(", ")), negated(k.dayValues), QLatin1String(k.days),
                              QLatin1String(k.day), dayRows) +
                     venuesSql(f, QStringLiteral("O"), QStringLiteral("o"));
    }
    for (qsizetype i = 0; i < m.edges.size(); ++i)
        parts << QStringLiteral("SELECT S.VENUECODE, %1, %2 FROM %3 S WHERE")
                         .arg(sKeys.join(QStringLiteral(", ")), k.dayValues.join(QStringLiteral(", ")),
                              QLatin1String(k.day)) +
                     rangeSql(m.edges[i], QStringLiteral("S"), QStringLiteral("e%1").arg(i)) + dayRows;
    return parts.join(QStringLiteral(" UNION ALL "));
}

void bindMonthRows(Query &q, const MonthSplit &m, const ChainFilter &f) {
    if (m.months) {
        q.bind(QStringLiteral(":mf"), m.first).bind(QStringLiteral(":ml"), m.afterLast);
        q.bind(QStringLiteral(":of"), m.first).bind(QStringLiteral(":ol"), m.afterLast);
        bindVenues(q, f, QStringLiteral("m"));
        bindVenues(q, f, QStringLiteral("o"));
    }
    for (qsizetype i = 0; i < m.edges.size(); ++i)
        bindRange(q, m.edges[i], QStringLiteral("e%1").arg(i));
}

const KeptMonths KeptDishes{"HQ_FOODMONTH",
                            "CHAIN_SUMFOOD",
                            "HQ_FOODDAY",
                            "S.MONTHLY = 0",
                            "FOODNO, NAME",
                            {QStringLiteral("S.LINES"), QStringLiteral("S.CNT"), QStringLiteral("S.SALES")},
                            {QStringLiteral("1"), QStringLiteral("S.CNT"), QStringLiteral("S.SELLMONEY")}};

const KeptMonths KeptDepartments{"HQ_BILLMONTH",
                                 "HQ_BILLDAY",
                                 "HQ_TAKINGSDAY",
                                 "",
                                 "DEPARTNO",
                                 {QStringLiteral("S.LINES"), QStringLiteral("S.BILLS"), QStringLiteral("S.RECEIVED")},
                                 {QStringLiteral("S.LINES"), QStringLiteral("S.BILLS"), QStringLiteral("S.RECEIVED")}};

// The dishes of the range from the kept sums, by dish and line name first, so a name found only
// on days left out is not shown.
std::unique_ptr<Query> keptDishes(Connection &c, const ChainFilter &f) {
    const MonthSplit m = splitByMonth(f);
    auto q = std::make_unique<Query>(
        c, QStringLiteral(
               "SELECT G.VENUECODE, G.FOODNO, COALESCE(N.NAME, MAX(G.NAME)) AS NAME, SUM(G.CNT) AS CNT, "
               "SUM(G.SALES) AS SALES FROM (SELECT P.VENUECODE, P.FOODNO, P.NAME, SUM(P.CNT) AS CNT, "
               "SUM(P.SALES) AS SALES FROM (%1) P (VENUECODE, FOODNO, NAME, LINES, CNT, SALES) "
               "GROUP BY P.VENUECODE, P.FOODNO, P.NAME HAVING SUM(P.LINES) > 0) G "
               "LEFT JOIN CHAIN_NAME N ON N.VENUECODE = G.VENUECODE AND N.KIND = 'DISH' "
               "AND N.CODE = G.FOODNO GROUP BY G.VENUECODE, G.FOODNO, N.NAME")
               .arg(monthRows(KeptDishes, m, f)));
    bindMonthRows(*q, m, f);
    return q;
}

// Each venue's amounts under the key column `code`, as the statement reads them.
QList<VenueKeyAmount> keyAmounts(Query &q, const QString &code) {
    q.exec();
    QList<VenueKeyAmount> out;
    while (q.next())
        out << VenueKeyAmount{q.text(QStringLiteral("VENUECODE")), q.text(code), q.text(QStringLiteral("NAME")),
                              q.integer(QStringLiteral("CNT")), q.money(QStringLiteral("AMOUNT"))};
    return out;
}

} // namespace

std::optional<Money> PercentChange(Money now, Money before) {
    // (b − (2b − n)) / b is (n − b) / b: the margin's exact division serves.
    return GrossMarginPercent(before, before + before - now);
}

bool ChainStore::kept() {
    if (!m_kept) {
        // Made in one transaction with their triggers.
        m_kept = false;
        if (m_c.isPostgres()) {
            Query q(m_c, QStringLiteral("SELECT count(*) = 6 AS KEPT FROM unnest(ARRAY['hq_takingsday', 'hq_billday', "
                                        "'hq_billmonth', 'hq_payday', 'hq_foodmonth', 'hq_foodday']) T "
                                        "WHERE to_regclass(T) IS NOT NULL"));
            q.exec();
            m_kept = q.next() && q.value(QStringLiteral("KEPT")).toBool();
        }
    }
    return *m_kept;
}

QList<VenueArrived> ChainStore::Arrived() {
    Query q(m_c, QStringLiteral("SELECT VENUECODE, MAX(BusiDate) AS LASTDAY FROM CHAIN_SUMDAY WHERE PENDING = 0 "
                                "GROUP BY VENUECODE ORDER BY VENUECODE"));
    q.exec();
    QList<VenueArrived> out;
    while (q.next())
        out << VenueArrived{q.text(QStringLiteral("VENUECODE")), q.date(QStringLiteral("LASTDAY"))};
    return out;
}

QList<VenueTakings> ChainStore::TakingsByDay(const ChainFilter &f) {
    Query q(m_c, QStringLiteral("SELECT S.VENUECODE, S.BusiDate, %1 FROM %3 S WHERE%2 "
                                "GROUP BY S.VENUECODE, S.BusiDate ORDER BY S.VENUECODE, S.BusiDate")
                     .arg(QLatin1String(TakingsColumns), rangeSql(f, QStringLiteral("S")),
                          takingsTable(kept())));
    bindRange(q, f);
    q.exec();
    QList<VenueTakings> out;
    while (q.next()) {
        out << takingsOf(q);
        out.last().day = q.date(QStringLiteral("BusiDate"));
    }
    return out;
}

QList<VenueTakings> ChainStore::TakingsByMonth(const ChainFilter &f) {
    // The days folded here: the same sums on both back ends, no date functions of either.
    QList<VenueTakings> out;
    for (VenueTakings d : TakingsByDay(f)) {
        d.day = QDate(d.day.year(), d.day.month(), 1);
        if (!out.isEmpty() && out.last().venue == d.venue && out.last().day == d.day) {
            VenueTakings &m = out.last();
            m.bills += d.bills;
            m.guests += d.guests;
            m.total += d.total;
            m.received += d.received;
            m.cost += d.cost;
        } else {
            out << d;
        }
    }
    return out;
}

QList<VenueKeyAmount> ChainStore::ByPayKind(const ChainFilter &f) {
    Query q(m_c,
            QStringLiteral("SELECT S.VENUECODE, S.PSNO, N.NAME, SUM(S.PAYS) AS CNT, SUM(S.AMOUNT) AS AMOUNT "
                           "FROM %2 S LEFT JOIN CHAIN_NAME N ON N.VENUECODE = S.VENUECODE "
                           "AND N.KIND = 'PAY' AND N.CODE = S.PSNO WHERE%1 "
                           "GROUP BY S.VENUECODE, S.PSNO, N.NAME ORDER BY S.VENUECODE, S.PSNO")
                .arg(rangeSql(f, QStringLiteral("S")),
                     kept() ? QStringLiteral("HQ_PAYDAY") : QStringLiteral("CHAIN_SUMPAY")));
    bindRange(q, f);
    return keyAmounts(q, QStringLiteral("PSNO"));
}

QList<VenueKeyAmount> ChainStore::ByDepartment(const ChainFilter &f) {
    if (kept()) {
        const MonthSplit m = splitByMonth(f);
        Query q(m_c, QStringLiteral("SELECT P.VENUECODE, P.DEPARTNO, N.NAME, SUM(P.BILLS) AS CNT, "
                                    "SUM(P.RECEIVED) AS AMOUNT FROM (%1) P (VENUECODE, DEPARTNO, LINES, BILLS, "
                                    "RECEIVED) LEFT JOIN CHAIN_NAME N ON N.VENUECODE = P.VENUECODE "
                                    "AND N.KIND = 'DEPART' AND N.CODE = P.DEPARTNO GROUP BY P.VENUECODE, "
                                    "P.DEPARTNO, N.NAME HAVING SUM(P.LINES) > 0 ORDER BY P.VENUECODE, P.DEPARTNO")
                         .arg(monthRows(KeptDepartments, m, f)));
        bindMonthRows(q, m, f);
        return keyAmounts(q, QStringLiteral("DEPARTNO"));
    }
    Query q(m_c, QStringLiteral(
                     "SELECT S.VENUECODE, S.DEPARTNO, N.NAME, SUM(S.BILLS) AS CNT, "
                     "SUM(S.RECEIVED) AS AMOUNT FROM CHAIN_SUMBILL S LEFT JOIN CHAIN_NAME N "
                     "ON N.VENUECODE = S.VENUECODE AND N.KIND = 'DEPART' AND N.CODE = S.DEPARTNO WHERE%1 "
                     "GROUP BY S.VENUECODE, S.DEPARTNO, N.NAME ORDER BY S.VENUECODE, S.DEPARTNO")
                     .arg(rangeSql(f, QStringLiteral("S"))));
    bindRange(q, f);
    return keyAmounts(q, QStringLiteral("DEPARTNO"));
}

QList<DishRank> ChainStore::DishRanking(const ChainFilter &f, bool perVenue, int top) {
    // The day rows: a month's rows repeat them. A dish the venue no longer has keeps the name its
    // lines had.
    std::unique_ptr<Query> read;
    if (kept()) {
        read = keptDishes(m_c, f);
    } else {
        read = std::make_unique<Query>(
            m_c, QStringLiteral("SELECT S.VENUECODE, S.FOODNO, COALESCE(N.NAME, MAX(S.NAME)) AS NAME, "
                                "SUM(S.CNT) AS CNT, SUM(S.SELLMONEY) AS SALES FROM CHAIN_SUMFOOD S "
                                "LEFT JOIN CHAIN_NAME N ON N.VENUECODE = S.VENUECODE AND N.KIND = 'DISH' "
                                "AND N.CODE = S.FOODNO WHERE S.MONTHLY = 0 AND%1 "
                                "GROUP BY S.VENUECODE, S.FOODNO, N.NAME")
                     .arg(rangeSql(f, QStringLiteral("S"))));
        bindRange(*read, f);
    }
    Query &q = *read;
    q.exec();
    QList<DishRank> rows;
    QHash<QString, qsizetype> byName;
    while (q.next()) {
        DishRank r{q.text(QStringLiteral("VENUECODE")), q.text(QStringLiteral("FOODNO")),
                   q.text(QStringLiteral("NAME")), q.money(QStringLiteral("CNT")), q.money(QStringLiteral("SALES"))};
        if (r.name.isEmpty())
            r.name = r.code;
        if (perVenue) {
            rows << r;
            continue;
        }
        const auto at = byName.constFind(r.name);
        if (at == byName.constEnd()) {
            byName.insert(r.name, rows.size());
            rows << DishRank{QString(), QString(), r.name, r.count, r.sales};
        } else {
            rows[*at].count += r.count;
            rows[*at].sales += r.sales;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const DishRank &a, const DishRank &b) {
        if (a.sales != b.sales)
            return b.sales < a.sales;
        if (a.name != b.name)
            return a.name < b.name;
        return a.venue < b.venue;
    });
    if (top > 0 && rows.size() > top)
        rows.resize(top);
    return rows;
}

QList<VenueComparison> ChainStore::CompareVenues(const ChainFilter &f) {
    // Both ranges read one state of the head office: a venue's day arriving in between would
    // count in one and not the other.
    const ReadSnapshot snapshot(m_c);
    const QString bills = takingsTable(kept());
    const QList<VenueTakings> now = takingsByVenue(m_c, bills, f);
    QHash<QString, Money> before;
    for (const VenueTakings &t : takingsByVenue(m_c, bills, yearBefore(f)))
        before.insert(t.venue, t.received);
    Money chain;
    for (const VenueTakings &t : now)
        chain += t.received;
    QList<VenueComparison> out;
    for (const VenueTakings &t : now) {
        VenueComparison v;
        v.venue = t.venue;
        v.received = t.received;
        v.bills = t.bills;
        v.guests = t.guests;
        v.lastYear = before.value(t.venue);
        v.change = PercentChange(v.received, v.lastYear);
        // n / c × 100 is (c − (c − n)) / c × 100.
        v.share = GrossMarginPercent(chain, chain - t.received);
        out << v;
    }
    return out;
}

} // namespace vz
