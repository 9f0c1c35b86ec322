// The desk map's reads: statuses with the reservation overlay, open records and amounts, the
// open-desk totals and the workstation's shift.
#include "DemoData.h"
#include "DeskMapStore.h"
#include "OpenDeskStore.h"
#include "Query.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace vz;
using namespace vz::test;

namespace {

// Looks up a desk by number in a built map. A miss ends the whole run through qFatal, so tests may
// only name desks that init or the demo database inserted.
const TDeskStatus &desk(const DeskMap &m, const char *no) {
    for (const TDeskStatus &d : m.desks)
        if (d.DeskNo == QLatin1String(no))
            return d;
    // qFatal does not return, so no value has to be returned after the loop.
    qFatal("desk %s not on the map", no);
}

} // namespace

class TestDbDeskMap : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_tdb;
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

    // Adds an OPENDESK row with the business date fixed at 2024-05-01, consume sort '00',
    // main-desk flag 1 and fixed NMNO and BNNO. balaflag 1 marks the record as cleared. The name
    // is spliced into the SQL text, not bound, so fixture names must not contain a quote.
    void openRecord(const char *xflsh, const char *deskNo, int guests, const char *name, const char *czdate,
                    int balaflag = 0) {
        run(c(), u("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, CLIENTNAME, BALAFLAG, "
                   "isMainDesk, NMNO, BNNO, CZDATE) VALUES ('%1', '2024-05-01', '%2', '00', %3, '%4', %5, "
                   "1, '03', "
                   "'001', '%6')")
                     .arg(QLatin1String(xflsh), QLatin1String(deskNo))
                     .arg(guests)
                     .arg(u(name))
                     .arg(balaflag)
                     .arg(QLatin1String(czdate)));
    }
    // Adds a DAYCONSUME line whose PRICE and TOTALMONEY both take totalRaw, with ORDERCOUNT fixed
    // at 10000. valid 0 leaves the line unconfirmed. In openRecordsAmountsAndTypes, 1000000 +
    // 285000 confirmed reads back as 128.5, so raw amounts carry four decimal places.
    void line(int id, const char *xflsh, qint64 totalRaw, int valid) {
        run(c(), QStringLiteral(
                     "INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, PRICE, ORDERCOUNT, TOTALMONEY, TYPE, "
                     "Valid) VALUES (%1, '%2', '1001', 'x', %3, 10000, %3, 'x', %4)")
                     .arg(id)
                     .arg(QLatin1String(xflsh))
                     .arg(totalRaw)
                     .arg(valid));
    }
    // Unlike the other helpers, binds its values through Query. The day goes in as a QDate, the
    // time as text and valid as a bool, with BNNO fixed at '002'.
    void reservation(const char *id, const char *deskNo, const char *name, int count, const QDate &day,
                     const char *time, int valid = 1) {
        Query q(c(), QStringLiteral(
                         "INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, "
                         "BNNO, Valid) VALUES (:id, :desk, :name, :count, :day, :time, '002', :valid)"));
        q.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":desk"), deskNo)
            .bind(QStringLiteral(":name"), u(name))
            .bind(QStringLiteral(":count"), count)
            .bind(QStringLiteral(":day"), day)
            .bind(QStringLiteral(":time"), time)
            .bind(QStringLiteral(":valid"), valid != 0)
            .exec();
    }

