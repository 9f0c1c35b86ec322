/*
 * Keeps the guest menu and each desk's view in a GuestKept object shared across threads, and holds
 * GuestStore's database reads and its order submit. One mutex and one counter, m_clock, cover both
 * caches: each read takes a tick before it starts, and each drop stamps a newer tick, so a result
 * is kept only when no drop came after its start. GuestStore methods check the cache first and, on
 * a miss, read through OrderStore, GuestInbox and DeskTabStore. PlaceOrder runs CheckShape, then
 * one transaction that locks the desk, reads orderFacts, runs checkDishes against the kept menu
 * and writes the order. After the commit it may confirm the order by itself, and then it drops the
 * desk's kept view.
 */
#include "GuestStore.h"

#include "BillKinds.h"
#include "ChangeNotice.h"
#include "DeskStatusCodes.h"
#include "GuestKeys.h"
#include "GuestTexts.h"
#include "OrderStore.h"
#include "OrderTexts.h"
#include "Query.h"
#include "Schema.h"
#include "BillCalc.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <QRegularExpression>
#include <QTextStream>

namespace vz {

// Both ages start at GuestStore's defaults; the setters can change them later, for example in a
// test that needs a shorter age.
GuestKept::GuestKept() : m_menuMaxAge(GuestStore::MenuMaxAgeMs), m_viewMaxAge(GuestStore::ViewMaxAgeMs) {}

std::shared_ptr<const GuestKept::Menu> GuestKept::menu() {
    const QMutexLocker lock(&m_lock);
    // A change notice shortens the menu's life but keeps it. With the default 3000 ms and a
    // pending notice, the menu is served for at most min(3000, 500) = 500 ms after its read. If
    // setMenuMaxAge(200) was called, the limit is 200.
    const qint64 maxAge = m_menuChanged ? std::min(m_menuMaxAge, GuestStore::MenuNoticeAgeMs) : m_menuMaxAge;
    // ForgetMenu resets m_menu without touching the timer, so the null check alone makes a dropped
    // menu miss.
    if (m_menu && m_menuRead.isValid() && m_menuRead.elapsed() < maxAge)
        return m_menu;
    return nullptr;
}

quint64 GuestKept::menuReadStarts() {
    const QMutexLocker lock(&m_lock);
    // The same counter stamps reads and drops of both the menu and the views, so any two stamps
    // compare in the order they were taken under the lock.
    return ++m_clock;
}

void GuestKept::keepMenu(std::shared_ptr<const Menu> menu, quint64 started) {
    const QMutexLocker lock(&m_lock);
    // For example, a read starts at tick 5 and ForgetMenu runs at tick 6. The read's result
    // reflects stock from before the drop, so it is discarded. The caller still gets what it read.
    if (m_menuDroppedAt > started)
        return;
    m_menu = std::move(menu);
    m_menuRead.start();
    // A notice heard during the read may not be in it.
    m_menuChanged = m_menuChangedAt > started;
}

void GuestKept::ForgetMenu() {
    const QMutexLocker lock(&m_lock);
    m_menu.reset();
    // The tick is taken after the reset, so any read that started earlier compares below it in
    // keepMenu.
    m_menuDroppedAt = ++m_clock;
}

void GuestKept::MenuChanged() {
    const QMutexLocker lock(&m_lock);
    m_menuChanged = true;
    // Unlike ForgetMenu, this leaves the menu in place. menu() then applies the shorter age, and
    // keepMenu judges whether a read in progress saw the notice.
    m_menuChangedAt = ++m_clock;
}

void GuestKept::setMenuMaxAge(qint64 ms) {
    const QMutexLocker lock(&m_lock);
    m_menuMaxAge = ms;
}

std::optional<GuestDeskView> GuestKept::view(const QString &deskNo) {
    const QMutexLocker lock(&m_lock);
    const auto kept = m_views.constFind(deskNo);
    // A desk with no entry, an invalid timer or an age at or past m_viewMaxAge misses. Expired
    // entries stay in the hash until a drop or keepView replaces them.
    if (kept == m_views.cend() || !kept->read.isValid() || kept->read.elapsed() >= m_viewMaxAge)
        return std::nullopt;
    // Returns a copy, so the caller may change fields such as called without touching the kept
    // view.
    return kept->view;
}

quint64 GuestKept::viewReadStarts() {
    const QMutexLocker lock(&m_lock);
    return ++m_clock;
}

void GuestKept::keepView(const QString &deskNo, const GuestDeskView &view, quint64 started) {
    const QMutexLocker lock(&m_lock);
    // A read is discarded when either the whole cache or this one desk was dropped after it
    // started. Drops of other desks do not affect it.
    if (m_allDropped > started || m_deskDrops.value(deskNo) > started)
        return;
    KeptView &kept = m_views[deskNo];
    kept.view = view;
    kept.read.start();
}

void GuestKept::ForgetDesk(const QString &deskNo) {
    const QMutexLocker lock(&m_lock);
    m_views.remove(deskNo);
    // The drop tick is recorded even for a desk that had no kept view, so a read of that desk
    // already under way is not kept.
    m_deskDrops.insert(deskNo, ++m_clock);
}

void GuestKept::ForgetViews() {
    const QMutexLocker lock(&m_lock);
    m_views.clear();
    // The per-desk ticks can be cleared because each was stamped below m_allDropped, which now
    // covers every read that started before any of them.
    m_deskDrops.clear();
    m_allDropped = ++m_clock;
}

void GuestKept::setViewMaxAge(qint64 ms) {
    const QMutexLocker lock(&m_lock);
    m_viewMaxAge = ms;
}

// With a null kept, the store gets a cache of its own, and drops heard by other stores do not
// reach it.
GuestStore::GuestStore(Connection &c, QString wsname, LocalOutMode stockMode, std::shared_ptr<GuestKept> kept)
    : m_c(c), m_wsname(std::move(wsname)), m_stockMode(stockMode),
      m_kept(kept ? std::move(kept) : std::make_shared<GuestKept>()) {}

QString GuestStore::KeyFor(const QString &deskNo) {
    return GuestKeys(m_c).EnsureKey(deskNo);
}

QString GuestStore::RenewKey(const QString &deskNo) {
    QString key;
    GuestKeys(m_c).Renew(deskNo, &key);
    return key;
}

std::optional<QString> GuestStore::DeskOfKey(const QString &key) {
    return GuestKeys(m_c).DeskOfKey(key);
}

std::optional<GuestStore::Visit> GuestStore::VisitOf(const QString &key) {
    // A key of the wrong shape is refused without a query.
    if (!GuestKeys::HasKeyShape(key))
        return std::nullopt;
    // One row per key. The XFLSH subquery finds the open record only for a desk that is occupied
    // or continued with an unbalanced OPENDESK row. CALLED counts the desk's GUESTCALL rows.
    Query q(m_c, QStringLiteral("SELECT K.DESKNO, (SELECT O.XFLSH FROM DESK D, OPENDESK O WHERE D.DESKNO = K.DESKNO "
                                "AND O.DESKNO = D.DESKNO AND O.BALAFLAG = :open AND D.STATUS IN (:s1, :s2)) AS XFLSH, "
                                "(SELECT COUNT(*) FROM GUESTCALL C WHERE C.DESKNO = K.DESKNO) AS CALLED "
                                "FROM GUESTKEY K WHERE K.KEYTEXT = :k"));
    q.bind(QStringLiteral(":open"), false)
        .bind(QStringLiteral(":s1"), DeskStatusCode::Occupied)
        .bind(QStringLiteral(":s2"), DeskStatusCode::Continued)
        .bind(QStringLiteral(":k"), key)
        .exec();
    // An unknown key gives no row and no visit.
    if (!q.next())
        return std::nullopt;
    return Visit{q.text(QStringLiteral("DESKNO")), q.text(QStringLiteral("XFLSH")),
                 q.integer(QStringLiteral("CALLED")) > 0};
}

// Uses the same conditions as the XFLSH subquery of VisitOf and orderFacts, so all three agree on
// which desk is open.
QString GuestStore::OpenRecordOf(const QString &deskNo) {
    // As the desk map reads it: a desk in use or continued, with its open record.
    Query q(m_c, QStringLiteral("SELECT O.XFLSH FROM DESK D, OPENDESK O WHERE D.DESKNO = :d "
                                "AND O.DESKNO = D.DESKNO AND O.BALAFLAG = :open AND D.STATUS IN (:s1, :s2)"));
    q.bind(QStringLiteral(":d"), deskNo)
        .bind(QStringLiteral(":open"), false)
        .bind(QStringLiteral(":s1"), DeskStatusCode::Occupied)
        .bind(QStringLiteral(":s2"), DeskStatusCode::Continued)
        .exec();
    return q.next() ? q.text(QStringLiteral("XFLSH")) : QString();
}

// The same connection is passed twice, so OrderStore's second connection is the shared database
// rather than a scratch store.
OrderStore GuestStore::orderReads() {
    // The ordering window's own readings of dishes and stock; the scratch store is not used.
    return OrderStore(m_c, m_c, m_wsname, m_stockMode);
}

namespace {
// Builds a fragment without the outer braces, so MenuJson can put the desk in front of it for each
// request without re-encoding the dishes.
QByteArray menuJson(const QList<GuestMenuCategory> &menu, const QStringList &tastes) {
    QJsonArray categories;
    for (const GuestMenuCategory &cat : menu) {
        QJsonArray list;
        for (const DishListItem &d : cat.dishes)
            list.append(QJsonObject{{QStringLiteral("dish"), d.foodNo},
                                    {QStringLiteral("name"), d.name},
                                    {QStringLiteral("price"), d.price.toString(2)},
                                    {QStringLiteral("soldOut"), d.soldOut()},
                                    {QStringLiteral("left"), d.limited() ? QJsonValue(d.left.toString()) : QJsonValue()}});
        categories.append(QJsonObject{{QStringLiteral("code"), cat.category.code},
                                      {QStringLiteral("name"), cat.category.name},
                                      {QStringLiteral("dishes"), list}});
    }
    return "\"categories\":" + QJsonDocument(categories).toJson(QJsonDocument::Compact) +
           ",\"tastes\":" + QJsonDocument(QJsonArray::fromStringList(tastes)).toJson(QJsonDocument::Compact);
}
} // namespace

std::shared_ptr<const GuestKept::Menu> GuestStore::keptMenu() {
    if (std::shared_ptr<const GuestKept::Menu> kept = m_kept->menu())
        return kept;
    // The tick is taken before any query, so a drop during the reads is later than started, and
    // keepMenu then refuses the result.
    const quint64 started = m_kept->menuReadStarts();
    OrderStore orders = orderReads();
    auto menu = std::make_shared<GuestKept::Menu>();
    for (const CodeName &category : orders.DishCategories()) {
        QList<DishListItem> dishes = orders.DishesOfCategory(category.code);
        // A category with no dishes is left out of the menu and the JSON.
        if (!dishes.isEmpty())
            menu->categories.append({category, dishes});
    }
    menu->tastes = orders.TasteNames();
    menu->json = menuJson(menu->categories, menu->tastes);
    // Whether or not keepMenu keeps it, this caller returns what it read. Threads that miss at the
    // same time each read for themselves.
    m_kept->keepMenu(menu, started);
    return menu;
}

QList<GuestMenuCategory> GuestStore::Menu() {
    return keptMenu()->categories;
}

QStringList GuestStore::Tastes() {
    return keptMenu()->tastes;
}

QByteArray GuestStore::MenuJson(const QString &deskNo) {
    const std::shared_ptr<const GuestKept::Menu> menu = keptMenu();
    // The desk number as a JSON string: ["A01"] without its brackets.
    const QByteArray desk = QJsonDocument(QJsonArray{deskNo}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    // For desk A01 the answer is {"desk":"A01","categories":[…],"tastes":[…]}. Quotes and escapes
    // come from the JSON encoder.
    return "{\"desk\":" + desk + ',' + menu->json + '}';
}

StepResult GuestStore::CheckShape(const GuestOrderRequest &request) {
    // Static, so the pattern is built once; it allows 8 to 64 letters, digits, underscores and
    // dashes.
    static const QRegularExpression idShape(
        QStringLiteral("^[A-Za-z0-9_-]{8,%1}$").arg(guestlimits::MaxClientIdLength));
    if (!idShape.match(request.clientOrderId).hasMatch())
        return StepResult::refused(tr8(texts::guest::BadOrderId));
    if (request.lines.isEmpty())
        return StepResult::refused(tr8(texts::guest::NoLines));
    // For example, 51 lines are refused here, while 50 pass to the quantity check.
    if (request.lines.size() > guestlimits::MaxLines)
        return StepResult::refused(tr8(texts::guest::TooManyLines).arg(guestlimits::MaxLines));
    // The first line outside 1..99 refuses the whole request; nothing is clamped.
    for (const GuestLine &l : request.lines)
        if (l.quantity < 1 || l.quantity > guestlimits::MaxQuantity)
            return StepResult::refused(tr8(texts::guest::BadQuantity).arg(guestlimits::MaxQuantity));
    return StepResult::done();
}

GuestStore::OrderFacts GuestStore::orderFacts(const QString &deskNo, const QString &clientId) {
    // A SELECT without FROM always yields one row of three scalar subqueries, so one statement
    // reads everything needed under the lock.
    Query q(m_c, QStringLiteral("SELECT (SELECT STATE FROM GUESTORDER WHERE DESKNO = :d1 AND CLIENTID = :c) AS STATE, "
                                "(SELECT O.XFLSH FROM DESK D, OPENDESK O WHERE D.DESKNO = :d2 AND O.DESKNO = D.DESKNO "
                                "AND O.BALAFLAG = :open AND D.STATUS IN (:s1, :s2)) AS XFLSH, "
                                "(SELECT S.GUESTAUTO FROM DESK D, DEPARTSORT S WHERE D.DESKNO = :d3 "
                                "AND S.DEPARTNO = D.DEPARTNO) AS AUTO"));
    q.bind(QStringLiteral(":d1"), deskNo)
        .bind(QStringLiteral(":c"), clientId)
        .bind(QStringLiteral(":d2"), deskNo)
        .bind(QStringLiteral(":open"), false)
        .bind(QStringLiteral(":s1"), DeskStatusCode::Occupied)
        .bind(QStringLiteral(":s2"), DeskStatusCode::Continued)
        .bind(QStringLiteral(":d3"), deskNo)
        .exec();
    OrderFacts f;
    // With no row, found stays empty and xflsh stays empty, which makes PlaceOrder refuse the
    // order as DeskNotOpen.
    if (!q.next())
        return f;
    // A NULL STATE means no order under this client id; any stored value, Pending included, counts
    // as found.
    if (!q.value(QStringLiteral("STATE")).isNull())
        f.found = static_cast<GuestOrderState>(q.integer(QStringLiteral("STATE")));
    f.xflsh = q.text(QStringLiteral("XFLSH"));
    f.autoConfirm = q.flag(QStringLiteral("AUTO"));
    // Tells the driver no more rows will be fetched before the transaction runs its next
    // statements on the same connection.
    q.raw().finish();
    return f;
}

// Runs outside any transaction; PlaceOrder uses it after its own insert was refused and rolled
// back.
std::optional<GuestOrderState> GuestStore::existing(const QString &deskNo, const QString &clientId) {
    Query q(m_c, QStringLiteral("SELECT STATE FROM GUESTORDER WHERE DESKNO = :d AND CLIENTID = :c"));
    q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":c"), clientId).exec();
    if (!q.next())
        return std::nullopt;
    return static_cast<GuestOrderState>(q.integer(QStringLiteral("STATE")));
}

