// The guests' phones against the running server: menu, orders sent once however often they are
// sent, refusals, keys, and the desk map hearing of a new order. Both back ends.
#include "BillCalc.h"
#include "ChangeNotice.h"
#include "ChangeSpy.h"
#include "DeskMapStore.h"
#include "DeskTabStore.h"
#include "DeskTabTexts.h"
#include "GuestInbox.h"
#include "GuestInboxTexts.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "BillKinds.h"
#include "HttpReply.h"
#include "RateLimit.h"
#include "GuestTexts.h"
#include "KitchenStore.h"
#include "OrderStore.h"
#include "Query.h"
#include "Schema.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <latch>

using namespace vz;
using namespace vz::test;

namespace {
// A01 gets status '1' and an unsettled main record in init, so phones may order there; A02 gets
// status '0' and no record. Day is both the BusiDate variable and the records' business date.
const QString Open = QStringLiteral("A01");
const QString Closed = QStringLiteral("A02");
const QDate Day(2026, 12, 13);

// The guest order lines the database holds for a desk.
qint64 guestLines(Connection &c, const QString &desk) {
    // Counts every guest line of the desk whatever its order's state, so refused expects 0 and the
    // repeat tests expect a sum over orders.
    Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM GUESTORDERLINE WHERE DESKNO = :d"));
    q.bind(QStringLiteral(":d"), desk).exec();
    // COUNT(*) always yields one row; -1 would only mean no row came back.
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

// The body the order route reads. Tests reuse one clientOrderId to send the same order again, and
// a new id for a new order.
QJsonObject order(const QString &id, const QJsonArray &lines) {
    return QJsonObject{{QStringLiteral("clientOrderId"), id}, {QStringLiteral("lines"), lines}};
}
// A second server process: its own connection, server and event loop on a thread of its own.
class ServerThread : public QThread {
public:
    // Keeps a reference, so the TestDatabase must outlive the thread. port stays -1 until listen
    // returns, and listen gives 0 when it cannot listen; the caller therefore waits for >= 0 and
    // then checks > 0.
    explicit ServerThread(const TestDatabase &db) : m_db(db) {}
    std::atomic<int> port{-1};

protected:
    void run() override {
        // Connection, store and server are made on this thread, so the server's sockets live on
        // its event loop, which exec() turns until quit().
        auto c = m_db.connect();
        GuestStore store(*c);
        GuestServer server(store);
        port = server.listen(QHostAddress::LocalHost, 0);
        exec();
    }

private:
    const TestDatabase &m_db;
};

// One line of an order body: a dish number and a quantity, which refused_data also replaces with
// odd JSON numbers.
QJsonObject line(const QString &dish, int qty) {
    return QJsonObject{{QStringLiteral("dish"), dish}, {QStringLiteral("qty"), qty}};
}

// Serial is the record init opens at A01. Serial3 is the one openThird opens at A03, and it also
// serves as another record's serial when guest lines are renumbered.
const QString Serial = QStringLiteral("Y20261213001001");
const QString Serial3 = QStringLiteral("Y20261213001003");

// A waiter's workstation: its own scratch store, on the connection given.
struct Waiter {
    // Declared before orders, so the in-memory scratch database exists when orders is built from
    // it.
    std::unique_ptr<Connection> scratch = Connection::openSqlite(QStringLiteral(":memory:"));
    OrderStore orders;
    // openScratch lays down the local schema and hands back the same connection, which lets the
    // member initializer pass a ready scratch store.
    explicit Waiter(Connection &db) : orders(db, openScratch(*scratch), QStringLiteral("WAITER"), LocalOutMode::All) {}
    static Connection &openScratch(Connection &c) {
        Schema::openLocal(c);
        return c;
    }
};

// The record's confirmed lines: "dish count price taste", by dish.
QStringList confirmedLines(Connection &c, const QString &xflsh) {
    // Only valid lines, ordered by dish and then by line id, so repeated lines of one dish compare
    // in a fixed order.
    Query q(c, QStringLiteral("SELECT FOODNO, ORDERCOUNT, PRICE, REMARK FROM DAYCONSUME "
                              "WHERE XFLSH = :x AND Valid = :v ORDER BY FOODNO, ID"));
    q.bind(QStringLiteral(":x"), xflsh).bind(QStringLiteral(":v"), true).exec();
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1 %2 %3 %4").arg(q.text(QStringLiteral("FOODNO")),
                                                  q.money(QStringLiteral("ORDERCOUNT")).toString(),
                                                  q.money(QStringLiteral("PRICE")).toString(2),
                                                  q.text(QStringLiteral("REMARK")));
    // Each entry reads like "101 2 38.00 ", where an empty taste leaves a trailing space.
    return got;
}

int storedState(Connection &c, const QString &desk, const QString &id) {
    Query q(c, QStringLiteral("SELECT STATE FROM GUESTORDER WHERE DESKNO = :d AND CLIENTID = :c"));
    q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":c"), id).exec();
    // -1 when the desk has no order under that client id; otherwise the stored GuestOrderState as
    // an int.
    return q.next() ? int(q.integer(QStringLiteral("STATE"))) : -1;
}

const TDeskStatus *tileOf(const DeskMap &map, const QString &desk) {
    for (const TDeskStatus &d : map.desks)
        if (d.DeskNo == desk)
            return &d;
    // nullptr when the desk is not on the map.
    return nullptr;
}
} // namespace

