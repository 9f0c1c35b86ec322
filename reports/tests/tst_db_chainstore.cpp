// The head office's analyses over venues' day sums as they arrive: rows of several venues side by
// side, only closed days counted, dishes ranked across venues by name. The copies are a
// PostgreSQL venue's; an SQLite database has none. The head office's own sums are made after the
// first rows (as on a head office that had copies before it kept sums), and follow the rows
// written later through their triggers.
#include "Chain.h"
#include "ChainStore.h"
#include "Query.h"
#include "TestDb.h"
#include "UpgradeBackup.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese names in the test rows compare exactly with
// what the store reads back.
QString u(const char *text) {
    return QString::fromUtf8(text);
}

// Venue codes as they are stored in VENUECODE; each row below carries one of these two.
const QString Sh = QStringLiteral("SH01");
const QString Bj = QStringLiteral("BJ02");

// Whole currency units as Money; Money::fromRaw is used instead wherever a test needs an amount
// below one unit, such as 333 raw.
Money yuan(qint64 whole) {
    return Money::units(whole);
}

} // namespace

class TestChainStore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Released in cleanup before m_db, so the connection is closed before the database it was
    // opened on goes.
    std::unique_ptr<Connection> m_c;

    // Marks a venue's business day as having arrived at the head office, always as SEQ 1. A
    // nonzero `pending` is what the tests treat as a day reopened by a late bill, and such a day
    // must not count.
    void day(const QString &venue, const QDate &d, int pending = 0) {
        Query(*m_c, QStringLiteral("INSERT INTO CHAIN_SUMDAY (VENUECODE, BusiDate, SEQ, PENDING) VALUES (:v, :d, 1, :p)"))
            .bind(QStringLiteral(":v"), venue)
            .bind(QStringLiteral(":d"), d)
            .bind(QStringLiteral(":p"), pending)
            .exec();
    }
    // One department's bill sum for a day. Guests are always three per bill and the total always
    // equals the received amount, so the tests can check guests and totals without passing them,
    // e.g. 2 bills give 6 guests.
    void bill(const QString &venue, const QDate &d, int seq, const QString &depart, qint64 bills, Money received) {
        Query(*m_c, QStringLiteral("INSERT INTO CHAIN_SUMBILL (VENUECODE, BusiDate, SEQ, DEPARTNO, BILLS, GUESTS, "
                                   "TOTAL, RECEIVED) VALUES (:v, :d, :s, :dp, :b, :g, :t, :r)"))
            .bind(QStringLiteral(":v"), venue)
            .bind(QStringLiteral(":d"), d)
            .bind(QStringLiteral(":s"), seq)
            .bind(QStringLiteral(":dp"), depart)
            .bind(QStringLiteral(":b"), bills)
            .bind(QStringLiteral(":g"), bills * 3)
            .bind(QStringLiteral(":t"), received)
            .bind(QStringLiteral(":r"), received)
            .exec();
    }
    // One dish line sold once (CNT is one unit). `monthly` = 1 makes it a month row, which the
    // analyses must not add on top of the day rows it sums.
    void dish(const QString &venue, const QDate &d, int seq, const QString &foodNo, const QString &lineName,
              Money sales, int monthly = 0) {
        Query(*m_c, QStringLiteral("INSERT INTO CHAIN_SUMFOOD (VENUECODE, BusiDate, SEQ, MONTHLY, FOODNO, NAME, CNT, "
                                   "SELLMONEY) VALUES (:v, :d, :s, :m, :f, :n, :c, :sm)"))
            .bind(QStringLiteral(":v"), venue)
            .bind(QStringLiteral(":d"), d)
            .bind(QStringLiteral(":s"), seq)
            .bind(QStringLiteral(":m"), monthly)
            .bind(QStringLiteral(":f"), foodNo)
            .bind(QStringLiteral(":n"), lineName)
            .bind(QStringLiteral(":c"), Money::units(1))
            .bind(QStringLiteral(":sm"), sales)
            .exec();
    }
    // A venue's current name for a code; KIND is "DEPART" for departments and "DISH" for dishes,
    // and each venue has its own.
    void name(const QString &venue, const char *kind, const QString &code, const QString &text) {
        Query(*m_c, QStringLiteral("INSERT INTO CHAIN_NAME (VENUECODE, KIND, CODE, NAME) VALUES (:v, :k, :c, :n)"))
            .bind(QStringLiteral(":v"), venue)
            .bind(QStringLiteral(":k"), QString::fromLatin1(kind))
            .bind(QStringLiteral(":c"), code)
            .bind(QStringLiteral(":n"), text)
            .exec();
    }

