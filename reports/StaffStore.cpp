/*
 * Reads the staff and operator analysis pages, the bill, member and credit lists, bill lines and
 * one bill's detail into ResultRows, and filters, sums, ranks and formats those rows. Each reader
 * builds one SQL statement, binds its dates, segments and keys, executes it and passes the Query
 * to readRows, which turns each cell into the type its column kind gives. The dish pages and the
 * bill counts split the range with SumSegments. The statement text and BindSegments must then use
 * the same segment list. Margins are filled in after reading, and a person choice is applied to
 * the rows in memory afterwards, never in the SQL.
 */
#include "StaffStore.h"

#include "DaySummary.h"
#include "Query.h"
#include "SalesStore.h"

#include <QMap>
#include <algorithm>

namespace vz {

using texts::staff::Col;
using texts::staff::ColumnText;

namespace {

// Left open so callers can append more conditions. Every statement using it must bind :BegDate and
// :EndDate, normally with bindDates.
const QString DateLine = QStringLiteral(" where BusiDate >= :BegDate and BusiDate <= :EndDate");

// Reads every row of an executed statement into the columns of the tables (each name once) and
// the extra columns as text.
ResultRows readRows(Query &q, std::initializer_list<ColumnTexts> tables, const QStringList &extras = {}) {
    // Tables are merged by name and the first table's entry wins. For example, in personBills
    // PersonBillColumns comes first, so its REMARK stays Text, and BillReportColumns only adds
    // FOOD, LOW, ROOM and the other columns it does not share.
    QList<ColumnText> cols;
    for (ColumnTexts t : tables)
        for (const ColumnText &c : t)
            if (std::none_of(cols.begin(), cols.end(),
                             [&](const ColumnText &k) { return qstrcmp(k.name, c.name) == 0; }))
                cols.append(c);
    ResultRows r;
    for (const ColumnText &c : cols)
        r.names << QLatin1String(c.name);
    // Extras follow every table column, so names, the entries of `at` and the cells of each row
    // line up index for index.
    r.names << extras;
    // Positions found once: a year's list reads millions of values.
    std::vector<std::pair<Col, int>> at;
    // RATE gets -1 because no statement selects it. Its cell is left empty here and filled by
    // fillRates.
    for (qsizetype i = 0; i < cols.size(); ++i)
        at.emplace_back(cols[i].kind, cols[i].kind == Col::Rate ? -1 : q.column(r.names[i]));
    for (const QString &e : extras)
        at.emplace_back(Col::Text, q.column(e));
    while (q.next()) {
        // Written in place: appending cell by cell cost more than reading the cells.
        QVariantList row(qsizetype(at.size()));
        QVariant *cell = row.data();
        for (const auto &[kind, i] : at) {
            switch (kind) {
            case Col::Amount:
            case Col::Count:
                *cell = QVariant::fromValue(Money::fromSql(q.value(i)));
                break;
            case Col::Number:
                *cell = q.value(i).toLongLong();
                break;
            case Col::Rate:
                break; // worked out from the exact sums after reading
            case Col::Day:
            case Col::Time: {
                const QVariant v = q.value(i);
                // A null date is not parsed and stays an empty cell instead of some default time.
                if (!v.isNull())
                    *cell = parseSqlDateTime(v);
                break;
            }
            case Col::Text:
            case Col::Payments:
                *cell = q.value(i).toString();
                break;
            }
            ++cell;
        }
        r.rows << std::move(row);
    }
    return r;
}

// The margin of each row, from its received (or sold) amount and its cost.
void fillRates(ResultRows &r, const QString &received) {
    // Requires RATE, COST and the received column among the names. That holds for DishColumns and
    // BalanceColumns, the only tables it is called with.
    const int rate = r.column(QStringLiteral("RATE"));
    const int got = r.column(received), cost = r.column(QStringLiteral("COST"));
    for (QVariantList &row : r.rows) {
        // When GrossMarginPercent gives no value the cell becomes a null QVariant. AverageRate
        // skips such cells and CellText prints them blank.
        const auto m = GrossMarginPercent(row.at(got).value<Money>(), row.at(cost).value<Money>());
        row[rate] = m ? QVariant::fromValue(*m) : QVariant();
    }
}

Query &bindDates(Query &q, const QDate &from, const QDate &to) {
    // Returns q so the caller can keep chaining binds.
    return q.bind(QStringLiteral(":BegDate"), from).bind(QStringLiteral(":EndDate"), to);
}

} // namespace

QVariant ResultRows::value(int row, const QString &name) const {
    const int c = column(name);
    // An unknown column or an out-of-range row gives an invalid QVariant rather than an index
    // failure.
    return c < 0 || row < 0 || row >= rows.size() ? QVariant() : rows.at(row).at(c);
}

// Compares each cell's text to key exactly. An unknown column keeps no rows but still copies every
// name, so later lookups on the result still work.
ResultRows ResultRows::only(const QString &name, const QString &key) const {
    if (key.isEmpty())
        return *this;
    ResultRows r;
    r.names = names;
    const int c = column(name);
    for (const QVariantList &row : rows)
        if (c >= 0 && row.at(c).toString() == key)
            r.rows << row;
    return r;
}

// Accepts Money cells and plain integer cells, which are taken as whole units through
// Money::units. Null cells and an unknown column add nothing, so an empty list sums to a default
// Money.
Money ResultRows::sum(const QString &name) const {
    Money total;
    const int c = column(name);
    for (const QVariantList &row : rows)
        if (c >= 0 && !row.at(c).isNull())
            total += row.at(c).metaType() == QMetaType::fromType<Money>()
                         ? row.at(c).value<Money>()
                         : Money::units(row.at(c).toLongLong());
    return total;
}

// Invalid and null values both print as empty text before any kind is checked.
QString CellText(Col kind, const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (kind) {
    case Col::Amount:
        return v.value<Money>().toString(2);
    case Col::Count:
        return v.value<Money>().toString();
    case Col::Number:
        return QString::number(v.toLongLong());
    case Col::Rate:
        // A margin is a Money value in percent, shown with two decimals and a trailing '%'.
        return v.value<Money>().toString(2) + QLatin1Char('%');
    case Col::Day:
        // Only the date part is kept, even when the cell holds a full QDateTime.
        return v.toDateTime().date().toString(Qt::ISODate);
    case Col::Time:
        return v.toDateTime().toString(QStringLiteral("hh:mm"));
    case Col::Payments:
        return PaymentText(v.toString());
    case Col::Text:
        break;
    }
    // Text, and any kind not returned above, shows the variant's own string.
    return v.toString();
}

QString PaymentText(const QString &remark) {
    // The checkout keeps each amount as the cashier typed it ("300", "300.5"), the demo and
    // older days as "300.00": every amount is shown as money, the rest as it is.
    QStringList parts = remark.split(QLatin1Char(';'));
    // Only the text after the last colon of each ';' part is reparsed. For "现金:300;" the parts are
    // "现金:300" and an empty one. The empty part has no colon and passes unchanged, so the result
    // is "现金:300.00;". A value that Money::parse rejects stays as typed.
    for (QString &part : parts) {
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (const auto amount = Money::parse(part.mid(colon + 1).trimmed()))
            part = part.left(colon + 1) + amount->toString(2);
    }
    return parts.join(QLatin1Char(';'));
}

// Works on Money raw values and sums them in qint64. It counts only the rows whose RATE is not
// null, so every margin weighs the same.
std::optional<Money> AverageRate(const ResultRows &r) {
    const int c = r.column(QStringLiteral("RATE"));
    qint64 sum = 0, n = 0;
    for (const QVariantList &row : r.rows)
        if (c >= 0 && !row.at(c).isNull()) {
            sum += row.at(c).value<Money>().raw();
            ++n;
        }
    if (n == 0)
        return std::nullopt;
    // Rounded half away from zero, in 1/10000 percent.
    qint64 q = sum / n;
    const qint64 rem = sum % n;
    // Integer division truncates, so the remainder decides the rounding. sum 5 with n 2 gives q 2,
    // rem 1, and 2 ≥ 2, so q becomes 3. sum −5 with n 2 gives q −2, rem −1, so q becomes −3.
    if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= n)
        q += sum < 0 ? -1 : 1;
    return Money::fromRaw(q);
}