StepResult GuestStore::checkDishes(const GuestOrderRequest &request) {
    // The kept menu says which dishes guests may order and which are not supplied; the stock of
    // a limited dish is read now. A confirmation checks everything again under the stock's lock.
    QHash<QString, const DishListItem *> menu;
    // The shared_ptr holds this menu alive while the hash points into its dish lists, even if
    // another thread replaces the kept menu meanwhile.
    const std::shared_ptr<const GuestKept::Menu> kept = keptMenu();
    for (const GuestMenuCategory &c : kept->categories)
        for (const DishListItem &d : c.dishes)
            menu.insert(d.foodNo, &d);
    // Lines of the same dish are summed, and order keeps the first-seen dish order for the checks.
    // For example, lines of dish 101 with 3 and 4 are checked as 7 against its stock.
    QHash<QString, qint64> wanted;
    QStringList order;
    for (const GuestLine &l : request.lines) {
        // An empty taste is allowed; any other must be in the kept taste list.
        if (!l.taste.isEmpty() && !kept->tastes.contains(l.taste))
            return StepResult::refused(tr8(texts::guest::BadTaste).arg(QuotedTyped(l.taste)));
        if (!wanted.contains(l.foodNo))
            order << l.foodNo;
        wanted[l.foodNo] += l.quantity;
    }
    OrderStore orders = orderReads();
    for (const QString &foodNo : order) {
        const DishListItem *dish = menu.value(foodNo);
        if (!dish)
            return StepResult::refused(tr8(texts::guest::NoSuchDish).arg(QuotedTyped(foodNo)));
        // A dish the menu already shows as not supplied is refused without a stock read.
        if (dish->limit == tr8(texts::order::NotSupplied))
            return StepResult::refused(tr8(texts::guest::SoldOut).arg(dish->name));
        // Dishes without a limit need no stock read.
        if (!dish->limited())
            continue;
        const DishAvailability a = orders.GetDishAvailability(foodNo);
        const Money quantity = Money::units(wanted.value(foodNo));
        // The stock is read again because the kept menu may be up to its maximum age old. Limited
        // with zero or less left counts as sold out.
        if (a.limit == tr8(texts::order::NotSupplied) ||
            (a.limit == tr8(texts::order::Limited) && a.stock <= Money()))
            return StepResult::refused(tr8(texts::guest::SoldOut).arg(dish->name));
        // For example, a stock of 5 with 7 wanted is refused with OverStock. 5 wanted passes.
        if (a.limit == tr8(texts::order::Limited) && quantity > a.stock)
            return StepResult::refused(tr8(texts::guest::OverStock).arg(dish->name, a.stock.toString(), a.unit));
    }
    return StepResult::done();
}

