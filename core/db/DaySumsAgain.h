#pragma once

#include "Connection.h"

#include <QDate>
#include <QList>

namespace vz {

// Drops the sums of `days`, and the month sums of their months, and sums those days again from
// the archive (SummariseDays), in the caller's transaction: for a change that moves summed rows
// from one key to another. A day that is not finished any more is left unsummed, so the views
// count it. Returns the days summed again.
int SumDaysAgain(Connection &c, const QList<QDate> &days);

} // namespace vz
