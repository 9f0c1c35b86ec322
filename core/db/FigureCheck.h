#pragma once

#include "Connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vz {

// One figure kept in the sums that is not the plain sum of the rows it stands for.
struct FigureDifference {
    QDate day;      // the day, or the first day of a month for a month row
    QString what;   // which figure, in the system's words
    QString key;    // the code within the day (payment kind, dish, employee); empty for the day
    QString kept;   // the kept values as shown
    QString counted; // the same values summed from the rows
    QString text() const;
};

// Compares every day sum and month sum of the summed days in [from, to] with the archived rows
// it sums (bills, guests, payments, categories, settled bills, dishes, staff), recounted by plain
// statements of their own, and reports receipts still in the working tables on a summed day and
// handovers whose kinds do not add up to them. An empty list: every figure agrees.
QList<FigureDifference> CheckFigures(Connection &c, const QDate &from, const QDate &to);
// The sums alone, as the day close checks the days it summed.
QList<FigureDifference> CheckSums(Connection &c, const QDate &from, const QDate &to);

// The text of the whole check: each difference on a line, or "0 differences".
QString FigureCheckReport(const QList<FigureDifference> &differences);

} // namespace vz
