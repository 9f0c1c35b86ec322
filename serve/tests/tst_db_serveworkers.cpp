// The guests' server answering on several threads, each on a connection of its own: many phones
// at once order each order once, a notice drops what every thread keeps, a renewed key stops at
// once on every thread, and a thread whose database went away answers 503 and then recovers.
// Both back ends.
#include "ChangeNotice.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "GuestTexts.h"
#include "HttpReply.h"
#include "Query.h"
#include "ServeWorkers.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {
constexpr int Threads = 4;
const QStringList Desks{QStringLiteral("B01"), QStringLiteral("B02"), QStringLiteral("B03"), QStringLiteral("B04")};

QJsonObject line(const QString &dish, int qty) {
    return QJsonObject{{QStringLiteral("dish"), dish}, {QStringLiteral("qty"), qty}};
}
QByteArray orderBody(const QString &id, const QJsonArray &lines) {
    return QJsonDocument(QJsonObject{{QStringLiteral("clientOrderId"), id}, {QStringLiteral("lines"), lines}})
        .toJson(QJsonDocument::Compact);
}

// Whether the menu an answer carries shows the dish sold out.
bool soldOutIn(const Reply &r, const QString &dish) {
    for (const QJsonValue &c : r.json.value(QStringLiteral("categories")).toArray())
        for (const QJsonValue &d : c.toObject().value(QStringLiteral("dishes")).toArray())
            if (d.toObject().value(QStringLiteral("dish")).toString() == dish)
                return d.toObject().value(QStringLiteral("soldOut")).toBool();
    return false;
}
} // namespace

class TestDbServeWorkers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<GuestStore> m_store;
    std::unique_ptr<GuestServer> m_server;
    std::unique_ptr<ServeWorkers> m_workers;
    // Two phones: two managers never share a connection, so their requests meet at the server.
    QNetworkAccessManager m_phoneA, m_phoneB;
    quint16 m_port = 0;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }
    QNetworkReply *startGet(QNetworkAccessManager &net, const QString &path) {
        return net.get(QNetworkRequest(url(path)));
    }
    QNetworkReply *startPost(QNetworkAccessManager &net, const QString &path, const QByteArray &body) {
        QNetworkRequest req(url(path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return net.post(req, body);
    }
    // Every reply, once all are in: the requests were in flight together.
    static QList<Reply> all(const QList<QNetworkReply *> &replies) {
        QList<Reply> got;
        for (QNetworkReply *r : replies)
            got << WaitForReply(r);
        return got;
    }
    QString menuPath(const QString &desk) { return QStringLiteral("/api/t/%1/menu").arg(m_store->KeyFor(desk)); }
    // As many menu requests at once as there are threads, from both phones.
    QList<Reply> menusAtOnce(const QString &path, int count = 2 * Threads) {
        QList<QNetworkReply *> replies;
        for (int i = 0; i < count; ++i)
            replies << startGet(i % 2 ? m_phoneB : m_phoneA, path);
        return all(replies);
    }
    qint64 linesOf(const QString &desk, const QString &id) {
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM GUESTORDERLINE WHERE DESKNO = :d AND CLIENTID = :c"));
        q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":c"), id).exec();
        return q.next() ? q.integer(QStringLiteral("N")) : -1;
    }

