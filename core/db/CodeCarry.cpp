/*
 * Carries a renamed master code through every table that names it, including the day-sum columns
 * that kept a copy when a day was summed. It also reworks the sums when a desk's department, a
 * dish's category or a category's big category changes. sumCopies maps an archived or master
 * column to its sum columns. CarryCode updates each given column, then that column's sum copies,
 * and reports the table whose update failed. The Follow functions rebuild affected days: desk
 * moves go through SumDaysAgain, while category moves delete and recompute SUMBAND from SUMFOOD.
 */
#include "CodeCarry.h"

#include "DaySumsAgain.h"
#include "Query.h"

namespace vz {

namespace {

// Where a summed day keeps a copy of a code: the archived (or master) column it was read from
// when the day was summed, and the sum columns holding it.
struct SumCopy {
    const char *table;
    const char *column;
    // Pairs of sum table and column holding a copy of table.column.
    QList<std::pair<const char *, const char *>> sums;
};

const QList<SumCopy> &sumCopies() {
    // Built once on the first call. SumCopiesOf matches against it without regard to case.
    static const QList<SumCopy> copies = {
        {"ALLRECEMONEY",
         "NMNO",
         {{"SUMBILL", "NMNO"}, {"SUMPAY", "NMNO"}, {"SUMBAND", "NMNO"}, {"SUMSETTLED", "NMNO"}, {"SUMFOOD", "NMNO"}}},
        {"ALLRECEMONEY", "BNNO", {{"SUMSETTLED", "BNNO"}}},
        {"ALLRECEMONEY", "CARDNO", {{"SUMSETTLED", "CARDNO"}}},
        {"ALLRECEMONEY", "VIPNO", {{"SUMSETTLED", "VIPNO"}}},
        {"ALLSKMXB", "PSNO", {{"SUMPAY", "PSNO"}}},
        {"ALLOPENDESK", "DESKNO", {{"SUMSETTLED", "DESKNO"}}},
        {"ALLOPENDESK", "CSNO", {{"SUMSETTLED", "CSNO"}}},
        {"ALLOPENDESK", "BNNO", {{"SUMFOOD", "BNNO"}}},
        {"ALLOPENDESK", "ORDERNO", {{"SUMSETTLED", "ORDERNO"}}},
        {"ALLOPENDESK", "ZYBH", {{"SUMSETTLED", "ZYBH"}}},
        {"ALLOPENDESK", "REWARD", {{"SUMSETTLED", "REWARD"}}},
        {"ALLOPENDESK", "Rebate", {{"SUMSETTLED", "REBATERATE"}}},
        {"CONSUME", "FOODNO", {{"SUMFOOD", "FOODNO"}, {"SUMSTAFF", "FOODNO"}}},
        {"CONSUME", "ZYNO", {{"SUMSTAFF", "ZYNO"}}},
        // The department of a summed bill is its desk's: renaming the department renames it there.
        {"DESK",
         "DEPARTNO",
         {{"SUMBILL", "DEPARTNO"},
          {"SUMPAY", "DEPARTNO"},
          {"SUMBAND", "DEPARTNO"},
          {"SUMSETTLED", "DEPARTNO"},
          {"SUMFOOD", "DEPARTNO"}}},
        {"SPECSORT", "BSNO", {{"SUMBAND", "BSNO"}}},
    };
    return copies;
}

void carryOne(Connection &c, const CodeUse &use, const QString &oldNo, const QString &newNo) {
    // Table and column names are written into the SQL text, while both codes are bound. A code
    // that matches no rows updates nothing and does not fail.
    Query(c, QStringLiteral("UPDATE %1 SET %2 = :NEW WHERE %2 = :OLD").arg(use.table, use.column))
        .bind(QStringLiteral(":NEW"), newNo)
        .bind(QStringLiteral(":OLD"), oldNo)
        .exec();
}

// The big-category sums of the days whose dish sums hold a dish of `dishes` (a SELECT of FOODNO
// with :NO), from those dish sums and today's menu: the lines of a day's bills are in both.
void bandsAgain(Connection &c, const QString &dishes, const QString &no) {
    // The days whose daily (MONTHLY = 0) dish sums hold any of the dishes. The dishes text goes
    // inside IN and must use :NO, which both statements bind.
    const QString days = QStringLiteral("SELECT BusiDate FROM SUMFOOD WHERE MONTHLY = 0 AND FOODNO IN (%1)").arg(dishes);
    // The delete must come before the insert, or the affected days would get their big-category
    // rows twice.
    Query(c, QStringLiteral("DELETE FROM SUMBAND WHERE BusiDate IN (%1)").arg(days))
        .bind(QStringLiteral(":NO"), no)
        .exec();
    // Regrouped by day, shift, department and big category from today's menu. The LEFT JOINs put a
    // dish that is off the menu or without a category under an empty BSNO.
    Query(c, QStringLiteral("INSERT INTO SUMBAND (BusiDate, NMNO, DEPARTNO, BSNO, AMOUNT, COST) "
                            "SELECT F.BusiDate, COALESCE(F.NMNO, ''), COALESCE(F.DEPARTNO, ''), "
                            "COALESCE(G.BSNO, ''), SUM(F.CHARGED), SUM(F.COST) FROM SUMFOOD F "
                            "LEFT JOIN CONTENTS C ON C.FOODNO = F.FOODNO LEFT JOIN SPECSORT G ON G.SSNO = C.SSNO "
                            "WHERE F.MONTHLY = 0 AND F.BusiDate IN (%1) "
                            "GROUP BY F.BusiDate, COALESCE(F.NMNO, ''), COALESCE(F.DEPARTNO, ''), "
                            "COALESCE(G.BSNO, '')")
                 .arg(days))
        .bind(QStringLiteral(":NO"), no)
        .exec();
}

} // namespace

// Returns an empty list when the column has no copies in the sums.
QList<CodeUse> SumCopiesOf(const CodeUse &use) {
    QList<CodeUse> out;
    for (const SumCopy &copy : sumCopies())
        if (use.table.compare(QLatin1String(copy.table), Qt::CaseInsensitive) == 0 &&
            use.column.compare(QLatin1String(copy.column), Qt::CaseInsensitive) == 0)
            for (const auto &[table, column] : copy.sums)
                out.append({QString::fromLatin1(table), QString::fromLatin1(column)});
    return out;
}

void CarryCode(Connection &c, const QList<CodeUse> &uses, const QString &oldNo, const QString &newNo,
               QString *failedTable)
{
    if (oldNo == newNo)
        return;
    for (const CodeUse &use : uses) {
        // at follows the update in progress, so a failure in a sum table reports that table and
        // not the source. The error is always rethrown.
        const CodeUse *at = &use;
        try {
            carryOne(c, use, oldNo, newNo);
            for (const CodeUse &sum : SumCopiesOf(use)) {
                at = &sum;
                carryOne(c, sum, oldNo, newNo);
            }
        } catch (const DbError &) {
            if (failedTable)
                *failedTable = at->table;
            throw;
        }
    }
}

void FollowDeskDepartment(Connection &c, const QString &deskNo) {
    QList<QDate> days;
    // Finds the days where the desk's summed bills name a department other than the desk's current
    // one. A deleted desk has a NULL department, which compares as empty. The days come in date
    // order.
    Query q(c, QStringLiteral("SELECT DISTINCT B.BusiDate FROM SUMSETTLED B LEFT JOIN DESK D ON D.DESKNO = B.DESKNO "
                              "WHERE B.DESKNO = :NO AND COALESCE(B.DEPARTNO, '') <> COALESCE(D.DEPARTNO, '') "
                              "ORDER BY B.BusiDate"));
    q.bind(QStringLiteral(":NO"), deskNo).exec();
    while (q.next())
        days.append(q.date(QStringLiteral("BusiDate")));
    if (!days.isEmpty())
        SumDaysAgain(c, days);
}

void FollowDishCategory(Connection &c, const QString &foodNo) {
    // As dishes, ":NO" makes IN (:NO) select this single dish.
    bandsAgain(c, QStringLiteral(":NO"), foodNo);
}

void FollowCategoryBand(Connection &c, const QString &ssNo) {
    // Selects every dish in the category.
    bandsAgain(c, QStringLiteral("SELECT FOODNO FROM CONTENTS WHERE SSNO = :NO"), ssNo);
}

} // namespace vz
