#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <optional>

namespace vz {

// Consumption documents: goods taken out of a store by hand (XSB). Lines are pending in the
// shared database until their document is executed, which takes the quantity from the day stock
// of the line's store and marks the line executed. Only ingredients and single dishes whose
// opening stock is set can be consumed. Database failures throw DbError; refusals come back as
// the sentence the user reads.

struct ConsumptionItem {
    QString FOODNO, NAME, UNIT, SSNO;
    Money COST, PRICE;
};

struct ConsumptionLine {
    QString ID; // empty until saved
    QString XSNO;
    QString STNO;
    QString FOODNO, FOODNAME, UNIT;
    Money DJ, SJ, SL, ZJE, SellMoney;
    QString ZYNO, REMARK, BNNO;
    QDateTime CZDATE;
    bool valid = false;
    QDate BUSIDATE;
    // Names for the codes, read with the line (empty when the code names no row).
    QString STNAME, ZYNAME, BNNAME;
};

// Categories in big-category then code order, by name.
CodeList LoadConsumptionCategories(Connection &c);
// The consumable items of a category, by code.
QList<ConsumptionItem> LoadCategoryItems(Connection &c, const QString &ssno);
// The consumable items whose code or quick code starts with the typed text (taken literally),
// by code; every consumable item for an empty text.
QList<ConsumptionItem> FilterConsumptionItems(Connection &c, const QString &typed);
// The first of them, as Enter in the code box picks it.
std::optional<ConsumptionItem> FindConsumptionItem(Connection &c, const QString &typed);

// A new line of quantity 1 for the item from the main store, amounts following the quantity.
ConsumptionLine NewConsumptionLine(const ConsumptionItem &item, const QString &operatorNo);
// ZJE and SellMoney for the line's quantity, each rounded to the cent.
void PriceConsumptionLine(ConsumptionLine &line);

// Saves a line: a new one draws its key and, when *documentNo is empty, the document number
// (*documentNo and line.XSNO get it); a saved one must still be pending. The amounts are
// recomputed from the quantity; the entry time is set on a new line.
StepResult SaveConsumptionLine(Connection &c, ConsumptionLine &line, QString *documentNo,
                               const QString &operatorNo,
                               const QDateTime &now = QDateTime::currentDateTime());
// Removes a pending line; an executed one stays.
StepResult DeleteConsumptionLine(Connection &c, const QString &id);
// The pending lines of every document, by document and key.
QList<ConsumptionLine> LoadPendingConsumption(Connection &c);

struct ConsumptionResult {
    int executed = 0; // lines this execution took from stock
    int waiting = 0;  // lines left pending for want of a day row
    QDate busiDate;
};

// Executes the pending lines of document xsno in one transaction, in store and item order: each
// line is claimed by a conditional update (pending to executed) and then takes its quantity
// from its store's day row of the business date read under the day lock; a line without a day
// row is left pending. A line another workstation executed meanwhile is not taken again.
ConsumptionResult ExecuteConsumption(Connection &c, const QString &xsno);

// The lines of an executed document for the printed list, by key; staff and operator names
// may be missing.
QList<ConsumptionLine> LoadPrintedConsumption(Connection &c, const QString &xsno);

} // namespace vz
