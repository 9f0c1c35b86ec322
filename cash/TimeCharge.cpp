/*
 * Computes a desk's time-based charges and the elapsed hours shown for it. wall() turns each
 * reading into the same date and clock time in UTC, so every span is counted from the clock
 * readings alone and taken as an absolute value. Per-hour and per-minute prices go through
 * truncatedShare, which cuts to whole units. SegmentCharge walks the stay one day at a time and
 * calls CalcTimeCharge for every segment on that day, so each piece is cut on its own.
 */
#include "TimeCharge.h"

#include <QTimeZone>

namespace vz {

namespace {

// The venue's clock as written on the wall: a stay over a daylight-saving change is charged by
// the hours the guests saw.
QDateTime wall(const QDateTime &dt) {
    return QDateTime(dt.date(), dt.time(), QTimeZone::utc());
}

QDateTime at(const QDate &day, int h, int m, int s) {
    return QDateTime(day, QTime(h, m, s), QTimeZone::utc());
}

// price x num / den, cut toward zero to whole units.
Money truncatedShare(Money price, qint64 num, qint64 den) {
    // The product is taken in 128 bits so a large raw amount times seconds cannot overflow;
    // division cuts toward zero, e.g. 20 yuan over 600 s: 20 x 600 / 3600 = 3.33 gives 3.
    const __int128 units =
        static_cast<__int128>(price.raw()) * num / (static_cast<__int128>(den) * Money::Scale);
    return Money::units(static_cast<std::int64_t>(units));
}

Money segmentPiece(const QDateTime &a, const QDateTime &b, const QDateTime &c, const QDateTime &d,
                   Money price) {
    // A segment that ends before it begins lies outside every day.
    if (d < c)
        return {};
    qint64 seconds = 0;
    // a is the span's end, b its start, c and d the segment's. The first matching case gives the
    // overlap: start inside, start before and end inside, span covering the segment, or start
    // inside and end after. A span wholly before or after the segment matches none and charges
    // nothing.
    if (b >= c && a <= d)
        seconds = WallSecondsBetween(b, a);
    else if (b <= c && a <= d && a > c)
        seconds = WallSecondsBetween(c, a);
    else if (b <= c && a >= d)
        seconds = WallSecondsBetween(c, d);
    else if (b >= c && b < d && a > d)
        seconds = WallSecondsBetween(b, d);
    return truncatedShare(price, seconds, 3600);
}

} // namespace

qint64 WallSecondsBetween(const QDateTime &a, const QDateTime &b) {
    const qint64 s = wall(a).secsTo(wall(b));
    return s < 0 ? -s : s;
}

qint64 WholeDaysBetween(const QDate &a, const QDate &b) {
    const qint64 d = a.daysTo(b);
    return d < 0 ? -d : d;
}

double ElapsedHours(QChar mode, const QDateTime &start, const QDateTime &now) {
    const qint64 seconds = WallSecondsBetween(start, now);
    if (mode == QLatin1Char('0'))
        return double(seconds / 3600 + 1);
    if (mode == QLatin1Char('1'))
        return double(seconds / 60) / 60.0;
    return 0.0;
}

Money HourlyCharge(Money price, const QDateTime &opened, const QDateTime &now) {
    return price.timesInt(WallSecondsBetween(opened, now) / 3600 + 1);
}

Money TimedCharge(Money price, const QDateTime &opened, const QDateTime &now) {
    return truncatedShare(price, WallSecondsBetween(opened, now) / 60, 60);
}

Money CalcTimeCharge(const QString &typeName, const QDateTime &a, const QDateTime &b, const QDateTime &c,
                     const QDateTime &d, Money price) {
    if (typeName == ConsumeTypeName::Segments)
        return segmentPiece(wall(a), wall(b), wall(c), wall(d), price);

    const bool guestRoom = typeName == ConsumeTypeName::GuestRoom;
    if (!guestRoom && typeName != ConsumeTypeName::Lodging)
        return {};
    const QDateTime leaving = wall(a);
    // Counted between calendar dates, not 24-hour spans: 20:00 one evening to 11:00 the next is
    // one day.
    const qint64 days = WholeDaysBetween(b.date(), a.date());
    if (days == 0)
        return price;
    // Leaving at noon exactly still counts as the morning for a guest room, while lodging treats
    // noon to 18:00 inclusive as half a day more.
    const QDateTime noon = at(leaving.date(), 12, 0, 0);
    if (guestRoom)
        return price.timesInt(leaving <= noon ? days : days + 1);
    const QDateTime evening = at(leaving.date(), 18, 0, 0);
    if (leaving < noon)
        return price.timesInt(days);
    if (leaving > evening)
        return price.timesInt(days + 1);
    // Half a day more, held to the nearest 1/10000 unit.
    return Money::fromRaw(divRoundHalfAway(static_cast<__int128>(price.raw()) * (2 * days + 1), 2));
}

Money SegmentCharge(const QList<TimeSegment> &segments, const QDateTime &opened, const QDateTime &now) {
    Money total;
    if (!opened.isValid() || !now.isValid())
        return total;
    const QDateTime end = wall(now);
    QDateTime from = wall(opened);
    while (from < end) {
        QDateTime to = at(from.date(), 23, 59, 59);
        if (to >= end)
            to = end;
        for (const TimeSegment &s : segments)
            total += CalcTimeCharge(ConsumeTypeName::Segments, to, from,
                                    QDateTime(from.date(), s.begin, QTimeZone::utc()),
                                    QDateTime(from.date(), s.end, QTimeZone::utc()), s.pricePerHour);
        from = at(from.date().addDays(1), 0, 0, 0);
    }
    return total;
}

} // namespace vz