// OperReservations shares the bill report and BalanceColumns with OperBills but keeps persons by
// ORDERNO. A value outside the enum returns an empty info.
StaffPageInfo InfoOf(StaffPage page) {
    namespace t = texts::staff;
    switch (page) {
    case StaffPage::OperDishes:
        return {"点菜分析", "BNNO", "frmRepOrderFood", "员工点菜分析", "点菜员工：", t::DishColumns};
    case StaffPage::OperBills:
        return {"结帐分析", "BNNO", "frmRepBalance", "员工结帐分析", "结帐员工：", t::BalanceColumns};
    case StaffPage::OperReservations:
        return {"预订分析", "ORDERNO", "frmRepBalance", "员工预订分析", "结帐员工：", t::BalanceColumns};
    case StaffPage::StaffDishes:
        return {"点单分析", "ZYNO", "frmRepOrder", "点单业绩分析", "提成员工：", t::StaffDishColumns};
    case StaffPage::StaffDishTotals:
        return {"点单统计",     "ZYNO",       "frmRepOrderStat",
                "点单业绩统计", "提成员工：", t::StaffDishTotalColumns};
    case StaffPage::StaffBills:
        return {"帐单分析", "ZYBH", "frmRepBill", "帐单业绩分析", "提成员工：", t::StaffBillColumns};
    case StaffPage::StaffBillTotals:
        return {"帐单统计", "ZYBH", "frmRepBillStat", "帐单业绩统计", "提成员工：", t::StaffBillTotalColumns};
    }
    return {};
}