private slots:
    // Each test function gets a fresh database with two departments and two desk types. Type '01'
    // seats 4 and type '04' seats 12.
    void init() {
        m_tdb = std::make_unique<test::TestDatabase>();
        m_tdb->createSchema();
        m_c = m_tdb->connect();
        run(c(), u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '一楼大厅')"));
        run(c(), u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('02', '二楼包房')"));
        run(c(),
            u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '大厅4人台', '00', '4')"));
        run(c(),
            u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('04', '豪华包房', '00', '12')"));
        // Nine hall desks, inserted out of order: the map lists them by number.
        const char *const statuses = "013250000";
        // Desks 101 to 106 get type '01', and 107 to 109 get type '04'.
        for (int i : {9, 3, 1, 7, 5, 2, 8, 4, 6})
            run(c(),
                u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('10%1', '大厅0%1', '%2', "
                  "'01', '%3')")
                    .arg(i)
                    .arg(i <= 6 ? u("01") : u("04"))
                    .arg(QLatin1Char(statuses[i - 1])));
        // Desk 201 is the only desk in department 02. It never appears on the '01' map but counts
        // in venue-wide totals.
        run(c(), u("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('201', '牡丹厅', '04', "
                   "'02', '1')"));
    }

    // The connection is dropped before the database that made it.
    void cleanup() {
        m_c.reset();
        m_tdb.reset();
    }

    // Without a day every valid reservation turns a free desk lime; with a day only that day's do.
    void statusesAndReservationOverlay() {
        // The current date is used so the same reservations can fall inside or outside the day
        // passed to Build.
        const QDate today = QDate::currentDate();
        reservation("r1", "101", "陈美玲", 12, today.addDays(3), "18:30:00");
        reservation("r2", "102", "黄志强", 8, today, "19:00:00");
        reservation("r3", "103", "林小姐", 4, today, "12:00:00");
        reservation("r4", "106", "梁家豪", 2, today, "20:00:00", 0);
        // Two parties on one desk: the map keeps the earlier one.
        reservation("r5", "107", "何先生", 10, today, "21:00:00");
        reservation("r6", "107", "吴女士", 6, today, "17:45:00");

        DeskMapStore store(c());
        const DeskMap all = store.Build(QStringLiteral("01"));
        QCOMPARE(all.desks.size(), 9);
        QStringList order, codes;
        for (const TDeskStatus &d : all.desks) {
            order << d.DeskNo;
            codes << d.Status;
        }
        QCOMPARE(order.join(QLatin1Char(' ')), QStringLiteral("101 102 103 104 105 106 107 108 109"));
        // Against the base "013250000", free desks 101 (reserved in three days) and 107 become
        // '4'. 102 stays '1' and 103 stays '3' although reserved. 106 stays '0' because r4 is
        // invalid.
        QCOMPARE(codes.join(QString()), QStringLiteral("413250400"));
        // counts is indexed by status code. There are three '0' (106, 108, 109), one each of '1',
        // '2', '3' and '5', and two '4' (101, 107).
        QCOMPARE(all.counts, (std::array<int, 6>{3, 1, 1, 1, 2, 1}));
        QCOMPARE(desk(all, "101").ReserveName, u("陈美玲"));
        QCOMPARE(desk(all, "101").ReserveCount, QStringLiteral("12"));
        QCOMPARE(desk(all, "101").ReserveTime,
                 today.addDays(3).toString(Qt::ISODate) + QStringLiteral(" 18:30:00"));
        QCOMPARE(desk(all, "102").ReserveName, u("黄志强")); // shown, but the desk keeps its own colour
        QCOMPARE(desk(all, "107").ReserveName, u("吴女士"));
        QCOMPARE(desk(all, "107").ReserveCount, QStringLiteral("6"));
        QVERIFY(desk(all, "106").ReserveName.isEmpty());

        // With today as the day, r1 three days out no longer applies. Desk 101 falls back to '0',
        // making four free desks and one reserved.
        const DeskMap day = store.Build(QStringLiteral("01"), today);
        QCOMPARE(desk(day, "101").Status, QStringLiteral("0"));
        QVERIFY(desk(day, "101").ReserveName.isEmpty());
        QCOMPARE(desk(day, "107").Status, QStringLiteral("4"));
        QCOMPARE(day.counts, (std::array<int, 6>{4, 1, 1, 1, 1, 1}));

        // An unknown department yields an empty map, not an error.
        QVERIFY(store.Build(QStringLiteral("77")).desks.isEmpty());
    }

    void openRecordsAmountsAndTypes() {
        openRecord("Y20240501001001", "102", 6, "王先生", "2024-05-01 18:05:00");
        line(1, "Y20240501001001", 1000000, 1);
        line(2, "Y20240501001001", 285000, 1);
        // Only confirmed lines add up: 1000000 + 285000 = 1285000 raw, shown as "128.5" with the
        // trailing zero dropped.
        line(3, "Y20240501001001", 500000, 0); // not confirmed
        // A cleared party of the same evening is history, not the desk's record.
        openRecord("Y20240501001000", "104", 3, "旧客", "2024-05-01 12:00:00", 1);
        line(4, "Y20240501001000", 990000, 1);

        const DeskMap m = DeskMapStore(c()).Build(QStringLiteral("01"));
        const TDeskStatus &d = desk(m, "102");
        // OpenTime is the hour and minute of CZDATE.
        QCOMPARE(d.OpenTime, QStringLiteral("18:05"));
        QCOMPARE(d.ClientName, u("王先生"));
        QCOMPARE(d.ClientCount, QStringLiteral("6"));
        QCOMPARE(d.Amount, QStringLiteral("128.5"));
        QCOMPARE(d.TypeName, u("大厅4人台"));
        // Capacity is the ManCount of the desk's type in DESKSORT, here '01'.
        QCOMPARE(d.Capacity, QStringLiteral("4"));
        QCOMPARE(d.DeskName, u("大厅02"));
        QCOMPARE(d.DepartNo, QStringLiteral("01"));
        QVERIFY(desk(m, "104").OpenTime.isEmpty());
        QVERIFY(desk(m, "104").Amount.isEmpty());
        QCOMPARE(desk(m, "109").TypeName, u("豪华包房"));
    }

    // Only records on desks not free count. Desks 102, 104, 105 and 201 (statuses 1, 2, 5, 1) give
    // 4 records and 6+4+2+10 = 22 guests. The hall alone gives 3 records and 12 guests.
    void totalsTypesAndDepartments() {
        DeskMapStore store(c());
        QCOMPARE(store.OpenTotals().openCount, 0);
        openRecord("Y1", "102", 6, "a", "2024-05-01 18:05:00");
        openRecord("Y2", "104", 4, "b", "2024-05-01 18:10:00");
        openRecord("Y3", "105", 2, "c", "2024-05-01 18:20:00");
        openRecord("Y4", "201", 10, "d", "2024-05-01 18:30:00");
        // Desk 101 has status '0', so record Y5 is ignored although it is not cleared.
        openRecord("Y5", "101", 9, "e", "2024-05-01 18:40:00"); // a free desk's record is not counted
        // Y6 is cleared and desk 106 is free, so it counts for nothing.
        openRecord("Y6", "106", 5, "f", "2024-05-01 12:40:00", 1);
        const OpenDeskTotals venue = store.OpenTotals();
        QCOMPARE(venue.openCount, 4);
        QCOMPARE(venue.clientCount, 22);
        const OpenDeskTotals hall = store.OpenTotals(QStringLiteral("01"));
        QCOMPARE(hall.openCount, 3);
        QCOMPARE(hall.clientCount, 12);

        // Hall desks fall into types '01' (six) and '04' (three), giving two entries that sum to
        // 9.
        const QList<DeskTypeCount> types = store.DeskTypeCounts(QStringLiteral("01"));
        QCOMPARE(types.size(), 2);
        int sum = 0;
        for (const DeskTypeCount &t : types)
            sum += t.count;
        QCOMPARE(sum, 9);
        const QList<DepartItem> departs = store.Departments();
        QCOMPARE(departs.size(), 2);
        // Departments come back with '02' second, after '01'.
        QCOMPARE(departs[1].name, u("二楼包房"));
    }

    // Shift '03' is inserted before '01'. EnsureWorkShift still gives a new workstation '01', so
    // the default is not insertion order.
    void workShift() {
        run(c(), u("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('03', '晚市')"));
        run(c(), u("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', '早市')"));
        DeskMapStore store(c());
        QCOMPARE(store.EnsureWorkShift(QStringLiteral("CASHIER1")), QStringLiteral("01"));
        QVERIFY(store.SetWorkShift(QStringLiteral("CASHIER1"), QStringLiteral("03")));
        // A second start keeps the chosen shift and adds no row.
        QCOMPARE(store.EnsureWorkShift(QStringLiteral("CASHIER1")), QStringLiteral("03"));
        Query n(c(), QStringLiteral("SELECT COUNT(*) AS N FROM WORKSHIFT"));
        n.exec();
        QVERIFY(n.next());
        QCOMPARE(n.integer(QStringLiteral("N")), 1);
        // SetWorkShift on a workstation with no row returns false and creates none. WorkShift then
        // reads back empty.
        QVERIFY(!store.SetWorkShift(QStringLiteral("OTHER"), QStringLiteral("01")));
        QVERIFY(store.WorkShift(QStringLiteral("OTHER")).isEmpty());
        QCOMPARE(store.Shifts().first().name, u("早市"));
    }

    // SQLite: another workstation writes while this one adds its shift row. The insert waits for
    // it instead of failing at once with "database is locked".
    void workShiftWhileAnotherWorkstationWrites() {
        // The writer thread opens its own connection and updates NUMBERSHIFT inside a transaction.
        // It holds the write lock for 300 ms before committing.
        run(c(), u("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', '早市')"));
        QSemaphore holding;
        QThread *writer = QThread::create([&] {
            auto other = m_tdb->connect();
            Transaction t(*other);
            Query(*other, QStringLiteral("UPDATE NUMBERSHIFT SET NMNAME = 'X' WHERE NMNO = '01'")).exec();
            // The release comes after the UPDATE, so the main thread proceeds only once the lock
            // is actually held.
            holding.release();
            QThread::msleep(300);
            t.commit();
        });
        writer->start();
        holding.acquire();
        QString shift, error;
        // A DbError is turned into a message, so QVERIFY2 reports it instead of the exception
        // escaping the test.
        try {
            shift = DeskMapStore(c()).EnsureWorkShift(QStringLiteral("CASHIER1"));
        } catch (const DbError &e) {
            error = e.message();
        }
        // The thread must finish before it is deleted, and before the lambda's captured locals go
        // out of scope.
        writer->wait();
        delete writer;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(shift, QStringLiteral("01"));
    }

    // Everything a tile shows, read in one statement for the whole department, and the tiles of
    // named desks exactly as the department's map gives them: open record, amount, a split bill's
    // unpaid parts (also on a desk combined into the bill), the guests' orders and calls, and a
    // reservation whose moment was never filled in.
    void oneStatementAndTilesAgree() {
        // Desk 103's record gets RELATIONNO pointing at 102's serial, combining it into 102's
        // bill.
        openRecord("Y20240501001001", "102", 6, "王先生", "2024-05-01 18:05:00");
        openRecord("Y20240501001002", "103", 2, "李小姐", "2024-05-01 18:30:00");
        run(c(), QStringLiteral("UPDATE OPENDESK SET RELATIONNO = 'Y20240501001001' WHERE XFLSH = 'Y20240501001002'"));
        line(1, "Y20240501001001", 1000000, 1);
        line(2, "Y20240501001002", 120000, 1);
        // Three split parts of 102's bill, with only part 1 paid. That leaves 2 unpaid parts,
        // which desk 103 also reports through the combination.
        for (const char *part : {"1", "2", "3"})
            run(c(), QStringLiteral("INSERT INTO SPLITPART (XFLSH, PARTNO, KIND, PAID) VALUES "
                                    "('Y20240501001001', %1, 1, %2)")
                         .arg(QLatin1String(part))
                         .arg(QLatin1String(part) == QLatin1String("1") ? 1 : 0));
        // Guest order state 0 counts and state 1 does not, so desk 102 shows one order.
        run(c(), QStringLiteral("INSERT INTO GUESTORDER (DESKNO, CLIENTID, XFLSH, STATE) VALUES "
                                "('102', 'phone-a', 'Y20240501001001', 0), ('102', 'phone-b', 'Y20240501001001', 1)"));
        run(c(), QStringLiteral("INSERT INTO GUESTCALL (DESKNO, CALLTIME) VALUES ('103', '2024-05-01 19:00:00')"));
        // This reservation has no ORDERDATE or ORDERTIME. It must still turn free desk 101 into
        // '4' on the undated map.
        run(c(), QStringLiteral("INSERT INTO ORDERDISHES (ID, deskNO, CLIENTNAME, MANCOUNT, BNNO, Valid) "
                                "VALUES ('r9', '101', 'N', 3, '002', 1)"));

        DeskMapStore store(c());
        // statementsSent before and after Build must differ by exactly one. The whole department's
        // tiles come from a single query.
        const qint64 before = c().statementsSent();
        const DeskMap m = store.Build(QStringLiteral("01"));
        QCOMPARE(c().statementsSent() - before, 1);
        QCOMPARE(desk(m, "101").Status, QStringLiteral("4"));
        QCOMPARE(desk(m, "101").ReserveCount, QStringLiteral("3"));
        // Only 102's own confirmed line counts: 1000000 raw is "100". The combined desk's 120000
        // stays on 103.
        QCOMPARE(desk(m, "102").Amount, QStringLiteral("100"));
        QCOMPARE(desk(m, "102").OpenParts, 2);
        QCOMPARE(desk(m, "103").OpenParts, 2);
        QCOMPARE(desk(m, "102").GuestOrders, 1);
        QVERIFY(!desk(m, "102").GuestCall);
        QCOMPARE(desk(m, "103").GuestOrders, 0);
        QVERIFY(desk(m, "103").GuestCall);
        QCOMPARE(desk(m, "104").OpenParts, 0);

        QStringList all;
        for (const TDeskStatus &d : m.desks)
            all << d.DeskNo;
        // Tiles for the same desk numbers must return the same desks, in the same order, with
        // every field equal to Build's.
        const QList<TDeskStatus> tiles = store.Tiles(all);
        QCOMPARE(tiles.size(), m.desks.size());
        // Each tile is flattened to strings, ints and the call flag included, so a mismatch shows
        // which field differs.
        const auto fields = [](const TDeskStatus &d) {
            return QStringList{d.DeskNo,      d.DeskName,   d.DeskType,    d.DepartNo,    d.Capacity,
                               d.TypeName,    d.Status,     d.OpenTime,    d.ClientName,  d.ClientCount,
                               d.Amount,      d.ReserveTime, d.ReserveName, d.ReserveCount,
                               QString::number(d.OpenParts), QString::number(d.GuestOrders),
                               QString::number(d.GuestCall)};
        };
        for (int i = 0; i < tiles.size(); ++i)
            QCOMPARE(fields(tiles[i]), fields(m.desks[i]));
    }

    // The demo evening as the hall's map shows it, and the cashiers can still open desks.
    void demoEvening() {
        // The demo uses its own database, separate from the one init filled.
        test::TestDatabase fresh;
        auto demo = fresh.connect();
        CreateDemoDatabase(*demo, QStringLiteral("demo"), true);
        DeskMapStore store(*demo);
        const DeskMap hall = store.Build(QStringLiteral("01"));
        QString codes;
        for (const TDeskStatus &d : hall.desks)
            codes += d.Status;
        // There is one status character per hall desk in map order, sixteen desks in all.
        QCOMPARE(codes, QStringLiteral("0110422250030200"));
        QCOMPARE(desk(hall, "103").Amount, QStringLiteral("213.5"));
        QCOMPARE(desk(hall, "109").Amount, QStringLiteral("320"));
        QCOMPARE(store.OpenTotals().openCount, 13);
        QCOMPARE(store.OpenTotals().clientCount, 76);
        // Two cashiers with different operator codes each open a desk: 101, free in the demo hall,
        // and 203. Both openings must succeed.
        for (const char *op : {"002", "003"}) {
            OpenDeskStore open(*demo, QLatin1String(op), QStringLiteral("CASHIER1"));
            OpenDeskInput in;
            in.deskNo =
                QLatin1String(op) == QLatin1String("002") ? QStringLiteral("101") : QStringLiteral("203");
            // The consume sort is taken from the store's default for that desk rather than set by
            // hand.
            in.csno = open.DefaultConsumeSort(in.deskNo);
            QVERIFY(open.OpenDesk(in).ok);
        }
    }
};

QTEST_GUILESS_MAIN(TestDbDeskMap)
#include "tst_db_deskmap.moc"
