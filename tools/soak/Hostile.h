#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vz {

// A value a user (or a broken scanner) might type into any field: quotes, LIKE wildcards, a
// backslash, a page of text, nothing, a NUL, an emoji, numbers no amount can hold or no number at
// all. The tool and the window tests type the same list.
struct HostileValue {
    QString name; // how a log line names it
    QString text;
};
QList<HostileValue> HostileValues();

struct HostileReport {
    int tried = 0;
    int refusedClearly = 0;
    QStringList faults;
};

// Drives the numeric and search inputs of the business classes with every hostile value, on a
// venue with the demo's desks, menu, cards and accounts. Each call must refuse in the system's own
// words or do the right thing; a crash, a database message, "系统正忙" for a value that always
// fails, a wrongly stored value, a filter that matched too much or a refusal that changed the
// database is a fault, logged one line each. It opens and force-clears a free desk of its own,
// takes back what an accepted value moved on cards, and executes the documents it accepts.
// Refusals are checked against whole-table counts and sums, so no other workstation may work on
// the venue meanwhile: run it before or after a soak, not during one.
HostileReport RunHostileInputs(Connection &c, QTextStream &log);

} // namespace vz
