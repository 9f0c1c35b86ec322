#include "SalesStore.h"

#include "Query.h"
#include "SalesTexts.h"

namespace vz {

namespace {

// The filter lines every sales statement ends with; values are bound, never spliced.
QString filterSql(const AnalysisFilter &f) {
    QString sql = QStringLiteral(" where BusiDate >= :BegDate and BusiDate <= :EndDate");
    if (!f.shiftNo.isEmpty())
        sql += QStringLiteral(" and NMNO = :NMNO");
    if (!f.departNo.isEmpty())
        sql += QStringLiteral(" and DEPARTNO = :DEPARTNO");
    return sql;
}

Query &bindFilter(Query &q, const AnalysisFilter &f) {
    q.bind(QStringLiteral(":BegDate"), f.from).bind(QStringLiteral(":EndDate"), f.to);
    if (!f.shiftNo.isEmpty())
        q.bind(QStringLiteral(":NMNO"), f.shiftNo);
    if (!f.departNo.isEmpty())
        q.bind(QStringLiteral(":DEPARTNO"), f.departNo);
    return q;
}

} // namespace

std::optional<Money> GrossMarginPercent(Money received, Money cost) {
    if (received.raw() == 0)
        return std::nullopt;
    // Percent in 1/10000: (r − c) × 100 × Scale / r, in 128 bits so a year's sums cannot overflow.
    const __int128 num = static_cast<__int128>(received.raw() - cost.raw()) * 100 * Money::Scale;
    const __int128 den = received.raw();
    __int128 q = num / den;
    const __int128 rem = num % den;
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= (den < 0 ? -den : den))
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromRaw(static_cast<std::int64_t>(q));
}

SalesIncomeRow SalesAnalysis::actualIncome() const {
    for (const SalesIncomeRow &r : income)
        if (r.psName == tr8(texts::CashKind))
            return r;
    return {};
}

SalesIncomeRow SalesAnalysis::incomeTotal() const {
    SalesIncomeRow t;
    for (const SalesIncomeRow &r : income) {
        t.count += r.count;
        t.amount += r.amount;
    }
    return t;
}

SalesAnalysis AnalyseSales(Connection &c, const AnalysisFilter &f) {
    SalesAnalysis a;
    const QString where = filterSql(f);
    {
        Query q(c, QStringLiteral(
                       "select PSNO, PSNAME, Sum(CNT) as TOTALCNT, Sum(SK) as TOTALMONEY from vwSell") +
                       where + QStringLiteral(" group by PSNO, PSNAME order by PSNO"));
        bindFilter(q, f).exec();
        while (q.next())
            a.income.append({q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME")),
                             q.integer(QStringLiteral("TOTALCNT")), q.money(QStringLiteral("TOTALMONEY"))});
    }
    {
        Query q(c, QStringLiteral(
                       "Select BSNO, BSNAME, Sum(SKMONEY) as TOTALMONEY, Sum(COST) as COST from vwBandSell") +
                       where + QStringLiteral(" Group by BSNO, BSNAME order by BSNO"));
        bindFilter(q, f).exec();
        while (q.next())
            a.bands.append({q.text(QStringLiteral("BSNO")), q.text(QStringLiteral("BSNAME")),
                            q.money(QStringLiteral("TOTALMONEY")), q.money(QStringLiteral("COST"))});
    }
    {
        // The margin is worked out here from the exact sums: the database would divide by zero.
        Query q(c, QStringLiteral(
                       "Select Sum(CNT) as TOTALCNT, Sum(ClientCnt) as ClientCount, Sum(FOODMONEY) as Food, "
                       "Sum(SPECMONEY) as SPEC, Sum(LOWMONEY) as LOW, Sum(ROOMMONEY) as ROOM, "
                       "Sum(SERVICEMONEY) as SERVICE, Sum(REBATEMONEY) as REBATE, "
                       "Sum(TALMONEY) as TOTALMONEY, Sum(TREMONEY) as TRUEMONEY, Sum(SCOTMONEY) as SCOT, "
                       "Sum(REDMONEY) as REWARDMONEY, Sum(CSTMONEY) as COST from vwSellStat") +
                       where);
        bindFilter(q, f).exec();
        SalesTotals &t = a.totals;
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
            t.rate = GrossMarginPercent(t.received, t.cost);
        }
    }
    {
        Query q(c, QStringLiteral(
                       "Select R.ORNO, R.ORNAME, Sum(O.ORMONEY) as ORMONEY from OTHERRECE O, OTHERRECESORT R "
                       "where O.ORNO = R.ORNO and O.ORDATE >= :BegDate and O.ORDATE <= :EndDate "
                       "group by R.ORNO, R.ORNAME order by R.ORNO"));
        q.bind(QStringLiteral(":BegDate"), f.from).bind(QStringLiteral(":EndDate"), f.to).exec();
        while (q.next())
            a.otherIncome.append({q.text(QStringLiteral("ORNAME")), q.money(QStringLiteral("ORMONEY"))});
    }
    {
        Query q(c, QStringLiteral("Select BusiDate, Sum(TREMONEY) as TRUEMONEY from vwSellStat") + where +
                       QStringLiteral(" group by BusiDate order by BusiDate"));
        bindFilter(q, f).exec();
        while (q.next())
            a.byDay.append({q.date(QStringLiteral("BusiDate")).toString(Qt::ISODate),
                            q.money(QStringLiteral("TRUEMONEY"))});
    }
    return a;
}

} // namespace vz
