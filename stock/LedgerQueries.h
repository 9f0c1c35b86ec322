#pragma once

#include "Connection.h"
#include "ConsumptionStore.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <optional>

namespace vz {

// The stock ledger: executed material documents of a range of business dates, their lines, the
// lines of one item, and the executed consumption lines. Typed texts and dates are bound.

// Rows carry the business date they were posted to: the date filter and the date shown are the
// same one (a document saved on the 14th and executed on the 15th is a row of the 15th).
struct LedgerDocument {
    QString WLNO;
    QDate BUSIDATE;
    QDateTime CZDATE;
    QString DOCTYPENAME, STNAME, UISHORTNAME, ZYNAME, REMARK;
    Money TOTALMONEY;
};

struct LedgerLine {
    QString WLNO;
    QDate BUSIDATE;
    QDateTime CZDATE;
    QString DOCTYPENO;
    QString DOCTYPENAME, FOODNO, FOODNAME, UNIT, REMARK;
    Money DJ, SL, JE;
};

// Documents with a supplier (by short name or code when given), by time of saving then number;
// the handling staff member may be missing.
QList<LedgerDocument> QueryLedgerDocuments(Connection &c, const QDate &begin, const QDate &end,
                                           const QString &supplier);
// The lines of one executed document, by line.
QList<LedgerLine> QueryLedgerDocumentLines(Connection &c, const QString &wlno);
// The executed lines of an item (by code or exact name when given), by business date, time of
// saving, document and line.
QList<LedgerLine> QueryLedgerItemLines(Connection &c, const QDate &begin, const QDate &end,
                                       const QString &item);

// A document line's change of the item's stock over all stores: receipts and transfers-in add,
// returns, transfers-out and write-offs take away.
Money StockChange(const QString &docTypeNo, Money quantity);

// One row of an item's running balance: the carry-over into the first day, a document line, or
// what the tables, the consumption documents and outside sales used on a day ("营业", "消耗",
// "外销"), each with the stock over all stores after it.
struct ItemBalanceRow {
    QDate day;
    QString type; // DOCTYPENAME, or the day's use
    std::optional<LedgerLine> line;
    Money change;
    Money balance;
};
// Empty without an item. The balance starts from the carry-over (结转) of the first day and ends
// at the stock on hand of the last day, unless opening stock was entered within the range.
QList<ItemBalanceRow> QueryItemBalance(Connection &c, const QDate &begin, const QDate &end,
                                       const QString &item);
// The executed consumption lines of an item (by code or exact name when given), by business date,
// document and line; store, staff and operator names may be missing.
QList<ConsumptionLine> QueryLedgerConsumption(Connection &c, const QDate &begin, const QDate &end,
                                              const QString &item);

} // namespace vz
