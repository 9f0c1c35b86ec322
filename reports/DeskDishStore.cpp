/*
 * Reads a venue's bill and dish analyses from its database and folds them into chart bars.
 * AnalyseDesks and AnalyseDishes split the date range with SumSegments into summed parts and live
 * parts. They build one united query with SegmentsSql, bind each part with BindSegments, and read
 * the rows. DeskEarnings, DeskUse and TopDishes sum rows into NamedAmount bars ordered by ranked.
 * The last helpers round Money's raw values half away from zero, for averages and percent texts.
 */
#include "DeskDishStore.h"

#include "DaySummary.h"
#include "Query.h"
#include "SalesStore.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

namespace vz {

namespace {

// Bars in descending amount, then by name, so equal figures always come out alike.
QList<NamedAmount> ranked(QList<NamedAmount> bars) {
    // A strict order on the raw values. Ties on both amount and name keep their incoming order,
    // since the sort is stable.
    std::stable_sort(bars.begin(), bars.end(), [](const NamedAmount &a, const NamedAmount &b) {
        if (a.amount.raw() != b.amount.raw())
            return a.amount.raw() > b.amount.raw();
        return a.name < b.name;
    });
    return bars;
}

// One bar per desk name, summing figure over that desk's bills. With DeskUse's figure, a desk with
// three bills shows 3.
QList<NamedAmount> perDesk(const QList<DeskBillRow> &bills, Money (*figure)(const DeskBillRow &)) {
    QList<NamedAmount> bars;
    QHash<QString, qsizetype> at;
    for (const DeskBillRow &b : bills) {
        auto it = at.constFind(b.deskName);
        if (it == at.constEnd()) {
            it = at.insert(b.deskName, bars.size());
            bars.append({b.deskName, Money()});
        }
        bars[*it].amount += figure(b);
    }
    return ranked(bars);
}

// Appended after the query's "where 1 = 1". Each fragment names the parameter dishParameter
// returns for the same kind, so the two switches must change together. Shift matches NMNO through
// :SHIFTNO.
QString dishFilterSql(DishFilterKind kind) {
    switch (kind) {
    case DishFilterKind::BigCategory:
        return QStringLiteral(" and BSNO = :BSNO ");
    case DishFilterKind::Department:
        return QStringLiteral(" and DepartNO = :DepartNO ");
    case DishFilterKind::Dispatch:
        return QStringLiteral(" and OUTNO = :OUTNO ");
    case DishFilterKind::Shift:
        return QStringLiteral(" and NMNO = :SHIFTNO ");
    case DishFilterKind::Dish:
        return QStringLiteral(" and FOODNO = :FOODNO ");
    case DishFilterKind::None:
        break;
    }
    return {};
}

QString dishParameter(DishFilterKind kind) {
    switch (kind) {
    case DishFilterKind::BigCategory:
        return QStringLiteral(":BSNO");
    case DishFilterKind::Department:
        return QStringLiteral(":DepartNO");
    case DishFilterKind::Dispatch:
        return QStringLiteral(":OUTNO");
    case DishFilterKind::Shift:
        return QStringLiteral(":SHIFTNO");
    case DishFilterKind::Dish:
        return QStringLiteral(":FOODNO");
    case DishFilterKind::None:
        break;
    }
    return {};
}

// Ascending order. TALMONEY is the outer select's alias for the summed TOTALMONEY. FOODNO and BNNO
// break ties.
QString dishOrderSql(DishSort sort) {
    switch (sort) {
    case DishSort::Count:
        return QStringLiteral(" Order by CNT, FOODNO, BNNO");
    case DishSort::Total:
        return QStringLiteral(" Order by TALMONEY, FOODNO, BNNO");
    case DishSort::Sales:
        return QStringLiteral(" Order by SellMoney, FOODNO, BNNO");
    case DishSort::FoodNo:
        break;
    }
    // FoodNo, and any value not listed above, orders by dish code alone.
    return QStringLiteral(" Order by FOODNO, BNNO");
}

} // namespace

QList<DeskBillRow> AnalyseDesks(Connection &c, const QDate &from, const QDate &to) {
    // Summed days from the kept bills, the others from the view. Sorted here: a sort of the
    // whole united result costs the database more than reading it.
    const QList<SumSegment> segments = SumSegments(c, from, to, false);
    // Each segment reads live bills from vwSellConsume and summed days from vwSumSellConsume, both
    // through SELECT *. Each segment's own conditions follow the WHERE.
    Query q(c, SegmentsSql(segments, [](SumSegment::Kind k) {
        return QStringLiteral("SELECT * FROM %1 WHERE")
            .arg(k == SumSegment::Live ? QStringLiteral("vwSellConsume") : QStringLiteral("vwSumSellConsume"));
    }));
    BindSegments(q, segments);
    q.exec();
    // Positions found once: a year is a hundred thousand rows.
    auto at = [&q](const char *name) { return q.column(QLatin1String(name)); };
    const int departNo = at("DEPARTNO"), departName = at("DSNAME"), settledOn = at("CZDATE"), xflsh = at("XFLSH"),
              sklsh = at("SKLSH"), deskName = at("DESKNAME"), guests = at("CLIENTCOUNT"), food = at("FOOD"),
              low = at("LOW"), room = at("ROOM"), service = at("SECIVE"), rebate = at("REBATE"), scot = at("SCOT"),
              total = at("TOTALMONEY"), received = at("TRUEMONEY"), payKinds = at("REMARK"), cost = at("COST"),
              day = at("BusiDate");
    std::vector<DeskBillRow> read;
    std::vector<QDate> days;
    while (q.next()) {
        DeskBillRow r;
        r.departNo = q.value(departNo).toString();
        r.departName = q.value(departName).toString();
        r.settledOn = q.value(settledOn).toString();
        r.xflsh = q.value(xflsh).toString();
        r.sklsh = q.value(sklsh).toString();
        r.deskName = q.value(deskName).toString();
        r.guests = q.value(guests).toLongLong();
        r.food = Money::fromSql(q.value(food));
        r.low = Money::fromSql(q.value(low));
        r.room = Money::fromSql(q.value(room));
        r.service = Money::fromSql(q.value(service));
        r.rebate = Money::fromSql(q.value(rebate));
        r.scot = Money::fromSql(q.value(scot));
        r.total = Money::fromSql(q.value(total));
        r.received = Money::fromSql(q.value(received));
        r.payKinds = q.value(payKinds).toString();
        r.cost = Money::fromSql(q.value(cost));
        r.rate = GrossMarginPercent(r.received, r.cost);
        read.push_back(std::move(r));
        // days runs parallel to read: days[i] is the business day of read[i], used only to build
        // the sort key.
        days.push_back(SqlDate(q.value(day)));
    }
    // Keys are sorted, not the rows: a row is too big to move about, and a key holds all it is
    // compared by (department and day as one number, the head of the receipt number), so a
    // comparison reads no row.
    QStringList departs;
    // Distinct department codes, sorted so a code's index is its rank in department order.
    for (const DeskBillRow &r : read)
        if (!departs.contains(r.departNo))
            departs << r.departNo;
    departs.sort();
    struct Key {
        qint64 group;
        std::array<char16_t, 16> head;
        size_t row;
    };
    std::vector<Key> order(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const qint64 rank = departs.indexOf(read[i].departNo);
        Key &k = order[i];
        // Department rank in the high 32 bits, Julian day in the low. For example, rank 2 on day J
        // gives 2·2³²+J, so comparing groups orders by department and then by day, since Julian
        // days of real dates stay far below 2³².
        k.group = (rank << 32) + days[i].toJulianDay();
        k.head.fill(0);
        const QString &s = read[i].sklsh;
        // Copies at most 16 UTF-16 units of the receipt number; the zero fill makes a shorter
        // number sort before a longer one with the same start. Numbers equal in their first 16
        // units fall through to the full QString compare.
        std::copy_n(s.utf16(), std::min<qsizetype>(s.size(), qsizetype(k.head.size())), k.head.begin());
        k.row = i;
    }
    std::sort(order.begin(), order.end(), [&read](const Key &a, const Key &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.head != b.head)
            return a.head < b.head;
        return QString::compare(read[a.row].sklsh, read[b.row].sklsh) < 0;
    });
    QList<DeskBillRow> rows;
    rows.reserve(qsizetype(read.size()));
    for (const Key &k : order)
        rows.append(std::move(read[k.row]));
    return rows;
}

