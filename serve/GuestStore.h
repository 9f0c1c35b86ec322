#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "DeskTabStore.h"
#include "GuestInbox.h"
#include "Money.h"
#include "OrderStore.h"
#include "Routing.h"
#include "StepResult.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

namespace vz {

// What one phone may send at once.
namespace guestlimits {
inline constexpr int MaxLines = 50;
inline constexpr int MaxQuantity = 99;
inline constexpr int MaxClientIdLength = 64;
} // namespace guestlimits

struct GuestLine {
    QString foodNo;
    int quantity = 0;
    QString taste; // a name of the taste list, or empty
};

struct GuestOrderRequest {
    QString clientOrderId;
    QList<GuestLine> lines;
};

// The outcome of a submit: refused (nothing written), or the order, new or found again under the
// same client id.
struct GuestOrderResult {
    StepResult step;
    GuestOrderState state = GuestOrderState::Pending;
    bool repeated = false;
};

// A category of the guest's menu with the dishes it serves, sold out ones included.
struct GuestMenuCategory {
    CodeName category;
    QList<DishListItem> dishes;
};

// The orders of a desk as the guest's phone shows them, with the running bill the desk bill window
// shows.
struct GuestDeskView {
    QList<GuestInboxOrder> orders;
    DeskRunningBill bill;
    bool called = false; // a call for a waiter not yet cleared
};

// The menu and the desk views kept for the phones, shared by the stores of the server's threads:
// a notice heard on one connection drops them for every thread. A read that a drop overtook is
// not kept, so nothing read before a notice outlives it.
class GuestKept {
public:
    GuestKept();
    struct Menu {
        QList<GuestMenuCategory> categories;
        QStringList tastes;
        // "categories":[…],"tastes":[…] as the phone's menu answer carries them, made once.
        QByteArray json;
    };
    // The kept menu while it is young enough, else null.
    std::shared_ptr<const Menu> menu();
    // Marks the start of a read; keepMenu keeps what it read unless a drop came since.
    quint64 menuReadStarts();
    void keepMenu(std::shared_ptr<const Menu> menu, quint64 started);
    void ForgetMenu();
    void MenuChanged();
    void setMenuMaxAge(qint64 ms);

    std::optional<GuestDeskView> view(const QString &deskNo);
    quint64 viewReadStarts();
    void keepView(const QString &deskNo, const GuestDeskView &view, quint64 started);
    void ForgetDesk(const QString &deskNo);
    void ForgetViews();
    void setViewMaxAge(qint64 ms);

private:
    QMutex m_lock;
    std::shared_ptr<const Menu> m_menu;
    QElapsedTimer m_menuRead; // invalid: the menu is to be read again
    bool m_menuChanged = false;
    // Counts reads started and drops, to tell which came first.
    quint64 m_clock = 0;
    quint64 m_menuDroppedAt = 0, m_menuChangedAt = 0;
    qint64 m_menuMaxAge;

    struct KeptView {
        GuestDeskView view;
        QElapsedTimer read;
    };
    QHash<QString, KeptView> m_views;    // by desk
    QHash<QString, quint64> m_deskDrops; // when each desk's view was last dropped
    quint64 m_allDropped = 0;
    qint64 m_viewMaxAge;
};

// The desk keys and the orders sent from guests' phones, on the shared database. The orders are
// pending lines of the desk's open record until a waiter confirms them.
class GuestStore {
public:
    // wsname and stockMode say which store's day stock limits the dishes, as at a workstation.
    // kept: shared with the stores of the server's other threads; a store of its own when null.
    explicit GuestStore(Connection &c, QString wsname = {}, LocalOutMode stockMode = LocalOutMode::All,
                        std::shared_ptr<GuestKept> kept = {});

    // The desk's key, made on first use. Empty when there is no such desk.
    QString KeyFor(const QString &deskNo);
    // A new key for the desk; the old one opens nothing any more. Empty when there is no such desk.
    QString RenewKey(const QString &deskNo);
    // The desk a key opens.
    std::optional<QString> DeskOfKey(const QString &key);
    // What a phone's request needs to know first, in one statement: the desk the key opens, its
    // open record when the desk is in use (as OpenRecordOf), and whether it calls for a waiter.
    struct Visit {
        QString deskNo;
        QString xflsh;
        bool called = false;
    };
    std::optional<Visit> VisitOf(const QString &key);
    // The desk's open record (XFLSH), empty when the desk is not in use.
    QString OpenRecordOf(const QString &deskNo);

