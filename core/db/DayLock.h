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

// Inside a transaction: holds the day's state rows (DayOver, BusiDate) until the commit and reads
// them. The day run, the handover, the clean-up and the stock postings take it first, so none of
// them overlaps the day run and the business date read here stays the date they post to.
LockedDay LockBusinessDay(Connection &c);

} // namespace vz
