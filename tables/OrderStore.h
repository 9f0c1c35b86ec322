#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "Money.h"
#include "OrderConfirmRules.h"
#include "Routing.h"
#include "StepResult.h"
#include "TfrmBaseDataModule.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vz {

class Query;

// Asks the operator a Yes/No question; true on Yes. An empty function means "do not ask".
using AskYesNoFn = std::function<bool(const QString &question)>;

// Availability of a dish at ordering: its stock control text and the stock that goes with it.
struct DishAvailability {
    QString limit; // "不限", "有限", "不供应", or empty for an unknown kind
    Money stock;
    QString unit; // the dish's own unit, for the question about a low stock
};

// Quantity and price of one line within what the front desk accepts; the refusal names the limit.
StepResult CheckLineFigures(Money count, Money price);

// Whether a typed text is a number with more whole digits than any amount holds. Such a number is
// refused for its size, naming the limit, never as something that is no number.
bool IsNumberBeyondAmounts(const QString &typed);

// A quantity or price typed into a pending line: the value, or why it is refused in the system's
// words (no number or negative; beyond the line limits, naming the limit).
struct TypedFigure {
    std::optional<Money> value;
    QString refusal;
};
TypedFigure ReadPendingCount(const QString &typed);
TypedFigure ReadPendingPrice(const QString &typed);

// What the ordering window may change on a pending line.
struct PendingEdit {
    Money count;
    Money price;
    QString type; // "点单", "赠单", "退单", "退赠"
    QString remark;
    QString remark1;
    QString zyno;
};

// A dish as the picking lists show it.
struct DishListItem {
    QString foodNo;
    QString name;
    QString ssno;
    Money price;
    // "不限", "有限" or "不供应"; for a limited dish, the day stock left at this workstation's store.
    QString limit;
    Money left;
    bool limited() const;
    // Not supplied, or limited with nothing left.
    bool soldOut() const;
};

// A pending line as the ordering window's grid and edit panel show it.
struct PendingRow {
    qint64 id = 0;
    QString foodNo, name, unit, type, remark, remark1, zyno;
    Money count, price;
    qint64 tc = 0;
    int seatNo = 0; // 0: none
};

// The ordering routines: availability and stock of dishes on the shared database, the pending
// lines of an order in the workstation's scratch store, and the confirmation that moves them into
// DAYCONSUME. No widgets; the ordering window asks its questions through AskYesNoFn.
// Database errors of the reading routines throw DbError; ConfirmOrder reports them as a refusal.
class OrderStore {
public:
    OrderStore(Connection &db, Connection &local, QString wsname, LocalOutMode stockMode);
    // This workstation's connections, computer name and LocalOutType.
    static OrderStore forWorkstation(TfrmBaseDataModule &dm);

    // The dish's stock control and its day stock; composed dishes and set meals look at their
    // components marked "限量".
    DishAvailability GetDishAvailability(const QString &foodNo);
    // XCSL of today's row at the dish's store; 0 without a row.
    Money GetDayStock(const QString &foodNo);
    // The store that supplies the dish at this workstation: "1" unless stock is taken per station;
    // then the store of this workstation's station for the dish's dispatch type ("1" when there is
    // none), and empty when the dish has no category.
    QString GetDishStore(const QString &foodNo);

    // Whether quantity of the dish may be ordered. Not supplied: refused, or accepted on Yes when
    // ask is given. Limited and quantity above the stock: likewise, with the stock in the question.
    bool CheckFoodStore(const QString &foodNo, Money quantity, const AskYesNoFn &ask = {});
    // A "退单" or "退赠" line may not return more than what is left of the confirmed "点单" or
    // "赠单" quantity of the dish on the record, after the returns already confirmed and the other
    // pending returns (all but pendingLineId, the line being checked); the refusal carries
    // "已点数量只有…" for the window to show. Other types pass.
    StepResult CheckOrderCount(const QString &xflsh, const QString &foodNo, const QString &type,
                               Money quantity, std::optional<qint64> pendingLineId = std::nullopt);

    // The dish a typed code or quick code prefix picks (the lowest code wins): its code and category.
    struct FoundDish {
        QString foodNo;
        QString ssno;
    };
    std::optional<FoundDish> FindDish(const QString &typed);
    // Market-price dishes are the only ones whose price the operator may change.
    bool IsTimePriceDish(const QString &foodNo);

