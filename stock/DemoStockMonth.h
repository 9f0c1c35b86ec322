#pragma once

#include "Connection.h"

#include <QDate>

namespace vz {

// The demo venue's last month of stock, the thirty business dates before today: purchases from
// its suppliers as the kitchen runs short, frozen shrimp moved from the main store into the
// freezer, a few returns and write-offs, the kitchen's daily draw and the staff meal as executed
// consumption documents, and weekly supplier payments. Everything goes through the stock
// postings on its own business date, each day's rows carried into the next as the day begin
// carries them, so that yesterday closes on the stock today's rows begin with. Runs inside the
// demo's transaction, after its sample rows and yesterday; DbError if the month does not close.
void AddDemoStockMonth(Connection &c, const QDate &today);

// Every demo venue made from now on gets the month.
void RegisterStockDemo();

} // namespace vz
