#pragma once

#include "Connection.h"

#include <QDate>
#include <QString>

namespace vz {

// The workstation a demo venue is made on: its stations print there, on the named printer.
struct DemoWorkstation {
    QString wsname;        // the computer name (LOCALOUTROOMSET.WSNAME); empty: no stations registered
    QString ticketPrinter; // PrintNo of those stations, and the bill printer (PrintPort)
};

// An empty venue: the schema, its reference rows, what every new venue starts with (the
// consumption mode 普通消费, shifts, units, payment kinds), the venue's name and operator "001"
// with the given password, nothing else. One transaction.
void CreateEmptyDatabase(Connection &c, const QString &password, const QString &venueName = {});

// Creates the schema on an empty database with operator "001" (password as given) and, when
// asked, the demo venue's sample rows (Chinese names): levels, operators (all with the same
// password), rights, staff areas, teams and employees, the venue name and business date, a
// finished yesterday (handed over, closed and archived), the evening in progress and, when a
// workstation is named, its stations on its ticket printer with the desk map's automatic tickets
// switched on. One transaction.
// The password of every member card of the demo venue.
inline constexpr const char *DemoCardPassword = "123456";

// With billsPerDay above 0, the demo also gets the year before its business date as closed
// business in the archive, at that many bills on an ordinary day (weekends busier), settled by
// its cashiers at its desks from its own menu, so the analyses show real shapes.
void CreateDemoDatabase(Connection &c, const QString &password, bool withSampleRows = true,
                        const DemoWorkstation &here = {}, int yearBillsPerDay = 0);

// The demo year a new demo venue gets: a busy small restaurant's year, made in a few seconds.
inline constexpr int DemoYearBillsPerDay = 60;

// What another subsystem adds to every demo venue made after it registers, since core cannot call
// it (the stock month is written by the stock postings). Each step runs inside the demo's
// transaction after everything else, with the demo's business date. A name registers one step;
// registering it again replaces that step.
using DemoStep = void (*)(Connection &c, const QDate &today);
void RegisterDemoStep(const QString &name, DemoStep step);

// Creates the PostgreSQL database the parameters name when it cannot be opened (the role must
// be allowed to create databases). Throws DbError.
void CreatePostgresDatabaseIfMissing(const PostgresParams &p);

} // namespace vz
