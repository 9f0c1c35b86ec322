// Reservations and the reception map's desk steps, on the back end of VZ_TEST_BACKEND.
#include "DemoData.h"
#include "DeskMapStore.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "Query.h"
#include "ReservationStore.h"
#include "ReserveTexts.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// The fixed moment the default store() clock returns. A saved reservation takes its digits as its
// id: 2003-11-05 18:07:42 gives 20031105180742.
const QDateTime Entered(QDate(2003, 11, 5), QTime(18, 7, 42));

// Only the desk, guest, day and time vary between calls; count 6, the telephone and bnno "001" are
// fixed. Tests that need another telephone, bnno, name or count overwrite the fields on the
// returned copy.
Reservation booking(const QString &desk, const char *guest, const QDate &day, const char *time) {
    Reservation r;
    r.deskNo = desk;
    r.clientName = u8(guest);
    r.manCount = 6;
    r.orderDate = day;
    r.orderTime = QString::fromLatin1(time);
    r.tel = QStringLiteral("13802581234");
    r.bnno = QStringLiteral("001");
    return r;
}

} // namespace

// Each test function, and each data row, gets a database of its own: init builds it and cleanup
// drops it.
class TestReservations : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Every helper and most stores run on this connection. Cleanup resets it before m_db, the
    // reverse of the order init created them in.
    std::unique_ptr<Connection> m_c;

    // Runs a statement with no bound values and ignores any result.
    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    // The lambda captures the time by value, so each store sees a frozen clock. Tests call
    // store(Entered.addSecs(n)) to save as if n seconds later.
    ReservationStore store(const QDateTime &at = Entered) {
        return ReservationStore(*m_c, [at] { return at; });
    }
    // All ORDERDISHES ids in ascending order. Tests use it to see which rows exist and in what
    // order their ids were given; it is empty when nothing was written.
    QStringList ids() {
        Query q(*m_c, QStringLiteral("SELECT ID FROM ORDERDISHES ORDER BY ID"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(QStringLiteral("ID"));
        return out;
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // Seeds department 01, desk type 01 with 12 seats, and desks 101 and 102 in that department,
    // both at status '0'. Their names are what the reservation lists and desk rows read back.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        for (const char *sql : {"INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅')",
                                "INSERT INTO DESKSORT (DSNO, DSName, ManCount) VALUES ('01', '大台', 12)",
                                "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES "
                                "('101', '牡丹厅', '01', '01', "
                                "'0', 1)",
                                "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) VALUES "
                                "('102', '芙蓉厅', '01', '01', "
                                "'0', 2)"})
            exec(u8(sql));
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // The saved copy's id comes from the store's clock, not from the reservation passed in.
    // Reading the list back yields the desk's name, a valid row and the clock time as czDate.
    void savedAsPendingUnderCreationTime() {
        Reservation saved;
        QVERIFY(
            store().Save(booking(QStringLiteral("101"), "陈美玲", QDate(2003, 11, 8), "18:30:00"), &saved));
        QCOMPARE(saved.id, QStringLiteral("20031105180742"));
        const QList<Reservation> rows = store().List();
        QCOMPARE(rows.size(), 1);
        const Reservation &r = rows.first();
        QCOMPARE(r.id, QStringLiteral("20031105180742"));
        QVERIFY(r.valid);
        QCOMPARE(r.deskName, u8("牡丹厅")); // the desk's name at entry
        QCOMPARE(r.orderDate, QDate(2003, 11, 8));
        // Joins the booked day and the stored time text: 2003-11-08 and "18:30:00" give
        // "2003-11-08 18:30:00".
        QCOMPARE(r.orderDateText(), QStringLiteral("2003-11-08 18:30:00"));
        QCOMPARE(r.czDate, Entered);
        // A date without a time part, so a day's filter finds it whatever the back end.
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM ORDERDISHES WHERE ORDERDATE = :d"));
        q.bind(QStringLiteral(":d"), QDate(2003, 11, 8)).exec();
        QVERIFY(q.next());
        // Exactly one row matches a bare date with no time part.
        QCOMPARE(q.integer(QStringLiteral("N")), 1);
    }

    // Another workstation's reservation of the same second: the next free second is taken.
    void proposedBooking_data() {
        // Each row gives the clock's reading and the booking a new entry should propose.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("proposed");
        const QDate day(2026, 12, 13);
        // 14:07:12 rounds up to the next half hour, 14:30.
        QTest::newRow("afternoon") << QDateTime(day, QTime(14, 7, 12)) << QDateTime(day, QTime(14, 30));
        // A time already on the half hour moves a full half hour on, 18:30 to 19:00, rather than
        // staying put.
        QTest::newRow("on the half hour") << QDateTime(day, QTime(18, 30)) << QDateTime(day, QTime(19, 0));
        QTest::newRow("a second before")
            << QDateTime(day, QTime(18, 29, 59)) << QDateTime(day, QTime(18, 30));
        // From 23:45 the next half hour crosses midnight, giving 00:00 of the following day.
        QTest::newRow("late evening")
            << QDateTime(day, QTime(23, 45)) << QDateTime(day.addDays(1), QTime(0, 0));
    }
    // A new entry proposes the next whole half hour, never midnight of today.
    void proposedBooking() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, proposed);
        // ProposedBooking is static and needs no connection, only the given time.
        QCOMPARE(ReservationStore::ProposedBooking(now), proposed);
    }

    // Three saves at one frozen time take three consecutive seconds. In the second row the second
    // after 2003-12-31 23:59:59 rolls the day, month and year, giving 20040101000000.
    void idCollisionMovesOn_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same second") << Entered
                                     << QStringList{"20031105180742", "20031105180743", "20031105180744"};
        QTest::newRow("over the minute") << QDateTime(QDate(2003, 12, 31), QTime(23, 59, 59))
                                         << QStringList{"20031231235959", "20040101000000", "20040101000001"};
    }
    // Both stores share one frozen clock, so every save after the first finds its id taken and
    // moves one second on. The ids follow the order of the saves: mine, theirs, mine.
    void idCollisionMovesOn() {
        QFETCH(QDateTime, at);
        QFETCH(QStringList, expected);
        // A second connection to the same test database stands for another workstation.
        auto other = m_db->connect();
        ReservationStore mine(*m_c, [at] { return at; });
        ReservationStore theirs(*other, [at] { return at; });
        QVERIFY(mine.Save(booking(QStringLiteral("101"), "陈美玲", at.date(), "18:30:00")));
        QVERIFY(theirs.Save(booking(QStringLiteral("102"), "黄志强", at.date(), "19:00:00")));
        QVERIFY(mine.Save(booking(QStringLiteral("101"), "何先生", at.date(), "21:00:00")));
        QCOMPARE(ids(), expected);
    }

    // Each row breaks one rule and gives the refusal text expected word for word, including how
    // the offending value is quoted.
    void refusals_data() {
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("message");
        const QString evening = QStringLiteral("18:30:00");
        QTest::newRow("no such desk")
            << "999" << u8("陈美玲") << 2 << evening << u8(texts::reserve::UnknownDesk);
        QTest::newRow("no head count")
            << "101" << u8("陈美玲") << 0 << evening << u8(texts::reserve::BadCount);
        // 21 characters is one too many. The message quotes only the first 20, followed by an
        // ellipsis.
        QTest::newRow("name too long")
            << "101" << QString(21, QChar(0x9648)) << 2 << evening
            << u8("客人姓名“%1…”不能超过20个字符！").arg(QString(20, QChar(0x9648)));
        // The time is read back as a time by the lists and the desk map.
        QTest::newRow("time of 25 hours")
            << "101" << u8("陈美玲") << 2 << "25:00:00" << u8("预订时间“25:00:00”无效，请按时:分:秒输入！");
        QTest::newRow("time as words") << "101" << u8("陈美玲") << 2 << u8("晚上七点")
                                       << u8("预订时间“晚上七点”无效，请按时:分:秒输入！");
        // A 10000-digit time is quoted in the same cut form: its first 20 characters, then an
        // ellipsis.
        QTest::newRow("time as a page of text")
            << "101" << u8("陈美玲") << 2 << QString(10000, QLatin1Char('1'))
            << u8("预订时间“11111111111111111111…”无效，请按时:分:秒输入！");
    }
    // A valid booking is built first, then its guest, count and time are replaced from the row.
    // Every refusal must return ok false with that message and leave ORDERDISHES empty.
    void refusals() {
        QFETCH(QString, desk);
        QFETCH(QString, guest);
        QFETCH(int, count);
        QFETCH(QString, time);
        QFETCH(QString, message);
        Reservation r = booking(desk, "", QDate(2003, 11, 8), "18:30:00");
        r.orderTime = time;
        r.clientName = guest;
        r.manCount = count;
        const StepResult s = store().Save(r);
        QVERIFY(!s.ok);
        QCOMPARE(s.message, message);
        QCOMPARE(ids(), QStringList());
    }

    // Saving a reservation that already has an id rewrites its row. Deleting it twice, or saving
    // it after deletion, gives the Gone message instead of inserting a new row.
    void editAndDelete() {
        Reservation saved;
        QVERIFY(
            store().Save(booking(QStringLiteral("101"), "陈美玲", QDate(2003, 11, 8), "18:30:00"), &saved));
        saved.deskNo = QStringLiteral("102");
        saved.manCount = 10;
        // Even with a clock 600 seconds later, the id stays the one given at entry.
        QVERIFY(store(Entered.addSecs(600)).Save(saved));
        const Reservation r = store().List().first();
        QCOMPARE(r.id, saved.id); // rewritten, not a second row
        QCOMPARE(r.deskName, u8("芙蓉厅"));
        QCOMPARE(r.manCount, 10);
        QVERIFY(store().Delete(saved.id));
        QCOMPARE(store().Delete(saved.id).message, u8(texts::reserve::Gone));
        QCOMPARE(store().Save(saved).message, u8(texts::reserve::Gone));
    }

    // An empty filter text filters nothing. The guests column lists the expected names in the
    // order the list returns them.
    void listByDayAndFilter_data() {
        QTest::addColumn<bool>("oneDay");
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("bnno");
        QTest::addColumn<QStringList>("guests");
        const QStringList all{u8("陈美玲"), u8("黄志强"), u8("何先生")};
        QTest::newRow("all") << false << ""
                             << ""
                             << ""
                             << "" << all;
        // Only 陈美玲 and 何先生 are booked on the chosen day; 黄志强 is booked a day later.
        QTest::newRow("one day") << true << ""
                                 << ""
                                 << ""
                                 << "" << QStringList{u8("陈美玲"), u8("何先生")};
        QTest::newRow("desk") << false << "101"
                              << ""
                              << ""
                              << "" << QStringList{u8("陈美玲"), u8("何先生")};
        // Desk and guest filters combine: a row must match both.
        QTest::newRow("desk and guest") << false << "101" << u8("何先生") << ""
                                        << "" << QStringList{u8("何先生")};
        QTest::newRow("telephone") << false << ""
                                   << ""
                                   << "13926035678"
                                   << "" << QStringList{u8("黄志强")};
        QTest::newRow("operator") << false << ""
                                  << ""
                                  << ""
                                  << "002" << QStringList{u8("黄志强")};
        // Compared as values: a quote in a typed text is just a character.
        QTest::newRow("quote") << false << ""
                               << "' OR ''='"
                               << ""
                               << "" << QStringList();
        // Desk 102 has a booking only on the following day, so nothing is left.
        QTest::newRow("day and desk") << true << "102"
                                      << ""
                                      << ""
                                      << "" << QStringList();
    }
    // The three are saved a minute apart. The "all" row expects them in saving order, not in order
    // of the booked day.
    void listByDayAndFilter() {
        QFETCH(bool, oneDay);
        QFETCH(QString, desk);
        QFETCH(QString, guest);
        QFETCH(QString, tel);
        QFETCH(QString, bnno);
        QFETCH(QStringList, guests);
        const QDate day(2003, 11, 8);
        QVERIFY(store(Entered).Save(booking(QStringLiteral("101"), "陈美玲", day, "18:30:00")));
        Reservation other = booking(QStringLiteral("102"), "黄志强", day.addDays(1), "19:00:00");
        other.tel = QStringLiteral("13926035678");
        other.bnno = QStringLiteral("002");
        QVERIFY(store(Entered.addSecs(60)).Save(other));
        QVERIFY(store(Entered.addSecs(120)).Save(booking(QStringLiteral("101"), "何先生", day, "21:00:00")));

        // The day narrows List itself. Filter is static and then narrows the returned list by
        // desk, guest, telephone and bnno.
        const QList<Reservation> rows =
            ReservationStore::Filter(store().List(oneDay ? std::optional<QDate>(day) : std::nullopt),
                                     ReservationFilter{desk, guest, tel, bnno});
        QStringList got;
        for (const Reservation &r : rows)
            got << r.clientName;
        QCOMPARE(got, guests);
    }

    // Columns: the stored status before, whether an open OPENDESK record exists, which step runs,
    // the expected message (empty means success), and the status after. Disabling succeeds only
    // from '0' or '4' and gives '3'. Enabling succeeds only from '3' back to '0'.
    void disableAndEnable_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("openRecord");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        const QString inUse = u8(texts::reserve::InUse);
        const QString changed = u8(texts::deskstatus::StatusChanged);
        QTest::newRow("free") << "0" << false << true << QString() << "3";
        QTest::newRow("stored reserved") << "4" << false << true << QString() << "3";
        // The stored status says free, but an unbalanced open record on the desk is still refused
        // as in use, and the status stays '0'.
        QTest::newRow("free with a stray record") << "0" << true << true << inUse << "0";
        for (const char *s : {"1", "2", "3", "5"})
            QTest::newRow(qPrintable(QStringLiteral("disable %1").arg(QLatin1String(s))))
                << QString::fromLatin1(s) << false << true << inUse << QString::fromLatin1(s);
        QTest::newRow("enable disabled") << "3" << false << false << QString() << "0";
        for (const char *s : {"0", "1", "2", "5"})
            QTest::newRow(qPrintable(QStringLiteral("enable %1").arg(QLatin1String(s))))
                << QString::fromLatin1(s) << false << false << changed << QString::fromLatin1(s);
    }
    // The status is written straight into the desk row, so each starting state can be set up
    // without the normal steps.
    void disableAndEnable() {
        QFETCH(QString, status);
        QFETCH(bool, openRecord);
        QFETCH(bool, disable);
        QFETCH(QString, message);
        QFETCH(QString, after);
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("101"), status));
        if (openRecord)
            Query(*m_c,
                  QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG) VALUES ('Y1', '101', :f)"))
                .bind(QStringLiteral(":f"), false)
                .exec();
        const StepResult r =
            disable ? store().DisableDesk(QStringLiteral("101")) : store().EnableDesk(QStringLiteral("101"));
        // Success exactly when no message is expected.
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(r.message, message);
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("101")), after);
    }

    // "当日" on the reception map: only that day's reservations colour free desks; without a day
    // every pending reservation does, and of several the earliest shows.
    void overlayForOneDay() {
        // Desk 101 has two reservations, for the day itself and two days later; desk 102 has one
        // for the following day.
        const QDate day(2003, 11, 8);
        QVERIFY(store(Entered).Save(booking(QStringLiteral("101"), "何先生", day, "21:00:00")));
        QVERIFY(store(Entered.addSecs(5))
                    .Save(booking(QStringLiteral("101"), "陈美玲", day.addDays(2), "18:30:00")));
        QVERIFY(store(Entered.addSecs(9))
                    .Save(booking(QStringLiteral("102"), "黄志强", day.addDays(1), "19:00:00")));
        // The desk map is built for department "01". Without a day, both desks show '4', and 101
        // shows the earlier of its two guests. With the day, only 101 is coloured. Three days on,
        // neither is.
        DeskMapStore maps(*m_c);
        // Formats each desk as number=status:reserved name, so a whole map compares as one list.
        const auto statuses = [](const DeskMap &m) {
            QStringList s;
            for (const TDeskStatus &d : m.desks)
                s << d.DeskNo + QLatin1Char('=') + d.Status + QLatin1Char(':') + d.ReserveName;
            return s;
        };
        QCOMPARE(statuses(maps.Build(QStringLiteral("01"))),
                 (QStringList{u8("101=4:何先生"), u8("102=4:黄志强")}));
        QCOMPARE(statuses(maps.Build(QStringLiteral("01"), day)),
                 (QStringList{u8("101=4:何先生"), u8("102=0:")}));
        QCOMPARE(statuses(maps.Build(QStringLiteral("01"), day.addDays(3))),
                 (QStringList{u8("101=0:"), u8("102=0:")}));
    }

    // Desk 102 is occupied with two OPENDESK rows: Y1 unbalanced with 8 guests, and Y0 balanced
    // named 'old'. Desk 101 stays free.
    void deskList() {
        QVERIFY(SetDeskStatus(*m_c, QStringLiteral("102"), DeskStatusCode::Occupied));
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CLIENTNAME, CLIENTCOUNT, BALAFLAG) "
                                   "VALUES ('Y1', '102', :n, 8, :f), ('Y0', '102', 'old', 3, :t)"))
            .bind(QStringLiteral(":n"), u8("李董"))
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
        // Here rows[0] is desk 101 and rows[1] desk 102. Capacity comes from the desk type's 12
        // seats, as text.
        const QList<DeskListRow> rows = store().DeskList(QStringLiteral("01"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].deskName, u8("牡丹厅"));
        QCOMPARE(rows[0].departName, u8("大厅"));
        QCOMPARE(rows[0].typeName, u8("大台"));
        QCOMPARE(rows[0].capacity, QStringLiteral("12"));
        QCOMPARE(rows[0].status, u8("空闲"));
        QCOMPARE(rows[0].clientName, QString());
        QCOMPARE(rows[1].clientName, u8("李董")); // the open record only
        QCOMPARE(rows[1].clientCount, QStringLiteral("8"));
        QCOMPARE(rows[1].status, u8("使用"));
    }

    // The demo venue books tonight and the coming days, private rooms among them, on the real
    // calendar.
    void demoReservationsAhead() {
        // A separate database, so the demo data does not mix with the desks init seeded.
        TestDatabase fresh;
        auto c = fresh.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        const QList<Reservation> rows = ReservationStore(*c).List();
        QSet<int> daysAhead;
        int rooms = 0;
        for (const Reservation &r : rows) {
            QVERIFY2(r.valid, qPrintable(r.id));
            // Days are counted from the real current date, so the demo data must be dated relative
            // to today. The minimum check below rules out any reservation in the past.
            daysAhead.insert(int(QDate::currentDate().daysTo(r.orderDate)));
            // Counts reservations on desks whose number starts with '2'.
            if (r.deskNo.startsWith(QLatin1Char('2')))
                ++rooms;
        }
        QVERIFY(daysAhead.contains(0));
        QVERIFY(daysAhead.contains(1));
        QVERIFY(*std::max_element(daysAhead.cbegin(), daysAhead.cend()) >= 5);
        QVERIFY(*std::min_element(daysAhead.cbegin(), daysAhead.cend()) >= 0);
        QVERIFY(rooms >= 5);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestReservations)
#include "tst_db_reservations.moc"