// The person filter is applied in memory by only() on the page's personColumn after reading. An
// empty person keeps every row.
ResultRows ReadStaffPage(Connection &c, StaffPage page, const QDate &from, const QDate &to,
                         const QString &person) {
    QString sql;
    QStringList extras;
    const bool byOperator = !person.isEmpty();
    // The dish pages read summed months and days from the sums and the rest from their view.
    QList<SumSegment> segments;
    // Also fills `segments`, which later makes the code skip bindDates and rely on BindSegments.
    // The caller's text ends with "from (", and the lambda closes the segment text as derived
    // table X for the outer grouping.
    auto summedOr = [&](const QString &columns, const QString &sums, const QString &view) {
        segments = SumSegments(c, from, to);
        return SegmentsSql(segments, QStringLiteral("SELECT ") + columns, sums, view) + QStringLiteral(") X");
    };
    switch (page) {
    // TOTALMONEY is summed as TALMONEY because DishColumns names that column TALMONEY. With an
    // operator chosen, BNNO joins the grouping and the order, so each dish gets one row per
    // operator.
    case StaffPage::OperDishes:
        // A chosen operator splits each dish by operator before the choice keeps one.
        sql = QStringLiteral("Select %1FOODNO, NAME, UNIT, Sum(CNT) as CNT, Sum(ORDERCNT) as ORDERCNT, "
                             "Sum(PRESENTCNT) as PRESENTCNT, Sum(RETRUNCNT) as RETRUNCNT, "
                             "Sum(RETRUNPRESENTCNT) as RETRUNPRESENTCNT, Sum(PRESENTMONEY) as PRESENTMONEY, "
                             "Sum(TOTALMONEY) as TALMONEY, Sum(SellMoney) as SellMoney, Sum(COST) as COST "
                             "from (")
                  .arg(byOperator ? QStringLiteral("BNNO, ") : QString()) +
              summedOr(QStringLiteral("BNNO, FOODNO, NAME, UNIT, CNT, ORDERCNT, PRESENTCNT, RETRUNCNT, "
                                      "RETRUNPRESENTCNT, PRESENTMONEY, TOTALMONEY, SellMoney, COST"),
                       QStringLiteral("vwSumOperFood"), QStringLiteral("vwOperFood")) +
              QStringLiteral(" group by %1FOODNO, NAME, UNIT HAVING SUM(SellMoney) <> 0 order by FOODNO%2")
                  .arg(byOperator ? QStringLiteral("BNNO, ") : QString(),
                       byOperator ? QStringLiteral(", BNNO") : QString());
        // BNNO is not in DishColumns, so it is read as an extra for only() to match. Without a
        // choice there is neither a BNNO column nor a filter.
        if (byOperator)
            extras << QStringLiteral("BNNO");
        break;
    case StaffPage::OperBills:
    case StaffPage::OperReservations: {
        // Both pages share one statement. Only the person column and the view differ. No segments
        // are read here, so the dates are bound through DateLine.
        const QString who = page == StaffPage::OperBills ? QStringLiteral("BNNO") : QStringLiteral("ORDERNO");
        sql = QStringLiteral(
                  "Select %1, BusiDate, CZDATE, XFLSH, DESKNAME, CLIENTCOUNT, FOOD, LOW, ROOM, SECIVE, "
                  "REBATE, SCOT, TOTALMONEY, TRUEMONEY, Remark, COST from %2")
                  .arg(who, page == StaffPage::OperBills ? QStringLiteral("vwBalance")
                                                         : QStringLiteral("vwOrder")) +
              DateLine + QStringLiteral(" Order by XFLSH");
        // BalanceColumns has neither BNNO nor ORDERNO, so the person column comes in as an extra.
        extras << who;
        break;
    }
    // ZYNO is already in StaffDishColumns, so only() can filter on it without an extra. FoodNO is
    // spelled as the column table spells it.
    case StaffPage::StaffDishes:
        sql = QStringLiteral(
                  "Select ZYNO, ZYNAME, FoodNO, NAME, UNIT, Sum(CNT) as CNT, Sum(TOTALMONEY) as TOTALMONEY, "
                  "Sum(SellMoney) as SellMoney, Sum(TC) as TC FROM (") +
              summedOr(QStringLiteral("ZYNO, ZYNAME, FoodNO, NAME, UNIT, CNT, TOTALMONEY, SellMoney, TC"),
                       QStringLiteral("vwSumStaff"), QStringLiteral("vwOrderAnalyse")) +
              QStringLiteral(" group by ZYNO, ZYNAME, FoodNO, NAME, UNIT order by ZYNO, FoodNO");
        break;
    case StaffPage::StaffDishTotals:
        sql = QStringLiteral("Select ZYNO, ZYNAME, Sum(CNT) as CNT, Sum(TOTALMONEY) as TOTALMONEY, "
                             "Sum(SellMoney) as SellMoney, Sum(TC) as TC from (") +
              summedOr(QStringLiteral("ZYNO, ZYNAME, CNT, TOTALMONEY, SellMoney, TC"),
                       QStringLiteral("vwSumStaff"), QStringLiteral("vwOrderStat")) +
              QStringLiteral(" group by ZYNO, ZYNAME order by ZYNO");
        break;
    case StaffPage::StaffBills:
        // treMONEY is aliased to TREMONEY because ResultRows finds names case-sensitively, and
        // StaffBillColumns and StaffRanking use TREMONEY.
        sql = QStringLiteral(
                  "Select CZDATE, XFLSH, DESKNAME, CLIENTCOUNT, SCOT, TOTALMONEY, TRUEMONEY, REMARK, ZYBH, "
                  "REWARDMONEY, treMONEY as TREMONEY, ZYNAME, GNAME, RWNAME from vwBillAnalyse") +
              DateLine + QStringLiteral(" order by XFLSH");
        // ZYBH is the person column and is missing from StaffBillColumns, so it is read as an
        // extra.
        extras << QStringLiteral("ZYBH");
        break;
    case StaffPage::StaffBillTotals:
        // Ordered by staff group: the report starts a group where the name changes.
        sql = QStringLiteral("SELECT ZYBH, ZYNAME, GNAME, Sum(SCOT1) AS SCOT, Sum(TRUEMONEY1) AS TRUEMONEY, "
                             "Sum(REWARDMONEY1) AS REWARDMONEY, Sum(PREMONEY1) AS PREMONEY, "
                             "Sum(SPECMONEY1) AS SPECMONEY, Sum(MANAMONEY1) AS MANAMONEY, "
                             "Sum(TREMONEY1) AS TREMONEY, StandARD FROM vwBillStat") +
              DateLine +
              QStringLiteral(" GROUP BY ZYBH, ZYNAME, GNAME, StandARD ORDER BY COALESCE(GNAME, ''), ZYBH");
        // StaffBillTotalColumns also lacks ZYBH, so it is an extra here too.
        extras << QStringLiteral("ZYBH");
        break;
    }
    // Exactly one date binding applies. bindDates is used for the DateLine pages, and the segment
    // parameters are used for the pages built with summedOr.
    Query q(c, sql);
    if (segments.isEmpty())
        bindDates(q, from, to);
    BindSegments(q, segments);
    q.exec();
    ResultRows r = readRows(q, {InfoOf(page).columns}, extras);
    // Only these three pages have a RATE column. OperDishes takes its margin from SellMoney and
    // the bill pages from TRUEMONEY.
    if (page == StaffPage::OperDishes)
        fillRates(r, QStringLiteral("SellMoney"));
    else if (page == StaffPage::OperBills || page == StaffPage::OperReservations)
        fillRates(r, QStringLiteral("TRUEMONEY"));
    // Filtering comes after fillRates, so each kept row already has its margin.
    return r.only(QLatin1String(InfoOf(page).personColumn), person);
}

