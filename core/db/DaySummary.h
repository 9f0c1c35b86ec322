#pragma once

#include "Connection.h"

#include <QDate>
#include <QList>
#include <functional>

namespace vz {

class Query;

// The settled business of a finished day summed by shift and department (and by payment kind and
// big category), so an analysis over months reads a few rows a day instead of every bill and
// line. A day is finished once none of its receipts, nor any record of them, is left in the
// working tables; from then on its archived rows do not change.

// Days up to `through` not summed yet that a close may finish: the day itself and the days of
// receipts still in the working tables. Read before the close moves anything.
QList<QDate> UnsummedDays(Connection &c, const QDate &through);
// The same read inside a caller's statement (PostgreSQL's close sends it with the archive): the
// rows of UnsummedDaysSql, its :through bound.
extern const QString UnsummedDaysSql;
QList<QDate> UnsummedDaysRead(Query &q, const QDate &through);

// Summing years of archive is read whole: far past the limit meant for a workstation's steps.
inline constexpr int SummingTimeoutMs = 30 * 60 * 1000;

// `days` as runs of neighbouring days [first, last], in date order, each day once: one statement
// can serve a run.
QList<std::pair<QDate, QDate>> DayRuns(QList<QDate> days);

// Sums those of `days` that are finished, in the caller's transaction; returns how many, and
// which in `summed` when given.
int SummariseDays(Connection &c, const QList<QDate> &days, QList<QDate> *summed = nullptr);

// A row dated on `day` arrived after the day was summed (a second close of the day, a late
// checkout): drops the day's sums and its month's and marks the day reopened (PENDING 2), in the
// caller's transaction, so the analyses read the day from its rows until a close sums it again.
// Returns whether the day was summed.
bool ReopenSummedDay(Connection &c, const QDate &day);
// The sums ReopenSummedDay drops, for a step that has marked the day itself.
void DropDaySums(Connection &c, const QDate &day);
// The year sums of the years that meet [from, to], for a step that drops some of their days' or
// months' sums.
void DropYearSums(Connection &c, const QDate &from, const QDate &to);
// Sums every year whose twelve months are summed and that has no year sums yet (an upgraded
// venue's past years); returns how many.
int RollUpWholeYears(Connection &c);

// Drops every sum and sums every finished day before the business date again, in one
// transaction: for days closed before the sums existed or loaded another way. Returns the days.
int RebuildDaySummaries(Connection &c);

// The days of [from, to] that are summed, in date order.
QList<QDate> SummedDays(Connection &c, const QDate &from, const QDate &to);

// Where an analysis reads each day of a range: the year sums for a year summed whole inside it and
// the month sums for a month summed whole inside it (when `months`), the day sums for another
// summed day, the views for a day not summed yet. Neighbouring days read alike form one segment.
struct SumSegment {
    enum Kind { Year, Month, Day, Live } kind;
    QDate from, to;
};
QList<SumSegment> SumSegments(Connection &c, const QDate &from, const QDate &to, bool months = true);

class Query;
// One SELECT per segment joined by UNION ALL: `arm(kind)` is a SELECT ending in WHERE or AND, to
// which the segment's range on `dateColumn` is added as bound values (BindSegments binds them).
QString SegmentsSql(const QList<SumSegment> &segments, const std::function<QString(SumSegment::Kind)> &arm,
                    const QString &dateColumn = QStringLiteral("BusiDate"));
// The same with `select` (a SELECT list) from `sumView`'s year, month or day rows (its MONTHLY
// column tells them apart: 2, 1, 0) or from `liveView`, which have the same columns.
QString SegmentsSql(const QList<SumSegment> &segments, const QString &select, const QString &sumView,
                    const QString &liveView);
void BindSegments(Query &q, const QList<SumSegment> &segments);

} // namespace vz