void GuestStore::write(const QString &deskNo, const QString &xflsh, const GuestOrderRequest &request) {
    // The header row is written first, with the dialect's own expression for the current time.
    Query(m_c, SqlPair::build([](const Dialect &d) {
              return QStringLiteral("INSERT INTO GUESTORDER (DESKNO, CLIENTID, XFLSH, STATE, CZDATE) "
                                    "VALUES (:d, :c, :x, :s, %1)")
                  .arg(d.now());
          }))
        .bind(QStringLiteral(":d"), deskNo)
        .bind(QStringLiteral(":c"), request.clientOrderId)
        .bind(QStringLiteral(":x"), xflsh)
        .bind(QStringLiteral(":s"), static_cast<int>(GuestOrderState::Pending))
        .exec();
    // Every line in one statement, each priced and named from the dish as the phone ordered it.
    QStringList parts;
    // Each line gets its own parameter suffix. LINENO is a literal starting at 1. For two lines
    // the parts are SELECT :d0 … 1 AS LINENO … WHERE FOODNO = :no0 and SELECT :d1 … 2 AS LINENO …
    // WHERE FOODNO = :no1.
    for (qsizetype i = 0; i < request.lines.size(); ++i)
        parts << QStringLiteral("SELECT :d%1 AS DESKNO, :c%1 AS CLIENTID, %2 AS LINENO, FOODNO, NAME, UNIT, PRICE, "
                                "CAST(:q%1 AS BIGINT) AS ORDERCOUNT, CAST(:t%1 AS VARCHAR(20)) AS REMARK "
                                "FROM CONTENTS WHERE FOODNO = :no%1")
                     .arg(i)
                     .arg(i + 1);
    // Name, unit and price come from CONTENTS at insert time, not from the phone.
    Query lines(m_c, QStringLiteral("INSERT INTO GUESTORDERLINE (DESKNO, CLIENTID, LINENO, FOODNO, NAME, UNIT, PRICE, "
                                    "ORDERCOUNT, REMARK) %1")
                         .arg(parts.join(QStringLiteral(" UNION ALL "))));
    // Parameters are bound by name with the same suffix i used when the statement was built.
    for (qsizetype i = 0; i < request.lines.size(); ++i) {
        const GuestLine &l = request.lines.at(i);
        const QString n = QString::number(i);
        lines.bind(QStringLiteral(":d") + n, deskNo)
            .bind(QStringLiteral(":c") + n, request.clientOrderId)
            .bind(QStringLiteral(":q") + n, Money::units(l.quantity))
            .bindTextOrNull(QStringLiteral(":t") + n, l.taste)
            .bind(QStringLiteral(":no") + n, l.foodNo);
    }
    lines.exec();
}

