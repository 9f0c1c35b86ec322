#pragma once

#include "Connection.h"

#include <QChar>

namespace vz {

// Document numbers: kind letter, business date "yyyymmdd", 3-character operator number and a
// counter per operator, kind and business day. Drawing is one atomic statement, so two
// workstations never receive the same number. Errors propagate to the caller's transaction.
QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter);
// The same for a caller that has just read the business date text inside its transaction.
QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter, const QString &busiDateText);

// Next identifier of a consumption line from the shared counter.
qint64 NextOrderID(Connection &c);
// Reserves n consecutive line numbers in one step; returns the first.
qint64 ReserveOrderIDs(Connection &c, int n);

} // namespace vz
