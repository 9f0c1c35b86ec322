#pragma once

#include "Connection.h"

#include <QDate>
#include <QList>

namespace vz {

// The settled business of a finished day summed by shift and department (and by payment kind and
// big category), so an analysis over months reads a few rows a day instead of every bill and
// line. A day is finished once none of its receipts, nor any record of them, is left in the
// working tables; from then on its archived rows do not change.

// Days up to `through` not summed yet that a close may finish: the day itself and the days of
// receipts still in the working tables. Read before the close moves anything.
QList<QDate> UnsummedDays(Connection &c, const QDate &through);

// Sums those of `days` that are finished, in the caller's transaction; returns how many.
int SummariseDays(Connection &c, const QList<QDate> &days);

// Drops every sum and sums every finished day before the business date again, in one
// transaction: for days closed before the sums existed or loaded another way. Returns the days.
int RebuildDaySummaries(Connection &c);

// The days of [from, to] that are summed, in date order.
QList<QDate> SummedDays(Connection &c, const QDate &from, const QDate &to);

} // namespace vz
