#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace vz {

class Query;

// Stock as such: the daily stock rows (DAYJZB), which items are stock-controlled, the opening
// stock, and the statements of the stock statistics. Database failures throw DbError; refusals
// come back as the sentence the user reads.

// The opening stock is always entered in the main store, delivered with the database.
inline constexpr const char *OpeningStockStore = "1";

// The three stock control modes of CONTENTS.LIMIT, in the order the drop-down offers them.
QStringList StockLimitChoices();

// The movement columns of a day row. Inflows add to XCSL, outflows take from it.
enum class StockMovement {
    Opening,     // JZSL
    Purchase,    // RKSL
    TransferIn,  // DRSL
    TableSale,   // YYSL, written only to an existing row
    Consumption, // XHSL, written only to an existing row
    OutsideSale, // WXSL
    TransferOut, // DCSL
    Return,      // THSL
    WriteOff,    // BSSL
};

// Adds quantity to the movement's column of the row of (store, item, date) and moves XCSL by the
// same amount, so the row's balance keeps holding. A missing row is created with only that
// column and XCSL, except for table sales and consumption documents, which write nothing and
// return false then.
bool AddDayStock(Connection &c, StockMovement movement, const QString &store, const QString &foodNo,
                 const QDate &date, Money quantity);

// The business date (system variable BusiDate); DbError when it is not a date.
QDate CurrentBusiDate(Connection &c);

// Opening-stock list (CONTENTS.StoreFlag) and the opening-stock run.

// An ingredient or single dish by code or quick code, as typed in the code box.
std::optional<QString> FindStockItem(Connection &c, const QString &typed);
// Puts an ingredient or single dish on the list; refused for any other item.
// Changes of the list, its quantities, the run and the stock mode write their line of the
// operation log RZ under operatorNo.
StepResult AddToOpeningList(Connection &c, const QString &foodNo, const QString &operatorNo);
StepResult RemoveFromOpeningList(Connection &c, const QString &foodNo, const QString &operatorNo);
// The quantity typed on the list (ADDCOUNT) of an item that is on it.
StepResult SetOpeningQuantity(Connection &c, const QString &foodNo, Money quantity,
                              const QString &operatorNo);
// Empties the list, as closing the opening-stock screen does.
void ClearOpeningList(Connection &c);
// Sets the opening stock of every item on the list whose opening stock is not set yet, in one
// transaction: its quantity goes into the main store's row of the business date, read under the
// day lock (JZSL and XCSL), the item takes it as STORECOUNT, leaves the list and counts as begun.
// Either every item is written or none (DbError). Returns the number of items set.
int RunOpeningStock(Connection &c, const QString &operatorNo);

// The stock control mode of an ingredient or single dish.
StepResult SetStockLimit(Connection &c, const QString &foodNo, const QString &limit,
                         const QString &operatorNo);

// Statements of the stock statistics, built from fixed pieces; every value is bound.
using StockParams = QList<QPair<QString, QVariant>>;

struct StockFilter {
    QString store;             // STNO; empty: every store summed
    QString bigCategory;       // BSNO; empty: every big category
    bool purchaseOnly = false; // day page: only items at or below their lower limit
};

struct StockStatement {
    QString sql; // the same text serves both back ends
    StockParams params;
};

// The stock of one business date per item, with JHSL = lower limit minus the quantity on hand
// over the chosen stores (the lower limit counted once per item, however many stores hold it).
StockStatement StockOfDayStatement(const StockFilter &filter, const QDate &busiDate);
// For [begin, end]: JZSL of the first day, XCSL of the last day, the movements summed over the
// range; every item with a row in the range, sums without rows as 0.
StockStatement StockHistoryStatement(const StockFilter &filter, const QDate &begin, const QDate &end);

struct StockLine {
    QString FOODNO, NAME, UNIT;
    Money JZSL, RKSL, DRSL, YYSL, XHSL, WXSL, DCSL, THSL, BSSL, XCSL;
    std::optional<Money> JHSL; // day statement only
    bool needsPurchase() const { return JHSL && *JHSL >= Money(); }
};

QList<StockLine> RunStockStatement(Connection &c, const StockStatement &statement);

// One query of the statistics as the printed stock report repeats it: which page, the filter
// with the names shown for it, and the dates.
struct StockQueryRequest {
    bool history = false;
    StockFilter filter;
    QString storeName;       // empty: every store
    QString bigCategoryName; // empty: every big category
    QDate busiDate;          // day page
    QDate begin, end;        // history page

    StockStatement statement() const;
    // Passed to the report through the preview window.
    QVariantMap toArguments() const;
    static StockQueryRequest fromArguments(const QVariantMap &arguments);
};

// Binds the parameters of a statement built here (texts, dates, yes/no).
void BindStockParams(Query &q, const StockParams &params);

// Drop-downs of the statistics: stores and big categories in code order.
QList<CodeName> LoadStores(Connection &c);
QList<CodeName> LoadBigCategories(Connection &c);

// The opening stock list: every supplied ingredient and single dish with its category name.
struct OpeningStockLine {
    QString SSNAME, FOODNO, NAME, UNIT, LIMIT;
    Money PRICE, STORECOUNT;
    Money totalCost;  // cost x stock
    Money totalMoney; // price x stock
};
QList<OpeningStockLine> LoadOpeningStockList(Connection &c);

} // namespace vz
