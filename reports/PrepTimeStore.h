#pragma once

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vz {

// One line served out: from its order to its bump (KITCHENBUMP, kept by the kitchen screen and the
// board's serving mark).
struct PrepSample {
    QString foodNo;
    QString dishName;
    QString osno;
    QString stationName;
    QDateTime ordered;
    QDateTime bumped;
};

// The served-out lines of the business days from..to; returns are left out (nothing was made).
// Errors throw DbError.
QList<PrepSample> LoadPrepSamples(Connection &c, const QDate &from, const QDate &to);

enum class PrepTimeBy { Dish, Station, Hour };

// One row of the analysis: how many lines, and the median and 90th percentile of their
// preparation time in seconds.
struct PrepTimeRow {
    QString key;  // dish or station code, or the hour of the order ("18")
    QString name; // its name, or "18:00-19:00"
    int count = 0;
    double median = 0;
    double p90 = 0;
};

// The p-th quantile (0..1) of sorted values, interpolated between the two nearest ranks, so that a
// median of an even count is the mean of the middle two. Empty values give 0.
double Quantile(const QList<qint64> &sorted, double p);

// The rows by dish, station or hour of order, in code (or hour) order. A line bumped before its
// order time (a clock set back) counts as ready at once.
QList<PrepTimeRow> SummarisePrepTimes(const QList<PrepSample> &samples, PrepTimeBy by);

} // namespace vz
