// Opening a desk: the record, the status change and the reservation in one transaction, and the
// refusal of a desk that is not free, also when two workstations open it at the same moment.
#include "DemoData.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "OpenDeskStore.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <limits>

using namespace vz;
using namespace vz::test;

namespace {

// Workstation used by every store here; init maps it to shift NMNO '02' in WORKSHIFT, and the
// opened record must carry that shift.
const QString Workstation = QStringLiteral("CASHIER1");

} // namespace

class TestDbOpenDesk : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Single connection for setup, stores and checks; only twoWorkstationsAtOnce and
    // demoReservationOpens open other connections.
    std::unique_ptr<Connection> m_c;

    // Plain QSqlQuery with nothing bound; any setup statement that fails ends the whole run with
    // qFatal, printing the SQL.
    void run(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(sql));
    }
    QString one(const QString &sql, const QString &key) {
        Query q(*m_c, sql);
        q.bind(QStringLiteral(":K"), key).exec();
        return q.next() ? q.raw().value(0).toString() : QStringLiteral("<none>");
    }
    // Counts a desk's OPENDESK rows whatever their BALAFLAG, so a balanced record still counts.
    int openRecords(const QString &desk) {
        return one(QStringLiteral("SELECT COUNT(*) FROM OPENDESK WHERE DESKNO = :K"), desk).toInt();
    }
    QString status(const QString &desk) { return GetDeskStatus(*m_c, desk); }
    // A valid opening for a desk: consumption sort 02, six guests, a client name and a document
    // number. Tests change one field of it at a time so that each triggers a single refusal.
    OpenDeskInput input(const QString &desk) {
        OpenDeskInput in;
        in.deskNo = desk;
        in.csno = QStringLiteral("02");
        in.clientCount = 6;
        in.clientName = u8("王先生");
        in.docNo = QStringLiteral("A0815");
        return in;
    }
    // A fresh store on each call, with operator 001, which the opened record stores as BNNO.
    OpenDeskStore store() { return OpenDeskStore(*m_c, QStringLiteral("001"), Workstation); }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    // Business day 2003-11-05, so the first opening draws Y20031105001001. Desk 201 is of type 04,
    // whose sort names consumption sort 02; desk 101 is of type 01, which names none. Both start
    // free ('0').
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2003-11-05")));
        run(u8("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(u8("INSERT INTO CONSUMESORT (CSNO, CSNAME) VALUES ('00', '普通消费')"));
        run(u8("INSERT INTO CONSUMESORT (CSNO, CSNAME) VALUES ('02', '包房最低消费')"));
        run(u8("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('04', '豪华包房', '02', '12')"));
        run(u8("INSERT INTO DESKSORT (DSNO, DSName, ManCount) VALUES ('01', '大厅4人台', '4')"));
        run(u8("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('201', '牡丹厅', '04', '01', "
               "'0')"));
        run(u8("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('101', '大厅01', '01', '01', "
               "'0')"));
        // Maps CASHIER1 to shift 02; opensFromStatus expects that value as the record's NMNO.
        run(QStringLiteral("INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('CASHIER1', '02')"));
    }

    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // The dialog's defaults and names come from the desk, its type and its department.
    void readsOfTheDialog() {
        OpenDeskStore s = store();
        // Desk 201's type 04 names sort 02, so that sort is the default.
        QCOMPARE(s.DefaultConsumeSort(QStringLiteral("201")), QStringLiteral("02"));
        // The hall type names no consumption sort.
        QCOMPARE(s.DefaultConsumeSort(QStringLiteral("101")), QStringLiteral("00"));
        const auto names = s.DeskNames(QStringLiteral("201"));
        QVERIFY(names);
        QCOMPARE(names->deskName, u8("牡丹厅"));
        QCOMPARE(names->departName, u8("一楼大厅"));
        // An unknown desk gives an empty result, not empty names.
        QVERIFY(!s.DeskNames(QStringLiteral("999")));
    }

    // A stored desk status and whether an opening from it succeeds; only free ('0') and reserved
    // ('4') open.
    void opensFromStatus_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("opens");
        QTest::newRow("free") << QStringLiteral("0") << true;
        QTest::newRow("reserved stored") << QStringLiteral("4") << true;
        QTest::newRow("in use") << QStringLiteral("1") << false;
        QTest::newRow("settled") << QStringLiteral("2") << false;
        QTest::newRow("disabled") << QStringLiteral("3") << false;
        QTest::newRow("continued") << QStringLiteral("5") << false;
    }
    void opensFromStatus() {
        QFETCH(QString, stored);
        QFETCH(bool, opens);
        // Puts this row's status on desk 201 before the opening is tried.
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("201"), stored));
        const OpenDeskResult r = store().OpenDesk(input(QStringLiteral("201")));
        QCOMPARE(r.ok, opens);
        // A refusal returns the free-desk message, leaves no record and keeps the stored status as
        // it was.
        if (!opens) {
            QCOMPARE(r.message, u8(texts::deskstatus::OnlyFreeDeskOpens));
            QCOMPARE(openRecords(QStringLiteral("201")), 0);
            QCOMPARE(status(QStringLiteral("201")), stored);
            return;
        }
        // First opening of the day; its date part comes from BusiDate 2003-11-05.
        QCOMPARE(r.xflsh, QStringLiteral("Y20031105001001"));
        QCOMPARE(status(QStringLiteral("201")), QStringLiteral("1"));
        // Reads back, by the returned number, every column the opening fills.
        Query q(*m_c, QStringLiteral("SELECT * FROM OPENDESK WHERE XFLSH = :x"));
        q.bind(QStringLiteral(":x"), r.xflsh).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("DESKNO")), QStringLiteral("201"));
        QCOMPARE(q.date(QStringLiteral("BusiDate")), QDate(2003, 11, 5));
        QCOMPARE(q.flag(QStringLiteral("BALAFLAG")), false);
        QCOMPARE(q.flag(QStringLiteral("isMainDesk")), true);
        QCOMPARE(q.text(QStringLiteral("NMNO")), QStringLiteral("02"));
        QCOMPARE(q.text(QStringLiteral("BNNO")), QStringLiteral("001"));
        QCOMPARE(q.text(QStringLiteral("CSNO")), QStringLiteral("02"));
        QCOMPARE(q.integer(QStringLiteral("CLIENTCOUNT")), 6);
        QCOMPARE(q.text(QStringLiteral("CLIENTNAME")), u8("王先生"));
        QCOMPARE(q.text(QStringLiteral("DOCNO")), QStringLiteral("A0815"));
        QVERIFY(q.dateTime(QStringLiteral("CZDATE")).isValid());
        // No reservation was taken over, so SKLSH and ORDERNO stay NULL.
        QVERIFY(q.value(QStringLiteral("SKLSH")).isNull());
        QVERIFY(q.value(QStringLiteral("ORDERNO")).isNull());
    }

    // A refused opening must not use up a number: the next successful one still draws 001001.
    void refusalDrawsNoSerial() {
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("201"), QStringLiteral("2")));
        QVERIFY(!store().OpenDesk(input(QStringLiteral("201"))).ok);
        // Closed and freed again by clearing: the next record of the day carries on the count.
        QCOMPARE(store().OpenDesk(input(QStringLiteral("101"))).xflsh, QStringLiteral("Y20031105001001"));
        // Marks the record balanced so that freeing desk 101 lets it open again;
        // strayOpenRecordRefused shows that an unbalanced record on a free desk is refused.
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1"));
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("101"), QStringLiteral("0")));
        // The second opening of the day takes the next number, 001002.
        QCOMPARE(store().OpenDesk(input(QStringLiteral("101"))).xflsh, QStringLiteral("Y20031105001002"));
    }

    void inputRefusals() {
        OpenDeskInput in = input(QStringLiteral("201"));
        // Without a consumption sort the opening is refused with its own message, and the status
        // check after it shows that nothing was written.
        in.csno.clear();
        QCOMPARE(store().OpenDesk(in).message, u8(texts::opendesk::ChooseConsumeSort));
        QCOMPARE(status(QStringLiteral("201")), QStringLiteral("0"));
        // No such desk.
        QCOMPARE(store().OpenDesk(input(QStringLiteral("999"))).message,
                 u8(texts::deskstatus::OnlyFreeDeskOpens));
        // Guest counts outside what a desk can hold are refused by the store itself.
        for (int guests : {-1, 10000, std::numeric_limits<int>::max()}) {
            // -1, 10000 and the largest int are each refused. The message quotes the count given
            // and the bound 9999, and the last step below shows that 9999 itself is accepted.
            OpenDeskInput g = input(QStringLiteral("201"));
            g.clientCount = guests;
            const OpenDeskResult r = store().OpenDesk(g);
            QVERIFY(!r.ok);
            QCOMPARE(r.message, u8(texts::deskstatus::GuestsOutOfRange).arg(guests).arg(9999));
        }
        QCOMPARE(status(QStringLiteral("201")), QStringLiteral("0"));
        // Texts longer than their column, counted in characters, are refused with a short quote.
        OpenDeskInput longDocNo = input(QStringLiteral("201"));
        // 10000 characters. The message quotes the field's name, the first 20 characters followed
        // by an ellipsis, and the column width 15.
        longDocNo.docNo = QStringLiteral("0123456789").repeated(1000);
        const OpenDeskResult tooLong = store().OpenDesk(longDocNo);
        QVERIFY(!tooLong.ok);
        QCOMPARE(tooLong.message, u8(texts::KeyTooLong)
                                      .arg(u8("手工单号"), longDocNo.docNo.left(20) + QStringLiteral("…"))
                                      .arg(15));
        OpenDeskInput emoji = input(QStringLiteral("201"));
        // Twenty repetitions of the same multi-byte character fit the client name, so this opening
        // succeeds and puts the desk in use.
        emoji.clientName = QString::fromUtf8("\xF0\x9F\x8D\x9C").repeated(20);
        QVERIFY(store().OpenDesk(emoji).ok);
        QCOMPARE(status(QStringLiteral("201")), QStringLiteral("1"));
        // Removes the record and frees the desk so that the 9999 case opens desk 201 afresh.
        run(QStringLiteral("DELETE FROM OPENDESK"));
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("201"), QStringLiteral("0")));
        OpenDeskInput most = input(QStringLiteral("201"));
        // 9999 guests, the bound quoted in the messages above, is accepted.
        most.clientCount = 9999;
        QVERIFY(store().OpenDesk(most).ok);
    }

    // Numbers already on records, open or archived, are passed over; when the day's numbers are
    // used up the opening is refused and nothing is kept.
    void takenSerialsPassedOver() {
        // 001001 is taken in OPENDESK and 001002 in ALLOPENDESK, both on desk 999, which is not in
        // DESK; the opening must skip both and take 001003.
        run(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG, isMainDesk) "
                           "VALUES ('Y20031105001001', '999', '02', 1, 1)"));
        run(QStringLiteral("INSERT INTO ALLOPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG, isMainDesk) "
                           "VALUES ('Y20031105001002', '999', '02', 1, 1)"));
        const OpenDeskResult r = store().OpenDesk(input(QStringLiteral("201")));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.xflsh, QStringLiteral("Y20031105001003"));
        // Moves the Y counter to 001998 and puts 001999 on a record, so the day has no free number
        // left.
        run(QStringLiteral("UPDATE SERIAL SET SSERIAL = 'Y20031105001998' WHERE SSERIALTYPE = 'Y'"));
        run(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG, isMainDesk) "
                           "VALUES ('Y20031105001999', '999', '02', 1, 1)"));
        // The opening is refused and leaves no record for desk 101; its status is still free.
        QVERIFY(!store().OpenDesk(input(QStringLiteral("101"))).ok);
        QCOMPARE(openRecords(QStringLiteral("101")), 0);
        QCOMPARE(status(QStringLiteral("101")), QStringLiteral("0"));
    }

    // A free desk that still has an open record (data from elsewhere) gets no second one.
    void strayOpenRecordRefused() {
        // A record dated the day before, unbalanced, on desk 201, whose status is free.
        run(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG, isMainDesk) "
                           "VALUES ('Y20031104001001', '201', '02', 0, 1)"));
        const OpenDeskResult r = store().OpenDesk(input(QStringLiteral("201")));
        QCOMPARE(r.message, u8(texts::deskstatus::OnlyFreeDeskOpens));
        // The stray record stays the only one for the desk, and the status is unchanged.
        QCOMPARE(openRecords(QStringLiteral("201")), 1);
        QCOMPARE(status(QStringLiteral("201")), QStringLiteral("0"));
    }

    // Two threads, each with its own connection and its own operator (001 and 002), open desk 201
    // at the same moment.
    void twoWorkstationsAtOnce() {
        QSemaphore ready, go;
        OpenDeskResult results[2];
        QList<QThread *> threads;
        for (int i = 0; i < 2; ++i) {
            // Captures by reference; each results[i] is written by one thread only and is read
            // only after both threads have finished.
            threads << QThread::create([&, i] {
                auto c = m_db->connect();
                OpenDeskStore s(*c, i == 0 ? QStringLiteral("001") : QStringLiteral("002"), Workstation);
                OpenDeskInput in = input(QStringLiteral("201"));
                // Each thread reports that it is ready once its connection is open, then waits for
                // go, so both calls start together.
                ready.release();
                go.acquire();
                results[i] = s.OpenDesk(in);
            });
            threads.last()->start();
        }
        // Waits until both threads are ready, then lets both go at once.
        ready.acquire(2);
        go.release(2);
        for (QThread *t : threads) {
            // A wait bounded at 30 seconds, so a hang fails the test instead of blocking it; each
            // thread object is deleted after it finishes.
            QVERIFY(t->wait(30000));
            delete t;
        }
        // Exactly one opening succeeds; the other must get the free-desk refusal.
        QCOMPARE(int(results[0].ok) + int(results[1].ok), 1);
        const OpenDeskResult &loser = results[0].ok ? results[1] : results[0];
        const OpenDeskResult &winner = results[0].ok ? results[0] : results[1];
        QCOMPARE(loser.message, u8(texts::deskstatus::OnlyFreeDeskOpens));
        QCOMPARE(openRecords(QStringLiteral("201")), 1);
        // The one record on the desk is the winner's.
        QCOMPARE(one(QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :K"), QStringLiteral("201")),
                 winner.xflsh);
        QCOMPARE(status(QStringLiteral("201")), QStringLiteral("1"));
    }

    // Three reservations: a valid one on 201 with every detail, one on 201 with Valid 0, and a
    // valid one on 101. Only the first is listed for desk 201.
    void reservationTakenOver() {
        run(u8(
            "INSERT INTO ORDERDISHES (ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, TEL, "
            "REMARK, czDATE, BNNO, Valid) VALUES ('20031105100000', '201', '牡丹厅', '陈女士', 10, "
            "'2003-11-05', '18:30:00', '13802581234', '寿宴', '2003-11-05 10:00:00', '002', 1)"));
        run(u8("INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME, czDATE, Valid) VALUES "
               "('20031104090000', '201', '已转入', '2003-11-04 09:00:00', 0)"));
        run(u8("INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME, czDATE, Valid) VALUES "
               "('20031105080000', '101', '别的台', '2003-11-05 08:00:00', 1)"));
        const auto list = store().Reservations(QStringLiteral("201"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].manCount, 10);
        // The listed date joins ORDERDATE and ORDERTIME.
        QCOMPARE(list[0].orderDate, QStringLiteral("2003-11-05 18:30:00"));

        OpenDeskInput in = input(QStringLiteral("201"));
        // Taking over a reservation: its ID, its BNNO as the order number and its guest count go
        // into the input.
        in.reservationId = list[0].id;
        in.orderNo = list[0].bnno;
        in.clientCount = list[0].manCount;

        // A refused opening keeps the reservation pending.
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("201"), QStringLiteral("3")));
        // With the desk disabled ('3') the opening is refused, and the reservation stays listed.
        QVERIFY(!store().OpenDesk(in).ok);
        QCOMPARE(store().Reservations(QStringLiteral("201")).size(), 1);

        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("201"), QStringLiteral("0")));
        // Counts the statements sent around the successful opening.
        const qint64 before = m_c->statementsSent();
        const OpenDeskResult r = store().OpenDesk(in);
        QVERIFY(r.ok);
        // On the server: the start, one statement, the commit.
        if (m_c->isPostgres())
            QCOMPARE(m_c->statementsSent() - before, 3);
        // Once taken over, the reservation drops out of the list, and the record's ORDERNO holds
        // its BNNO, 002.
        QVERIFY(store().Reservations(QStringLiteral("201")).isEmpty());
        QCOMPARE(one(QStringLiteral("SELECT ORDERNO FROM OPENDESK WHERE XFLSH = :K"), r.xflsh),
                 QStringLiteral("002"));
        // The reservation on desk 101 is left untouched.
        QCOMPARE(store().Reservations(QStringLiteral("101")).size(), 1);
    }

    // The demo venue's reservations load on this back end and open like any other.
    void demoReservationOpens() {
        // A separate database filled by CreateDemoDatabase, apart from init's data; desk 201 there
        // has two reservations.
        TestDatabase fresh;
        auto c = fresh.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"), true);
        OpenDeskStore s(*c, QStringLiteral("002"), Workstation);
        const auto list = s.Reservations(QStringLiteral("201"));
        QCOMPARE(list.size(), 2);
        OpenDeskInput in;
        in.deskNo = QStringLiteral("201");
        // The consumption sort is taken from the desk's default, as the dialog offers it.
        in.csno = s.DefaultConsumeSort(in.deskNo);
        in.clientCount = list[0].manCount;
        in.reservationId = list[0].id;
        QVERIFY(s.OpenDesk(in).ok);
        // Taking over the first reservation leaves one listed.
        QCOMPARE(s.Reservations(QStringLiteral("201")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDbOpenDesk)
#include "tst_db_opendesk.moc"
