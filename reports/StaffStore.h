#pragma once

#include "Connection.h"
#include "Money.h"
#include "NamedAmount.h"
#include "StepResult.h"
#include "StaffTexts.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <span>

namespace vz {

using ColumnTexts = std::span<const texts::staff::ColumnText>;

// Rows read for a screen and its report: the values of the columns of a column table (money and
// quantities as Money, whole numbers as integers, times as QDateTime), then the extra columns a
// step needs (a person key, a group), in a stated order.
struct ResultRows {
    QStringList names;
    QList<QVariantList> rows;

    int column(const QString &name) const { return int(names.indexOf(name)); }
    QVariant value(int row, const QString &name) const;
    // The rows whose column holds exactly key (compared as values, never as a filter text); every
    // row for an empty key.
    ResultRows only(const QString &name, const QString &key) const;
    // Sum of a money or quantity column.
    Money sum(const QString &name) const;
};

// The text of a value as a grid or a report shows it.
QString CellText(texts::staff::Col kind, const QVariant &value);
// A receipt's payment text with every amount in one money form: "现金:300;" reads "现金:300.00;".
QString PaymentText(const QString &remark);

// The plain average of the rows' margins, over the rows that have one (a free bill has none):
// 50% and 10% make 30% whatever the amounts. None without such a row.
std::optional<Money> AverageRate(const ResultRows &rows);

// The pages of the operator and the staff analyses, in page order.
enum class StaffPage {
    OperDishes,
    OperBills,
    OperReservations,
    StaffDishes,
    StaffDishTotals,
    StaffBills,
    StaffBillTotals
};

struct StaffPageInfo {
    const char *title;        // page caption
    const char *personColumn; // the column the person choice keeps
    const char *report;       // its printed report
    const char *reportTitle;
    const char *personLabel;
    ColumnTexts columns;
};
StaffPageInfo InfoOf(StaffPage page);

// A page's rows of a range of business days for one person (empty: everybody).
ResultRows ReadStaffPage(Connection &c, StaffPage page, const QDate &from, const QDate &to,
                         const QString &person = {});

// The staff ranking of the chart: performance (or commission, for the dish pages) per person,
// largest first.
QList<NamedAmount> StaffRanking(StaffPage page, const ResultRows &rows);

// The bill query's choices; a department or a shift counts when its box is ticked and one is
// chosen. A ticked department box without a choice filters nothing at all.
struct BillFilter {
    QDate from, to;
    QString departNo, shiftNo;
    static BillFilter of(const QDate &from, const QDate &to, bool departTicked, const QString &departNo,
                         bool shiftTicked, const QString &shiftNo);
};

ResultRows ReadBills(Connection &c, const BillFilter &f);

// The lists with a row per bill (the bill query, the desk analysis, the bills of the staff and
// operator pages) read this many bills at most: beyond it a list takes seconds and no one reads
// it; the totals of a long range come from the analyses.
inline constexpr qint64 MostListedBills = 120000;
// The settled bills of [from, to] as the lists count them: from the day sums where summed, from
// the bills elsewhere, in one statement.
qint64 SettledBillCount(Connection &c, const QDate &from, const QDate &to);
// Refused, saying how many bills there are, when the range holds more than `most`.
StepResult BillListFits(Connection &c, const QDate &from, const QDate &to, qint64 most = MostListedBills);
// Bills paid with a member card, or signed to a credit account; every such bill without a key.
ResultRows ReadMemberBills(Connection &c, const QDate &from, const QDate &to, const QString &cardNo);
ResultRows ReadCreditBills(Connection &c, const QDate &from, const QDate &to, const QString &vipNo);
// The lines of settled bills, of one bill when given, with the staff name in ZYNAME.
ResultRows ReadBillLines(Connection &c, const QDate &from, const QDate &to, const QString &xflsh);

// One bill's detail, archived or not: the vwAccountList columns by name, plus PAYKINDS (the
// payment kinds paid, space separated), and its payments.
struct BillDetail {
    bool found = false;
    QVariantMap values;
    QList<NamedAmount> payments;
};
BillDetail ReadBillDetail(Connection &c, const QString &xflsh);

} // namespace vz