// Defaults to ZYNAME and TREMONEY, which the two bill pages keep. Each other page swaps in its own
// name or amount column.
QList<NamedAmount> StaffRanking(StaffPage page, const ResultRows &rows) {
    QString name = QStringLiteral("ZYNAME"), amount = QStringLiteral("TREMONEY");
    switch (page) {
    case StaffPage::OperDishes:
        name = QStringLiteral("NAME");
        amount = QStringLiteral("SellMoney");
        break;
    case StaffPage::OperBills:
        name = QStringLiteral("BNNO");
        amount = QStringLiteral("TRUEMONEY");
        break;
    case StaffPage::OperReservations:
        name = QStringLiteral("ORDERNO");
        amount = QStringLiteral("TRUEMONEY");
        break;
    case StaffPage::StaffDishes:
    case StaffPage::StaffDishTotals:
        amount = QStringLiteral("TC");
        break;
    case StaffPage::StaffBills:
    case StaffPage::StaffBillTotals:
        break;
    }
    // The QMap adds up each name's total while `order` keeps the order of first appearance. Rows A
    // 10, B 30, A 25 give A 35 and B 30, listed A then B. A missing name groups under the empty
    // string and a missing amount adds a default Money.
    QMap<QString, Money> by;
    QStringList order;
    for (int i = 0; i < rows.rows.size(); ++i) {
        const QString key = rows.value(i, name).toString();
        if (!by.contains(key))
            order << key;
        by[key] += rows.value(i, amount).value<Money>();
    }
    QList<NamedAmount> out;
    for (const QString &k : order)
        out.append({k, by.value(k)});
    // Largest first; equal amounts keep the statement's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const NamedAmount &a, const NamedAmount &b) { return b.amount < a.amount; });
    return out;
}

