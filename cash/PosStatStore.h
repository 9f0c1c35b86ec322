#pragma once

#include "Connection.h"
#include "Money.h"

#include <QDate>
#include <QList>

namespace vz {

// One row of the cashier statistics: settled receipts of the business date and desks still
// open, per department.
struct PosStatRow {
    QString departNo; // empty on the total row
    QString name;
    qint64 settledCount = 0;
    Money settledMoney;
    qint64 pendingCount = 0;
    Money pendingMoney;

    qint64 totalCount() const { return settledCount + pendingCount; }
    Money totalMoney() const { return settledMoney + pendingMoney; }
};

// One row per department (DEPARTSORT order), then the total row "总计". A receipt that covers
// combined records counts once, under the department of its main desk; pending amounts are the
// ordered lines of open records less their returns.
QList<PosStatRow> PosStatistics(Connection &c, const QDate &busiDate);

// The whole-unit text the grid shows (halves away from zero).
QString WholeAmount(Money m);

} // namespace vz