QList<NamedAmount> DeskEarnings(const QList<DeskBillRow> &bills) {
    return perDesk(bills, [](const DeskBillRow &b) { return b.received; });
}

QList<NamedAmount> DeskUse(const QList<DeskBillRow> &bills) {
    // Each bill counts one unit, so the bar is the desk's number of bills.
    return perDesk(bills, [](const DeskBillRow &) { return Money::units(1); });
}

QList<DishRow> AnalyseDishes(Connection &c, const DishQuery &query) {
    // The big and small category go along with the dish so the report can group by them.
    // Summed months and days from the sums, the rest from the view, all with the view's columns.
    const QList<SumSegment> segments = SumSegments(c, query.from, query.to);
    // The same column list for the summed and live views, so the segments' selects line up in the
    // union.
    const QString columns = QStringLiteral(
        "SELECT BNNO, FOODNO, NAME, UNIT, BSNO, BSNAME, SSNO, SSNAME, CNT, ORDERCNT, PRESENTCNT, RETRUNCNT, "
        "RETRUNPRESENTCNT, PRESENTMONEY, TOTALMONEY, SellMoney, COST, DepartNO, NMNO, OUTNO");
    QString sql =
        QStringLiteral(
            " Select BNNO, FOODNO, NAME, UNIT, BSNO, BSNAME, SSNO, SSNAME, Sum(CNT) as CNT, "
            "Sum(ORDERCNT) as ORDERCNT, Sum(PRESENTCNT) as PRESENTCNT, Sum(RETRUNCNT) as RETRUNCNT, "
            "Sum(RETRUNPRESENTCNT) as RETRUNPRESENTCNT, Sum(PRESENTMONEY) as PRESENTMONEY, "
            "Sum(TOTALMONEY) as TALMONEY, Sum(SellMoney) as SellMoney, Sum(COST) as COST from (") +
        SegmentsSql(segments, columns, QStringLiteral("vwSumFood"), QStringLiteral("vwSellFood")) +
        QStringLiteral(") X where 1 = 1 ");
    // The filter applies only with both a kind and a non-empty value; otherwise neither the
    // fragment nor the binding is added.
    const bool filtered = query.kind != DishFilterKind::None && !query.value.isEmpty();
    if (filtered)
        sql += dishFilterSql(query.kind);
    // Dishes whose summed sales come to zero are dropped, even if counted or given.
    sql += QStringLiteral(" group by BNNO, FOODNO, NAME, UNIT, BSNO, BSNAME, SSNO, SSNAME "
                          " HAVING SUM(SellMoney) <> 0 ") +
           dishOrderSql(query.sort);
    Query q(c, sql);
    BindSegments(q, segments);
    if (filtered)
        q.bind(dishParameter(query.kind), query.value);
    q.exec();
    QList<DishRow> rows;
    while (q.next()) {
        DishRow r;
        r.bnNo = q.text(QStringLiteral("BNNO"));
        r.foodNo = q.text(QStringLiteral("FOODNO"));
        r.name = q.text(QStringLiteral("NAME"));
        r.unit = q.text(QStringLiteral("UNIT"));
        r.bsNo = q.text(QStringLiteral("BSNO"));
        r.bsName = q.text(QStringLiteral("BSNAME"));
        r.ssNo = q.text(QStringLiteral("SSNO"));
        r.ssName = q.text(QStringLiteral("SSNAME"));
        r.count = q.money(QStringLiteral("CNT"));
        r.orderCount = q.money(QStringLiteral("ORDERCNT"));
        r.presentCount = q.money(QStringLiteral("PRESENTCNT"));
        r.returnCount = q.money(QStringLiteral("RETRUNCNT"));
        r.returnPresentCount = q.money(QStringLiteral("RETRUNPRESENTCNT"));
        r.presentMoney = q.money(QStringLiteral("PRESENTMONEY"));
        r.total = q.money(QStringLiteral("TALMONEY"));
        r.sales = q.money(QStringLiteral("SellMoney"));
        r.cost = q.money(QStringLiteral("COST"));
        r.rate = GrossMarginPercent(r.sales, r.cost);
        rows.append(r);
    }
    return rows;
}