// A ticked department box with no department returns at once, so the shift choice is dropped as
// well.
BillFilter BillFilter::of(const QDate &from, const QDate &to, bool departTicked, const QString &departNo,
                          bool shiftTicked, const QString &shiftNo) {
    BillFilter f{from, to, {}, {}};
    if (departTicked) {
        if (departNo.isEmpty())
            return f;
        f.departNo = departNo;
    }
    if (shiftTicked)
        f.shiftNo = shiftNo;
    return f;
}

ResultRows ReadBills(Connection &c, const BillFilter &f) {
    namespace t = texts::staff;
    // The text is left ending in "where" or "and" and is passed to SegmentsSql, which completes
    // the condition for each segment.
    QString where = QStringLiteral(" where");
    if (!f.departNo.isEmpty())
        where += QStringLiteral(" DEPARTNO = :DEPARTNO and");
    if (!f.shiftNo.isEmpty())
        where += QStringLiteral(" NMNO = :NMNO and");
    // A summed day's bills are read from their kept rows, the others from the records.
    const QList<SumSegment> segments = SumSegments(c, f.from, f.to, false);
    const QString sql =
        SegmentsSql(segments, [&](SumSegment::Kind kind) {
            return QStringLiteral("Select CZDATE, XFLSH, DOCNO, DESKNAME, DSNAME, CLIENTNAME, CLIENTCOUNT, "
                                  "OpenTime AS OPENTIME, FOOD, LOW, ROOM, SECIVE, REBATE, SCOT, TOTALMONEY, "
                                  "BalaTime AS BALATIME, TRUEMONEY, Remark AS REMARK, CARDNO, VIPNO, BNNAME, "
                                  "DEPARTNO, NMNO from ") +
                   (kind == SumSegment::Live ? QStringLiteral("vwBill") : QStringLiteral("vwSumBill")) + where;
        }) +
        QStringLiteral(" order by XFLSH");
    Query q(c, sql);
    BindSegments(q, segments);
    if (!f.departNo.isEmpty())
        q.bind(QStringLiteral(":DEPARTNO"), f.departNo);
    if (!f.shiftNo.isEmpty())
        q.bind(QStringLiteral(":NMNO"), f.shiftNo);
    q.exec();
    // BillColumns comes first, so its definitions win for the names the two tables share.
    return readRows(q, {t::BillColumns, t::BillReportColumns});
}

