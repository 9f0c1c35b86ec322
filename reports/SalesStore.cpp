/*
 * Builds the sales analysis of a range from two kinds of source, per-day sum tables for summed
 * days and live views for the rest, combined into one statement per grid. sourcesOf splits the
 * range into segments once; sourcesSql writes each segment's arm with the shift and department
 * conditions under alias S or V, and runSources binds the matching values before executing.
 * AnalyseSales runs every grid under one read snapshot and works out the margin in exact integer
 * arithmetic.
 */
#include "SalesStore.h"

#include "DaySummary.h"
#include "Query.h"
#include "ReadSnapshot.h"
#include "SalesTexts.h"

#include <algorithm>

namespace vz {

namespace {

// Summed days are read from the day sums, the others (usually just the open day) from the views.
struct SalesSources {
    AnalysisFilter filter;
    QList<SumSegment> segments;
    // True when at least one segment is of the asked kind: live for true, summed for false.
    bool has(bool live) const {
        return std::any_of(segments.cbegin(), segments.cend(),
                           [live](const SumSegment &g) { return (g.kind == SumSegment::Live) == live; });
    }
};

SalesSources sourcesOf(Connection &c, const AnalysisFilter &f) {
    return {f, SumSegments(c, f.from, f.to, false)};
}

// The shift and department lines of either source; values are bound, never spliced.
QString filterSql(const AnalysisFilter &f, const QString &alias, const QString &prefix) {
    // The text always ends open, in WHERE or AND, so whatever follows must supply a condition; the
    // prefix keeps the S and V parameter names apart so both arms can be bound in one statement.
    QString sql = QStringLiteral(" WHERE");
    if (!f.shiftNo.isEmpty())
        sql += QStringLiteral(" %1.NMNO = :%2NMNO AND").arg(alias, prefix);
    if (!f.departNo.isEmpty())
        sql += QStringLiteral(" %1.DEPARTNO = :%2DEPARTNO AND").arg(alias, prefix);
    return sql;
}

// Binds exactly the names filterSql wrote for the same filter and prefix, so text and bindings
// always match.
void bindFilter(Query &q, const AnalysisFilter &f, const QString &prefix) {
    if (!f.shiftNo.isEmpty())
        q.bind(QLatin1Char(':') + prefix + QStringLiteral("NMNO"), f.shiftNo);
    if (!f.departNo.isEmpty())
        q.bind(QLatin1Char(':') + prefix + QStringLiteral("DEPARTNO"), f.departNo);
}

// One statement over both sources: `summed` selects from a day-sum table aliased S, `live` from a
// view aliased V, with the same columns; `outer` sums them from X.
Query &runSources(Query &q, const SalesSources &s) {
    // A prefix is bound only when an arm of that kind exists, so no name is bound that the
    // statement lacks.
    if (s.has(false))
        bindFilter(q, s.filter, QStringLiteral("S"));
    if (s.has(true))
        bindFilter(q, s.filter, QStringLiteral("V"));
    BindSegments(q, s.segments);
    return q.exec();
}

QString sourcesSql(const SalesSources &s, const QString &outer, const QString &summed, const QString &live,
                   const QString &tail) {
    // Each segment's arm is chosen by its kind: a live segment reads the view under V, a summed
    // one the day-sum table under S.
    const QString arms = SegmentsSql(s.segments, [&](SumSegment::Kind k) {
        return k == SumSegment::Live ? live + filterSql(s.filter, QStringLiteral("V"), QStringLiteral("V"))
                                     : summed + filterSql(s.filter, QStringLiteral("S"), QStringLiteral("S"));
    });
    // The outer select reads the arms as derived table X, and the tail (grouping, ordering)
    // applies to the combined rows.
    return outer + QStringLiteral(" FROM (") + arms + QStringLiteral(") X") + tail;
}

} // namespace

std::optional<Money> GrossMarginPercent(Money received, Money cost) {
    // No received amount gives no margin, which also keeps the division below from dividing by
    // zero.
    if (received.raw() == 0)
        return std::nullopt;
    // Percent in 1/10000: (r − c) × 100 × Scale / r, in 128 bits so a year's sums cannot overflow.
    const __int128 num = static_cast<__int128>(received.raw() - cost.raw()) * 100 * Money::Scale;
    const __int128 den = received.raw();
    __int128 q = num / den;
    const __int128 rem = num % den;
    // Integer division truncates toward zero, so a remainder at least half the divisor moves the
    // quotient one step away from zero in the sign of the true result: 5/2 gives 2 remainder 1,
    // and 2×1 ≥ 2 makes it 3; −5/2 gives −2 remainder −1 and becomes −3.
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= (den < 0 ? -den : den))
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

SalesIncomeRow SalesAnalysis::actualIncome() const {
    // The first row whose name equals the cash kind's text is returned; the match is by name, not
    // code.
    for (const SalesIncomeRow &r : income)
        if (r.psName == tr8(texts::CashKind))
            return r;
    return {};
}

SalesIncomeRow SalesAnalysis::incomeTotal() const {
    // Only count and amount are summed; the code and name of the total stay empty.
    SalesIncomeRow t;
    for (const SalesIncomeRow &r : income) {
        t.count += r.count;
        t.amount += r.amount;
    }
    return t;
}

SalesAnalysis AnalyseSales(Connection &c, const AnalysisFilter &f) {
    // The grids add up only if they see one state: a close in between would move a day from the
    // views to the sums under some of them.
    const ReadSnapshot snapshot(c);
    SalesAnalysis a;
    // One segment split serves every statement below, so all grids agree on which days are summed
    // and which are live.
    const SalesSources src = sourcesOf(c, f);
    {
        // Payment kinds: the summed arm takes its names from PAYSORT, the live arm from the view;
        // grouping on code and name adds both arms' counts and amounts per kind.
        Query q(c,
                sourcesSql(
                    src, QStringLiteral("SELECT PSNO, PSNAME, SUM(CNT) AS TOTALCNT, SUM(SK) AS TOTALMONEY"),
                    QStringLiteral("SELECT S.PSNO, P.PSNAME, S.PAYS AS CNT, S.AMOUNT AS SK FROM SUMPAY S "
                                   "LEFT JOIN PAYSORT P ON P.PSNO = S.PSNO"),
                    QStringLiteral("SELECT V.PSNO, V.PSNAME, V.CNT, V.SK FROM vwSell V"),
                    QStringLiteral(" GROUP BY PSNO, PSNAME ORDER BY PSNO")));
        runSources(q, src);
        while (q.next())
            a.income.append({q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME")),
                             q.integer(QStringLiteral("TOTALCNT")), q.money(QStringLiteral("TOTALMONEY"))});
    }
    {
        // Big categories: the live arm turns a null category code into an empty string, so such
        // rows form one group alongside the summed rows.
        Query q(c,
                sourcesSql(
                    src, QStringLiteral("SELECT BSNO, BSNAME, SUM(SKMONEY) AS TOTALMONEY, SUM(COST) AS COST"),
                    QStringLiteral("SELECT S.BSNO, G.BSName AS BSNAME, S.AMOUNT AS SKMONEY, S.COST "
                                   "FROM SUMBAND S LEFT JOIN BRANDSORT G ON G.BSNO = S.BSNO"),
                    QStringLiteral("SELECT COALESCE(V.BSNO, '') AS BSNO, V.BSNAME, V.SKMONEY, V.COST "
                                   "FROM vwBandSell V"),
                    QStringLiteral(" GROUP BY BSNO, BSNAME ORDER BY BSNO")));
        runSources(q, src);
        while (q.next())
            a.bands.append({q.text(QStringLiteral("BSNO")), q.text(QStringLiteral("BSNAME")),
                            q.money(QStringLiteral("TOTALMONEY")), q.money(QStringLiteral("COST"))});
    }
    {
        // The margin is worked out here from the exact sums: the database would divide by zero.
        Query q(c,
                sourcesSql(
                    src,
                    QStringLiteral(
                        "SELECT SUM(CNT) AS TOTALCNT, SUM(ClientCnt) AS ClientCount, SUM(FOODMONEY) AS Food, "
                        "SUM(SPECMONEY) AS SPEC, SUM(LOWMONEY) AS LOW, SUM(ROOMMONEY) AS ROOM, "
                        "SUM(SERVICEMONEY) AS SERVICE, SUM(REBATEMONEY) AS REBATE, "
                        "SUM(TALMONEY) AS TOTALMONEY, SUM(TREMONEY) AS TRUEMONEY, SUM(SCOTMONEY) AS SCOT, "
                        "SUM(REDMONEY) AS REWARDMONEY, SUM(CSTMONEY) AS COST"),
                    QStringLiteral("SELECT S.BILLS AS CNT, S.GUESTS AS ClientCnt, S.FOOD AS FOODMONEY, "
                                   "S.SPEC AS SPECMONEY, S.LOW AS LOWMONEY, S.ROOM AS ROOMMONEY, "
                                   "S.SERVICE AS SERVICEMONEY, S.REBATE AS REBATEMONEY, S.TOTAL AS TALMONEY, "
                                   "S.RECEIVED AS TREMONEY, S.SCOT AS SCOTMONEY, S.REWARD AS REDMONEY, "
                                   "S.COST AS CSTMONEY FROM SUMBILL S"),
                    QStringLiteral(
                        "SELECT V.CNT, V.ClientCnt, V.FOODMONEY, V.SPECMONEY, V.LOWMONEY, V.ROOMMONEY, "
                        "V.SERVICEMONEY, V.REBATEMONEY, V.TALMONEY, V.TREMONEY, V.SCOTMONEY, V.REDMONEY, "
                        "V.CSTMONEY FROM vwSellStat V"),
                    QString()));
        runSources(q, src);
        SalesTotals &t = a.totals;
        // Without GROUP BY the sums come back as one row; SUM over no rows is null, so a null bill
        // count leaves the totals blank with hasBills false.
        if (q.next() && !q.value(QStringLiteral("TOTALCNT")).isNull()) {
            t.hasBills = true;
            t.bills = q.integer(QStringLiteral("TOTALCNT"));
            t.guests = q.integer(QStringLiteral("ClientCount"));
            t.food = q.money(QStringLiteral("Food"));
            t.spec = q.money(QStringLiteral("SPEC"));
            t.low = q.money(QStringLiteral("LOW"));
            t.room = q.money(QStringLiteral("ROOM"));
            t.service = q.money(QStringLiteral("SERVICE"));
            t.rebate = q.money(QStringLiteral("REBATE"));
            t.total = q.money(QStringLiteral("TOTALMONEY"));
            t.received = q.money(QStringLiteral("TRUEMONEY"));
            t.scot = q.money(QStringLiteral("SCOT"));
            t.reward = q.money(QStringLiteral("REWARDMONEY"));
            t.cost = q.money(QStringLiteral("COST"));
            // The margin comes from the exact summed received and cost, not from any per-row
            // margin.
            t.rate = GrossMarginPercent(t.received, t.cost);
        }
    }
    {
        // Other income is read directly by date from its own table, so the shift and department
        // choices and the day-sum split do not apply; the inner join drops entries without a
        // defined kind.
        Query q(c, QStringLiteral(
                       "Select R.ORNO, R.ORNAME, Sum(O.ORMONEY) as ORMONEY from OTHERRECE O, OTHERRECESORT R "
                       "where O.ORNO = R.ORNO and O.ORDATE >= :BegDate and O.ORDATE <= :EndDate "
                       "group by R.ORNO, R.ORNAME order by R.ORNO"));
        q.bind(QStringLiteral(":BegDate"), f.from).bind(QStringLiteral(":EndDate"), f.to).exec();
        while (q.next())
            a.otherIncome.append({q.text(QStringLiteral("ORNAME")), q.money(QStringLiteral("ORMONEY"))});
    }
    {
        // Received per business day from both sources, turned into "yyyy-MM-dd" names in date
        // order for the daily chart.
        Query q(c, sourcesSql(src, QStringLiteral("SELECT BusiDate, SUM(TREMONEY) AS TRUEMONEY"),
                              QStringLiteral("SELECT S.BusiDate, S.RECEIVED AS TREMONEY FROM SUMBILL S"),
                              QStringLiteral("SELECT V.BusiDate, V.TREMONEY FROM vwSellStat V"),
                              QStringLiteral(" GROUP BY BusiDate ORDER BY BusiDate")));
        runSources(q, src);
        while (q.next())
            a.byDay.append({q.date(QStringLiteral("BusiDate")).toString(Qt::ISODate),
                            q.money(QStringLiteral("TRUEMONEY"))});
    }
    return a;
}

} // namespace vz