    // The dishes guests may order, by category (empty categories left out), as the ordering
    // window lists them, with the day stock of this server's store. Every phone at every desk
    // asks for it, so it is read once and kept until a change of the dishes or the stock is heard
    // (MenuChanged), this store changed the stock itself (ForgetMenu), or the menu's age passed:
    // stock moves without a notice show that late, and an order is checked against the stock
    // anyway. On a busy evening every confirmed order at a workstation is a stock notice: the
    // menu is read again on one at most MenuNoticeAgeMs after it was read.
    QList<GuestMenuCategory> Menu();
    void ForgetMenu() { m_kept->ForgetMenu(); }
    void MenuChanged() { m_kept->MenuChanged(); }
    static constexpr qint64 MenuMaxAgeMs = 3000;
    static constexpr qint64 MenuNoticeAgeMs = 500;
    void setMenuMaxAge(qint64 ms) { m_kept->setMenuMaxAge(ms); }
    Connection &connection() { return m_c; }
    QStringList Tastes();
    // The menu's answer to a phone at deskNo, as JSON; its dishes and tastes are written once per read.
    QByteArray MenuJson(const QString &deskNo);
    const std::shared_ptr<GuestKept> &kept() const { return m_kept; }

    // Checks the request (shape, dishes and tastes by the kept menu, the stock left of a limited
    // dish read now) and writes it as a pending guest
    // order of the desk's open record, in one transaction holding the desk. A client id already
    // used at the desk returns that order untouched, however often it is sent. A desk whose
    // department confirms by itself has the new order confirmed right after (GuestInbox::Confirm);
    // should that be refused, the order waits for a waiter.
    // A client id already used at the desk is answered first, before the desk is looked at: a
    // retry after the desk was paid or cleared still reads its order.
    GuestOrderResult PlaceOrder(const QString &deskNo, const GuestOrderRequest &request);
    // The stored state of the order a phone sent under clientId, if the desk has it.
    std::optional<GuestOrderState> OrderState(const QString &deskNo, const QString &clientId);

    // The desk's guest orders with their states, the running bill and the call mark (as the
    // visit read it). The phones of a desk ask by turns, so what was read is kept for the desk
    // until a notice names the desk (ForgetDesk), this store took an order of the desk, or the
    // view's age passed: a kitchen's serving mark sends no notice of the desk, and shows that late.
    GuestDeskView DeskView(const Visit &visit);
    void ForgetDesk(const QString &deskNo) { m_kept->ForgetDesk(deskNo); }
    void ForgetViews() { m_kept->ForgetViews(); }
    static constexpr qint64 ViewMaxAgeMs = 2000;
    void setViewMaxAge(qint64 ms) { m_kept->setViewMaxAge(ms); }

    // "呼叫服务员": refused when the desk is not open; a desk already calling stays as it was.
    StepResult CallWaiter(const Visit &visit);

    // Refusals that need no database: the id, the line count, quantities.
    static StepResult CheckShape(const GuestOrderRequest &request);

private:
    OrderStore orderReads();
    std::optional<GuestOrderState> existing(const QString &deskNo, const QString &clientId);
    // Under the desk's lock, in one statement: the order under the client id if there is one,
    // the open record, and whether the department confirms by itself.
    struct OrderFacts {
        std::optional<GuestOrderState> found;
        QString xflsh;
        bool autoConfirm = false;
    };
    OrderFacts orderFacts(const QString &deskNo, const QString &clientId);
    StepResult checkDishes(const GuestOrderRequest &request);
    void write(const QString &deskNo, const QString &xflsh, const GuestOrderRequest &request);

    // A department that confirms its guests' orders by itself: confirmed as any order of this
    // server's workstation, through a scratch store of its own.
    void confirmByItself(const QString &deskNo, const QString &clientId, GuestOrderResult &result);

    Connection &m_c;
    QString m_wsname;
    LocalOutMode m_stockMode;
    std::shared_ptr<const GuestKept::Menu> keptMenu();

    std::unique_ptr<Connection> m_scratch;
    std::shared_ptr<GuestKept> m_kept;
};

} // namespace vz