qint64 SettledBillCount(Connection &c, const QDate &from, const QDate &to) {
    const QList<SumSegment> segments = SumSegments(c, from, to, false);
    // Live segments count the vwBill rows and summed segments add SUMBILL's BILLS. The outer SUM
    // then adds the per-segment counts into one N.
    Query q(c, QStringLiteral("SELECT SUM(N) AS N FROM (") + SegmentsSql(segments, [](SumSegment::Kind kind) {
                   return kind == SumSegment::Live ? QStringLiteral("SELECT COUNT(*) AS N FROM vwBill WHERE")
                                                   : QStringLiteral("SELECT SUM(BILLS) AS N FROM SUMBILL WHERE");
               }) + QStringLiteral(") X"));
    BindSegments(q, segments);
    q.exec();
    // Returns 0 when the statement yields no row.
    return q.next() ? q.integer(QStringLiteral("N")) : 0;
}

// With the default limit, 120000 bills pass and 120001 are refused. The message carries both the
// bill count and the limit.
StepResult BillListFits(Connection &c, const QDate &from, const QDate &to, qint64 most) {
    const qint64 bills = SettledBillCount(c, from, to);
    if (bills <= most)
        return StepResult::done();
    return StepResult::refused(QString::fromUtf8(texts::staff::TooManyBills).arg(bills).arg(most));
}

namespace {

// An empty key lists every bill whose key column is not empty, meaning all member or credit bills.
// Otherwise only the :KEY bills are listed. The key column is read as an extra because
// PersonBillColumns lacks CARDNO and VIPNO.
ResultRows personBills(Connection &c, const QString &view, const QString &keyColumn, const QDate &from,
                       const QDate &to, const QString &key) {
    namespace t = texts::staff;
    QString sql =
        QStringLiteral("Select CZDATE, XFLSH, DOCNO, DESKNAME, DSNAME, CLIENTNAME, CLIENTCOUNT, OPENTIME, "
                       "BALATIME, FOOD, LOW, ROOM, SECIVE, REBATE, SCOT, TOTALMONEY, TRUEMONEY, BNNAME, "
                       "REMARK, %1 FROM %2")
            .arg(keyColumn, view) +
        DateLine +
        (key.isEmpty() ? QStringLiteral(" and %1 <> ''").arg(keyColumn)
                       : QStringLiteral(" and %1 = :KEY").arg(keyColumn)) +
        QStringLiteral(" order by XFLSH");
    Query q(c, sql);
    bindDates(q, from, to);
    if (!key.isEmpty())
        q.bind(QStringLiteral(":KEY"), key);
    q.exec();
    return readRows(q, {t::PersonBillColumns, t::BillReportColumns}, {keyColumn});
}

} // namespace

