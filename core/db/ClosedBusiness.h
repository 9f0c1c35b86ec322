#pragma once

#include "Connection.h"

#include <QDate>
#include <QStringList>

namespace vz {

// What to generate: a run of closed business days written straight into the archive tables, as
// the day close leaves them.
struct ClosedBusinessPlan {
    QDate first;             // first business day
    QDate last;              // last business day, included
    int billsPerDay = 300;   // on an ordinary weekday; Friday to Sunday are busier
    int linesPerBill = 10;   // on average, returns and gifts included
    QStringList cashiers;    // operator numbers (3 characters) who settle; empty: every operator
    quint32 seed = 20240101; // the same seed gives the same business
};

struct ClosedBusinessCounts {
    qint64 bills = 0;
    qint64 records = 0;
    qint64 lines = 0;
};

// Generates closed bills from the venue's own desks, dishes (ingredients and unpriced dishes
// left out), payment kinds, shifts, employees and other-income kinds: settled, cleared and
// handed over, a few combined over two desks, with returns, gifts and the odd free bill. Writes
// ALLOPENDESK, CONSUME, ALLRECEMONEY, ALLSKMXB and OTHERRECE in the caller's transaction (or
// one of its own). Serial numbers carry the day and the cashier as the tills draw them, so days
// before the business date never meet the numbers drawn later. Throws DbError when the venue
// has no desk or dish, or a cashier would need more than 999 serials in a day.
ClosedBusinessCounts GenerateClosedBusiness(Connection &c, const ClosedBusinessPlan &plan);

// Copies the archived business of [first, last] (as GenerateClosedBusiness left it) `daysEarlier`
// days earlier, in the database itself (one INSERT … SELECT a table), with dates, times and the
// day in the serial numbers moved alike. A multiple of seven keeps each day's weekday. The copy
// must not meet days already there. Returns the rows copied, in the caller's transaction (or one
// of its own).
ClosedBusinessCounts CopyClosedBusiness(Connection &c, const QDate &first, const QDate &last, int daysEarlier);

} // namespace vz