    // Pending lines (scratch store).
    // Adds 1 of the dish as "点单" with the dish's price, unit, commission and cost, numbered from
    // the shared line counter, for the guest at seatNo (0: none). Nothing when the dish does not exist.
    std::optional<qint64> AddPendingLine(const QString &xflsh, const QString &foodNo, int seatNo = 0);
    // Refused when the quantity or price is beyond what a line may hold, or the line is gone.
    StepResult UpdatePendingLine(qint64 id, const PendingEdit &edit);
    void DeletePendingLine(qint64 id);
    // Removes every pending line of the record ("&X放弃").
    void DiscardPending(const QString &xflsh);
    // Ordered minus returned pending lines; gifts do not count.
    Money PendingTotal(const QString &xflsh);
    int PendingCount(const QString &xflsh);

    // "&Y落单": writes every pending line of the record into DAYCONSUME, explodes set meals,
    // moves the day stock of limited single dishes, and computes cost, amount and commission, in
    // one transaction that also holds the open record. Refused (nothing written, the pending lines
    // kept for a retry) when the record is no longer open, the desk is not in use or continued, or
    // a statement fails. The pending lines are cleared only after the commit. placedIds, when given,
    // gets the DAYCONSUME ID each pending line (by its pending ID) was written under: its own, or
    // a new one when another record's line had taken that number.
    StepResult ConfirmOrder(const QString &xflsh, QHash<qint64, qint64> *placedIds = nullptr);

    // Reads of the ordering window.
    // Dish categories that can be ordered (big sort "9" is not served at the desk).
    QList<CodeName> DishCategories();
    QList<DishListItem> DishesOfCategory(const QString &ssno);
    // Dishes whose code or quick code starts with the typed text, taken literally.
    QList<DishListItem> SearchDishes(const QString &typed);
    QStringList TasteNames();
    QStringList MakeNames();
    QList<CodeName> CommissionStaff();
    // The guests of the record: the seats its lines may be ordered for.
    int GuestCount(const QString &xflsh);
    // The pending lines of the record, by dish code.
    QList<PendingRow> PendingLines(const QString &xflsh);

private:
    // The dishes read by a list statement, with the stock left of the limited ones.
    QList<DishListItem> readDishes(Query &q);
    QHash<QString, Money> dayStocks(const QStringList &foodNos);
    // The store of a dish C (CONTENTS, its SPECSORT S left joined) as GetDishStore finds it, with
    // :MAIN (and :WS in part mode) to bind.
    QString dishStoreExpression() const;
    void bindDishStore(Query &q) const;
    // The steps of ConfirmOrder (OrderConfirm.cpp).
    QList<PendingOrderLine> readPending(const QString &xflsh);
    ConfirmFacts::DeskHold holdDesk(const QString &xflsh);
    QMap<ReturnKey, Money> returnable(const QString &xflsh, const QMap<ReturnKey, Money> &returns);
    QHash<qint64, QString> linesTaken(const QList<PendingOrderLine> &pending);
    // Both writers return the new IDs of the renumbered lines, in the order of pending.
    QList<qint64> writeConfirmed(const QString &xflsh, const QList<PendingOrderLine> &pending,
                                 const QList<LinePlacement> &placed);
    void priceConfirmed(const QString &xflsh);
    QDate busiDate();
    void explodeSetMeals(const QString &xflsh);
    void moveDayStock(const QString &xflsh, const QDate &day);
    // PostgreSQL: the day, the desk and the record held in one statement, with the lines already
    // under the pending numbers; the business date read.
    QDate holdInOneStatement(const QString &xflsh, ConfirmFacts &facts, QHash<qint64, QString> &taken,
                             QString &deskNo);
    // PostgreSQL: what the four steps above write, in one statement: the lines priced and valid,
    // set meals exploded, the day stock moved and the notices sent.
    QList<qint64> writeInOneStatement(const QString &xflsh, const QString &deskNo,
                                      const QList<PendingOrderLine> &pending, const QList<LinePlacement> &placed,
                                      const QDate &day);

    Connection &m_db;
    Connection &m_local;
    QString m_wsname;
    LocalOutMode m_stockMode;
};

} // namespace vz