ResultRows ReadMemberBills(Connection &c, const QDate &from, const QDate &to, const QString &cardNo) {
    return personBills(c, QStringLiteral("vwHY"), QStringLiteral("CARDNO"), from, to, cardNo);
}

ResultRows ReadCreditBills(Connection &c, const QDate &from, const QDate &to, const QString &vipNo) {
    return personBills(c, QStringLiteral("vwVIP"), QStringLiteral("VIPNO"), from, to, vipNo);
}

// The LEFT JOIN keeps lines whose ZYNO has no GZRYB row, and their ZYNAME is null. XFLSH is an
// extra because LineColumns does not list it. Rows are ordered by bill, then by line ID.
ResultRows ReadBillLines(Connection &c, const QDate &from, const QDate &to, const QString &xflsh) {
    QString sql =
        QStringLiteral("Select L.CZDATE, L.XFLSH, L.ID, L.CONSUMETIME, L.DESKNAME, L.FOODNO, L.NAME, "
                       "L.UNIT, L.PRICE, L.ORDERCOUNT, L.TYPE, L.TOTALMONEY, L.BNNAME, L.REMARK, L.ZYNO, "
                       "G.NAME AS ZYNAME, L.TC, L.SSNAME, L.BSNAME From vwOrderDetail L "
                       "LEFT JOIN GZRYB G ON G.ZYNO = L.ZYNO"
                       " where L.BusiDate >= :BegDate and L.BusiDate <= :EndDate");
    if (!xflsh.isEmpty())
        sql += QStringLiteral(" and L.XFLSH = :XFLSH");
    Query q(c, sql + QStringLiteral(" order by L.XFLSH, L.ID"));
    bindDates(q, from, to);
    if (!xflsh.isEmpty())
        q.bind(QStringLiteral(":XFLSH"), xflsh);
    q.exec();
    return readRows(q, {texts::staff::LineColumns}, {QStringLiteral("XFLSH")});
}

// An empty number, or no row found, returns found = false with no values. Each DetailFields column
// is read by name except PAYKINDS, which is built from the payment lines. SKLSH is read among the
// extras and then keys the payment query.
BillDetail ReadBillDetail(Connection &c, const QString &xflsh) {
    BillDetail d;
    if (xflsh.isEmpty())
        return d;
    Query q(c, QStringLiteral("Select * From vwAccountList where XFLSH = :XFLSH"));
    q.bind(QStringLiteral(":XFLSH"), xflsh).exec();
    if (!q.next())
        return d;
    d.found = true;
    for (const auto &field : texts::staff::DetailFields) {
        const QString name = QLatin1String(field[1]);
        if (name != QLatin1String("PAYKINDS"))
            d.values.insert(name, q.value(name));
    }
    for (const char *extra : {"RBNAME", "SKLSH", "BusiDate"})
        d.values.insert(QLatin1String(extra), q.value(QLatin1String(extra)));
    Query p(c, QStringLiteral(
                   "Select S.PSNO, P.PSNAME, S.SKMONEY from vwPayLine S JOIN PAYSORT P ON P.PSNO = S.PSNO "
                   "where S.SKLSH = :SKLSH order by S.PSNO"));
    p.bind(QStringLiteral(":SKLSH"), d.values.value(QStringLiteral("SKLSH")).toString()).exec();
    QStringList kinds;
    while (p.next()) {
        d.payments.append({p.text(QStringLiteral("PSNAME")), p.money(QStringLiteral("SKMONEY"))});
        // Every payment line goes into payments, but only non-zero ones name a kind in PAYKINDS.
        // Cash 100 plus card 0 lists only cash.
        if (d.payments.last().amount.raw() != 0)
            kinds << d.payments.last().name;
    }
    d.values.insert(QStringLiteral("PAYKINDS"), kinds.join(QLatin1Char(' ')));
    return d;
}

} // namespace vz
