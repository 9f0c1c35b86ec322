#pragma once

#include "Connection.h"

#include <QDate>
#include <QString>

namespace vz {

// The day's state as read under the day lock.
struct LockedDay {
    QString dayOver;
    QDate busiDate; // invalid when the stored text is not a date
};

// Exclusive: the day run, the handover, the clean-up, which must not overlap each other.
// Shared: the writers of a dated row (a receipt, a stock move), which may run side by side but
// must wait for a day run, so the date they write is never one the run has just closed.
enum class DayLockMode { Exclusive, Shared };

// Inside a transaction: holds the day's state rows (DayOver, BusiDate) until the commit and reads
// them. A writer that takes it before any other row keeps the one order the day run keeps (day
// first), so the two wait for each other instead of deadlocking.
LockedDay LockBusinessDay(Connection &c, DayLockMode mode = DayLockMode::Exclusive);

} // namespace vz