// Every test starts from a fresh database with two desks of department 01, five dishes and A01
// open, served by a GuestServer on a free local port.
class TestDbGuest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<GuestStore> m_store;
    std::unique_ptr<GuestServer> m_server;
    // Its replies arrive only while the event loop turns, which WaitForReply does while it waits.
    QNetworkAccessManager m_net;
    quint16 m_port = 0;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }

    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

    static Reply wait(QNetworkReply *r) { return WaitForReply(r); }
    Reply get(const QString &path) { return wait(m_net.get(QNetworkRequest(url(path)))); }
    // Returns the reply unwaited, so a caller may start two posts before waiting for either, or
    // send a body that is not JSON.
    QNetworkReply *startPost(const QString &path, const QByteArray &body) {
        QNetworkRequest req(url(path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return m_net.post(req, body);
    }
    Reply post(const QString &path, const QJsonObject &body) {
        return wait(startPost(path, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    // The desk's current key: the same on every call until RenewKey, and empty for a desk that
    // does not exist.
    QString keyOf(const QString &desk) { return m_store->KeyFor(desk); }
    QString orderPath(const QString &desk) { return QStringLiteral("/api/t/%1/order").arg(keyOf(desk)); }
    Reply place(const QString &desk, const QString &id, const QJsonArray &lines) {
        return post(orderPath(desk), order(id, lines));
    }
    // The orders reply carries the orders, the running bill and the called flag; phoneStates and
    // the bill tests read from it.
    Reply ordersReply(const QString &desk) { return get(QStringLiteral("/api/t/%1/orders").arg(keyOf(desk))); }
    // The states the phone shows, oldest order first: "待确认/pending" and so on.
    QStringList phoneStates(const QString &desk) {
        QStringList states;
        for (const QJsonValue &o : ordersReply(desk).json.value(QStringLiteral("orders")).toArray())
            states << o.toObject().value(QStringLiteral("state")).toString() + QLatin1Char('/') +
                          o.toObject().value(QStringLiteral("stateCode")).toString();
        return states;
    }
    // A03 with status '1' and an unsettled main record under Serial3 on Day: a second open desk
    // for tests where two desks compete for stock.
    void openThird() {
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A03', 'A03', '01', '01', '1')"));
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES (:x, :d, 'A03', :open, :main)"))
            .bind(QStringLiteral(":x"), Serial3)
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":open"), false)
            .bind(QStringLiteral(":main"), true)
            .exec();
    }
    // In the same "text/code" form phoneStates builds, so whole lists compare.
    static QString pending() { return tr8(texts::guestinbox::StatePending) + QStringLiteral("/pending"); }
    static QString confirmed() { return tr8(texts::guestinbox::StateConfirmed) + QStringLiteral("/confirmed"); }

private slots:
    void init() {
        // A new database per test, so ids, stock and keys never carry over between tests.
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        // The business date the store reads; the records and the stock row below use the same Day.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), Day.toString(Qt::ISODate)));
        exec(QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('01', '1', '热菜')"));
        // Sort 09 belongs to big sort 9, whose dishes the menu leaves out.
        exec(QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('09', '9', '原料')"));
        // 宫保鸡丁 unlimited, 清蒸鲈鱼 limited to 2 today, 佛跳墙 not supplied, 白切鸡 limited with
        // nothing left today, 鸡胸肉 not served at the desk.
        exec(QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO, \"limit\") VALUES "
                            "('101', '宫保鸡丁', '01', '份', 380000, '02', '不限'), "
                            "('102', '清蒸鲈鱼', '01', '条', 880000, '02', '有限'), "
                            "('103', '佛跳墙', '01', '份', 1880000, '02', '不供应'), "
                            "('104', '白切鸡', '01', '只', 980000, '02', '有限'), "
                            "('901', '鸡胸肉', '09', '斤', 150000, '02', '不限')"));
        // Prices and stock are stored at 10000 per unit: 380000 reads as 38.00, and XCSL 20000
        // gives 102 its 2 left. 104 is limited but gets no row here, so it has none left.
        Query(*m_c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, XCSL) VALUES ('1', :d, '102', 20000)"))
            .bind(QStringLiteral(":d"), Day)
            .exec();
        // The only taste a line may name; any other text is refused as BadTaste.
        exec(QStringLiteral("INSERT INTO DISHSORT (DSNO, DSName) VALUES ('01', '微辣')"));
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
                            "('A01', 'A01', '01', '01', '1'), ('A02', 'A02', '01', '01', '0')"));
        // A01's record is unsettled (BALAFLAG false) and the party's main desk; A02 gets no record
        // at all.
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES ('Y20261213001001', :d, 'A01', :open, :main)"))
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":open"), false)
            .bind(QStringLiteral(":main"), true)
            .exec();
        m_store = std::make_unique<GuestStore>(*m_c);
        // Each test reads at once what it has just changed on this connection, which hears no
        // notice of its own commits; keptViewFollowsTheDesk tests the kept view.
        m_store->setViewMaxAge(0);
        m_server = std::make_unique<GuestServer>(*m_store);
        // Port 0 lets the system pick a free port; listen returns it, or 0 on failure.
        m_port = m_server->listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    void cleanup() {
        // Torn down in reverse of building: the server uses the store, the store the connection,
        // and the connection the database.
        m_server.reset();
        m_store.reset();
        m_c.reset();
        m_db.reset();
    }

    void menuListsServedDishes() {
        const Reply r = get(QStringLiteral("/api/t/%1/menu").arg(keyOf(Open)));
        QCOMPARE(r.status, 200);
        const QJsonArray cats = r.json.value(QStringLiteral("categories")).toArray();
        // Big sort 9 is not served at the desk.
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("热菜"));
        QMap<QString, QJsonObject> dishes;
        for (const QJsonValue &d : cats.at(0).toObject().value(QStringLiteral("dishes")).toArray())
            dishes.insert(d.toObject().value(QStringLiteral("dish")).toString(), d.toObject());
        // QMap sorts its keys, so the list is in dish-number order; 901 is absent as a raw
        // material.
        QCOMPARE(dishes.keys(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));
        QCOMPARE(dishes[QStringLiteral("101")].value(QStringLiteral("price")).toString(), QStringLiteral("38.00"));
        QCOMPARE(dishes[QStringLiteral("101")].value(QStringLiteral("soldOut")).toBool(), false);
        // left shows the stock row's 20000 as 2 whole units.
        QCOMPARE(dishes[QStringLiteral("102")].value(QStringLiteral("left")).toString(), QStringLiteral("2"));
        QCOMPARE(dishes[QStringLiteral("103")].value(QStringLiteral("soldOut")).toBool(), true);
        // 103 is not supplied and 104 is limited with no stock row: both are listed but read as
        // sold out.
        QCOMPARE(dishes[QStringLiteral("104")].value(QStringLiteral("soldOut")).toBool(), true);
        QCOMPARE(r.json.value(QStringLiteral("tastes")).toArray(), QJsonArray{QStringLiteral("微辣")});
    }

    // A retry and a double tap name one client id: the order lands once, the answers agree.
    void sameIdLandsOnce() {
        // Two lines under one client id: 201 and pending the first time, 200 with repeated the
        // second time, and only the first try's 2 lines are stored.
        const QJsonObject body = order(QStringLiteral("phone-order-1"), {line(QStringLiteral("101"), 2), line(QStringLiteral("102"), 1)});
        const Reply first = post(orderPath(Open), body);
        QCOMPARE(first.status, 201);
        QCOMPARE(first.json.value(QStringLiteral("state")).toString(), tr8(texts::guestinbox::StatePending));
        const Reply again = post(orderPath(Open), body);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json.value(QStringLiteral("repeated")).toBool(), true);
        QCOMPARE(guestLines(*m_c, Open), 2);

        // Two in flight at once, at two servers on their own connections and threads.
        ServerThread other(*m_db);
        // A second server on its own connection and thread, so the two posts below race in
        // separate transactions.
        other.start();
        QVERIFY(QTest::qWaitFor([&] { return other.port >= 0; }, 10000));
        const int otherPort = other.port;
        QVERIFY(otherPort > 0);
        // One order with a new id, posted to both servers before either reply is waited for.
        const QByteArray twice = QJsonDocument(order(QStringLiteral("phone-order-2"), {line(QStringLiteral("101"), 1)}))
                                     .toJson(QJsonDocument::Compact);
        QNetworkReply *a = startPost(orderPath(Open), twice);
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(otherPort).arg(orderPath(Open))));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *b = m_net.post(req, twice);
        const Reply ra = wait(a), rb = wait(b);
        // Which server wins is not fixed: the set only says one stored the order (201) and the
        // other read it back (200).
        QCOMPARE(QSet<int>({ra.status, rb.status}), QSet<int>({200, 201}));
        other.quit();
        other.wait();
        // 2 lines from phone-order-1 plus 1 from phone-order-2, each stored once.
        QCOMPARE(guestLines(*m_c, Open), 3);

        const Reply list = get(QStringLiteral("/api/t/%1/orders").arg(keyOf(Open)));
        QCOMPARE(list.status, 200);
        // Two orders in all, whatever the number of posts.
        QCOMPARE(list.json.value(QStringLiteral("orders")).toArray().size(), 2);
    }

    // Orders the store refuses: nothing is written, the phone reads why.
    void refused_data() {
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Every row is a 409 with the store's own message, except a body that is no order at all,
        // which gets 400.
        QTest::newRow("desk not open") << Closed << order(QStringLiteral("closed-desk-1"), {line(QStringLiteral("101"), 1)})
                                       << 409 << tr8(texts::guest::DeskNotOpen);
        QTest::newRow("not supplied") << Open << order(QStringLiteral("sold-out-1"), {line(QStringLiteral("103"), 1)})
                                      << 409 << tr8(texts::guest::SoldOut).arg(QStringLiteral("佛跳墙"));
        QTest::newRow("limited, none left") << Open << order(QStringLiteral("sold-out-2"), {line(QStringLiteral("104"), 1)})
                                            << 409 << tr8(texts::guest::SoldOut).arg(QStringLiteral("白切鸡"));
        // 2 left: two lines of one dish count together.
        QTest::newRow("over the stock left")
            << Open << order(QStringLiteral("over-stock-1"), {line(QStringLiteral("102"), 2), line(QStringLiteral("102"), 1)})
            << 409 << tr8(texts::guest::OverStock).arg(QStringLiteral("清蒸鲈鱼"), QStringLiteral("2"), QStringLiteral("条"));
        // Dish 901 exists, but its big sort is not served at desks, so it is named as no such
        // dish.
        QTest::newRow("not served at the desk") << Open << order(QStringLiteral("raw-dish-1"), {line(QStringLiteral("901"), 1)})
                                                << 409 << tr8(texts::guest::NoSuchDish).arg(QStringLiteral("901"));
        // Zero is out of range; the message names guestlimits::MaxQuantity as the top.
        QTest::newRow("no quantity") << Open << order(QStringLiteral("zero-qty-1"), {line(QStringLiteral("101"), 0)})
                                     << 409 << tr8(texts::guest::BadQuantity).arg(guestlimits::MaxQuantity);
        // A fraction, a negative and a number far beyond any integer quantity all get the same
        // answer as zero.
        for (const double odd : {1.5, -1.0, 1e300}) {
            QJsonObject l = line(QStringLiteral("101"), 1);
            l.insert(QStringLiteral("qty"), odd);
            QTest::addRow("quantity %g", odd) << Open << order(QStringLiteral("odd-qty-1"), {l})
                                              << 409 << tr8(texts::guest::BadQuantity).arg(guestlimits::MaxQuantity);
        }
        // A one-character client id is refused as BadOrderId.
        QTest::newRow("short id") << Open << order(QStringLiteral("x"), {line(QStringLiteral("101"), 1)})
                                  << 409 << tr8(texts::guest::BadOrderId);
        QTest::newRow("no lines") << Open << order(QStringLiteral("empty-order"), {}) << 409 << tr8(texts::guest::NoLines);
        QJsonObject unknownTaste = order(QStringLiteral("taste-order-1"), {});
        QJsonObject tasted = line(QStringLiteral("101"), 1);
        // Text that is no taste of DISHSORT; the expected message quotes it cut after "DESK;" with
        // an ellipsis.
        tasted.insert(QStringLiteral("taste"), QStringLiteral("'; DROP TABLE DESK; --"));
        unknownTaste.insert(QStringLiteral("lines"), QJsonArray{tasted});
        QTest::newRow("unknown taste") << Open << unknownTaste << 409
                                       << tr8(texts::guest::BadTaste).arg(QStringLiteral("'; DROP TABLE DESK; …"));
        // lines is a number, not an array, so the body is rejected as a bad request with 400.
        QTest::newRow("not an order") << Open << QJsonObject{{QStringLiteral("lines"), 3}} << 400 << tr8(texts::guest::BadRequest);
    }
    void refused() {
        QFETCH(QString, desk);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Reply r = post(orderPath(desk), body);
        QCOMPARE(r.status, status);
        QCOMPARE(r.json.value(QStringLiteral("error")).toString(), message);
        // Nothing is written for the desk, whatever the reason for the refusal.
        QCOMPARE(guestLines(*m_c, desk), 0);
    }

    void closedDeskPageAsksForStaff() {
        // The page route answers a closed desk with 409 and a page carrying the DeskNotOpen text.
        const Reply page = get(QStringLiteral("/t/%1").arg(keyOf(Closed)));
        QCOMPARE(page.status, 409);
        QVERIFY(QString::fromUtf8(page.body).contains(tr8(texts::guest::DeskNotOpen)));
        const Reply open = get(QStringLiteral("/t/%1").arg(keyOf(Open)));
        QCOMPARE(open.status, 200);
        QVERIFY(QString::fromUtf8(open.body).contains(QStringLiteral("下单")));
    }

    // A renewed card: the old key opens nothing, the new one the same desk.
    void renewedKeyEndsTheOld() {
        const QString old = keyOf(Open);
        QCOMPARE(keyOf(Open), old);
        // Asking twice gives the same key, 43 characters long.
        QCOMPARE(old.size(), 43);
        const QString renewed = m_store->RenewKey(Open);
        QVERIFY(renewed != old);
        // The old key reaches neither the page nor either API route: each gives 404 with
        // UnknownKey.
        for (const QString &path : {QStringLiteral("/t/%1"), QStringLiteral("/api/t/%1/menu"), QStringLiteral("/api/t/%1/orders")}) {
            const Reply r = get(path.arg(old));
            QCOMPARE(r.status, 404);
            QVERIFY(QString::fromUtf8(r.body).contains(tr8(texts::guest::UnknownKey)));
        }
        // An order under the old key is refused with 404 and writes nothing, as guestLines checks
        // below.
        QCOMPARE(post(QStringLiteral("/api/t/%1/order").arg(old), order(QStringLiteral("old-card-1"), {line(QStringLiteral("101"), 1)})).status, 404);
        QCOMPARE(get(QStringLiteral("/api/t/%1/menu").arg(renewed)).status, 200);
        QCOMPARE(guestLines(*m_c, Open), 0);
        // No key for a desk that does not exist.
        QVERIFY(m_store->KeyFor(QStringLiteral("Z99")).isEmpty());
    }

    void oversizedBodyRefused() {
        // One byte over the bound, as a raw body that is not even JSON.
        const QByteArray huge(GuestServer::MaxBody + 1, 'x');
        const Reply r = wait(startPost(orderPath(Open), huge));
        QCOMPARE(r.status, 413);
        // The server answers on after it.
        QCOMPARE(get(QStringLiteral("/api/t/%1/menu").arg(keyOf(Open))).status, 200);
    }

    // The desk map of another workstation hears of the order when it is committed.
    void deskMapHearsTheOrder() {
        // A second connection to the same database listens for change notices, as another
        // workstation would.
        auto listening = m_db->connect();
        QSignalSpy spy(&ChangesOn(*listening), &ChangeListener::changed);
        QCOMPARE(post(orderPath(Open), order(QStringLiteral("heard-order-1"), {line(QStringLiteral("101"), 1)})).status, 201);
        // The gathered names must include a desk change for A01.
        const QStringList heard = OnlyChangeSignal(spy);
        QVERIFY2(ChangeListener::names(heard, ChangeKind::Desk, Open), qPrintable(heard.join(QLatin1Char(','))));
    }

    // A waiter confirms the guest's order: it becomes confirmed lines of the record, the limited
    // dish's stock moves, the phone reads 已下单, and it is confirmed once only.
    void waiterConfirms() {
        QJsonObject tasted = line(QStringLiteral("102"), 1);
        tasted.insert(QStringLiteral("taste"), QStringLiteral("微辣"));
        const QString id = QStringLiteral("confirm-order-1");
        QCOMPARE(post(orderPath(Open), order(id, {line(QStringLiteral("101"), 2), tasted})).status, 201);
        // The cashier's scratch store comes from connectLocal; the record and the guest order live
        // on m_c.
        auto local = m_db->connectLocal();
        OrderStore orders(*m_c, *local, QStringLiteral("CASHIER1"), LocalOutMode::All);
        const QString xflsh = QStringLiteral("Y20261213001001");
        GuestInbox inbox(*m_c);

        // The waiter's own lines not yet confirmed would go with the guest's: refused.
        QVERIFY(orders.AddPendingLine(xflsh, QStringLiteral("101")));
        // A pending line of the cashier's own on the same record blocks confirming the guest's
        // order.
        QCOMPARE(inbox.Confirm(orders, Open, id).message, tr8(texts::guestinbox::OwnPendingLines));
        // Discarding it lets the next Confirm go through.
        orders.DiscardPending(xflsh);

        const StepResult done = inbox.Confirm(orders, Open, id);
        QVERIFY2(done.ok, qPrintable(done.message));
        Query lines(*m_c, QStringLiteral("SELECT FOODNO, ORDERCOUNT, PRICE, REMARK FROM DAYCONSUME "
                                         "WHERE XFLSH = :x AND Valid = :v ORDER BY FOODNO"));
        lines.bind(QStringLiteral(":x"), xflsh).bind(QStringLiteral(":v"), true).exec();
        QStringList got;
        while (lines.next())
            got << QStringLiteral("%1 %2 %3 %4").arg(lines.text(QStringLiteral("FOODNO")),
                                                      lines.money(QStringLiteral("ORDERCOUNT")).toString(),
                                                      lines.money(QStringLiteral("PRICE")).toString(2),
                                                      lines.text(QStringLiteral("REMARK")));
        // 101 has no taste and leaves a trailing space; 102 carries 微辣 into REMARK.
        QCOMPARE(got, (QStringList{QStringLiteral("101 2 38.00 "), QStringLiteral("102 1 88.00 微辣")}));
        // 102 had 2; confirming took the 1 ordered, leaving 1.
        QCOMPARE(orders.GetDayStock(QStringLiteral("102")), Money::units(1));
        // Confirming leaves no pending lines behind in the cashier's store.
        QCOMPARE(orders.PendingCount(xflsh), 0);

        const Reply list = get(QStringLiteral("/api/t/%1/orders").arg(keyOf(Open)));
        QCOMPARE(list.json.value(QStringLiteral("orders")).toArray().at(0).toObject().value(QStringLiteral("state")).toString(),
                 tr8(texts::guestinbox::StateConfirmed));
        // A second Confirm of the same order is told it was handled, and an unknown id is told
        // there is no such order.
        QCOMPARE(inbox.Confirm(orders, Open, id).message, tr8(texts::guestinbox::AlreadyHandled));
        QCOMPARE(inbox.Confirm(orders, Open, QStringLiteral("no-such-order")).message,
                 tr8(texts::guestinbox::NoSuchOrder));
    }

    // "取消": the phone reads the order refused, nothing reaches the bill, and neither a confirm
    // nor a second refusal acts on it afterwards.
    void waiterRefuses() {
        const QString id = QStringLiteral("refused-order-1");
        QCOMPARE(place(Open, id, {line(QStringLiteral("101"), 1)}).status, 201);
        GuestInbox inbox(*m_c);
        QVERIFY(inbox.Refuse(Open, id).ok);
        QCOMPARE(phoneStates(Open), QStringList{tr8(texts::guestinbox::StateRefused) + QStringLiteral("/refused")});
        Waiter waiter(*m_c);
        QCOMPARE(inbox.Confirm(waiter.orders, Open, id).message, tr8(texts::guestinbox::AlreadyHandled));
        QCOMPARE(inbox.Refuse(Open, id).message, tr8(texts::guestinbox::AlreadyHandled));
        QCOMPARE(inbox.Refuse(Open, QStringLiteral("no-such-order")).message, tr8(texts::guestinbox::NoSuchOrder));
        // Nothing on A01's record and no pending lines left in the waiter's store.
        QCOMPARE(confirmedLines(*m_c, Serial), QStringList());
        QCOMPARE(waiter.orders.PendingCount(Serial), 0);
    }

    // Two waiters confirm the same order at the same moment, each on a connection and scratch
    // store of their own: it is confirmed once, its lines and stock taken once.
    void twoWaitersConfirmOnce() {
        // Two rounds, each with a new id, so the end state holds exactly two orders' lines if each
        // was taken once.
        for (int round = 1; round <= 2; ++round) {
            const QString id = QStringLiteral("raced-order-%1").arg(round);
            QCOMPARE(place(Open, id, {line(QStringLiteral("101"), 2), line(QStringLiteral("102"), 1)}).status, 201);
            // Both threads wait here after opening their connections and scratch stores, so the
            // two Confirm calls start together.
            std::latch start(2);
            // Each thread writes only its own index, and the array is read only after both have
            // been waited for.
            StepResult results[2];
            QList<QThread *> threads;
            for (int i = 0; i < 2; ++i)
                threads << QThread::create([&, i] {
                    try {
                        auto c = m_db->connect();
                        Waiter w(*c);
                        start.arrive_and_wait();
                        results[i] = GuestInbox(*c).Confirm(w.orders, Open, id);
                    } catch (const DbError &e) {
                        results[i] = StepResult::refused(e.message());
                    }
                });
            for (QThread *t : threads)
                t->start();
            for (QThread *t : threads) {
                // wait gives false after 30 s; each thread is deleted once it has finished.
                QVERIFY(t->wait(30000));
                delete t;
            }
            // Exactly one of the two succeeded.
            QVERIFY2(results[0].ok != results[1].ok,
                     qPrintable(results[0].message + QStringLiteral(" | ") + results[1].message));
            QCOMPARE(storedState(*m_c, Open, id), int(GuestOrderState::Confirmed));
        }
        // Two rounds of 101×2 and 102×1: each line appears twice, once per round.
        QCOMPARE(confirmedLines(*m_c, Serial),
                 (QStringList{QStringLiteral("101 2 38.00 "), QStringLiteral("101 2 38.00 "),
                              QStringLiteral("102 1 88.00 "), QStringLiteral("102 1 88.00 ")}));
        // 102's stock went from 2 to 0, one per round; Money() is zero.
        QCOMPARE(Waiter(*m_c).orders.GetDayStock(QStringLiteral("102")), Money());
    }

    // A department set to confirm by itself: the order is confirmed as it arrives, by the same
    // routine, and the phone is told so at once.
    void departmentConfirmsByItself() {
        // Department 01 is the desks' department; it needs a DEPARTSORT row before it can be set
        // to confirm by itself.
        exec(QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')"));
        GuestInbox inbox(*m_c);
        // An unknown department is refused with DepartmentGone, and A01 still does not confirm by
        // itself.
        QCOMPARE(inbox.SetAutoConfirm(QStringLiteral("99"), true).message, tr8(texts::guestinbox::DepartmentGone));
        QVERIFY(!inbox.AutoConfirms(Open));
        QVERIFY(inbox.SetAutoConfirm(QStringLiteral("01"), true).ok);
        QVERIFY(inbox.AutoConfirms(Open));

        const Reply r = place(Open, QStringLiteral("auto-order-1"), {line(QStringLiteral("102"), 1)});
        QCOMPARE(r.status, 201);
        // The reply to the post already reads confirmed, with no waiter involved.
        QCOMPARE(r.json.value(QStringLiteral("state")).toString(), tr8(texts::guestinbox::StateConfirmed));
        QCOMPARE(storedState(*m_c, Open, QStringLiteral("auto-order-1")), int(GuestOrderState::Confirmed));
        QCOMPARE(confirmedLines(*m_c, Serial), QStringList{QStringLiteral("102 1 88.00 ")});
        // Stock is taken at once: 2 minus 1.
        QCOMPARE(Waiter(*m_c).orders.GetDayStock(QStringLiteral("102")), Money::units(1));
        QCOMPARE(phoneStates(Open), QStringList{confirmed()});

        // Off again: the next one waits for a waiter.
        QVERIFY(inbox.SetAutoConfirm(QStringLiteral("01"), false).ok);
        QCOMPARE(place(Open, QStringLiteral("auto-order-2"), {line(QStringLiteral("101"), 1)}).status, 201);
        // The first order stays confirmed; the second, placed after auto-confirm was switched off,
        // waits.
        QCOMPARE(phoneStates(Open), (QStringList{confirmed(), pending()}));
    }

    // The menu is read once for all the phones and kept: a dish marked sold out at another
    // workstation shows once its notice is heard, and a limited dish ordered through a department
    // that confirms by itself shows its new stock at the next read.
    void keptMenuFollowsChanges() {
        // Fetches the whole menu and picks out one dish; an empty object when the dish is not
        // listed.
        const auto dish = [&](const QString &no) {
            const Reply r = get(QStringLiteral("/api/t/%1/menu").arg(keyOf(Open)));
            for (const QJsonValue &c : r.json.value(QStringLiteral("categories")).toArray())
                for (const QJsonValue &d : c.toObject().value(QStringLiteral("dishes")).toArray())
                    if (d.toObject().value(QStringLiteral("dish")).toString() == no)
                        return d.toObject();
            return QJsonObject();
        };
        m_store->setMenuMaxAge(3600 * 1000); // only a notice or the store's own change reads it again
        QCOMPARE(dish(QStringLiteral("101")).value(QStringLiteral("soldOut")).toBool(), false);
        QCOMPARE(dish(QStringLiteral("102")).value(QStringLiteral("left")).toString(), QStringLiteral("2"));

        // The change is made and announced on another connection, as another workstation would do
        // it; the notice commits with the update.
        const std::unique_ptr<Connection> other = m_db->connect();
        {
            Transaction t(*other);
            Query(*other, QStringLiteral("UPDATE CONTENTS SET \"limit\" = '不供应' WHERE FOODNO = '101'")).exec();
            NotifyChange(*other, ChangeKind::Master, MasterKey::Stock);
            t.commit();
        }
        // Polls for up to 10 s until the heard notice has made the store read the menu again.
        QTRY_VERIFY_WITH_TIMEOUT(dish(QStringLiteral("101")).value(QStringLiteral("soldOut")).toBool(), 10000);

        exec(QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')"));
        QVERIFY(GuestInbox(*m_c).SetAutoConfirm(QStringLiteral("01"), true).ok);
        // Auto-confirmed through this store, the order takes stock, and the next read shows 1 left
        // without any notice.
        QCOMPARE(place(Open, QStringLiteral("kept-menu-1"), {line(QStringLiteral("102"), 1)}).status, 201);
        QCOMPARE(dish(QStringLiteral("102")).value(QStringLiteral("left")).toString(), QStringLiteral("1"));
    }

    // 已上菜 once the kitchen has served every line of the order, not before.
    void servedWhenEveryLineIsOut() {
        const QString id = QStringLiteral("served-order-1");
        QCOMPARE(place(Open, id, {line(QStringLiteral("101"), 1), line(QStringLiteral("102"), 1)}).status, 201);
        Waiter waiter(*m_c);
        // Confirmed by a waiter, so its lines are on the record and the kitchen can bump them.
        QVERIFY(GuestInbox(*m_c).Confirm(waiter.orders, Open, id).ok);
        QList<qint64> ids;
        {
            // Line ids ordered by dish, so ids[0] is 101's and ids[1] is 102's.
            Query q(*m_c, QStringLiteral("SELECT ID FROM DAYCONSUME WHERE XFLSH = :x ORDER BY FOODNO"));
            q.bind(QStringLiteral(":x"), Serial).exec();
            while (q.next())
                ids << q.integer(QStringLiteral("ID"));
        }
        QCOMPARE(ids.size(), 2);
        QCOMPARE(phoneStates(Open), QStringList{confirmed()});
        // One of the two lines served: the order stays confirmed.
        QCOMPARE(BumpLines(*m_c, {ids.at(0)}), 1);
        QCOMPARE(phoneStates(Open), QStringList{confirmed()});
        const QJsonArray lines =
            ordersReply(Open).json.value(QStringLiteral("orders")).toArray().at(0).toObject().value(QStringLiteral("lines")).toArray();
        // The served flag of each line, in dish order.
        QCOMPARE(lines.at(0).toObject().value(QStringLiteral("served")).toBool(), true);
        QCOMPARE(lines.at(1).toObject().value(QStringLiteral("served")).toBool(), false);
        QCOMPARE(BumpLines(*m_c, {ids.at(1)}), 1);
        // Both lines served: the whole order reads served.
        QCOMPARE(phoneStates(Open), QStringList{tr8(texts::guestinbox::StateServed) + QStringLiteral("/served")});
    }

    // The phones of a desk read one kept view: the guest's own new order shows at once, and a
    // waiter's confirmation at another workstation shows once its notice is heard.
    void keptViewFollowsTheDesk() {
        // Kept for an hour, so only the store's own change or a notice makes it read the view
        // again.
        m_store->setViewMaxAge(3600 * 1000);
        QCOMPARE(place(Open, QStringLiteral("kept-view-1"), {line(QStringLiteral("101"), 1)}).status, 201);
        // The guest's new order shows at once, although the view is kept.
        QCOMPARE(phoneStates(Open), QStringList{pending()});
        QCOMPARE(place(Open, QStringLiteral("kept-view-2"), {line(QStringLiteral("101"), 1)}).status, 201);
        QCOMPARE(phoneStates(Open), (QStringList{pending(), pending()}));

        const std::unique_ptr<Connection> other = m_db->connect();
        Waiter waiter(*other);
        QVERIFY(GuestInbox(*other).Confirm(waiter.orders, Open, QStringLiteral("kept-view-1")).ok);
        // Confirmed on another connection, so only its notice can change the kept view; this polls
        // for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(phoneStates(Open), (QStringList{confirmed(), pending()}), 10000);
    }

    // What the phone reads of a confirmed order while the kitchen serves and the waiter sends
    // dishes back: a line sent back is not waited for, an order sent back whole says so, and
    // the bill stays the desk bill window's. "renumbered": another record's lines hold the
    // numbers the guest's lines were drawn under, so they are written under new ones.
    void servedAndReturned_data() {
        QTest::addColumn<QString>("waiter");   // the waiter's own lines, confirmed first: "dish x qty"
        QTest::addColumn<QString>("guest");    // the guest's order
        QTest::addColumn<bool>("renumbered");
        QTest::addColumn<QString>("bumped");   // lines the kitchen served: g = the guest's, w = the waiter's
        QTest::addColumn<QString>("returns");  // "退单" lines confirmed afterwards
        QTest::addColumn<QString>("state");    // the state code the phone reads
        QTest::addColumn<QString>("back");     // portions sent back of each guest line
        QTest::addColumn<QString>("total");
        // Totals are sums of 38.00 and 88.00: both dishes give 126.00, returning 102 leaves 38.00,
        // returning 101 leaves 88.00, and returning all leaves 0.00.
        QTest::newRow("renumbered, all served") << "" << "101x1 102x1" << true << "g101 g102" << "" << "served" << "0 0" << "126.00";
        QTest::newRow("renumbered, one cooking") << "" << "101x1 102x1" << true << "g101" << "" << "confirmed" << "0 0" << "126.00";
        QTest::newRow("renumbered, one returned") << "" << "101x1 102x1" << true << "g101" << "102x1" << "served" << "0 1" << "38.00";
        QTest::newRow("one returned, the other served") << "" << "101x1 102x1" << false << "g102" << "101x1" << "served" << "1 0" << "88.00";
        QTest::newRow("one returned, the other cooking") << "" << "101x1 102x1" << false << "" << "101x1" << "confirmed" << "1 0" << "88.00";
        QTest::newRow("every line returned") << "" << "101x1 102x1" << false << "" << "101x1 102x1" << "returned" << "1 1" << "0.00";
        QTest::newRow("returned after it was served") << "" << "101x1" << false << "g101" << "101x1" << "returned" << "1" << "0.00";
        QTest::newRow("half of a line returned, rest cooking") << "" << "101x2" << false << "" << "101x1" << "confirmed" << "1" << "38.00";
        QTest::newRow("half of a line returned, rest served") << "" << "101x2" << false << "g101" << "101x1" << "served" << "1" << "38.00";
        // The waiter's 101 and the guest's 101 are both on the record, and the guest's is served.
        // The return is counted against the waiter's unserved line, so the guest's back stays 0
        // and 38.00 remains.
        QTest::newRow("the waiter's unserved line goes back first")
            << "101x1" << "101x1" << false << "g101" << "101x1" << "served" << "0" << "38.00";
        // Neither line is served, so the return is counted against the guest's line, the later
        // one, and the order reads returned.
        QTest::newRow("the latest unserved line goes back first")
            << "101x1" << "101x1" << false << "" << "101x1" << "returned" << "1" << "38.00";
        // The waiter's line is served, so the return falls on the guest's unserved line.
        QTest::newRow("a served waiter's line leaves the return to the guest's")
            << "101x1" << "101x1" << false << "w101" << "101x1" << "returned" << "1" << "38.00";
    }
    void servedAndReturned() {
        QFETCH(QString, waiter);
        QFETCH(QString, guest);
        QFETCH(bool, renumbered);
        QFETCH(QString, bumped);
        QFETCH(QString, returns);
        QFETCH(QString, state);
        QFETCH(QString, back);
        QFETCH(QString, total);
        // Parses a spec such as "101x2 102x1" into (101, 2) and (102, 1); an empty spec gives no
        // lines.
        const auto lines = [](const QString &spec) {
            QList<std::pair<QString, int>> out;
            for (const QString &l : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out.append({l.section(QLatin1Char('x'), 0, 0), l.section(QLatin1Char('x'), 1).toInt()});
            return out;
        };
        Waiter w(*m_c);
        // Adds each line as a pending line of the record, keeps the price it came with, sets the
        // quantity and the line type's text, then confirms them all in one step.
        const auto confirm = [&](const QString &spec, const char *type) {
            for (const auto &[dish, qty] : lines(spec)) {
                const auto id = w.orders.AddPendingLine(Serial, dish);
                QVERIFY(id);
                Money price;
                for (const PendingRow &row : w.orders.PendingLines(Serial))
                    if (row.id == *id)
                        price = row.price;
                QVERIFY(w.orders.UpdatePendingLine(*id, PendingEdit{Money::units(qty), price, tr8(type), {}, {}, {}}).ok);
            }
            const StepResult r = w.orders.ConfirmOrder(Serial);
            QVERIFY2(r.ok, qPrintable(r.message));
        };
        // The waiter's lines are confirmed before the guest's order is placed, so they come first
        // on the record.
        if (!waiter.isEmpty())
            confirm(waiter, linekind::Ordered);
        const QString id = QStringLiteral("phone-served-1");
        QJsonArray sent;
        for (const auto &[dish, qty] : lines(guest))
            sent.append(line(dish, qty));
        QCOMPARE(place(Open, id, sent).status, 201);
        if (renumbered) {
            // The numbers the guest's lines will be drawn under, taken by another record's lines
            // (as after the counter was set back).
            Query counter(*m_c, QStringLiteral("SELECT ID FROM ORDERID WHERE K = 1"));
            counter.exec();
            // The last id drawn from counter K = 1; 0 when there is no row.
            const qint64 last = counter.next() ? counter.integer(QStringLiteral("ID")) : 0;
            // Finishes the counter read before the inserts below run on m_c.
            counter.raw().finish();
            // Fills ids last+1 to last+n, where n is the number of guest lines, under A03's
            // record; e.g. last 40 with 2 lines takes 41 and 42.
            for (qint64 n = last + 1; n <= last + sent.size(); ++n)
                Query(*m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, TYPE, Valid) VALUES (:id, :x, '901', :t, :v)"))
                    .bind(QStringLiteral(":id"), n)
                    .bind(QStringLiteral(":x"), Serial3)
                    .bind(QStringLiteral(":t"), tr8(linekind::Ordered))
                    .bind(QStringLiteral(":v"), true)
                    .exec();
        }
        // Confirm has to write the guest's lines under ids other than the taken ones.
        const StepResult confirmed = GuestInbox(*m_c).Confirm(w.orders, Open, id);
        QVERIFY2(confirmed.ok, qPrintable(confirmed.message));

        // The bill line of each side's line of a dish: the guest's as linked, the waiter's the rest.
        const auto lineOf = [&](const QString &who) {
            const QString dish = who.mid(1);
            // "g101" looks up the bill line the guest's 101 is linked to; "w101" looks up the
            // record's ordered 101 line that no guest line links to.
            Query q(*m_c, who.startsWith(QLatin1Char('g'))
                              ? QStringLiteral("SELECT CONSUMEID AS ID FROM GUESTORDERLINE WHERE CLIENTID = :c AND FOODNO = :f")
                              : QStringLiteral("SELECT ID FROM DAYCONSUME C WHERE XFLSH = :x AND FOODNO = :f AND TYPE = :t "
                                               "AND NOT EXISTS (SELECT 1 FROM GUESTORDERLINE G WHERE G.CONSUMEID = C.ID)"));
            if (who.startsWith(QLatin1Char('g')))
                q.bind(QStringLiteral(":c"), id).bind(QStringLiteral(":f"), dish);
            else
                q.bind(QStringLiteral(":x"), Serial).bind(QStringLiteral(":f"), dish).bind(QStringLiteral(":t"), tr8(linekind::Ordered));
            q.exec();
            // 0 when there is no such line; callers require a positive id.
            return q.next() ? q.integer(QStringLiteral("ID")) : qint64(0);
        };
        for (const QString &who : bumped.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qint64 line = lineOf(who);
            QVERIFY2(line > 0, qPrintable(who));
            QCOMPARE(BumpLines(*m_c, {line}), 1);
        }
        // Returns are confirmed after any bumping, as lines of the returned type on the same
        // record.
        if (!returns.isEmpty())
            confirm(returns, linekind::Returned);

        const Reply r = ordersReply(Open);
        // Index 0 is the desk's only guest order.
        const QJsonObject o = r.json.value(QStringLiteral("orders")).toArray().at(0).toObject();
        QCOMPARE(o.value(QStringLiteral("stateCode")).toString(), state);
        QStringList gotBack;
        for (const QJsonValue &l : o.value(QStringLiteral("lines")).toArray())
            gotBack << QString::number(l.toObject().value(QStringLiteral("returned")).toInt());
        QCOMPARE(gotBack.join(QLatin1Char(' ')), back);
        if (state == QLatin1String("returned"))
            QCOMPARE(o.value(QStringLiteral("state")).toString(), tr8(texts::guestinbox::StateReturned));

        const QJsonObject bill = r.json.value(QStringLiteral("bill")).toObject();
        BillCalc calc(*m_c);
        const DeskRunningBill desk = DeskTabStore(*m_c).RunningBill(calc, Open);
        // amounts[6] is the desk bill window's total; the phone must show the same figure.
        QCOMPARE(bill.value(QStringLiteral("total")).toString(), desk.amounts[6].toString(2));
        QCOMPARE(bill.value(QStringLiteral("total")).toString(), total);
    }

    // A retry under the same client id reads the order its first try left, whatever came in
    // between: never a refusal while the order is there. A new id meets what the desk is now.
    void retryReadsItsOrder_data() {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("newIdStatus");
        QTest::newRow("desk paid and cleared") << "cleared" << 409;
        QTest::newRow("desk's share of requests spent") << "spent" << 429;
    }
    void retryReadsItsOrder() {
        QFETCH(QString, between);
        QFETCH(int, newIdStatus);
        if (between == QLatin1String("spent")) {
            // A key burst of 2 with one token per 1000 s: no new token appears during the test.
            RequestLimits limits;
            limits.keyBurst = 2;
            limits.keyRate = 0.001;
            m_server->guard() = RequestGuard(limits);
        }
        const QJsonArray sent{line(QStringLiteral("101"), 2), line(QStringLiteral("102"), 1)};
        // In the "spent" row this takes the first of the desk key's two tokens.
        QCOMPARE(place(Open, QStringLiteral("first-try-1"), sent).status, 201);
        if (between == QLatin1String("cleared")) {
            Query(*m_c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :t WHERE XFLSH = :x"))
                .bind(QStringLiteral(":t"), true)
                .bind(QStringLiteral(":x"), Serial)
                .exec();
            // Settled and marked free, the desk is no longer open to new orders.
            exec(QStringLiteral("UPDATE DESK SET STATUS = '0' WHERE DESKNO = 'A01'"));
        } else {
            // The second token goes on this read; the next read finds the share spent and gets
            // 429.
            QCOMPARE(get(QStringLiteral("/api/t/%1/menu").arg(keyOf(Open))).status, 200);
            QCOMPARE(get(QStringLiteral("/api/t/%1/menu").arg(keyOf(Open))).status, 429);
        }
        // Each retry is answered from the stored order in both rows: 200, repeated, still pending.
        for (int retry = 0; retry < 2; ++retry) {
            const Reply again = place(Open, QStringLiteral("first-try-1"), sent);
            QCOMPARE(again.status, 200);
            QCOMPARE(again.json.value(QStringLiteral("repeated")).toBool(), true);
            QCOMPARE(again.json.value(QStringLiteral("state")).toString(), tr8(texts::guestinbox::StatePending));
        }
        // A new id meets the desk as it is now: 409 for the cleared desk, 429 for the spent share.
        QCOMPARE(place(Open, QStringLiteral("second-order-1"), sent).status, newIdStatus);
        // Only the first try's two lines were ever stored.
        QCOMPARE(guestLines(*m_c, Open), 2);
    }

    // An order waiting for a waiter holds no stock: another desk may order what is left. The
    // stock is taken at confirming, which refuses when the dish ran out meanwhile.
    void pendingHoldsNoStock_data() {
        QTest::addColumn<int>("otherTakes");
        QTest::addColumn<QString>("message");
        // The other desk takes both fish, leaving 0, so A01's pending order of 2 cannot be
        // confirmed at all.
        QTest::newRow("ran out") << 2 << tr8(texts::guestinbox::RanOut).arg(QStringLiteral("清蒸鲈鱼"));
        // The other desk takes 1, leaving 1 against A01's 2, so the message names 1 left.
        QTest::newRow("too few left") << 1
                                      << tr8(texts::guestinbox::TooFewLeft)
                                             .arg(QStringLiteral("清蒸鲈鱼"), QStringLiteral("1"), QStringLiteral("条"));
    }
    void pendingHoldsNoStock() {
        QFETCH(int, otherTakes);
        QFETCH(QString, message);
        openThird();
        // Pending, so the stock row still says 2.
        QCOMPARE(place(Open, QStringLiteral("first-fish-1"), {line(QStringLiteral("102"), 2)}).status, 201);
        // A03's menu still shows 2 left while A01's order waits.
        const Reply menu = get(QStringLiteral("/api/t/%1/menu").arg(keyOf(QStringLiteral("A03"))));
        const QJsonArray dishes =
            menu.json.value(QStringLiteral("categories")).toArray().at(0).toObject().value(QStringLiteral("dishes")).toArray();
        for (const QJsonValue &d : dishes)
            if (d.toObject().value(QStringLiteral("dish")).toString() == QStringLiteral("102"))
                QCOMPARE(d.toObject().value(QStringLiteral("left")).toString(), QStringLiteral("2"));
        QCOMPARE(place(QStringLiteral("A03"), QStringLiteral("other-fish-1"), {line(QStringLiteral("102"), otherTakes)}).status, 201);

        Waiter waiter(*m_c);
        GuestInbox inbox(*m_c);
        // A03 is confirmed first and takes its share.
        QVERIFY(inbox.Confirm(waiter.orders, QStringLiteral("A03"), QStringLiteral("other-fish-1")).ok);
        const Money left = Money::units(2 - otherTakes);
        QCOMPARE(waiter.orders.GetDayStock(QStringLiteral("102")), left);

        // A01's confirm fails: the order stays pending, nothing lands on the record, stock is
        // unchanged and no pending lines remain.
        QCOMPARE(inbox.Confirm(waiter.orders, Open, QStringLiteral("first-fish-1")).message, message);
        QCOMPARE(storedState(*m_c, Open, QStringLiteral("first-fish-1")), int(GuestOrderState::Pending));
        QCOMPARE(confirmedLines(*m_c, Serial), QStringList());
        QCOMPARE(waiter.orders.GetDayStock(QStringLiteral("102")), left);
        QCOMPARE(waiter.orders.PendingCount(Serial), 0);
    }

    // The phone's running bill is the desk bill window's, figure by figure, before and after
    // the waiter confirms (a pending order is not on the bill yet).
    void runningBillAgreesWithDeskBill() {
        // Compares the phone's bill with the desk window's: the total against amounts[6] and the
        // expected text, then each non-zero figure by caption.
        const auto agree = [&](const QString &expectedTotal) {
            const QJsonObject bill = ordersReply(Open).json.value(QStringLiteral("bill")).toObject();
            BillCalc calc(*m_c);
            const DeskRunningBill desk = DeskTabStore(*m_c).RunningBill(calc, Open);
            QVERIFY2(desk.problem.isEmpty(), qPrintable(desk.problem));
            QCOMPARE(bill.value(QStringLiteral("total")).toString(), desk.amounts[6].toString(2));
            QCOMPARE(bill.value(QStringLiteral("total")).toString(), expectedTotal);
            QStringList phone, window;
            for (const QJsonValue &a : bill.value(QStringLiteral("amounts")).toArray())
                phone << a.toObject().value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                             a.toObject().value(QStringLiteral("amount")).toString();
            // Index 6, the total, is compared above. Zero figures are skipped, and captions lose
            // their spaces to match the phone's names.
            for (int i = 0; i < DeskRunningBill::Count; ++i)
                if (i != 6 && !desk.amounts[size_t(i)].isZero())
                    window << tr8(texts::desktab::BillCaptions[i]).remove(QLatin1Char(' ')) + QLatin1Char(' ') +
                                  desk.amounts[size_t(i)].toString(2);
            QCOMPARE(phone, window);
        };
        QCOMPARE(place(Open, QStringLiteral("bill-order-1"), {line(QStringLiteral("101"), 2), line(QStringLiteral("102"), 1)}).status, 201);
        // While the order is pending, nothing is on the bill.
        agree(QStringLiteral("0.00"));
        Waiter waiter(*m_c);
        QVERIFY(GuestInbox(*m_c).Confirm(waiter.orders, Open, QStringLiteral("bill-order-1")).ok);
        // Once confirmed: 2 × 38.00 + 88.00 = 164.00.
        agree(QStringLiteral("164.00"));
    }

    // "呼叫服务员": one mark however often it is tapped, told once, cleared by a waiter; a desk
    // not in use cannot call.
    void callRaisesOneMark() {
        auto listening = m_db->connect();
        QSignalSpy spy(&ChangesOn(*listening), &ChangeListener::changed);
        const QString call = QStringLiteral("/api/t/%1/call").arg(keyOf(Open));
        // An empty JSON object as the body.
        const Reply first = post(call, {});
        QCOMPARE(first.status, 200);
        QCOMPARE(first.json.value(QStringLiteral("message")).toString(), tr8(texts::guest::WaiterComing));
        // The first call is heard as a desk change for A01.
        const QStringList heard = OnlyChangeSignal(spy);
        QVERIFY2(ChangeListener::names(heard, ChangeKind::Desk, Open), qPrintable(heard.join(QLatin1Char(','))));
        spy.clear();
        // Three more taps, each answered 200.
        for (int tap = 0; tap < 3; ++tap)
            QCOMPARE(post(call, {}).status, 200);
        // Waits five gather periods, so a notice from the repeated taps would have had time to
        // arrive.
        QTest::qWait(5 * ChangeListener::GatherMs);
        QCOMPARE(spy.count(), 0);
        Query rows(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM GUESTCALL"));
        rows.exec();
        QVERIFY(rows.next());
        // One row in GUESTCALL for four taps.
        QCOMPARE(rows.integer(QStringLiteral("N")), 1);
        rows.raw().finish();
        QCOMPARE(ordersReply(Open).json.value(QStringLiteral("called")).toBool(), true);
        // The desk map tile of department 01 shows the call.
        QVERIFY(tileOf(DeskMapStore(*m_c).Build(QStringLiteral("01")), Open)->GuestCall);

        GuestInbox inbox(*m_c);
        // Clearing reports true once; the second clear finds nothing to clear.
        QVERIFY(inbox.ClearCall(Open));
        QVERIFY(!inbox.ClearCall(Open));
        QVERIFY(!tileOf(DeskMapStore(*m_c).Build(QStringLiteral("01")), Open)->GuestCall);
        QCOMPARE(ordersReply(Open).json.value(QStringLiteral("called")).toBool(), false);

        const Reply closed = post(QStringLiteral("/api/t/%1/call").arg(keyOf(Closed)), {});
        QCOMPARE(closed.status, 409);
        QCOMPARE(closed.json.value(QStringLiteral("error")).toString(), tr8(texts::guest::DeskNotOpen));
        // A key of the right length that matches no desk gives 404.
        QCOMPARE(post(QStringLiteral("/api/t/%1/call").arg(QString(43, QLatin1Char('x'))), {}).status, 404);
        // The refused call left no mark for A02.
        QVERIFY(!inbox.CallOf(Closed));
    }

    // The desk map counts the orders waiting on the desk's open record, whole map and single
    // tiles alike; handled ones and those of a record no longer open do not count.
    void deskMapCountsWaitingOrders() {
        // Gives "whole tile": the count from the full map build, then from a single-tile read,
        // with -1 when the desk is missing.
        const auto counts = [&] {
            const TDeskStatus *built = tileOf(DeskMapStore(*m_c).Build(QStringLiteral("01")), Open);
            const QList<TDeskStatus> tiles = DeskMapStore(*m_c).Tiles({Open});
            return QStringLiteral("%1 %2").arg(built ? built->GuestOrders : -1).arg(tiles.isEmpty() ? -1 : tiles.at(0).GuestOrders);
        };
        QCOMPARE(counts(), QStringLiteral("0 0"));
        for (const QString &id : {QStringLiteral("map-order-1"), QStringLiteral("map-order-2"), QStringLiteral("map-order-3")})
            QCOMPARE(place(Open, id, {line(QStringLiteral("101"), 1)}).status, 201);
        // Three orders placed, three waiting.
        QCOMPARE(counts(), QStringLiteral("3 3"));
        Waiter waiter(*m_c);
        GuestInbox inbox(*m_c);
        QVERIFY(inbox.Confirm(waiter.orders, Open, QStringLiteral("map-order-1")).ok);
        QVERIFY(inbox.Refuse(Open, QStringLiteral("map-order-2")).ok);
        // One confirmed and one refused: only map-order-3 still waits.
        QCOMPARE(counts(), QStringLiteral("1 1"));
        QCOMPARE(inbox.Orders(Open, true).size(), 1);
        // Once the record is settled, the waiting order belongs to a record no longer open and
        // stops counting.
        Query(*m_c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :t WHERE XFLSH = :x"))
            .bind(QStringLiteral(":t"), true)
            .bind(QStringLiteral(":x"), Serial)
            .exec();
        QCOMPARE(counts(), QStringLiteral("0 0"));
        QCOMPARE(inbox.Orders(Open, true).size(), 0);
    }

    void logHidesTheKey() {
        const QString key(43, QLatin1Char('k'));
        // The 43-character key is replaced by "…" in both the API form and the page form.
        QCOMPARE(GuestServer::PathForLog(QStringLiteral("/api/t/%1/order").arg(key)), QStringLiteral("/api/t/…/order"));
        QCOMPARE(GuestServer::PathForLog(QStringLiteral("/t/%1").arg(key)), QStringLiteral("/t/…"));
    }
};

// A test main without a GUI application; the networking needs only the event loop.
QTEST_GUILESS_MAIN(TestDbGuest)
#include "tst_db_guest.moc"
