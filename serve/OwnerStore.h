#pragma once

#include "Connection.h"
#include "LoginContext.h"
#include "Money.h"
#include "NamedAmount.h"
#include "Operators.h"
#include "SalesStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace vz {

// The right of the owner's phone page on the rights screen.
inline constexpr const char *PhoneViewRight = "miPhoneView";

// A range of business days in three figures.
struct OwnerPeriod {
    QDate from, to;
    Money received;
    qint64 bills = 0;
    qint64 guests = 0;
};

struct OwnerOpenDesk {
    QString deskNo, name, openTime;
    QString guests;
    Money amount; // ordered so far
};

// One business day as the owner's phone shows it, each figure read through the analyses' own
// classes: the sales analysis (takings by payment kind, bills, guests, the periods), the dish
// analysis (top dishes), the bill query (takings by hour of settlement) and the desk map (open
// desks).
struct OwnerDay {
    QDate day;
    QString unit; // the venue's name
    SalesAnalysis sales;
    std::array<Money, 24> byHour = {};
    QList<NamedAmount> topDishes;
    QList<OwnerOpenDesk> openDesks;
    Money openAmount;
    OwnerPeriod yesterday, lastWeek, month;
};

// The dishes the day's top list holds.
inline constexpr int OwnerTopDishes = 10;

// The business day open now (the BusiDate system variable); invalid when it is unset or broken.
QDate CurrentBusinessDay(Connection &c);
OwnerDay ReadOwnerDay(Connection &c, const QDate &day);
OwnerPeriod ReadOwnerPeriod(Connection &c, const QDate &from, const QDate &to);

enum class OwnerLoginStatus { Ok, Wrong, NoRight };

// What an owner's login needs from the database, read on the server's thread: the operator's row
// (none for an unknown code) and whether the level may see the phone page. The slow hash is
// verified apart, so the server keeps answering the guests meanwhile.
struct OwnerCandidate {
    std::optional<LoginCandidate> op;
    bool phoneRight = false;
};
OwnerCandidate ReadOwnerCandidate(Connection &c, const QString &operatorNo);
// The login's outcome once the password was verified against the candidate's hash: the same
// hashes as the workstation's login; a match without the phone right is NoRight.
OwnerLoginStatus JudgeOwnerLogin(const OwnerCandidate &candidate, bool passwordMatched);

// The phone page reaches the day's money from outside the venue's desks, so unlike a window's
// right it needs a row that allows it: a level nobody saved a choice for has no phone page.
bool HasPhoneView(Connection &c, const QString &levelNo);

} // namespace vz
