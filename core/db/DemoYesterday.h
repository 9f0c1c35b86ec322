#pragma once

#include "Connection.h"

#include <QDate>
#include <QString>

namespace vz {

// The demo venue's finished yesterday (the business date before `today`): the evening's parties
// with their archived records, lines, receipts and payment lines, the two cashiers' handovers,
// yesterday's other income and stock, and the day state as after yesterday's close and today's
// begin run by `manager`. Runs inside the demo's transaction, after the scripts.
void AddDemoYesterday(Connection &c, const QDate &today, const QString &manager);

} // namespace vz
