#pragma once

#include "Connection.h"
#include "ConsumptionStore.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace vz {

// The stock ledger: executed material documents of a range of business dates, their lines, the
// lines of one item, and the executed consumption lines. Typed texts and dates are bound.

struct LedgerDocument {
    QString WLNO;
    QDateTime CZDATE;
    QString DOCTYPENAME, STNAME, UISHORTNAME, ZYNAME, REMARK;
    Money TOTALMONEY;
};

struct LedgerLine {
    QString WLNO;
    QDateTime CZDATE;
    QString DOCTYPENAME, FOODNO, FOODNAME, UNIT, REMARK;
    Money DJ, SL, JE;
};

// Documents with a supplier (by short name or code when given), by time of saving then number;
// the handling staff member may be missing.
QList<LedgerDocument> QueryLedgerDocuments(Connection &c, const QDate &begin, const QDate &end,
                                           const QString &supplier);
// The lines of one executed document, by line.
QList<LedgerLine> QueryLedgerDocumentLines(Connection &c, const QString &wlno);
// The executed lines of an item (by code or exact name when given), by time of saving, document
// and line.
QList<LedgerLine> QueryLedgerItemLines(Connection &c, const QDate &begin, const QDate &end,
                                       const QString &item);
// The executed consumption lines of an item (by code or exact name when given), by business date,
// document and line; store, staff and operator names may be missing.
QList<ConsumptionLine> QueryLedgerConsumption(Connection &c, const QDate &begin, const QDate &end,
                                              const QString &item);

} // namespace vz