QList<NamedAmount> TopDishes(const QList<DishRow> &rows, int count) {
    QList<NamedAmount> bars;
    QHash<QString, qsizetype> at;
    for (const DishRow &r : rows) {
        // Keyed by dish code, so rows of one dish under different BNNO add into one bar. The bar
        // takes the first row's name, or the code when that name is empty.
        auto it = at.constFind(r.foodNo);
        if (it == at.constEnd()) {
            it = at.insert(r.foodNo, bars.size());
            bars.append({r.name.isEmpty() ? r.foodNo : r.name, Money()});
        }
        bars[*it].amount += r.sales;
    }
    bars = ranked(bars);
    // Keeps the count best bars; a count of 0 leaves none.
    if (bars.size() > count)
        bars.resize(count);
    return bars;
}

namespace {
// Integer division truncates toward zero, so a remainder of at least half the divisor moves the
// quotient one step away from zero. For example, 7/2 gives 4 and −7/2 gives −4. The half test
// assumes d is positive, as both callers here pass it.
std::int64_t divideRounded(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    const std::int64_t rem = n % d;
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= d)
        q += n < 0 ? -1 : 1;
    return q;
}
} // namespace

std::optional<Money> AverageMargin(Money sumOfMargins, qint64 rows) {
    if (rows <= 0)
        return std::nullopt;
    // The mean of the raw values; no rows gives none rather than a division by zero.
    return Money::fromRaw(divideRounded(sumOfMargins.raw(), rows));
}

Money CentsRounded(Money m) {
    // Drops the last two digits of the raw value, rounding half away from zero: raw 12345 becomes
    // 12300, and 12350 becomes 12400.
    return Money::fromRaw(divideRounded(m.raw(), 100) * 100);
}

QString PercentText(const std::optional<Money> &percent) {
    // None gives an empty text.
    return percent ? CentsRounded(*percent).toString(2) + QLatin1Char('%') : QString();
}

} // namespace vz
