// The kitchen screen's steps against the database of VZ_TEST_BACKEND: the cards of a station,
// bumping as the board marks, two screens bumping one card, recalling, hurrying, the settings.
#include "BoardStore.h"
#include "DispatchTickets.h"
#include "KitchenStore.h"
#include "Query.h"
#include "Routing.h"
#include "Settings.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Builds a time on one fixed day, so the tests set and compare only hours, minutes and seconds.
QDateTime at(int h, int m, int s = 0) {
    return QDateTime(QDate(2026, 12, 13), QTime(h, m, s));
}

// Fills only the ID, the record (XFLSH) and the order time, which are the fields the grouping rows
// below vary.
KitchenLine line(qint64 id, const char *xflsh, const QDateTime &t) {
    KitchenLine l;
    l.ID = id;
    l.XFLSH = QString::fromLatin1(xflsh);
    l.ORDERTIME = t;
    return l;
}

// Flattens each card to its line IDs and keeps the card order, so one QCOMPARE checks both which
// lines share a card and the order of the cards.
QList<QList<qint64>> idsOf(const QList<KitchenCard> &cards) {
    QList<QList<qint64>> ids;
    for (const KitchenCard &c : cards)
        ids << c.ids();
    return ids;
}

} // namespace

// Each test starts from a new database that init builds with the schema and the venue; m_db owns
// the database and m_c is the connection every helper uses.
class TestDbKitchen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // Runs raw SQL for setup; any failure stops the whole run through qFatal with the statement
    // and the driver's error, so a broken setup step cannot pass unnoticed.
    void exec(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    // Hall desk A01 and room B01. The hot kitchen R1 (type 02) serves both desks, the cold kitchen
    // R2 (type 03) A01 only.
    void venue() {
        exec(u("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES "
               "('A01', 'A1', '01', '01', '1'), ('B01', '牡丹厅', '01', '02', '1')"));
        // Opens record Y1 at A01 and record Y2 at B01; every line that add writes refers to one of
        // these XFLSH values.
        exec(u("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES "
               "('Y1', 'A01', '001', 0), ('Y2', 'B01', '001', 0)"));
        // The sorts carry the dispatch type: S1 has OUTNO 03 and S2 has OUTNO 02, and the tests
        // expect D03 on R2 and D02/D04 on R1, the station with the same OUTNO.
        exec(u("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES('S1', '1', '凉菜', '03'), "
               "('S2', '1', '热菜', '02')"));
        exec(u("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES "
               "('D03', '白切鸡', 'S1', '份', '02'), ('D02', '豉汁蒸排骨', 'S2', '份', '02'), "
               "('D04', '清蒸石斑', 'S2', '条', '02')"));
        // SDNO '2' keeps each desk list by hand, so the OUTDESK rows below are the whole list; no
        // screen columns are set here, which upgradedStationKeepsPaper relies on.
        exec(u("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES "
               "('R1', '热菜间', '02', '2', 1, '2'), ('R2', '凉菜间', '03', '2', 1, '2')"));
        exec(
            u("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES('R1-A01', 'R1', 'A01'), ('R1-B01', 'R1', 'B01'), "
              "('R2-A01', 'R2', 'A01')"));
    }

    // One DAYCONSUME row to insert; the defaults give one confirmed portion with no taste and no
    // method.
    struct Line {
        int id;
        const char *xflsh;
        const char *dish;
        QDateTime time;
        int count = 1;
        const char *taste = "";
        const char *method = "";
        bool valid = true;
    };
    // Writes PrintFlag and DisplayFlag as 1 and a price of 38 units, so TOTAL is 38 × count (−38
    // for a return of one); a negative count also picks the return TYPE, which cardsOfStation
    // expects to read back through returned().
    void add(const Line &l) {
        Query(*m_c,
              QStringLiteral(
                  "INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                  "TOTALMONEY, TYPE, REMARK, REMARK1, Valid, PrintFlag, DisplayFlag) "
                  "VALUES(:ID, :XFLSH, :T, :FOODNO, :NAME, '', :PRICE, :COUNT, :TOTAL, :TYPE, :REMARK, "
                  ":REMARK1, :VALID, 1, 1)"))
            .bind(QStringLiteral(":ID"), l.id)
            .bind(QStringLiteral(":XFLSH"), QString::fromLatin1(l.xflsh))
            .bind(QStringLiteral(":T"), l.time)
            .bind(QStringLiteral(":FOODNO"), QString::fromLatin1(l.dish))
            .bind(QStringLiteral(":NAME"), QString::fromLatin1(l.dish))
            .bind(QStringLiteral(":PRICE"), Money::units(38))
            .bind(QStringLiteral(":COUNT"), Money::units(l.count))
            .bind(QStringLiteral(":TOTAL"), Money::units(38 * l.count))
            .bind(QStringLiteral(":TYPE"), l.count < 0 ? u("退单") : u("点单"))
            .bind(QStringLiteral(":REMARK"), u(l.taste))
            .bind(QStringLiteral(":REMARK1"), u(l.method))
            .bind(QStringLiteral(":VALID"), l.valid)
            .exec();
    }

    // Gives −1 when no line has this ID, so a missing row is told apart from a line that is open
    // (0) or served out (1).
    int outFlag(qint64 id) {
        Query q(*m_c, QStringLiteral("SELECT OutFlag FROM DAYCONSUME WHERE ID = :ID"));
        q.bind(QStringLiteral(":ID"), id).exec();
        return q.next() ? int(q.integer(QStringLiteral("OutFlag"))) : -1;
    }

    // "id station" of every kept bump, in ID order.
    QStringList bumps() {
        Query q(*m_c, QStringLiteral("SELECT ID, OSNO FROM KITCHENBUMP ORDER BY ID"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2")
                        .arg(q.integer(QStringLiteral("ID")))
                        .arg(q.text(QStringLiteral("OSNO")));
        return rows;
    }

private slots:
    // Logs the back end so the test output shows which database the run used.
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // A new database and schema for each test, so no test sees rows written by another.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        venue();
    }
    // Drops the connection before the database it was opened on.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // A round of one record is one card while its lines follow within the gap; cards oldest first.
    void cardsGroupRounds_data() {
        QTest::addColumn<QList<KitchenLine>>("lines");
        QTest::addColumn<QList<QList<qint64>>>("cards");
        // Every row's times are offsets from 18:00.
        const QDateTime t = at(18, 0);
        QTest::newRow("one round") << QList<KitchenLine>{line(1, "Y1", t), line(2, "Y1", t.addSecs(90))}
                                   << QList<QList<qint64>>{{1, 2}};
        // A line exactly CardGapSeconds after the previous one still joins the card, so the gap is
        // inclusive.
        QTest::newRow("gap exactly five minutes stays")
            << QList<KitchenLine>{line(1, "Y1", t), line(2, "Y1", t.addSecs(CardGapSeconds))}
            << QList<QList<qint64>>{{1, 2}};
        // One second more than the gap starts a new card.
        QTest::newRow("a later round is its own card")
            << QList<KitchenLine>{line(1, "Y1", t), line(2, "Y1", t.addSecs(CardGapSeconds + 1))}
            << QList<QList<qint64>>{{1}, {2}};
        QTest::newRow("the gap runs from the previous line")
            << QList<KitchenLine>{line(1, "Y1", t), line(2, "Y1", t.addSecs(240)),
                                  line(3, "Y1", t.addSecs(480))}
            << QList<QList<qint64>>{{1, 2, 3}};
        // A Y2 line between two Y1 lines does not split the Y1 round; the Y1 card (18:00) comes
        // before the Y2 card (18:00:30).
        QTest::newRow("records interleaved")
            << QList<KitchenLine>{line(1, "Y1", t), line(2, "Y2", t.addSecs(30)),
                                  line(3, "Y1", t.addSecs(60))}
            << QList<QList<qint64>>{{1, 3}, {2}};
    }
    void cardsGroupRounds() {
        QFETCH(QList<KitchenLine>, lines);
        QFETCH(QList<QList<qint64>>, cards);
        QCOMPARE(idsOf(GroupKitchenCards(lines)), cards);
    }

    void waitLevels_data() {
        QTest::addColumn<int>("waitedSeconds");
        QTest::addColumn<int>("level");
        // 9:59 of waiting is still fresh; the next row shows the warn level starts at exactly
        // 10:00, and Late at exactly 20:00.
        QTest::newRow("fresh") << 9 * 60 + 59 << int(WaitLevel::Fresh);
        QTest::newRow("amber at the first threshold") << 10 * 60 << int(WaitLevel::Warn);
        QTest::newRow("still amber") << 19 * 60 + 59 << int(WaitLevel::Warn);
        QTest::newRow("red at the second") << 20 * 60 << int(WaitLevel::Late);
    }
    void waitLevels() {
        QFETCH(int, waitedSeconds);
        QFETCH(int, level);
        const ScreenSettings s; // 10 and 20 minutes
        // The wait runs from the first time (ordered) to the second (now).
        QCOMPARE(int(WaitLevelOf(s, at(18, 0), at(18, 0).addSecs(waitedSeconds))), level);
    }

    // The station's open lines as cards, oldest first: lines of other stations, unconfirmed lines
    // and lines served out stay off; returns and hurried lines are flagged.
    void cardsOfStation() {
        add({1, "Y1", "D02", at(18, 5), 2, "少辣", "清蒸"});
        add({2, "Y2", "D04", at(18, 1)});
        add({3, "Y1", "D03", at(18, 5)});                   // cold kitchen
        add({4, "Y1", "D04", at(18, 6), 1, "", "", false}); // not confirmed
        add({5, "Y1", "D02", at(18, 30), -1});              // a return, a later round
        add({6, "Y2", "D02", at(18, 2)});
        exec(QStringLiteral("UPDATE DAYCONSUME SET OutFlag = 1 WHERE ID = 6"));
        const QList<KitchenCard> cards = LoadKitchenCards(*m_c, QStringLiteral("R1"));
        QCOMPARE(idsOf(cards), (QList<QList<qint64>>{{2}, {1}, {5}}));
        // The desk name comes through the record: Y2 is open at B01.
        QCOMPARE(cards[0].DESKNAME, u("牡丹厅"));
        QCOMPARE(cards[1].DESKNO, QStringLiteral("A01"));
        QCOMPARE(cards[1].ORDERTIME, at(18, 5));
        const KitchenLine &l = cards[1].lines.first();
        QCOMPARE(l.NAME, u("豉汁蒸排骨"));
        QCOMPARE(l.ORDERCOUNT, Money::units(2));
        QCOMPARE(l.taste, u("少辣"));
        QCOMPARE(l.method, u("清蒸"));
        QVERIFY(!l.returned());
        QVERIFY(cards[2].lines.first().returned());
        QCOMPARE(idsOf(LoadKitchenCards(*m_c, QStringLiteral("R2"))), (QList<QList<qint64>>{{3}}));
    }

    // Hurrying a record flags its open lines on every station's screen, and only them.
    void hurryFlagsOpenLinesOfTheRecord() {
        add({1, "Y1", "D02", at(18, 5)});
        add({2, "Y1", "D03", at(18, 5)});
        add({3, "Y2", "D02", at(18, 1)});
        add({4, "Y1", "D04", at(18, 6)});
        exec(QStringLiteral("UPDATE DAYCONSUME SET OutFlag = 1 WHERE ID = 4"));
        QCOMPARE(HurryRecord(*m_c, QStringLiteral("Y1"), at(18, 20)), 2);
        const QList<KitchenCard> hot = LoadKitchenCards(*m_c, QStringLiteral("R1"));
        QCOMPARE(idsOf(hot), (QList<QList<qint64>>{{3}, {1}}));
        QVERIFY(!hot[0].hurried());
        QVERIFY(hot[1].hurried());
        QCOMPARE(hot[1].lines.first().HURRYTIME, at(18, 20));
        QVERIFY(LoadKitchenCards(*m_c, QStringLiteral("R2")).first().lines.first().hurried());
        // An unknown record hurries nothing and returns 0.
        QCOMPARE(HurryRecord(*m_c, QStringLiteral("Y9"), at(18, 21)), 0);
    }

    // A bump is the board's serving mark: the board's list of lines to serve drops the line, and
    // the board's mark keeps a bump time too (under the line's station).
    void bumpMarksAsTheBoard() {
        add({1, "Y1", "D02", at(18, 5)});
        add({2, "Y1", "D04", at(18, 6)});
        add({3, "Y2", "D02", at(18, 7)});
        // The return value counts the lines marked out.
        QCOMPARE(BumpLines(*m_c, {1, 2}, QStringLiteral("R1"), at(18, 15)), 2);
        QCOMPARE(outFlag(1), 1);
        QCOMPARE(outFlag(2), 1);
        QVERIFY(MarkLineOut(*m_c, 3));
        QVERIFY(!MarkLineOut(*m_c, 1)); // already served out on the screen
        QCOMPARE(bumps(), (QStringList{u("1 R1"), u("2 R1"), u("3 R1")}));
        Query q(*m_c, QStringLiteral("SELECT ORDERTIME, BUMPTIME FROM KITCHENBUMP WHERE ID = 1"));
        q.exec();
        QVERIFY(q.next());
        // The kept bump carries the line's order time and the time of the bump.
        QCOMPARE(q.dateTime(QStringLiteral("ORDERTIME")), at(18, 5));
        QCOMPARE(q.dateTime(QStringLiteral("BUMPTIME")), at(18, 15));
        // All open R1 lines are served out, so the station has no cards left.
        QVERIFY(LoadKitchenCards(*m_c, QStringLiteral("R1")).isEmpty());
    }

    // Two screens bump one card at once: every line is marked once and its bump kept once.
    void twoScreensBumpOneCardOnce() {
        add({1, "Y1", "D02", at(18, 5)});
        add({2, "Y1", "D04", at(18, 6)});
        // A second connection to the same database plays the second screen.
        const auto other = m_db->connect();
        const QList<qint64> card = LoadKitchenCards(*m_c, QStringLiteral("R1")).first().ids();
        QCOMPARE(LoadKitchenCards(*other, QStringLiteral("R1")).first().ids(), card);
        QCOMPARE(BumpLines(*m_c, card, QStringLiteral("R1"), at(18, 10)), 2);
        // The second screen bumps the same IDs one second later and marks none of them.
        QCOMPARE(BumpLines(*other, card, QStringLiteral("R1"), at(18, 10, 1)), 0);
        // Each line is kept once, not once per screen.
        QCOMPARE(bumps(), (QStringList{u("1 R1"), u("2 R1")}));
        QVERIFY(LoadKitchenCards(*other, QStringLiteral("R1")).isEmpty());
    }

    // Recall takes back the station's last bump, card by card, and nothing of another station.
    void recallTakesBackTheLastBump() {
        add({1, "Y1", "D02", at(18, 5)});
        add({2, "Y1", "D04", at(18, 5)});
        add({3, "Y2", "D02", at(18, 6)});
        add({4, "Y1", "D03", at(18, 5)});
        // Three bumps at 18:10 (R1), 18:12 (R1) and 18:13 (R2).
        QCOMPARE(BumpLines(*m_c, {1, 2}, QStringLiteral("R1"), at(18, 10)), 2);
        QCOMPARE(BumpLines(*m_c, {3}, QStringLiteral("R1"), at(18, 12)), 1);
        QCOMPARE(BumpLines(*m_c, {4}, QStringLiteral("R2"), at(18, 13)), 1);
        // The latest R1 bump is taken back; R2's later bump at 18:13 is ignored.
        QCOMPARE(RecallLastBump(*m_c, QStringLiteral("R1")), QList<qint64>{3});
        QCOMPARE(outFlag(3), 0);
        // The next recall takes back the earlier R1 card, returning its IDs as {2, 1}.
        QCOMPARE(RecallLastBump(*m_c, QStringLiteral("R1")), (QList<qint64>{2, 1}));
        QCOMPARE(outFlag(1), 0);
        // With no R1 bump left, a recall returns an empty list.
        QVERIFY(RecallLastBump(*m_c, QStringLiteral("R1")).isEmpty());
        // Recalling also deletes the kept bumps, leaving only R2's.
        QCOMPARE(bumps(), QStringList{u("4 R2")});
        QCOMPARE(outFlag(4), 1);
        // The recalled lines show again as cards: Y1's round at 18:05, then Y2's line at 18:06.
        QCOMPARE(idsOf(LoadKitchenCards(*m_c, QStringLiteral("R1"))), (QList<QList<qint64>>{{1, 2}, {3}}));
        // Bumped again, the lines are kept again.
        QCOMPARE(BumpLines(*m_c, {1, 2, 3}, QStringLiteral("R1"), at(18, 20)), 3);
        // R2's bump plus the three new ones.
        QCOMPARE(bumps().size(), 4);
    }

    void thresholds_data() {
        QTest::addColumn<int>("warn");
        QTest::addColumn<int>("late");
        QTest::addColumn<bool>("ok");
        QTest::newRow("usual") << 8 << 15 << true;
        // Warn must come before late; an equal pair and a zero warn are refused too.
        QTest::newRow("red before amber") << 15 << 8 << false;
        QTest::newRow("equal") << 10 << 10 << false;
        QTest::newRow("zero") << 0 << 10 << false;
        // A late threshold of 1000 is refused while 999 in the next row is accepted.
        QTest::newRow("too long") << 10 << 1000 << false;
        QTest::newRow("longest") << 998 << 999 << true;
    }
    void thresholds() {
        QFETCH(int, warn);
        QFETCH(int, late);
        QFETCH(bool, ok);
        QCOMPARE(CheckScreenThresholds(warn, late).ok, ok);
    }

    // A station from before the screens keeps its paper, and no screen lists it.
    void upgradedStationKeepsPaper() {
        // R1 was written by venue without screen settings, yet it is found, in Paper mode, with
        // the 10 and 20 minute thresholds.
        const ScreenSettings s = LoadScreenSettings(*m_c, QStringLiteral("R1"));
        QVERIFY(s.found);
        QCOMPARE(s.mode, ScreenMode::Paper);
        QVERIFY(s.paperTickets() && !s.onScreen());
        QCOMPARE(s.warnMinutes, 10);
        QCOMPARE(s.lateMinutes, 20);
        QVERIFY(LoadScreenStations(*m_c).isEmpty());
        // An unknown station comes back with found false.
        QVERIFY(!LoadScreenSettings(*m_c, QStringLiteral("R9")).found);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestDbKitchen)
#include "tst_db_kitchen.moc"