GuestOrderResult GuestStore::PlaceOrder(const QString &deskNo, const GuestOrderRequest &request) {
    GuestOrderResult result;
    // Shape refusals return before any database work.
    if (result.step = CheckShape(request); !result.step)
        return result;
    // Kept outside the try because facts goes out of scope there, and the confirmation runs only
    // after the commit.
    bool autoConfirm = false;
    try {
        Transaction t(m_c);
        // The desk first, as every step on a desk: a checkout cannot slip in, and two submits of
        // one phone wait for each other here.
        // The desk map hears of the order through the desk's own notice when this commits.
        const QString status = LockDeskStatus(m_c, deskNo);
        // Read before the commit: after it, a failure must not tell the phone its order failed.
        const OrderFacts facts = orderFacts(deskNo, request.clientOrderId);
        // A retry finds its order whatever became of the desk since the first try: paid, cleared
        // or anything else, the order it sent is the answer, never a refusal.
        if (facts.found) {
            // Nothing written: rolled back, so the desk map hears of nothing.
            result.state = *facts.found;
            // Nothing is written, so the destructor rolls the transaction back.
            result.repeated = true;
            return result;
        }
        // Both the locked status and an open record are required; either one alone is refused.
        if ((status != DeskStatusCode::Occupied && status != DeskStatusCode::Continued) || facts.xflsh.isEmpty()) {
            result.step = StepResult::refused(tr8(texts::guest::DeskNotOpen));
            return result;
        }
        // Runs inside the transaction with the desk locked, so a checkout cannot change the desk
        // while the dishes are checked.
        if (result.step = checkDishes(request); !result.step)
            return result;
        autoConfirm = facts.autoConfirm;
        // Both inserts commit together, so the order is written either whole or not at all.
        write(deskNo, facts.xflsh, request);
        t.commit();
    } catch (const DbError &e) {
        // The same id committed by another connection between our read and our insert: the
        // key refused ours, and the order is there to be returned.
        if (e.kind() != DbError::Kind::Refused)
            throw;
        // Only a Refused error whose order can be read back becomes a repeat; every other error
        // reaches the caller unchanged.
        const auto found = existing(deskNo, request.clientOrderId);
        if (!found)
            throw;
        result.state = *found;
        // A repeat found here is not confirmed again, and the desk's view is not dropped.
        result.repeated = true;
    }
    // After the commit: the confirmation takes the day before the desk, as every confirmation.
    if (!result.repeated && autoConfirm)
        confirmByItself(deskNo, request.clientOrderId, result);
    // Dropped after any confirmation, so the next DeskView reads the order in its final state.
    if (!result.repeated)
        ForgetDesk(deskNo);
    return result;
}

