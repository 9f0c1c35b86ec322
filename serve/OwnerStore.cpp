/*
 * Reads the figures of the owner's page through the existing analysis and store classes, and
 * decides owner logins. ReadOwnerDay gathers sales totals, hourly takings, top dishes, open desks
 * and three comparison periods inside one read snapshot. ReadOwnerCandidate and JudgeOwnerLogin
 * split a login into a database read before the password is hashed and a decision after it.
 */
#include "OwnerStore.h"

#include "DeskDishStore.h"
#include "DeskMapStore.h"
#include "Operators.h"
#include "Query.h"
#include "ReadSnapshot.h"
#include "StaffStore.h"
#include "SysVariables.h"

namespace vz {

QDate CurrentBusinessDay(Connection &c) {
    // Qt::ISODate expects yyyy-MM-dd after trimming; anything else yields an invalid date.
    return QDate::fromString(GetSysVariable(c, QStringLiteral("BusiDate")).trimmed(), Qt::ISODate);
}

OwnerPeriod ReadOwnerPeriod(Connection &c, const QDate &from, const QDate &to) {
    const SalesTotals t = AnalyseSales(c, AnalysisFilter{from, to, {}, {}}).totals;
    return OwnerPeriod{from, to, t.received, t.bills, t.guests};
}

OwnerDay ReadOwnerDay(Connection &c, const QDate &day) {
    // One state for every figure: a checkout in between would make the page disagree with itself.
    const ReadSnapshot snapshot(c);
    OwnerDay d;
    d.day = day;
    d.unit = GetSysVariable(c, QStringLiteral("Unit"));
    d.sales = AnalyseSales(c, AnalysisFilter{day, day, {}, {}});

    const ResultRows bills = ReadBills(c, BillFilter{day, day, {}, {}});
    for (int i = 0; i < bills.rows.size(); ++i) {
        const QDateTime at = bills.value(i, QStringLiteral("BALATIME")).toDateTime();
        // A bill without a valid settlement time falls in no hour.
        if (at.isValid())
            d.byHour[at.time().hour()] += bills.value(i, QStringLiteral("TRUEMONEY")).value<Money>();
    }

    d.topDishes = TopDishes(AnalyseDishes(c, DishQuery{day, day, DishFilterKind::None, {}, DishSort::FoodNo}),
                            OwnerTopDishes);

    DeskMapStore desks(c);
    for (const DepartItem &depart : desks.Departments()) {
        for (const TDeskStatus &t : desks.Build(depart.departNo).desks) {
            // A desk with no open time is not open and adds nothing to the open amount.
            if (t.OpenTime.isEmpty())
                continue;
            // An amount that does not parse counts as zero.
            const Money amount = Money::parse(t.Amount).value_or(Money());
            d.openDesks.append({t.DeskNo, t.DeskName, t.OpenTime, t.ClientCount, amount});
            d.openAmount += amount;
        }
    }

    // lastWeek is the single day seven days back, not a week's range. month runs from the first of
    // the day's month through the day: for the 15th, the 1st to the 15th.
    d.yesterday = ReadOwnerPeriod(c, day.addDays(-1), day.addDays(-1));
    d.lastWeek = ReadOwnerPeriod(c, day.addDays(-7), day.addDays(-7));
    d.month = ReadOwnerPeriod(c, QDate(day.year(), day.month(), 1), day);
    return d;
}

bool HasPhoneView(Connection &c, const QString &levelNo) {
    Query q(c, QStringLiteral("SELECT RSRIGHT FROM SYSRIGHTSET WHERE LNO = :LNO AND RSFUN = :RSFUN"));
    q.bind(QStringLiteral(":LNO"), levelNo).bind(QStringLiteral(":RSFUN"), QString::fromLatin1(PhoneViewRight)).exec();
    // A level with no row for the right, or with the flag unset, has no phone view.
    return q.next() && q.flag(QStringLiteral("RSRIGHT"));
}

OwnerCandidate ReadOwnerCandidate(Connection &c, const QString &operatorNo) {
    OwnerCandidate r;
    r.op = ReadLoginCandidate(c, operatorNo);
    r.phoneRight = r.op && HasPhoneView(c, r.op->who.LevelNo);
    return r;
}

OwnerLoginStatus JudgeOwnerLogin(const OwnerCandidate &candidate, bool passwordMatched) {
    if (!candidate.op || !passwordMatched)
        return OwnerLoginStatus::Wrong;
    return candidate.phoneRight ? OwnerLoginStatus::Ok : OwnerLoginStatus::NoRight;
}

} // namespace vz
