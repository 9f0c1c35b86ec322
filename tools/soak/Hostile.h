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
// words or do the right thing; a crash, a database message, a wrongly stored value or a filter that
// matched too much is a fault. What an accepted value wrote is taken back again, so the run may go
// on beside a live evening. One line per fault goes to log.
HostileReport RunHostileInputs(Connection &c, QTextStream &log);

} // namespace vz