private slots:
    // Builds a fresh PostgreSQL database per test with the venue schema and the rows below, then
    // makes the head office's kept sums from them.
    void init() {
        // percentChange only calls PercentChange on Money values, so it runs without a database
        // and on every backend.
        if (QByteArrayView(QTest::currentTestFunction()) == "percentChange")
            return;
        // Every other test needs the PostgreSQL copies; on SQLite it is skipped rather than
        // failed.
        if (backendUnderTest() != VerType::Net)
            QSKIP("a head office is a PostgreSQL database fed by replication");
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        // SH01: two days of March and one of April, and the same March days a year before.
        // BJ02: one March day closed, one reopened by a late bill, one not closed at all.
        for (const QDate d : {QDate(2026, 3, 30), QDate(2026, 3, 31), QDate(2026, 4, 1), QDate(2025, 3, 30),
                              QDate(2025, 3, 31)})
            day(Sh, d);
        // A second department on the same day with an amount below one unit, so the sums are
        // checked to the raw digit: SH01 on 30 March receives 100 units plus 333 raw.
        bill(Sh, QDate(2026, 3, 30), 1, QStringLiteral("01"), 2, yuan(100));
        bill(Sh, QDate(2026, 3, 30), 2, QStringLiteral("02"), 1, Money::fromRaw(333));
        bill(Sh, QDate(2026, 3, 31), 1, QStringLiteral("01"), 4, yuan(200));
        bill(Sh, QDate(2026, 4, 1), 1, QStringLiteral("01"), 1, yuan(50));
        bill(Sh, QDate(2025, 3, 30), 1, QStringLiteral("01"), 3, yuan(240));
        // BJ02's 31 March has pending 2 and its 1 April has no day row at all, so only its 30
        // March (5 bills, 400) may ever count.
        day(Bj, QDate(2026, 3, 30));
        day(Bj, QDate(2026, 3, 31), 2);
        bill(Bj, QDate(2026, 3, 30), 1, QStringLiteral("01"), 5, yuan(400));
        bill(Bj, QDate(2026, 3, 31), 1, QStringLiteral("01"), 9, yuan(900));
        bill(Bj, QDate(2026, 4, 1), 1, QStringLiteral("01"), 9, yuan(900));
        name(Sh, "DEPART", QStringLiteral("01"), u("大厅"));
        name(Bj, "DEPART", QStringLiteral("01"), u("一楼"));
        // Fails the test with the returned message when the kept sums cannot be made.
        const arkwell::Outcome kept = arkwell::KeepHeadOfficeSums(server(), m_db->postgres().database);
        QVERIFY2(kept.ok, qPrintable(kept.message));
    }
    // The PostgreSQL server of the test database, in the form the kept-sum functions take,
    // obtained through UpgradeBackupTarget for a network venue.
    arkwell::PgServer server() const {
        VenueDatabase where;
        where.kind = VerType::Net;
        where.server = m_db->postgres();
        return UpgradeBackupTarget(where, {}).server;
    }
    void exec(const QString &sql) { Query(*m_c, sql).exec(); }

    // Every analysis of the range in words, from the kept sums or from the copies alone.
    QStringList figures(const ChainFilter &f, bool copiesOnly) {
        // When copiesOnly is set, the same store reads every analysis straight from the copies, so
        // the two outputs can be compared line for line.
        ChainStore s(*m_c);
        if (copiesOnly)
            s.ReadCopiesOnly();
        QStringList out;
        // Day rows come before month rows; raw amounts are printed so that a difference of one raw
        // unit shows.
        for (const VenueTakings &t : s.TakingsByDay(f) + s.TakingsByMonth(f))
            out << QStringLiteral("takings %1 %2 %3 %4 %5 %6 %7")
                       .arg(t.venue, t.day.toString(Qt::ISODate))
                       .arg(t.bills)
                       .arg(t.guests)
                       .arg(t.total.raw())
                       .arg(t.received.raw())
                       .arg(t.cost.raw());
        for (const VenueKeyAmount &k : s.ByPayKind(f) + s.ByDepartment(f))
            out << QStringLiteral("key %1 %2 %3 %4 %5")
                       .arg(k.venue, k.code, k.name)
                       .arg(k.count)
                       .arg(k.amount.raw());
        // Dishes of equal sales and name may come in either order.
        QStringList dishes;
        // Both rankings go into one list: the one across venues (with an empty venue) and the one
        // per venue.
        for (const bool perVenue : {false, true})
            for (const DishRank &d : s.DishRanking(f, perVenue))
                dishes << QStringLiteral("dish %1 %2 %3 %4 %5")
                              .arg(d.venue, d.code, d.name)
                              .arg(d.count.raw())
                              .arg(d.sales.raw());
        // Sorting removes only the order of ties; every row and figure still has to match.
        dishes.sort();
        out << dishes;
        // -1 stands for an absent change or share, so a present value and an absent one never
        // print the same.
        for (const VenueComparison &c : s.CompareVenues(f))
            out << QStringLiteral("compare %1 %2 %3 %4 %5 %6 %7")
                       .arg(c.venue)
                       .arg(c.received.raw())
                       .arg(c.bills)
                       .arg(c.guests)
                       .arg(c.lastYear.raw())
                       .arg(c.change ? c.change->raw() : -1)
                       .arg(c.share ? c.share->raw() : -1);
        return out;
    }

    // Each test gets its own database; nothing carries over between tests.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Only days their venue closed count: a reopened day and a day not closed are left out.
    void takingsByDayAndMonth() {
        ChainStore s(*m_c);
        const ChainFilter all{QDate(2026, 3, 1), QDate(2026, 4, 30), {}};
        const QList<VenueTakings> days = s.TakingsByDay(all);
        // Four closed days in March and April: BJ02 30 March, SH01 30 and 31 March and 1 April.
        // BJ02's reopened 31 March and unclosed 1 April and SH01's 2025 days are out.
        QCOMPARE(days.size(), 4);
        QCOMPARE(days[0].venue, Bj);
        QCOMPARE(days[0].received, yuan(400));
        QCOMPARE(days[1].day, QDate(2026, 3, 30));
        // 100 units in department 01 plus 333 raw in department 02; bills 2 + 1 = 3 and guests 3 ×
        // 3 = 9.
        QCOMPARE(days[1].received, yuan(100) + Money::fromRaw(333));
        QCOMPARE(days[1].bills, 3);
        QCOMPARE(days[1].guests, 9);

        const QList<VenueTakings> months = s.TakingsByMonth(all);
        // BJ02 March, SH01 March and SH01 April; a month row is dated the first of its month.
        QCOMPARE(months.size(), 3);
        QCOMPARE(months[0].venue, Bj);
        QCOMPARE(months[1].venue, Sh);
        QCOMPARE(months[1].day, QDate(2026, 3, 1));
        // 100 + 200 units plus 333 raw; bills 2 + 1 + 4 = 7.
        QCOMPARE(months[1].received, yuan(300) + Money::fromRaw(333));
        QCOMPARE(months[1].bills, 7);
        QCOMPARE(months[2].day, QDate(2026, 4, 1));
        QCOMPARE(months[2].received, yuan(50));

        // The venue list restricts the rows: BJ02 alone has just its 30 March.
        QCOMPARE(s.TakingsByDay({QDate(2026, 3, 1), QDate(2026, 4, 30), {Bj}}).size(), 1);
        // On 31 March only SH01 counts, as BJ02's day is pending.
        QCOMPARE(s.TakingsByDay({QDate(2026, 3, 31), QDate(2026, 3, 31), {Sh, Bj}}).size(), 1);

        // The last counted day per venue: BJ02's is 30 March because 31 March is pending; SH01's
        // is 1 April, after its 2025 days.
        const QList<VenueArrived> arrived = s.Arrived();
        QCOMPARE(arrived.size(), 2);
        QCOMPARE(arrived[0].venue, Bj);
        QCOMPARE(arrived[0].lastDay, QDate(2026, 3, 30));
        QCOMPARE(arrived[1].lastDay, QDate(2026, 4, 1));
    }

    void departmentsCarryEachVenuesNames() {
        // March only: BJ02's department 01, SH01's department 01 and SH01's department 02.
        const QList<VenueKeyAmount> d = ChainStore(*m_c).ByDepartment({QDate(2026, 3, 1), QDate(2026, 3, 31), {}});
        QCOMPARE(d.size(), 3);
        QCOMPARE(d[0].name, u("一楼"));
        QCOMPARE(d[1].name, u("大厅"));
        // 100 + 200 units from 2 + 4 bills, both on SH01's department 01.
        QCOMPARE(d[1].amount, yuan(300));
        QCOMPARE(d[1].count, 6);
        // A department the venue no longer has still counts, without a name.
        QCOMPARE(d[2].code, QStringLiteral("02"));
        QVERIFY(d[2].name.isEmpty());
    }

    // Each venue numbers its own menu: across venues a dish is its name; per venue its code. The
    // name is the venue's current one, else the one its lines had; month rows never count twice.
    void dishesRankedAcrossVenues() {
        const QDate d(2026, 3, 30);
        dish(Sh, d, 1, QStringLiteral("0101"), u("白切鸡（旧）"), yuan(80));
        dish(Sh, d, 2, QStringLiteral("0102"), u("叉烧"), yuan(60));
        dish(Sh, QDate(2026, 3, 1), 1, QStringLiteral("0101"), u("白切鸡（旧）"), yuan(80), 1);
        dish(Bj, d, 1, QStringLiteral("B7"), u("白切鸡"), yuan(50));
        dish(Bj, d, 2, QStringLiteral("B8"), u("烧鹅"), yuan(100));
        name(Sh, "DISH", QStringLiteral("0101"), u("白切鸡"));
        ChainStore s(*m_c);
        const ChainFilter f{d, d, {}};

        // Only 30 March counts, so the month row dated 1 March adds nothing. SH01's 0101 takes its
        // current name and joins BJ02's B7: 80 + 50 = 130 from two lines, above 烧鹅 at 100 and 叉烧
        // at 60.
        const QList<DishRank> across = s.DishRanking(f, false);
        QCOMPARE(across.size(), 3);
        QCOMPARE(across[0].name, u("白切鸡"));
        QCOMPARE(across[0].sales, yuan(130));
        QCOMPARE(across[0].count, Money::units(2));
        QVERIFY(across[0].venue.isEmpty());
        QCOMPARE(across[1].name, u("烧鹅"));
        QCOMPARE(across[2].name, u("叉烧"));
        // The third argument caps the number of rows returned.
        QCOMPARE(s.DishRanking(f, false, 1).size(), 1);

        // Four rows ranked by sales across both venues: BJ02 烧鹅 100, SH01 0101 80, SH01 0102 60,
        // BJ02 B7 50.
        const QList<DishRank> perVenue = s.DishRanking(f, true);
        QCOMPARE(perVenue.size(), 4);
        QCOMPARE(perVenue[0].venue, Bj);
        QCOMPARE(perVenue[0].name, u("烧鹅"));
        QCOMPARE(perVenue[1].venue, Sh);
        QCOMPARE(perVenue[1].code, QStringLiteral("0101"));
        QCOMPARE(perVenue[1].sales, yuan(80));
    }

    void venuesAgainstEachOtherAndLastYear() {
        // Two days, 30 and 31 March 2026, against the same days of 2025.
        const QList<VenueComparison> c = ChainStore(*m_c).CompareVenues({QDate(2026, 3, 30), QDate(2026, 3, 31), {}});
        QCOMPARE(c.size(), 2);
        // BJ02 had no rows a year before: no change to tell.
        QCOMPARE(c[0].venue, Bj);
        // Only the closed 30 March counts; with nothing a year before, change is absent while
        // lastYear is zero.
        QCOMPARE(c[0].received, yuan(400));
        QCOMPARE(c[0].lastYear, Money());
        QVERIFY(!c[0].change);
        QCOMPARE(c[1].received, yuan(300) + Money::fromRaw(333));
        // Only 2025-03-30 carries a bill (240); the change is whatever PercentChange gives for
        // these two amounts.
        QCOMPARE(c[1].lastYear, yuan(240));
        QCOMPARE(c[1].change, PercentChange(c[1].received, yuan(240)));
        // Shares of the chain's takings add up to a hundred within the rounding of each.
        const Money shares = *c[0].share + *c[1].share;
        // Each share is rounded on its own, so the total may be one raw unit off.
        QVERIFY(qAbs(shares.raw() - Money::units(100).raw()) <= 1);
    }

    // Whatever arrives — a day summed again, reopened, its close taken back, rows changed in
    // place, a venue's rows gone — the kept sums equal the copies summed again, and every
    // analysis over whole months, their edges and single days reads the same from either.
    void keptSumsFollowEveryChange_data() {
        // Each row lists SQL statements run against the copies after the kept sums were made, so
        // the triggers must carry every change into the sums.
        QTest::addColumn<QStringList>("change");
        QTest::newRow("as made from the first rows") << QStringList();
        // SH01's 30 March is replaced with one different bill row and one different dish row,
        // amounts not in whole units.
        QTest::newRow("a day summed again") << QStringList{
            QStringLiteral("DELETE FROM CHAIN_SUMBILL WHERE VENUECODE = 'SH01' AND BusiDate = '2026-03-30'"),
            QStringLiteral(
                "INSERT INTO CHAIN_SUMBILL (VENUECODE, BusiDate, SEQ, DEPARTNO, BILLS, GUESTS, TOTAL, "
                "RECEIVED) VALUES ('SH01', '2026-03-30', 1, '02', 3, 7, 1230000, 1230001)"),
            QStringLiteral("DELETE FROM CHAIN_SUMFOOD WHERE VENUECODE = 'SH01' AND BusiDate = '2026-03-30'"),
            QStringLiteral("INSERT INTO CHAIN_SUMFOOD (VENUECODE, BusiDate, SEQ, MONTHLY, FOODNO, NAME, CNT, "
                           "SELLMONEY) VALUES ('SH01', '2026-03-30', 1, 0, '0102', '叉烧', 20000, 777777)")};
        QTest::newRow("a day reopened by a late bill") << QStringList{QStringLiteral(
            "UPDATE CHAIN_SUMDAY SET PENDING = 2 WHERE VENUECODE = 'SH01' AND BusiDate = '2026-04-01'")};
        // Without SH01's day row for 31 March, that day must drop out of every analysis.
        QTest::newRow("a close taken back") << QStringList{
            QStringLiteral("DELETE FROM CHAIN_SUMDAY WHERE VENUECODE = 'SH01' AND BusiDate = '2026-03-31'")};
        // Rows moved to another department, pay kind, day, month flag or to no dish at all; an
        // update must move the amount away from the old key as well as onto the new one.
        QTest::newRow("rows changed in place") << QStringList{
            QStringLiteral("UPDATE CHAIN_SUMBILL SET DEPARTNO = '03', RECEIVED = RECEIVED + 1 "
                           "WHERE VENUECODE = 'SH01' AND BusiDate = '2026-03-31'"),
            QStringLiteral("UPDATE CHAIN_SUMPAY SET PSNO = '11' WHERE VENUECODE = 'BJ02'"),
            QStringLiteral(
                "UPDATE CHAIN_SUMFOOD SET NAME = '叉烧（大）', BusiDate = '2026-04-01', SEQ = SEQ + 10 "
                "WHERE VENUECODE = 'SH01' AND FOODNO = '0102' AND MONTHLY = 0"),
            QStringLiteral("UPDATE CHAIN_SUMFOOD SET MONTHLY = 1 WHERE VENUECODE = 'BJ02' AND FOODNO = 'B8'"),
            QStringLiteral("UPDATE CHAIN_SUMFOOD SET FOODNO = NULL, NAME = NULL "
                           "WHERE VENUECODE = 'BJ02' AND FOODNO = 'B7'")};
        // BJ02's bill, pay and dish rows go but its day rows stay, so its closed day counts for
        // nothing.
        QTest::newRow("a venue's rows gone")
            << QStringList{QStringLiteral("DELETE FROM CHAIN_SUMBILL WHERE VENUECODE = 'BJ02'"),
                           QStringLiteral("DELETE FROM CHAIN_SUMPAY WHERE VENUECODE = 'BJ02'"),
                           QStringLiteral("DELETE FROM CHAIN_SUMFOOD WHERE VENUECODE = 'BJ02'")};
    }
    // Adds dishes and pay rows after the kept sums were made, applies the row's change, makes the
    // sums again and requires that no kept sum differs from the copies summed afresh.
    void keptSumsFollowEveryChange() {
        QFETCH(QStringList, change);
        // Dishes over two months and a year before, a name only on a reopened day, and a day no
        // close reached.
        const QDate mar30(2026, 3, 30), mar31(2026, 3, 31), apr1(2026, 4, 1);
        dish(Sh, mar30, 1, QStringLiteral("0101"), u("白切鸡"), yuan(80));
        dish(Sh, mar30, 2, QStringLiteral("0102"), u("叉烧"), yuan(60));
        // 33 raw on SH01's 31 March, a day that "a close taken back" removes.
        dish(Sh, mar31, 1, QStringLiteral("0102"), u("叉烧"), Money::fromRaw(33));
        dish(Sh, apr1, 1, QStringLiteral("0101"), u("白切鸡"), yuan(40));
        dish(Sh, QDate(2025, 3, 30), 1, QStringLiteral("0101"), u("白切鸡"), yuan(70));
        dish(Sh, QDate(2026, 3, 1), 1, QStringLiteral("0101"), u("白切鸡"), yuan(80), 1);
        dish(Bj, mar30, 1, QStringLiteral("B7"), u("白切鸡"), yuan(50));
        dish(Bj, mar30, 2, QStringLiteral("B8"), u("烤鸭"), yuan(100));
        // The new name lies only on BJ02's pending 31 March, and its 1 April has no day row;
        // neither may reach any figure.
        dish(Bj, mar31, 1, QStringLiteral("B8"), u("烤鸭（新）"), yuan(90));
        dish(Bj, apr1, 1, QStringLiteral("B8"), u("烤鸭"), yuan(90));
        Query(*m_c, QStringLiteral(
                        "INSERT INTO CHAIN_SUMPAY (VENUECODE, BusiDate, SEQ, PSNO, PAYS, AMOUNT) VALUES "
                        "('SH01', '2026-03-30', 1, '01', 2, 1000000), ('SH01', '2026-04-01', 1, '10', 1, "
                        "333), ('BJ02', '2026-03-30', 1, '01', 5, 4000000), ('BJ02', '2026-03-31', 1, "
                        "'01', 9, 9000000)"))
            .exec();
        for (const QString &sql : change)
            exec(sql);
        // Made again: nothing changes.
        QVERIFY(arkwell::KeepHeadOfficeSums(server(), m_db->postgres().database).ok);
        // Set by CountKeptSumsDiffering on failure, which the check below reports.
        QString error;
        QCOMPARE(arkwell::CountKeptSumsDiffering(server(), m_db->postgres().database, &error), 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // Whole months, ranges starting or ending inside a month, single days, a year back and
        // single venues, so the kept sums are tried at every kind of edge.
        const QList<ChainFilter> ranges{
            {QDate(2026, 3, 1), QDate(2026, 3, 31), {}},       {QDate(2026, 3, 15), QDate(2026, 4, 30), {}},
            {QDate(2026, 3, 31), QDate(2026, 4, 1), {}},       {QDate(2026, 3, 30), QDate(2026, 3, 30), {Sh}},
            {QDate(2025, 3, 1), QDate(2026, 4, 30), {}},       {QDate(2026, 1, 1), QDate(2026, 12, 31), {Bj}},
            {QDate(2026, 3, 1), QDate(2026, 4, 15), {Sh, Bj}},
        };
        for (const ChainFilter &f : ranges) {
            const QStringList kept = figures(f, false);
            // With the original rows, a reopened day or a close taken back, every range has
            // something to show; only changes of more than two statements may empty one.
            QVERIFY(!kept.isEmpty() || change.size() > 2);
            // Figures from the kept sums must equal those read from the copies alone.
            QCOMPARE(kept, figures(f, true));
        }
        // Only with the rows as first made is the BJ02 dish name known in advance.
        if (change.isEmpty()) {
            // BJ02's dish is shown by the name of its closed days: the reopened day's is left out.
            const QList<DishRank> march =
                ChainStore(*m_c).DishRanking({QDate(2026, 3, 1), QDate(2026, 3, 31), {Bj}}, true);
            // B7 白切鸡 50 and B8 at 100 from 30 March; the 90 on the pending 31 March and the
            // unclosed 1 April are left out, so B8 is named 烤鸭.
            QCOMPARE(march.size(), 2);
            QCOMPARE(march[0].name, u("烤鸭"));
            QCOMPARE(march[0].sales, yuan(100));
        }
    }

    // The change is compared as a Money value parsed from the text, so precision and rounding are
    // those of Money.
    void percentChange_data() {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<QString>("change"); // empty: none
        QTest::newRow("up half") << qint64(150) << qint64(100) << QStringLiteral("50");
        QTest::newRow("down half") << qint64(50) << qint64(100) << QStringLiteral("-50");
        // (4 − 3) / 3 × 100 = 33.333…, which becomes 33.3333.
        QTest::newRow("a third, rounded") << qint64(4) << qint64(3) << QStringLiteral("33.3333");
        // (1 − 3) / 3 × 100 = −66.666…, which becomes −66.6667.
        QTest::newRow("two thirds down, rounded away") << qint64(1) << qint64(3) << QStringLiteral("-66.6667");
        // No earlier amount: there is no change at all, not zero and not infinity.
        QTest::newRow("nothing before") << qint64(10) << qint64(0) << QString();
        // Falling to nothing is a full −100, since the earlier amount was not zero.
        QTest::newRow("nothing now") << qint64(0) << qint64(10) << QStringLiteral("-100");
    }
    void percentChange() {
        QFETCH(qint64, now);
        QFETCH(qint64, before);
        QFETCH(QString, change);
        const std::optional<Money> p = PercentChange(Money::units(now), Money::units(before));
        if (change.isEmpty()) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QCOMPARE(*p, *Money::parse(change));
    }
};

// No widgets are used, so a GUI-less application runs the tests.
QTEST_GUILESS_MAIN(TestChainStore)
#include "tst_db_chainstore.moc"
