#pragma once

#include "Money.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace vz {

// Names of CONSUMETYPE.CONSUMENAME that select a charging rule.
namespace ConsumeTypeName {
inline const QString Minimum = QStringLiteral("最低消费");
inline const QString PerGuest = QStringLiteral("每人消费");
inline const QString Hourly = QStringLiteral("小时消费");
inline const QString Timed = QStringLiteral("计时消费");
inline const QString Segments = QStringLiteral("分时消费");
inline const QString Room = QStringLiteral("房间消费");
inline const QString TeaSeat = QStringLiteral("茶位消费");
inline const QString GuestRoom = QStringLiteral("客房消费");
inline const QString Lodging = QStringLiteral("住宿消费");
} // namespace ConsumeTypeName

// Every span below is taken on the wall clock (no daylight-saving jumps), as an absolute value
// truncated to whole seconds, minutes, hours or days.
qint64 WallSecondsBetween(const QDateTime &a, const QDateTime &b);
qint64 WholeDaysBetween(const QDate &a, const QDate &b);

// Mode '0': whole hours between start and now, plus 1 (every started hour counts).
// Mode '1': whole minutes between start and now, as hours. Any other mode: 0.
// For display; the charges below are computed exactly from whole hours and minutes.
double ElapsedHours(QChar mode, const QDateTime &start, const QDateTime &now);

// "小时消费": price x (whole hours + 1).
Money HourlyCharge(Money price, const QDateTime &opened, const QDateTime &now);
// "计时消费": price x whole minutes / 60, truncated to whole units.
Money TimedCharge(Money price, const QDateTime &opened, const QDateTime &now);

// "分时消费": A = to, B = from, C and D the segment's begin and end on the cursor's day;
// "客房消费" and "住宿消费": A = now, B = opened (C and D unused). Any other name: 0.
Money CalcTimeCharge(const QString &typeName, const QDateTime &a, const QDateTime &b, const QDateTime &c,
                     const QDateTime &d, Money price);

// One row of TIMEPRICECONSUME: only the time of day counts.
struct TimeSegment {
    QTime begin;
    QTime end;
    Money pricePerHour;
};

// The day loop of "分时消费": from the opening to now, day by day, every segment charged for the
// part of the day that lies inside it.
Money SegmentCharge(const QList<TimeSegment> &segments, const QDateTime &opened, const QDateTime &now);

} // namespace vz
