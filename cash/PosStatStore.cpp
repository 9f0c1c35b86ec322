/*
 * Builds the cashier statistics grid: one row per DEPARTSORT department, filled by three grouped
 * queries, then a total row. Settled figures come from RECEMONEY receipts of the business date,
 * and pending figures come from open OPENDESK records. Each query result is matched to its
 * department row by DEPARTNO through an index map. A result whose department is not in DEPARTSORT
 * is dropped.
 */
#include "PosStatStore.h"

#include "BillKinds.h"
#include "PosTexts.h"
#include "Query.h"

#include <QHash>

namespace vz {

namespace {

// A receipt is counted under the department of its main record (the desk that took the combined
// bills); a receipt without one falls back to the lowest department among its records.
const char *const SettledSql =
    "SELECT X.DEPARTNO, COUNT(*) AS CNT, SUM(R.TRUEMONEY) AS TOTALMONEY FROM RECEMONEY R, "
    "(SELECT O.SKLSH, COALESCE(MIN(CASE WHEN O.isMainDesk = 1 THEN K.DEPARTNO END), MIN(K.DEPARTNO)) "
    "AS DEPARTNO FROM OPENDESK O, DESK K WHERE O.DESKNO = K.DESKNO AND O.BALAFLAG = :balaflag "
    "GROUP BY O.SKLSH) X "
    "WHERE X.SKLSH = R.SKLSH AND R.BusiDate = :BusiDate GROUP BY X.DEPARTNO";

// Counts open records (BALAFLAG false) per department of their desk; there is no date filter, so
// every open record counts, whatever its day.
const char *const PendingCountSql =
    "SELECT K.DEPARTNO, COUNT(*) AS CNT FROM OPENDESK O, DESK K "
    "WHERE O.BALAFLAG = :balaflag AND O.DESKNO = K.DESKNO GROUP BY K.DEPARTNO";

// Returned lines carry negative amounts and lower the figure; gifts are left out.
const char *const PendingMoneySql =
    "SELECT K.DEPARTNO, SUM(D.TOTALMONEY) AS TOTALMONEY FROM OPENDESK O, DAYCONSUME D, DESK K "
    "WHERE O.XFLSH = D.XFLSH AND O.BALAFLAG = :balaflag AND O.DESKNO = K.DESKNO "
    "AND D.TYPE IN (:Ordered, :ReturnedGift, :Returned) GROUP BY K.DEPARTNO";

} // namespace

QList<PosStatRow> PosStatistics(Connection &c, const QDate &busiDate) {
    QList<PosStatRow> rows;
    // Maps DEPARTNO to that department's index in rows, so the later query results land on the
    // right row.
    QHash<QString, qsizetype> at;
    {
        Query q(c, QStringLiteral("SELECT DEPARTNO, DSName FROM DEPARTSORT ORDER BY DEPARTNO"));
        q.exec();
        while (q.next()) {
            PosStatRow r;
            r.departNo = q.text(QStringLiteral("DEPARTNO"));
            r.name = q.text(QStringLiteral("DSName"));
            at.insert(r.departNo, rows.size());
            rows.append(r);
        }
    }
    // Runs one grouped query and hands each matched result to take. Only the settled query has
    // :BusiDate, so the date is bound only when balaflag is true. The line kind parameters are
    // bound only for PendingMoneySql, which is recognised by comparing pointers.
    auto each = [&](const char *sql, bool balaflag, const std::function<void(PosStatRow &, Query &)> &take) {
        Query q(c, QString::fromUtf8(sql));
        q.bind(QStringLiteral(":balaflag"), balaflag);
        if (balaflag)
            q.bind(QStringLiteral(":BusiDate"), busiDate);
        if (sql == PendingMoneySql)
            q.bind(QStringLiteral(":Ordered"), linekind::Ordered)
                .bind(QStringLiteral(":ReturnedGift"), linekind::ReturnedGift)
                .bind(QStringLiteral(":Returned"), linekind::Returned);
        q.exec();
        while (q.next()) {
            const auto it = at.constFind(q.text(QStringLiteral("DEPARTNO")));
            if (it != at.constEnd())
                take(rows[*it], q);
        }
    };
    each(SettledSql, true, [](PosStatRow &r, Query &q) {
        r.settledCount = q.integer(QStringLiteral("CNT"));
        r.settledMoney = q.money(QStringLiteral("TOTALMONEY"));
    });
    each(PendingCountSql, false,
         [](PosStatRow &r, Query &q) { r.pendingCount = q.integer(QStringLiteral("CNT")); });
    each(PendingMoneySql, false,
         [](PosStatRow &r, Query &q) { r.pendingMoney = q.money(QStringLiteral("TOTALMONEY")); });

    // Summed from the department rows alone, so dropped results are left out of the total as well;
    // departNo stays empty.
    PosStatRow total;
    total.name = tr8(postexts::TotalRow);
    for (const PosStatRow &r : rows) {
        total.settledCount += r.settledCount;
        total.settledMoney += r.settledMoney;
        total.pendingCount += r.pendingCount;
        total.pendingMoney += r.pendingMoney;
    }
    rows.append(total);
    return rows;
}

QString WholeAmount(Money m) {
    // Rounds to whole units, then prints with no decimals.
    return m.rounded().toString(0);
}

} // namespace vz
