#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

class OrderStore;

// GUESTORDER.STATE, and Served and Returned, which are read from the bill's lines and never stored.
enum class GuestOrderState { Pending = 0, Confirmed = 1, Refused = 2, Served = 3, Returned = 4 };
QString GuestOrderStateText(GuestOrderState s);

struct GuestInboxLine {
    QString foodNo, name, unit, taste;
    Money price;
    qint64 quantity = 0;
    // Bumped on a kitchen screen or marked out on the board.
    bool served = false;
    // Portions of the bill line sent back ("退单"); all of them: the line is not waited for.
    qint64 returned = 0;
    bool allReturned = false;
};

struct GuestInboxOrder {
    QString clientOrderId;
    GuestOrderState state = GuestOrderState::Pending;
    QDateTime time;
    QList<GuestInboxLine> lines;
};

// The orders and calls that guests send from their phones, as the staff handle them. Orders of
// the desk's open record only: a desk cleared leaves its unhandled orders behind unseen.
class GuestInbox {
public:
    explicit GuestInbox(Connection &db) : m_db(db) {}

    // The orders of the desk's open record, oldest first, in one statement. A confirmed order
    // whose every line was sent back reads Returned; else Served when every line not sent back
    // was served. The returns of a dish on the record ("退单") are the record's, not a line's:
    // they are counted against its ordered lines not yet served first, the latest first, then
    // the served ones. pendingOnly: those a waiter still has to confirm.
    QList<GuestInboxOrder> Orders(const QString &deskNo, bool pendingOnly = false);

    // "确认下单": the order's lines become the waiter's pending lines (orders is the confirming
    // workstation's store) at the price the guest saw, and go through OrderStore::ConfirmOrder,
    // stock, tickets and kitchen screen as any order; in the same transaction the dishes' day
    // stock is checked again and the order is marked confirmed by an update that must change its
    // one pending row. Refused, nothing written, when the order is not pending any more (another
    // waiter was first), the workstation has lines of the record not yet confirmed (they would
    // go with it), a limited dish ran out meanwhile, or for what ConfirmOrder refuses.
    StepResult Confirm(OrderStore &orders, const QString &deskNo, const QString &clientId);
    // "取消": the guest reads the order refused. Refused when it is not pending any more.
    StepResult Refuse(const QString &deskNo, const QString &clientId);

    // Whether the desk's department confirms guest orders as they arrive ("手机点单自动确认").
    bool AutoConfirms(const QString &deskNo);
    bool DepartmentAutoConfirms(const QString &departNo);
    StepResult SetAutoConfirm(const QString &departNo, bool on);

    // "呼叫服务员" from the phone: true when a new mark was raised; a desk already calling keeps
    // its first call, and nobody is told again.
    bool RaiseCall(const QString &deskNo);
    // The waiter came: false when there was no call to clear.
    bool ClearCall(const QString &deskNo);
    std::optional<QDateTime> CallOf(const QString &deskNo);

private:
    StepResult checkStockLeft(OrderStore &orders, const QList<GuestInboxLine> &lines);
    void keepLineIds(const QString &deskNo, const QString &clientId, const QList<std::pair<int, qint64>> &ids);
    StepResult settle(const QString &deskNo, const QString &clientId, GuestOrderState to);

    Connection &m_db;
};

} // namespace vz