private slots:
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        const QDate day(2026, 12, 13);
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), day.toString(Qt::ISODate)));
        exec(QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('01', '1', '热菜')"));
        exec(QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO, \"limit\") VALUES "
                            "('101', '宫保鸡丁', '01', '份', 380000, '02', '不限'), "
                            "('105', '酸辣土豆丝', '01', '份', 180000, '02', '不限')"));
        for (int i = 0; i < Desks.size(); ++i) {
            Query(*m_c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) "
                                       "VALUES (:d, :d2, '01', '01', '1')"))
                .bind(QStringLiteral(":d"), Desks.at(i))
                .bind(QStringLiteral(":d2"), Desks.at(i))
                .exec();
            Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                       "VALUES (:x, :day, :d, :open, :main)"))
                .bind(QStringLiteral(":x"), QStringLiteral("Y2026121300200%1").arg(i + 1))
                .bind(QStringLiteral(":day"), day)
                .bind(QStringLiteral(":d"), Desks.at(i))
                .bind(QStringLiteral(":open"), false)
                .bind(QStringLiteral(":main"), true)
                .exec();
        }
        m_store = std::make_unique<GuestStore>(*m_c);
        m_server = std::make_unique<GuestServer>(*m_store);
        // Every request of these tests comes from one address.
        m_server->guard() = RequestGuard(RequestLimits{100000, 100000, 100000, 100000});
        TestDatabase *db = m_db.get();
        m_workers = std::make_unique<ServeWorkers>(Threads, [db] { return db->connect(); }, m_store->kept());
        m_server->answerOn(m_workers.get());
        m_port = m_server->listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    void cleanup() {
        m_server.reset();
        m_workers.reset();
        m_store.reset();
        m_c.reset();
        m_db.reset();
    }

    // Two phones at each of several desks send their orders at once, and every order twice at
    // once under its id (a double tap on two connections): each order's lines are there once,
    // one of the two sends is told it was new and the other that it repeated.
    void manyOrdersAtOnceLandOnce() {
        constexpr int PerPhone = 3;
        QList<QNetworkReply *> replies;
        QStringList ids;
        for (const QString &desk : Desks) {
            const QString path = QStringLiteral("/api/t/%1/order").arg(m_store->KeyFor(desk));
            for (int phone = 0; phone < 2; ++phone)
                for (int n = 0; n < PerPhone; ++n) {
                    const QString id = QStringLiteral("%1-phone%2-order%3").arg(desk).arg(phone).arg(n);
                    const QByteArray body = orderBody(id, {line(QStringLiteral("101"), 1 + n), line(QStringLiteral("105"), 1)});
                    replies << startPost(m_phoneA, path, body) << startPost(m_phoneB, path, body);
                    ids << id;
                }
        }
        const QList<Reply> got = all(replies);
        for (int i = 0; i < ids.size(); ++i) {
            const QString &id = ids.at(i);
            const QString desk = id.left(3);
            QCOMPARE(QSet<int>({got.at(2 * i).status, got.at(2 * i + 1).status}), QSet<int>({200, 201}));
            QCOMPARE(linesOf(desk, id), 2);
        }
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM GUESTORDER"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), qint64(ids.size()));
        // Each desk's phones read all of that desk's orders, whichever thread answers.
        for (const QString &desk : Desks) {
            const QList<Reply> views = menusAtOnce(QStringLiteral("/api/t/%1/orders").arg(m_store->KeyFor(desk)), Threads);
            for (const Reply &v : views)
                QCOMPARE(v.json.value(QStringLiteral("orders")).toArray().size(), 2 * PerPhone);
        }
    }

    // A dish sold out at a workstation: once the server hears the notice, no thread answers
    // with the menu it kept before.
    void noticeReachesEveryThread() {
        m_store->setMenuMaxAge(3600 * 1000); // only a notice reads it again
        const QString path = menuPath(Desks.first());
        for (const Reply &r : menusAtOnce(path)) {
            QCOMPARE(r.status, 200);
            QVERIFY(!soldOutIn(r, QStringLiteral("101")));
        }
        QSignalSpy heard(&ChangesOn(*m_c), &ChangeListener::changed);
        const std::unique_ptr<Connection> other = m_db->connect();
        {
            Transaction t(*other);
            Query(*other, QStringLiteral("UPDATE CONTENTS SET \"limit\" = '不供应' WHERE FOODNO = '101'")).exec();
            NotifyChange(*other, ChangeKind::Master, MasterKey::Stock);
            t.commit();
        }
        QVERIFY(heard.wait(10000));
        // A notice reads the menu again once it is MenuNoticeAgeMs old.
        QTest::qWait(int(GuestStore::MenuNoticeAgeMs));
        for (int round = 0; round < 3; ++round)
            for (const Reply &r : menusAtOnce(path)) {
                QCOMPARE(r.status, 200);
                QVERIFY(soldOutIn(r, QStringLiteral("101")));
            }
    }

    // A renewed key opens nothing on any thread from the moment it was renewed.
    void renewedKeyEndsOnEveryThread() {
        const QString desk = Desks.at(1);
        const QString old = m_store->KeyFor(desk);
        for (const Reply &r : menusAtOnce(QStringLiteral("/api/t/%1/menu").arg(old)))
            QCOMPARE(r.status, 200);
        const QString renewed = m_store->RenewKey(desk);
        QVERIFY(!renewed.isEmpty() && renewed != old);
        const QList<Reply> refused = menusAtOnce(QStringLiteral("/api/t/%1/menu").arg(old));
        for (const Reply &r : refused)
            QCOMPARE(r.status, 404);
        QList<QNetworkReply *> orders;
        for (int i = 0; i < Threads; ++i)
            orders << startPost(i % 2 ? m_phoneB : m_phoneA, QStringLiteral("/api/t/%1/order").arg(old),
                                orderBody(QStringLiteral("old-key-%1").arg(i), {line(QStringLiteral("101"), 1)}));
        for (const Reply &r : all(orders))
            QCOMPARE(r.status, 404);
        for (const Reply &r : menusAtOnce(QStringLiteral("/api/t/%1/menu").arg(renewed)))
            QCOMPARE(r.status, 200);
    }

    // The database goes away under every thread: each answers its request with the JSON 503 and
    // opens its connection again for the next; the server goes on.
    void lostDatabaseAnswers503ThenRecovers() {
        const QString path = menuPath(Desks.first());
        for (int round = 0; round < 3 && m_workers->connectionsForTest().size() < Threads; ++round)
            menusAtOnce(path, 4 * Threads);
        const QList<Connection *> connections = m_workers->connectionsForTest();
        QVERIFY(!connections.isEmpty());
        for (Connection *c : connections)
            c->failNextStatementForTest(DbError::Kind::Lost);
        int busy = 0;
        for (int i = 0; i < 200 && busy < connections.size(); ++i) {
            const Reply r = WaitForReply(startGet(m_phoneA, path));
            QVERIFY2(r.status == 200 || r.status == 503, qPrintable(QString::number(r.status)));
            if (r.status == 503) {
                ++busy;
                QCOMPARE(r.json.value(QStringLiteral("error")).toString(), tr8(texts::guest::Busy));
            }
        }
        QCOMPARE(busy, connections.size());
        for (int round = 0; round < 3; ++round)
            for (const Reply &r : menusAtOnce(path))
                QCOMPARE(r.status, 200);
    }
};

QTEST_GUILESS_MAIN(TestDbServeWorkers)
#include "tst_db_serveworkers.moc"
