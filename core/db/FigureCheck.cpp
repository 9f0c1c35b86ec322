/*
 * Checks kept sums against recounts of the rows they stand for. checks() and handoverChecks() each
 * give pairs of statements over the days bound as :f and :t: a kept side and a counted side.
 * read() joins every side into one UNION ALL query behind the LS and BS prefix, tags each arm with
 * its check and side, and adds the returned rows by day and key. compare() sets the two sides of
 * each check side by side and writes each mismatch as a FigureDifference, rendered by shown().
 * CheckSums and CheckFigures only choose which list of checks runs.
 */
#include "FigureCheck.h"

#include "Money.h"
#include "Query.h"
#include "Texts.h"

#include <QMap>

namespace vz {

namespace {

// One column of a check: the name it is shown under, and whether shown() renders it as money
// through Money or as a plain number.
struct Value {
    const char *name;
    bool money;
};

// A kept figure and its recount: both statements give DAY, K and V0.. in the order of `values`,
// over the days bound as :f and :t.
struct Check {
    // The label that names the check in each reported difference.
    const char *what;
    QList<Value> values;
    QString kept;
    QString counted;
};

// Bills of summed days as every analysis counts them: archived receipts whose main record was
// cleared and archived, each once.
const QString SummedBills =
    QStringLiteral(" FROM ALLRECEMONEY R JOIN SUMDAY S ON S.BusiDate = R.BusiDate AND S.PENDING = 0"
                   " WHERE R.BusiDate >= :f AND R.BusiDate <= :t AND EXISTS (SELECT 1 FROM ALLOPENDESK M"
                   " WHERE M.SKLSH = R.SKLSH AND M.isMainDesk = 1 AND M.BALAFLAG = 1)");
// The lines of those bills' cleared records.
const QString SummedLines =
    QStringLiteral(" FROM ALLRECEMONEY R JOIN SUMDAY S ON S.BusiDate = R.BusiDate AND S.PENDING = 0"
                   " JOIN ALLOPENDESK O ON O.SKLSH = R.SKLSH AND O.BALAFLAG = 1"
                   " JOIN CONSUME L ON L.XFLSH = O.XFLSH"
                   " WHERE R.BusiDate >= :f AND R.BusiDate <= :t AND EXISTS (SELECT 1 FROM ALLOPENDESK M"
                   " WHERE M.SKLSH = R.SKLSH AND M.isMainDesk = 1 AND M.BALAFLAG = 1)");
// The guests of a bill add up CLIENTCOUNT over every archived record sharing its SKLSH, not only
// the main one. A bill with no such record counts 0.
const QString Guests = QStringLiteral(
    "COALESCE((SELECT SUM(A.CLIENTCOUNT) FROM ALLOPENDESK A WHERE A.SKLSH = R.SKLSH), 0)");
// The date filter of the kept tables, bound to the same :f and :t as the recounts.
const QString DayRange = QStringLiteral(" WHERE BusiDate >= :f AND BusiDate <= :t");

// The recounts read the lines once, summed by day, dish and staff (LS), and the bills once (BS):
// the checks below sum those rows further.
QString recountsSql() {
    // Only the WITH prefix, ending in a space so that read() can append the arms right after it.
    // BS gives V0..V5 in the order of the bills values of checks(), so it can serve as the counted
    // side of both bill checks.
    return QStringLiteral("WITH LS AS (SELECT R.BusiDate AS DAY, L.FOODNO, L.ZYNO, SUM(L.ORDERCOUNT) AS CNT, "
                          "SUM(L.TOTALMONEY) AS AMOUNT, SUM(L.COST) AS COST, SUM(L.REWARDMONEY) AS TC") +
           SummedLines +
           QStringLiteral(" GROUP BY R.BusiDate, L.FOODNO, L.ZYNO), BS AS (SELECT R.BusiDate AS DAY, '' AS K, "
                          "COUNT(*) AS V0, SUM(") +
           Guests +
           QStringLiteral(") AS V1, SUM(R.TOTALMONEY) AS V2, SUM(R.TRUEMONEY) AS V3, SUM(R.SCOT) AS V4, "
                          "SUM(R.COST) AS V5") +
           SummedBills + QStringLiteral(" GROUP BY R.BusiDate) ");
}

QList<Check> checks() {
    // The order here must match V0..V5 of SUMBILL, SUMSETTLED and BS, since values are compared by
    // position.
    const QList<Value> bills{{"单数", false}, {"人数", false}, {"应收", true}, {"实收", true},
                             {"税", true},    {"成本", true}};
    const QString countedBills = QStringLiteral("SELECT DAY, K, V0, V1, V2, V3, V4, V5 FROM BS");
    // Each month row against the day rows of its month; each year row against the month rows of
    // its year (which are checked against their days).
    auto monthRows = [](const char *table, const char *key, const char *sums, int level = 1) {
        // Both lists are built the same way; only the join condition below tells the kept side
        // from the counted side.
        QStringList kept, counted;
        int i = 0;
        for (const QString &col : QString::fromLatin1(sums).split(QStringLiteral(", "))) {
            kept << QStringLiteral("SUM(X.%1) AS V%2").arg(col).arg(i);
            counted << QStringLiteral("SUM(X.%1) AS V%2").arg(col).arg(i);
            ++i;
        }
        // With the two-argument arg, %1 is the sum table and %2 is the period table. A month check
        // reads " FROM SUMMONTH M JOIN SUMFOOD X ON "; level 2 reads SUMYEAR instead.
        const QString from = QStringLiteral(" FROM %2 M JOIN %1 X ON ")
                                 .arg(QLatin1String(table), level == 2 ? QStringLiteral("SUMYEAR")
                                                                       : QStringLiteral("SUMMONTH"));
        // The filter is on M.FIRSTDAY, with one row per period and key, so DAY is always the first
        // day of the month or year.
        const QString range = QStringLiteral(" WHERE M.FIRSTDAY >= :f AND M.FIRSTDAY <= :t GROUP BY M.FIRSTDAY, X.%1")
                                  .arg(QLatin1String(key));
        // The kept side reads the rows at MONTHLY = level dated on FIRSTDAY. The counted side adds
        // the rows one level down inside FIRSTDAY..LASTDAY. For a March month row, the MONTHLY = 1
        // row of March 1 is set against the MONTHLY = 0 rows of March 1 to 31.
        return std::pair{
            QStringLiteral("SELECT M.FIRSTDAY AS DAY, COALESCE(X.%1, '') AS K, ").arg(QLatin1String(key)) +
                kept.join(QStringLiteral(", ")) + from +
                QStringLiteral("X.MONTHLY = %1 AND X.BusiDate = M.FIRSTDAY").arg(level) + range,
            QStringLiteral("SELECT M.FIRSTDAY AS DAY, COALESCE(X.%1, '') AS K, ").arg(QLatin1String(key)) +
                counted.join(QStringLiteral(", ")) + from +
                QStringLiteral("X.MONTHLY = %1 AND X.BusiDate >= M.FIRSTDAY AND X.BusiDate <= M.LASTDAY")
                    .arg(level - 1) +
                range};
    };
    // The columns are given as one ", "-separated string, split by monthRows into V0, V1, V2 in
    // this order.
    const auto [foodMonthKept, foodMonthCounted] = monthRows("SUMFOOD", "FOODNO", "CNT, CHARGED, COST");
    const auto [staffMonthKept, staffMonthCounted] = monthRows("SUMSTAFF", "ZYNO", "CNT, SELLMONEY, TC");
    const auto [foodYearKept, foodYearCounted] = monthRows("SUMFOOD", "FOODNO", "CNT, CHARGED, COST", 2);
    const auto [staffYearKept, staffYearCounted] = monthRows("SUMSTAFF", "ZYNO", "CNT, SELLMONEY, TC", 2);
    // The order of this list fixes each check's CHK tags in read(): check i owns CHK 2i and 2i+1.
    return {
        {"营业汇总", bills,
         QStringLiteral("SELECT BusiDate AS DAY, '' AS K, SUM(BILLS) AS V0, SUM(GUESTS) AS V1, SUM(TOTAL) AS V2, "
                        "SUM(RECEIVED) AS V3, SUM(SCOT) AS V4, SUM(COST) AS V5 FROM SUMBILL") +
             DayRange + QStringLiteral(" GROUP BY BusiDate"),
         countedBills},
        {"结帐单", bills,
         QStringLiteral("SELECT BusiDate AS DAY, '' AS K, COUNT(*) AS V0, SUM(CLIENTCOUNT) AS V1, "
                        "SUM(TOTALMONEY) AS V2, SUM(TRUEMONEY) AS V3, SUM(SCOT) AS V4, SUM(COST) AS V5 "
                        "FROM SUMSETTLED") +
             DayRange + QStringLiteral(" GROUP BY BusiDate"),
         countedBills},
        {texts::ColPayKind, {{"笔数", false}, {"金额", true}},
         QStringLiteral("SELECT BusiDate AS DAY, PSNO AS K, SUM(PAYS) AS V0, SUM(AMOUNT) AS V1 FROM SUMPAY") +
             DayRange + QStringLiteral(" GROUP BY BusiDate, PSNO"),
         QStringLiteral("SELECT R.BusiDate AS DAY, COALESCE(P.PSNO, '') AS K, COUNT(*) AS V0, "
                        "SUM(P.SKMONEY) AS V1 FROM ALLSKMXB P JOIN (SELECT R.SKLSH, R.BusiDate") +
             SummedBills +
             QStringLiteral(") R ON R.SKLSH = P.SKLSH WHERE P.SKMONEY <> 0 GROUP BY R.BusiDate, COALESCE(P.PSNO, '')")},
        {"消费大类", {{"金额", true}, {"成本", true}},
         QStringLiteral("SELECT BusiDate AS DAY, '' AS K, SUM(AMOUNT) AS V0, SUM(COST) AS V1 FROM SUMBAND") +
             DayRange + QStringLiteral(" GROUP BY BusiDate"),
         QStringLiteral("SELECT DAY, '' AS K, SUM(AMOUNT) AS V0, SUM(COST) AS V1 FROM LS GROUP BY DAY")},
        {"菜品", {{"数量", false}, {"金额", true}, {"成本", true}},
         QStringLiteral("SELECT BusiDate AS DAY, COALESCE(FOODNO, '') AS K, SUM(CNT) AS V0, SUM(CHARGED) AS V1, "
                        "SUM(COST) AS V2 FROM SUMFOOD") +
             DayRange + QStringLiteral(" AND MONTHLY = 0 GROUP BY BusiDate, COALESCE(FOODNO, '')"),
         QStringLiteral("SELECT DAY, COALESCE(FOODNO, '') AS K, SUM(CNT) AS V0, SUM(AMOUNT) AS V1, "
                        "SUM(COST) AS V2 FROM LS GROUP BY DAY, COALESCE(FOODNO, '')")},
        {"员工", {{"数量", false}, {"金额", true}, {"提成", true}},
         QStringLiteral("SELECT BusiDate AS DAY, COALESCE(ZYNO, '') AS K, SUM(CNT) AS V0, SUM(SELLMONEY) AS V1, "
                        "SUM(TC) AS V2 FROM SUMSTAFF") +
             DayRange + QStringLiteral(" AND MONTHLY = 0 GROUP BY BusiDate, COALESCE(ZYNO, '')"),
         QStringLiteral("SELECT DAY, ZYNO AS K, SUM(CNT) AS V0, SUM(AMOUNT) AS V1, SUM(TC) AS V2 FROM LS "
                        "WHERE ZYNO IS NOT NULL AND ZYNO <> '' GROUP BY DAY, ZYNO")},
        {"菜品月汇总", {{"数量", false}, {"金额", true}, {"成本", true}}, foodMonthKept, foodMonthCounted},
        {"员工月汇总", {{"数量", false}, {"金额", true}, {"提成", true}}, staffMonthKept, staffMonthCounted},
        {"菜品年汇总", {{"数量", false}, {"金额", true}, {"成本", true}}, foodYearKept, foodYearCounted},
        {"员工年汇总", {{"数量", false}, {"金额", true}, {"提成", true}}, staffYearKept, staffYearCounted},
        // Nothing of a summed day may be left to work on: a receipt there is in no sum.
        {"已汇总日期的未归档单据", {{"单数", false}, {"实收", true}},
         QStringLiteral("SELECT BusiDate AS DAY, '' AS K, 0 AS V0, 0 AS V1 FROM SUMDAY WHERE 1 = 0"),
         QStringLiteral("SELECT R.BusiDate AS DAY, '' AS K, COUNT(*) AS V0, SUM(R.TRUEMONEY) AS V1 "
                        "FROM RECEMONEY R JOIN SUMDAY S ON S.BusiDate = R.BusiDate AND S.PENDING = 0 "
                        "WHERE R.BusiDate >= :f AND R.BusiDate <= :t GROUP BY R.BusiDate")},
    };
}

// Handovers are no sums of the close's, but their figures are read the same way.
QList<Check> handoverChecks() {
    // The kept side takes each PAY row's own count and money. The counted side sums its PAYLIST
    // lines; the LEFT JOIN with COALESCE makes a handover without lines count as 0 and 0 instead
    // of vanishing.
    return {
        // A handover's total is the sum of its payment kinds.
        {"交班", {{"笔数", false}, {"收入", true}},
         QStringLiteral("SELECT BUSIDATE AS DAY, JKLSH AS K, RECCOUNT AS V0, RECMONEY AS V1 FROM PAY "
                        "WHERE BUSIDATE >= :f AND BUSIDATE <= :t"),
         QStringLiteral("SELECT P.BUSIDATE AS DAY, P.JKLSH AS K, COALESCE(SUM(L.RECCOUNT), 0) AS V0, "
                        "COALESCE(SUM(L.RECMONEY), 0) AS V1 FROM PAY P LEFT JOIN PAYLIST L ON L.JKLSH = P.JKLSH "
                        "WHERE P.BUSIDATE >= :f AND P.BUSIDATE <= :t GROUP BY P.BUSIDATE, P.JKLSH")},
    };
}

using Figures = QMap<std::pair<QDate, QString>, QList<qint64>>;

// Every kept figure and its recount of `checks` in one statement: each statement becomes an arm
// of a UNION ALL tagged with its check and side, its values padded to the widest check.
// figures[2 * check + side] are the rows of that statement, summed by day and key.
QList<Figures> read(Connection &c, const QList<Check> &checks, const QDate &from, const QDate &to) {
    // Every arm of a UNION ALL needs the same number of columns, so all arms are widened to the
    // check with the most values.
    qsizetype widest = 0;
    for (const Check &check : checks)
        widest = std::max(widest, check.values.size());
    QStringList arms;
    for (qsizetype i = 0; i < checks.size(); ++i) {
        QStringList values;
        for (qsizetype v = 0; v < widest; ++v)
            values << (v < checks[i].values.size() ? QStringLiteral("X.V%1").arg(v) : QStringLiteral("0"))
                          + QStringLiteral(" AS V%1").arg(v);
        int side = 0;
        // Side 0 is the kept statement and side 1 the counted one. For example, the counted arm of
        // the check at index 3 is tagged CHK 7.
        for (const QString &sql : {checks[i].kept, checks[i].counted})
            arms << QStringLiteral("SELECT %1 AS CHK, X.DAY, X.K, %2 FROM (%3) X")
                        .arg(2 * i + side++)
                        .arg(values.join(QStringLiteral(", ")), sql);
    }
    // One round trip for all checks. The named :f and :t are bound once, although the prefix and
    // every arm use them.
    Query q(c, recountsSql() + arms.join(QStringLiteral(" UNION ALL ")));
    q.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
    QList<Figures> out(2 * checks.size());
    while (q.next()) {
        // chk / 2 gives back the check and chk % 2 the side. Values start at column 3, after CHK,
        // DAY and K.
        const qsizetype chk = q.integer(QStringLiteral("CHK"));
        const qsizetype values = checks[chk / 2].values.size();
        QList<qint64> v;
        for (qsizetype i = 0; i < values; ++i)
            v << Money::fromSql(q.value(3 + int(i))).raw();
        // Rows that meet on the same day and trimmed key are added. For example, [2, 500] and [1,
        // 300] for (day, "A") become [3, 800]. This also merges keys that differ only in trailing
        // spaces.
        QList<qint64> &sum = out[chk][{q.date(QStringLiteral("DAY")), q.text(QStringLiteral("K")).trimmed()}];
        if (sum.isEmpty())
            sum = v;
        else
            for (qsizetype i = 0; i < values; ++i)
                sum[i] += v[i];
    }
    return out;
}

// Missing values show as 0, matching the zero-filled list that compare() uses for an absent side.
QString shown(const QList<Value> &names, const QList<qint64> &v) {
    QStringList out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qint64 x = i < v.size() ? v[i] : 0;
        out << QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i].name),
                                           names[i].money ? Money::fromRaw(x).toString() : QString::number(x));
    }
    return out.join(QLatin1Char(' '));
}