std::optional<GuestOrderState> GuestStore::OrderState(const QString &deskNo, const QString &clientId) {
    return existing(deskNo, clientId);
}

void GuestStore::confirmByItself(const QString &deskNo, const QString &clientId, GuestOrderResult &result) {
    // The scratch database is opened once per store in memory and reused by later confirmations.
    if (!m_scratch) {
        m_scratch = Connection::openSqlite(QStringLiteral(":memory:"));
        Schema::openLocal(*m_scratch);
    }
    OrderStore orders(m_c, *m_scratch, m_wsname, m_stockMode);
    // The order is in whatever happens here: refused or cut off, it waits for a waiter.
    try {
        // A failure here leaves result.state at Pending; the committed order stays and is only
        // logged to stderr.
        const StepResult r = GuestInbox(m_c).Confirm(orders, deskNo, clientId);
        if (r) {
            result.state = GuestOrderState::Confirmed;
            // Other threads' kept menus are dropped too, because the GuestKept is shared.
            ForgetMenu(); // the day stock moved
        } else {
            QTextStream(stderr) << "auto-confirm: " << r.message << Qt::endl;
        }
    } catch (const DbError &e) {
        QTextStream(stderr) << "auto-confirm: " << e.message() << Qt::endl;
    }
}

GuestDeskView GuestStore::DeskView(const Visit &visit) {
    if (std::optional<GuestDeskView> kept = m_kept->view(visit.deskNo)) {
        // Calls change without dropping the view, so the call mark always comes from the visit
        // that was just read.
        kept->called = visit.called;
        return *kept;
    }
    // The tick is taken before GuestInbox and the bill are read, so a ForgetDesk during those
    // reads keeps this view from being stored.
    const quint64 started = m_kept->viewReadStarts();
    GuestDeskView view;
    view.orders = GuestInbox(m_c).Orders(visit.deskNo);
    BillCalc calc(m_c);
    view.bill = DeskTabStore(m_c).RunningBill(calc, visit.deskNo);
    view.called = visit.called;
    m_kept->keepView(visit.deskNo, view, started);
    return view;
}

StepResult GuestStore::CallWaiter(const Visit &visit) {
    // Relies on the visit's XFLSH as VisitOf read it, without reading the desk again.
    if (visit.xflsh.isEmpty())
        return StepResult::refused(tr8(texts::guest::DeskNotOpen));
    GuestInbox(m_c).RaiseCall(visit.deskNo);
    return StepResult::done();
}

} // namespace vz
