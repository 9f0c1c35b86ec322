// Desk status routines and the one-open-record rule, on the back end of VZ_TEST_BACKEND.
#include "DeskStatusLook.h"
#include "Query.h"
#include "TestDb.h"

#include <QThread>
#include <QtTest>
#include <atomic>

using namespace vz;
using namespace vz::test;

// Each slot gets a new TestDatabase with its schema in init, and cleanup releases it, so rows from
// one test never reach the next.
class TestDeskStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // This is the main-thread connection used by the helpers and the checks; the worker threads in
    // the concurrency test each open their own from m_db.
    std::unique_ptr<Connection> m_c;

    void addDesk(const QString &no, const QString &status) {
        // The desk number is bound to :n twice, so each desk's NAME equals its DESKNO.
        Query(*m_c, QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                                   "VALUES (:n, :n, '01', '01', :s, 1)"))
            .bind(QStringLiteral(":n"), no)
            .bind(QStringLiteral(":s"), status)
            .exec();
    }
    // It is static and takes the connection as a parameter so worker threads can insert through
    // their own connection inside their own transaction. It always writes an open (BALAFLAG false)
    // main-desk record.
    static void openRecord(Connection &c, const QString &serial, const QString &desk) {
        Query(c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG, isMainDesk) "
                                "VALUES (:x, :d, :f, :t)"))
            .bind(QStringLiteral(":x"), serial)
            .bind(QStringLiteral(":d"), desk)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
    }
    int openRecords(const QString &desk) {
        // COUNT(*) always returns exactly one row, so next() is not checked and a desk with no
        // open record yields 0.
        Query q(*m_c,
                QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
        q.bind(QStringLiteral(":d"), desk).bind(QStringLiteral(":f"), false).exec();
        q.next();
        return q.integer(QStringLiteral("N"));
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
    }
    void cleanup() {
        // The connection is released before the database it came from.
        m_c.reset();
        m_db.reset();
    }

    void readsAndWritesStatus() {
        addDesk(QStringLiteral("003"), QStringLiteral("0"));
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("003")), QStringLiteral("0"));
        // An unknown desk reads as "-1" instead of raising an error.
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("999")), QStringLiteral("-1"));
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("003"), QStringLiteral("3")));
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("003")), QStringLiteral("3"));
        // No desk to write to is a failure, not a success.
        QVERIFY(!SetDeskStatus(*m_c, QStringLiteral("999"), QStringLiteral("1")));
        // The refused write did not create a desk row.
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("999")), QStringLiteral("-1"));
    }

    void changeOnlyFromAllowedStatus() {
        addDesk(QStringLiteral("101"), QStringLiteral("4"));
        const QStringList openable{QStringLiteral("0"), QStringLiteral("4")};
        // Status "4" is in the allowed list, so the change succeeds and the desk moves to "1".
        QVERIFY(ChangeDeskStatus(*m_c, QStringLiteral("101"), openable, QStringLiteral("1")));
        // The second attempt finds it occupied and writes nothing.
        QVERIFY(!ChangeDeskStatus(*m_c, QStringLiteral("101"), openable, QStringLiteral("1")));
        // A missing desk is refused the same way.
        QVERIFY(!ChangeDeskStatus(*m_c, QStringLiteral("999"), openable, QStringLiteral("1")));
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("101")), QStringLiteral("1"));
    }

    void statusLooks() {
        QCOMPARE(DeskStatusLooks().size(), 6);
        QCOMPARE(FindDeskStatusLook(QStringLiteral("2"))->caption, QStringLiteral("结帐"));
        QCOMPARE(FindDeskStatusLook(QStringLiteral("4"))->colour, QColor(Qt::green));
        // Codes outside the six looks, such as "-1" and "6", are not desk statuses.
        QVERIFY(!IsDeskStatus(QStringLiteral("-1")));
        QVERIFY(!IsDeskStatus(QStringLiteral("6")));
    }

    void oneOpenRecordPerDesk() {
        addDesk(QStringLiteral("201"), QStringLiteral("0"));
        openRecord(*m_c, QStringLiteral("Y20261213001001"), QStringLiteral("201"));
        // The database itself rejects a second open record for a desk whose first record is still
        // open, and the insert throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 openRecord(*m_c, QStringLiteral("Y20261213001002"), QStringLiteral("201")));
        // Once closed, the desk can be opened again; closed records do not count.
        Query(*m_c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :t WHERE DESKNO = '201'"))
            .bind(QStringLiteral(":t"), true)
            .exec();
        openRecord(*m_c, QStringLiteral("Y20261213001003"), QStringLiteral("201"));
        // Only the third record counts, because the first is closed and the second was never
        // inserted.
        QCOMPARE(openRecords(QStringLiteral("201")), 1);
    }

    // Workstations opening one free desk at once: the record and the status move together,
    // and exactly one of them succeeds.
    void concurrentOpeningsLeaveOneRecord() {
        addDesk(QStringLiteral("301"), QStringLiteral("0"));
        constexpr int workers = 4;
        // These are atomics because every worker thread increments them.
        std::atomic<int> opened{0}, refused{0};
        QList<QThread *> threads;
        for (int w = 0; w < workers; ++w) {
            // w is captured by value so each worker builds its own serial; for example, w = 2
            // gives "Y20261213002001".
            threads << QThread::create([&, w] {
                auto c = m_db->connect();
                try {
                    Transaction t(*c);
                    openRecord(*c, QStringLiteral("Y2026121300%1001").arg(w), QStringLiteral("301"));
                    // A worker whose insert got through but finds the status no longer "0" or "4"
                    // throws, so commit is reached only when both steps succeed.
                    if (!ChangeDeskStatus(*c, QStringLiteral("301"),
                                          {QStringLiteral("0"), QStringLiteral("4")}, QStringLiteral("1")))
                        throw DbError(QStringLiteral("只有空闲才能开台！"));
                    t.commit();
                    ++opened;
                } catch (const DbError &) {
                    ++refused;
                }
            });
            // Each thread starts as soon as it is created, so the workers race for the desk.
            threads.last()->start();
        }
        for (QThread *t : threads) {
            t->wait();
            // A thread is deleted only after wait returns, because destroying a QThread that is
            // still running is an error in Qt.
            delete t;
        }
        QCOMPARE(opened.load(), 1);
        QCOMPARE(refused.load(), workers - 1);
        QCOMPARE(openRecords(QStringLiteral("301")), 1);
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("301")), QStringLiteral("1"));
    }
};

// The moc include that follows is needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDeskStatus)
#include "tst_db_deskstatus.moc"