QList<FigureDifference> compare(Connection &c, const QList<Check> &checks, const QDate &from, const QDate &to) {
    QList<FigureDifference> out;
    const QList<Figures> figures = read(c, checks, from, to);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        const Check &check = checks[i];
        const int n = int(check.values.size());
        const Figures &kept = figures[2 * i];
        const Figures &counted = figures[2 * i + 1];
        // The keys of both sides are taken together. A key found on one side only is compared with
        // zeros, so it is reported unless all its values are zero.
        QList<std::pair<QDate, QString>> keys = kept.keys();
        for (const auto &k : counted.keys())
            if (!kept.contains(k))
                keys << k;
        // Differences come out sorted by date, then key, within each check; the checks keep their
        // list order.
        std::sort(keys.begin(), keys.end());
        const QList<qint64> none(n, 0);
        for (const auto &k : keys) {
            // The lists compare element by element, so any single value that differs reports the
            // whole row with both sides.
            const QList<qint64> a = kept.value(k, none), b = counted.value(k, none);
            if (a != b)
                out << FigureDifference{k.first, QString::fromUtf8(check.what), k.second, shown(check.values, a),
                                        shown(check.values, b)};
        }
    }
    return out;
}

} // namespace

// An ISO date, the check's label, then the key after a space only when there is one.
QString FigureDifference::text() const {
    return QStringLiteral("%1 %2%3: 汇总 %4，明细 %5")
        .arg(day.toString(Qt::ISODate), what, key.isEmpty() ? QString() : QLatin1Char(' ') + key, kept, counted);
}

// Only the sums of the day close, without the handover check.
QList<FigureDifference> CheckSums(Connection &c, const QDate &from, const QDate &to) {
    return compare(c, checks(), from, to);
}

QList<FigureDifference> CheckFigures(Connection &c, const QDate &from, const QDate &to) {
    // The sum differences come first, then the handover ones; this runs two separate queries.
    return CheckSums(c, from, to) + compare(c, handoverChecks(), from, to);
}

// An empty list gives the single line "0 differences"; otherwise a count line closes the report.
QString FigureCheckReport(const QList<FigureDifference> &differences) {
    if (differences.isEmpty())
        return QStringLiteral("0 differences");
    QStringList lines;
    for (const FigureDifference &d : differences)
        lines << d.text();
    lines << QStringLiteral("%1 differences").arg(differences.size());
    return lines.join(QLatin1Char('\n'));
}

} // namespace vz
