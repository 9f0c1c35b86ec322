// The guests' phones against the running server: menu, orders sent once however often they are
// sent, refusals, keys, and the desk map hearing of a new order. Both back ends.
#include "ChangeNotice.h"
#include "ChangeSpy.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "GuestTexts.h"
#include "OrderStore.h"
#include "Query.h"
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

using namespace vz;
using namespace vz::test;

namespace {
const QString Open = QStringLiteral("A01");
const QString Closed = QStringLiteral("A02");
const QDate Day(2026, 12, 13);

struct Reply {
    int status = 0;
    QJsonObject json;
    QByteArray body;
};

// The guest order lines the database holds for a desk.
qint64 guestLines(Connection &c, const QString &desk) {
    Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM GUESTORDERLINE WHERE DESKNO = :d"));
    q.bind(QStringLiteral(":d"), desk).exec();
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

QJsonObject order(const QString &id, const QJsonArray &lines) {
    return QJsonObject{{QStringLiteral("clientOrderId"), id}, {QStringLiteral("lines"), lines}};
}
// A second server process: its own connection, server and event loop on a thread of its own.
class ServerThread : public QThread {
public:
    explicit ServerThread(const TestDatabase &db) : m_db(db) {}
    std::atomic<int> port{-1};

protected:
    void run() override {
        auto c = m_db.connect();
        GuestStore store(*c);
        GuestServer server(store);
        port = server.listen(QHostAddress::LocalHost, 0);
        exec();
    }

private:
    const TestDatabase &m_db;
};

QJsonObject line(const QString &dish, int qty) {
    return QJsonObject{{QStringLiteral("dish"), dish}, {QStringLiteral("qty"), qty}};
}
} // namespace

class TestDbGuest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<GuestStore> m_store;
    std::unique_ptr<GuestServer> m_server;
    QNetworkAccessManager m_net;
    quint16 m_port = 0;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }

    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

    static Reply wait(QNetworkReply *r) {
        if (!r->isFinished())
            QSignalSpy(r, &QNetworkReply::finished).wait(10000);
        Reply out;
        out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = r->readAll();
        out.json = QJsonDocument::fromJson(out.body).object();
        r->deleteLater();
        return out;
    }
    Reply get(const QString &path) { return wait(m_net.get(QNetworkRequest(url(path)))); }
    QNetworkReply *startPost(const QString &path, const QByteArray &body) {
        QNetworkRequest req(url(path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return m_net.post(req, body);
    }
    Reply post(const QString &path, const QJsonObject &body) {
        return wait(startPost(path, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }
    QString keyOf(const QString &desk) { return m_store->KeyFor(desk); }
    QString orderPath(const QString &desk) { return QStringLiteral("/api/t/%1/order").arg(keyOf(desk)); }

private slots:
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), Day.toString(Qt::ISODate)));
        exec(QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('01', '1', '热菜')"));
        exec(QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('09', '9', '原料')"));
        // 宫保鸡丁 unlimited, 清蒸鲈鱼 limited to 2 today, 佛跳墙 not supplied, 白切鸡 limited with
        // nothing left today, 鸡胸肉 not served at the desk.
        exec(QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO, \"limit\") VALUES "
                            "('101', '宫保鸡丁', '01', '份', 380000, '02', '不限'), "
                            "('102', '清蒸鲈鱼', '01', '条', 880000, '02', '有限'), "
                            "('103', '佛跳墙', '01', '份', 1880000, '02', '不供应'), "
                            "('104', '白切鸡', '01', '只', 980000, '02', '有限'), "
                            "('901', '鸡胸肉', '09', '斤', 150000, '02', '不限')"));
        Query(*m_c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, XCSL) VALUES ('1', :d, '102', 20000)"))
            .bind(QStringLiteral(":d"), Day)
            .exec();
        exec(QStringLiteral("INSERT INTO DISHSORT (DSNO, DSName) VALUES ('01', '微辣')"));
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
                            "('A01', 'A01', '01', '01', '1'), ('A02', 'A02', '01', '01', '0')"));
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES ('Y20261213001001', :d, 'A01', :open, :main)"))
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":open"), false)
            .bind(QStringLiteral(":main"), true)
            .exec();
        m_store = std::make_unique<GuestStore>(*m_c);
        m_server = std::make_unique<GuestServer>(*m_store);
        m_port = m_server->listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    void cleanup() {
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
        QCOMPARE(dishes.keys(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));
        QCOMPARE(dishes[QStringLiteral("101")].value(QStringLiteral("price")).toString(), QStringLiteral("38.00"));
        QCOMPARE(dishes[QStringLiteral("101")].value(QStringLiteral("soldOut")).toBool(), false);
        QCOMPARE(dishes[QStringLiteral("102")].value(QStringLiteral("left")).toString(), QStringLiteral("2"));
        QCOMPARE(dishes[QStringLiteral("103")].value(QStringLiteral("soldOut")).toBool(), true);
        QCOMPARE(dishes[QStringLiteral("104")].value(QStringLiteral("soldOut")).toBool(), true);
        QCOMPARE(r.json.value(QStringLiteral("tastes")).toArray(), QJsonArray{QStringLiteral("微辣")});
    }

    // A retry and a double tap name one client id: the order lands once, the answers agree.
    void sameIdLandsOnce() {
        const QJsonObject body = order(QStringLiteral("phone-order-1"), {line(QStringLiteral("101"), 2), line(QStringLiteral("102"), 1)});
        const Reply first = post(orderPath(Open), body);
        QCOMPARE(first.status, 201);
        QCOMPARE(first.json.value(QStringLiteral("state")).toString(), tr8(texts::guest::StatePending));
        const Reply again = post(orderPath(Open), body);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json.value(QStringLiteral("repeated")).toBool(), true);
        QCOMPARE(guestLines(*m_c, Open), 2);

        // Two in flight at once, at two servers on their own connections and threads.
        ServerThread other(*m_db);
        other.start();
        QVERIFY(QTest::qWaitFor([&] { return other.port >= 0; }, 10000));
        const int otherPort = other.port;
        QVERIFY(otherPort > 0);
        const QByteArray twice = QJsonDocument(order(QStringLiteral("phone-order-2"), {line(QStringLiteral("101"), 1)}))
                                     .toJson(QJsonDocument::Compact);
        QNetworkReply *a = startPost(orderPath(Open), twice);
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(otherPort).arg(orderPath(Open))));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *b = m_net.post(req, twice);
        const Reply ra = wait(a), rb = wait(b);
        QCOMPARE(QSet<int>({ra.status, rb.status}), QSet<int>({200, 201}));
        other.quit();
        other.wait();
        QCOMPARE(guestLines(*m_c, Open), 3);

        const Reply list = get(QStringLiteral("/api/t/%1/orders").arg(keyOf(Open)));
        QCOMPARE(list.status, 200);
        QCOMPARE(list.json.value(QStringLiteral("orders")).toArray().size(), 2);
    }

    // Orders the store refuses: nothing is written, the phone reads why.
    void refused_data() {
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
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
        QTest::newRow("not served at the desk") << Open << order(QStringLiteral("raw-dish-1"), {line(QStringLiteral("901"), 1)})
                                                << 409 << tr8(texts::guest::NoSuchDish).arg(QStringLiteral("901"));
        QTest::newRow("no quantity") << Open << order(QStringLiteral("zero-qty-1"), {line(QStringLiteral("101"), 0)})
                                     << 409 << tr8(texts::guest::BadQuantity).arg(guestlimits::MaxQuantity);
        for (const double odd : {1.5, -1.0, 1e300}) {
            QJsonObject l = line(QStringLiteral("101"), 1);
            l.insert(QStringLiteral("qty"), odd);
            QTest::addRow("quantity %g", odd) << Open << order(QStringLiteral("odd-qty-1"), {l})
                                              << 409 << tr8(texts::guest::BadQuantity).arg(guestlimits::MaxQuantity);
        }
        QTest::newRow("short id") << Open << order(QStringLiteral("x"), {line(QStringLiteral("101"), 1)})
                                  << 409 << tr8(texts::guest::BadOrderId);
        QTest::newRow("no lines") << Open << order(QStringLiteral("empty-order"), {}) << 409 << tr8(texts::guest::NoLines);
        QJsonObject unknownTaste = order(QStringLiteral("taste-order-1"), {});
        QJsonObject tasted = line(QStringLiteral("101"), 1);
        tasted.insert(QStringLiteral("taste"), QStringLiteral("'; DROP TABLE DESK; --"));
        unknownTaste.insert(QStringLiteral("lines"), QJsonArray{tasted});
        QTest::newRow("unknown taste") << Open << unknownTaste << 409
                                       << tr8(texts::guest::BadTaste).arg(QStringLiteral("'; DROP TABLE DESK; …"));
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
        QCOMPARE(guestLines(*m_c, desk), 0);
    }

    void closedDeskPageAsksForStaff() {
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
        QCOMPARE(old.size(), 43);
        const QString renewed = m_store->RenewKey(Open);
        QVERIFY(renewed != old);
        for (const QString &path : {QStringLiteral("/t/%1"), QStringLiteral("/api/t/%1/menu"), QStringLiteral("/api/t/%1/orders")}) {
            const Reply r = get(path.arg(old));
            QCOMPARE(r.status, 404);
            QVERIFY(QString::fromUtf8(r.body).contains(tr8(texts::guest::UnknownKey)));
        }
        QCOMPARE(post(QStringLiteral("/api/t/%1/order").arg(old), order(QStringLiteral("old-card-1"), {line(QStringLiteral("101"), 1)})).status, 404);
        QCOMPARE(get(QStringLiteral("/api/t/%1/menu").arg(renewed)).status, 200);
        QCOMPARE(guestLines(*m_c, Open), 0);
        QVERIFY(m_store->KeyFor(QStringLiteral("Z99")).isEmpty());
    }

    void oversizedBodyRefused() {
        const QByteArray huge(GuestServer::MaxBody + 1, 'x');
        const Reply r = wait(startPost(orderPath(Open), huge));
        QCOMPARE(r.status, 413);
        // The server answers on after it.
        QCOMPARE(get(QStringLiteral("/api/t/%1/menu").arg(keyOf(Open))).status, 200);
    }

    // The desk map of another workstation hears of the order when it is committed.
    void deskMapHearsTheOrder() {
        auto listening = m_db->connect();
        QSignalSpy spy(&ChangesOn(*listening), &ChangeListener::changed);
        QCOMPARE(post(orderPath(Open), order(QStringLiteral("heard-order-1"), {line(QStringLiteral("101"), 1)})).status, 201);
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
        auto local = m_db->connectLocal();
        OrderStore orders(*m_c, *local, QStringLiteral("CASHIER1"), LocalOutMode::All);
        const QString xflsh = QStringLiteral("Y20261213001001");

        // The waiter's own lines not yet confirmed would go with the guest's: refused.
        QVERIFY(orders.AddPendingLine(xflsh, QStringLiteral("101")));
        QCOMPARE(m_store->ConfirmGuestOrder(orders, Open, id).message, tr8(texts::guest::OwnPendingLines));
        orders.DiscardPending(xflsh);

        const StepResult done = m_store->ConfirmGuestOrder(orders, Open, id);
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
        QCOMPARE(got, (QStringList{QStringLiteral("101 2 38.00 "), QStringLiteral("102 1 88.00 微辣")}));
        QCOMPARE(orders.GetDayStock(QStringLiteral("102")), Money::units(1));
        QCOMPARE(orders.PendingCount(xflsh), 0);

        const Reply list = get(QStringLiteral("/api/t/%1/orders").arg(keyOf(Open)));
        QCOMPARE(list.json.value(QStringLiteral("orders")).toArray().at(0).toObject().value(QStringLiteral("state")).toString(),
                 tr8(texts::guest::StateConfirmed));
        QCOMPARE(m_store->ConfirmGuestOrder(orders, Open, id).message, tr8(texts::guest::AlreadyHandled));
        QCOMPARE(m_store->ConfirmGuestOrder(orders, Open, QStringLiteral("no-such-order")).message,
                 tr8(texts::guest::NoSuchOrder));
    }

    void logHidesTheKey() {
        const QString key(43, QLatin1Char('k'));
        QCOMPARE(GuestServer::PathForLog(QStringLiteral("/api/t/%1/order").arg(key)), QStringLiteral("/api/t/…/order"));
        QCOMPARE(GuestServer::PathForLog(QStringLiteral("/t/%1").arg(key)), QStringLiteral("/t/…"));
    }
};

QTEST_GUILESS_MAIN(TestDbGuest)
#include "tst_db_guest.moc"
