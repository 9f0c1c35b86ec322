// The staff analyses and the bill queries over a small venue worked out by hand: a combined bill
// opened the day before it was paid, returns and gifts, an archived bill, a free bill, a desk
// pre-billed but not cleared, the three commission modes; on the back end of VZ_TEST_BACKEND.
#include "Query.h"
#include "StaffStore.h"
#include "SumStages.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Three consecutive business days used by every fixture. A query range of D1 to D3 covers every
// bill in the seed, and single-day ranges separate the day a bill was opened from the day it was
// paid.
const QDate D1(2026, 3, 1), D2(2026, 3, 2), D3(2026, 3, 3);

// The named columns of each row, joined: "a b c;a b c".
QString text(const ResultRows &r, const QStringList &names) {
    // A whole result is flattened into one string, so a data row can check it with a single QTEST.
    // An empty result gives "", which is what the rows expecting nothing compare against.
    QStringList rows;
    for (int i = 0; i < r.rows.size(); ++i) {
        QStringList cells;
        for (const QString &n : names) {
            const QVariant v = r.value(i, n);
            // Money and timestamps get fixed renderings: a Money of 300 prints "300", and 19:30 on
            // D1 prints "03-01/19:30". Anything else goes through QVariant::toString, so a null
            // cell becomes an empty cell.
            if (v.metaType() == QMetaType::fromType<Money>())
                cells << v.value<Money>().toString();
            else if (v.metaType() == QMetaType::fromType<QDateTime>())
                cells << v.toDateTime().toString(QStringLiteral("MM-dd/HH:mm"));
            else
                cells << v.toString();
        }
        // Cells are joined by single spaces, so an empty cell shows as two adjacent spaces, as in
        // "1001 1 赠单  0" where ZYNAME is empty.
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace

// Each slot reads the seed built in init through the store functions, and compares the flattened
// rows or single values against results worked out by hand.
class TestDbStaffBills : public QObject {
    Q_OBJECT

private:
    // m_db owns the database for one test function, and m_c is the connection opened from it.
    // cleanup releases m_c first so the connection is gone before its database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // The next ID for dish-line rows is shared by every record call and by both line tables, so
    // IDs never collide. init resets it to 1, so each test sees the same IDs.
    int m_id = 1;

    // Runs fixed seed SQL that has no bound values.
    void run(const QString &sql) { Query(*m_c, sql).exec(); }

    // A dish line. Price, cost and commission are whole amounts passed through Money::units. A
    // return carries a negative count and negative cost and commission.
    struct Line {
        const char *dish;
        int price;
        int count; // signed as stored
        const char *type;
        int cost;
        const char *staff;
        int commission;
    };
    // Inserts a bill's receipt and its payment rows into the archive tables or the live ones. The
    // received amount is bound to TOTALMONEY, TRUEMONEY and FOOD alike. The timestamp is 13:05 on
    // the pay day, which is the BALATIME the bill list shows.
    void receipt(bool archived, const char *sklsh, QDate day, const char *shift, const char *op, int received,
                 int cost, int reward, const char *card, const char *vip,
                 QList<QPair<const char *, int>> pays) {
        Query(*m_c, QStringLiteral(
                        "INSERT INTO %1 (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, REWARDMONEY, "
                        "CARDNO, VIPNO, Remark, PAYFLAG, NMNO, BNNO, CZDATE) VALUES (:s, :d, :r, :r2, :c, "
                        ":r3, :w, :card, :vip, :rem, 1, :n, :b, :t)")
                        .arg(archived ? "ALLRECEMONEY" : "RECEMONEY"))
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":d"), day)
            .bind(QStringLiteral(":r"), Money::units(received))
            .bind(QStringLiteral(":r2"), Money::units(received))
            .bind(QStringLiteral(":r3"), Money::units(received))
            .bind(QStringLiteral(":c"), Money::units(cost))
            .bind(QStringLiteral(":w"), Money::units(reward))
            .bindTextOrNull(QStringLiteral(":card"), u(card))
            .bindTextOrNull(QStringLiteral(":vip"), u(vip))
            .bind(QStringLiteral(":rem"), u("现金"))
            .bind(QStringLiteral(":n"), shift)
            .bind(QStringLiteral(":b"), op)
            .bind(QStringLiteral(":t"), QDateTime(day, QTime(13, 5)))
            .exec();
        // Each pair becomes a payment row, including a zero amount. S1 therefore has two payments,
        // which detailOfArchivedBill counts. An empty list, as for the free bill S5, adds none.
        for (const auto &[ps, amount] : pays)
            Query(*m_c, QStringLiteral("INSERT INTO %1 (SKLSH, PSNO, SKMONEY) VALUES (:s, :p, :m)")
                            .arg(archived ? "ALLSKMXB" : "SKMXB"))
                .bind(QStringLiteral(":s"), sklsh)
                .bind(QStringLiteral(":p"), ps)
                .bind(QStringLiteral(":m"), Money::units(amount))
                .exec();
    }
    // Inserts one desk record under bill number xflsh, tied to receipt sklsh, and then its dish
    // lines. Records sharing a receipt form a combined bill shown under the main one. The record's
    // timestamp is 19:30 on the day it was opened.
    void record(bool archived, const char *xflsh, const char *sklsh, QDate opened, const char *desk,
                int guests, bool main, bool cleared, const char *op, const char *booker, const char *staff,
                const char *mode, const QList<Line> &lines) {
        // cleared goes to BALAFLAG, main to isMainDesk, booker to ORDERNO, the staff member to
        // ZYBH and the commission mode to REWARD.
        Query(*m_c, QStringLiteral(
                        "INSERT INTO %1 (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
                        "BNNO, ORDERNO, ZYBH, REWARD, CZDATE) VALUES (:x, :d, :s, :k, :g, :b, :m, :o, :bk, "
                        ":z, :rw, :t)")
                        .arg(archived ? "ALLOPENDESK" : "OPENDESK"))
            .bind(QStringLiteral(":x"), xflsh)
            .bind(QStringLiteral(":d"), opened)
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":k"), desk)
            .bind(QStringLiteral(":g"), guests)
            .bind(QStringLiteral(":b"), cleared)
            .bind(QStringLiteral(":m"), main)
            .bind(QStringLiteral(":o"), op)
            .bindTextOrNull(QStringLiteral(":bk"), u(booker))
            .bindTextOrNull(QStringLiteral(":z"), u(staff))
            .bindTextOrNull(QStringLiteral(":rw"), u(mode))
            .bind(QStringLiteral(":t"), QDateTime(opened, QTime(19, 30)))
            .exec();
        // Archived lines go to CONSUME and live ones to DAYCONSUME with Valid set. TC is written
        // as 10 on every line, while the line's commission goes to REWARDMONEY.
        for (const Line &l : lines) {
            Query q(*m_c,
                    archived ? QStringLiteral("INSERT INTO CONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, "
                                              "ORDERCOUNT, TOTALMONEY, COST, TYPE, ZYNO, TC, REWARDMONEY) "
                                              "VALUES (:i, :x, :f, :nm, :un, :p, :n, :m, :c, :t, :z, 10, :w)")
                             : QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, "
                                              "ORDERCOUNT, TOTALMONEY, COST, TYPE, ZYNO, TC, REWARDMONEY, "
                                              "Valid) VALUES (:i, :x, :f, :nm, :un, :p, :n, :m, :c, :t, :z, "
                                              "10, :w, 1)"));
            // Gift and returned-gift lines store a TOTALMONEY of 0. Only ordered and returned
            // lines carry money: a return at 10 × -1 stores -10, a gift at 10 × 1 stores 0.
            const bool free = QByteArray(l.type) == "赠单" || QByteArray(l.type) == "退赠";
            q.bind(QStringLiteral(":i"), m_id++)
                .bind(QStringLiteral(":x"), xflsh)
                .bind(QStringLiteral(":f"), l.dish)
                .bind(QStringLiteral(":nm"), QByteArray(l.dish) == "1001" ? u("鱼") : u("酒"))
                .bind(QStringLiteral(":un"), u("份"))
                .bind(QStringLiteral(":p"), Money::units(l.price))
                .bind(QStringLiteral(":n"), Money::units(l.count))
                .bind(QStringLiteral(":m"), Money::units(free ? 0 : l.price * l.count))
                .bind(QStringLiteral(":c"), Money::units(l.cost))
                .bind(QStringLiteral(":t"), u(l.type))
                .bindTextOrNull(QStringLiteral(":z"), u(l.staff))
                .bind(QStringLiteral(":w"), Money::units(l.commission))
                .exec();
        }
    }

private slots:
    // Logs which database back end this run uses.
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    // init runs before every test function and every data row, so each one reads the same fresh
    // seed and no test sees another's updates.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_id = 1;
        // Pay sort 02 is the one whose name appears as X2's PAYKINDS in detailOfArchivedBill.
        run(u("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('02', '信用卡')"));
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')"));
        // Desks 001 and 002 belong to department 01 and desk 003 to department 02. That split
        // drives the department filters in bills_data.
        run(u("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('001', 'A', '01'), ('002', 'B', '01'), "
              "('003', 'C', '02')"));
        // Operator 001 comes with the schema.
        run(u("INSERT INTO BMAN (BNNO, BNNAME) VALUES ('002', '赵'), ('003', '钱')"));
        // One team per staff member: Z1 is in G1 and Z2 in G2. StaffBillTotals groups by these
        // teams.
        run(u("INSERT INTO TEAM (GNO, GNAME) VALUES ('G1', 'A组'), ('G2', 'B组')"));
        run(u("INSERT INTO GZRYB (ZYNO, GNO, NAME, StandARD) VALUES ('Z1', 'G1', '张三', 10000000), "
              "('Z2', 'G2', '李四', 5000000)"));
        // The VIP member that the archived bill S2 is signed to.
        run(u("INSERT INTO VIPMEMBER (VIPNO, VIPNAME) VALUES ('V1', '刘')"));

        // Desk A (3 guests) combined into B (4), opened on D1 by 002, paid 300 cash on D2 to 001;
        // the reservation of 003, commission to Z1 as a reservation. A dish at 10: 2 ordered, 1
        // returned, 1 gifted.
        receipt(false, "S1", D2, "01", "001", 300, 150, 6, "C'1%", "", {{"01", 300}, {"02", 0}});
        // XA is not the main record, so bill lists show only XB, with 3 + 4 = 7 guests. XA's lines
        // still count under S1.
        record(false, "XA", "S1", D1, "001", 3, false, true, "002", "", "", "",
               {{"1001", 10, 2, "点单", 8, "Z1", 2},
                {"1001", 10, -1, "退单", -4, "Z1", -1},
                {"1001", 10, 1, "赠单", 4, "", 0}});
        // XB's record operator is 002, while S1's receipt operator is 001. The expected rows show
        // dish pages following the record's operator and bill pages following the receipt's.
        record(false, "XB", "S1", D1, "002", 4, true, true, "002", "003", "Z1", "001",
               {{"2001", 280, 1, "点单", 138, "Z2", 14}});
        // Archived on D1: a 10% bill signed to V1, Z2 asked for by the guest, booked by 003.
        receipt(true, "S2", D1, "02", "002", 100, 90, 5, "", "V1", {{"02", 100}});
        // X2 sits on desk 003, so it belongs to department 02. Its booker 003 and staff Z2 are
        // named in the detail test.
        record(true, "X2", "S2", D1, "003", 2, true, true, "001", "003", "Z2", "002",
               {{"1001", 10, 5, "点单", 25, "Z2", 5}, {"2001", 50, 1, "点单", 65, "", 0}});
        // Z1 as usher on D2.
        receipt(false, "S3", D2, "02", "001", 40, 30, 2, "C2", "", {{"01", 40}});
        record(false, "X3", "S3", D2, "001", 1, true, true, "001", "", "Z1", "003",
               {{"1001", 10, 4, "点单", 30, "", 0}});
        // Pre-billed, not cleared: not business yet.
        receipt(false, "S4", D2, "01", "001", 80, 40, 3, "", "", {{"01", 80}});
        // Uncleared: X4 appears in no expected row, although its operator is 001 and its staff is
        // Z1. Its 8 portions of 1001 are also absent from Z1's counts.
        record(false, "X4", "S4", D2, "003", 2, true, false, "001", "", "Z1", "001",
               {{"1001", 10, 8, "点单", 40, "Z1", 8}});
        // A free bill on D3: a gift only.
        receipt(false, "S5", D3, "01", "001", 0, 8, 0, "", "", {});
        record(false, "X5", "S5", D3, "001", 1, true, true, "001", "", "", "",
               {{"1001", 10, 2, "赠单", 8, "", 0}});
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void staffPages_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("rows");
        // Turns the enum into the int the "page" column holds.
        const auto p = [](StaffPage s) { return int(s); };
        // Worked example for 1001 by operator 002 on D2. CNT 2 = 2 ordered + 1 gifted - 1
        // returned. TALMONEY = CNT × price = 20, and SellMoney = 20 - 10 of gifts = 10. COST = 8 -
        // 4 + 4 = 8. RATE = (10 - 8) / 10 × 100 = 20.
        const QString dish =
            QStringLiteral("FOODNO ORDERCNT PRESENTCNT RETRUNCNT RETRUNPRESENTCNT CNT PRESENTMONEY "
                           "TALMONEY SellMoney COST RATE");
        // Returns and gifts, and the lines of a bill opened the day before it was paid.
        QTest::newRow("operator's dishes")
            << p(StaffPage::OperDishes) << D2 << D2 << "002" << dish
            << "1001 2 1 -1 0 2 10 20 10 8 20;2001 1 0 0 0 1 0 280 280 138 50.7143";
        // XA and XB were opened on D1 but paid on D2, so a D1-only range finds none of their
        // lines.
        QTest::newRow("opened the day before") << p(StaffPage::OperDishes) << D1 << D1 << "002" << dish << "";
        // Over all operators, 1001 has 11 ordered (2 + 5 + 4) and 3 gifted (XA's 1 plus X5's 2).
        // COST 71 = 8 + 25 + 30 + 8. RATE = (100 - 71) / 100 = 29. X4 contributes nothing.
        QTest::newRow("all operators' dishes, no gift-only dish")
            << p(StaffPage::OperDishes) << D1 << D3 << "" << dish
            << "1001 11 3 -1 0 13 30 130 100 71 29;2001 2 0 0 0 2 0 330 330 203 38.4848";
        // These are the bills whose receipt operator is 001. X5 has an empty RATE because nothing
        // was received.
        QTest::newRow("free bill has no margin") << p(StaffPage::OperBills) << D1 << D3 << "001"
                                                 << "XFLSH CLIENTCOUNT TRUEMONEY COST RATE"
                                                 << "X3 1 40 30 25;X5 1 0 8 ;XB 7 300 150 50";
        // Bills are matched by booker 003, and the archived X2 is found alongside the live XB.
        QTest::newRow("reservations, archived too") << p(StaffPage::OperReservations) << D1 << D3 << "003"
                                                    << "XFLSH TRUEMONEY RATE"
                                                    << "X2 100 10;XB 300 50";
        // A quote in the operator must be treated as a plain value: it matches nothing and raises
        // no error.
        QTest::newRow("a quote is a value") << p(StaffPage::OperBills) << D1 << D3 << "0'1"
                                            << "XFLSH"
                                            << "";
        // Commission amounts, not rates: Z2 has 14 + 5, at rates of 10.
        QTest::newRow("staff dish totals")
            << p(StaffPage::StaffDishTotals) << D1 << D3 << ""
            << "ZYNO ZYNAME CNT TOTALMONEY SellMoney TC" << u("Z1 张三 1 10 10 1;Z2 李四 6 330 330 19");
        QTest::newRow("staff dishes of one") << p(StaffPage::StaffDishes) << D1 << D3 << "Z2"
                                             << "ZYNO FoodNO CNT SellMoney TC"
                                             << "Z2 1001 5 50 5;Z2 2001 1 280 14";
        // REWARDMONEY comes from the receipt (6 for S1) and TREMONEY is the bill's received
        // amount. Staff and mode come from the main record.
        QTest::newRow("staff bills")
            << p(StaffPage::StaffBills) << D1 << D3 << ""
            << "XFLSH ZYNAME GNAME RWNAME REWARDMONEY TREMONEY"
            << u("X2 李四 B组 指定提成 5 100;X3 张三 A组 领班提成 2 40;XB 张三 A组 预定提成 6 300");
        // The three modes each fill their own share.
        QTest::newRow("staff bill totals")
            << p(StaffPage::StaffBillTotals) << D1 << D3 << ""
            << "GNAME ZYNAME TRUEMONEY REWARDMONEY PREMONEY SPECMONEY MANAMONEY TREMONEY StandARD"
            << u("A组 张三 340 8 300 0 40 340 1000;B组 李四 100 5 0 100 0 100 500");
        // Restricted to Z1 and D2 alone, XB's 300 still counts because S1 was paid on D2, and 300
        // + 40 = 340.
        QTest::newRow("staff bill totals, day boundary")
            << p(StaffPage::StaffBillTotals) << D2 << D2 << "Z1"
            << "ZYNAME TRUEMONEY PREMONEY MANAMONEY" << u("张三 340 300 40");
        // A range reaching past the data gives the same totals as D1 to D3.
        QTest::newRow("staff dish totals, whole month")
            << p(StaffPage::StaffDishTotals) << QDate(2026, 2, 1) << QDate(2026, 3, 31) << ""
            << "ZYNO ZYNAME CNT TOTALMONEY SellMoney TC" << u("Z1 张三 1 10 10 1;Z2 李四 6 330 330 19");
        // A month-long range gives the same rows as D1 to D3.
        QTest::newRow("operator's dishes, whole month")
            << p(StaffPage::OperDishes) << D1 << QDate(2026, 3, 31) << "" << dish
            << "1001 11 3 -1 0 13 30 130 100 71 29;2001 2 0 0 0 2 0 330 330 203 38.4848";
    }
    void staffPages() {
        QFETCH(int, page);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, person);
        QFETCH(QString, columns);
        // The bill pages join the bills' records, so only the archived lines go at the last stage.
        ThroughSumStages(*m_c, {D1, D2, D3}, 2, {"DELETE FROM CONSUME"}, [&] {
            const ResultRows r = ReadStaffPage(*m_c, StaffPage(page), from, to, person);
            // The space-separated column list chooses which cells are compared.
            QTEST(text(r, columns.split(QLatin1Char(' '))), "rows");
        });
    }

    // 50% and 10% average to 30% whatever the amounts; a free bill has none to count.
    void averageMargin() {
        ResultRows r = ReadStaffPage(*m_c, StaffPage::OperReservations, D1, D3, QStringLiteral("003"));
        // The average is unweighted: (50 + 10) / 2 = 30. Weighting by the amounts 300 and 100
        // would give 40.
        QCOMPARE(AverageRate(r)->toString(2), QStringLiteral("30.00"));
        // D3 holds only the free bill X5, which has no rate, so no average is returned.
        r = ReadStaffPage(*m_c, StaffPage::OperBills, D3, D3);
        QVERIFY(!AverageRate(r));
    }

    void ranking() {
        // The ranked amounts match the TRUEMONEY totals of each staff member, 340 and 100.
        const ResultRows r = ReadStaffPage(*m_c, StaffPage::StaffBillTotals, D1, D3);
        QStringList out;
        for (const NamedAmount &a : StaffRanking(StaffPage::StaffBillTotals, r))
            out << a.name + QLatin1Char(' ') + a.amount.toString();
        QCOMPARE(out.join(QLatin1Char(';')), u("张三 340;李四 100"));
    }

    void bills_data() {
        QTest::addColumn<bool>("departTicked");
        QTest::addColumn<QString>("depart");
        QTest::addColumn<bool>("shiftTicked");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("rows");
        const QString few = QStringLiteral("XFLSH CLIENTCOUNT");
        // XA is folded into XB and X4 is left out as uncleared. BNNAME follows the receipt
        // operator: 002 for S2, and the schema's operator 001 elsewhere. DOCNO and CLIENTNAME are
        // empty except on XB.
        QTest::newRow("all") << false << "" << false << ""
                             << "XFLSH CLIENTCOUNT DOCNO CLIENTNAME OPENTIME BALATIME DESKNAME BNNAME TRUEMONEY"
                             << u("X2 2   03-01/19:30 03-01/13:05 C 赵 100;X3 1   03-02/19:30 03-02/13:05 A 管理员 40;"
                                  "X5 1   03-03/19:30 03-03/13:05 A 管理员 0;"
                                  "XB 7 D7 王先生 03-01/19:30 03-02/13:05 B 管理员 300");
        // Ticking the department with none chosen drops both filters, so shift 02 is ignored here.
        QTest::newRow("department ticked, none chosen: shift ignored") << true << "" << true << "02" << few
                                                                       << "X2 2;X3 1;X5 1;XB 7";
        // Only X3 has shift 02 on a department-01 desk. X2 has shift 02 but sits on desk 003, in
        // department 02.
        QTest::newRow("department and shift") << true << "01" << true << "02" << few
                                              << "X3 1";
        // The department value is ignored when unticked, so both shift-02 bills are listed.
        QTest::newRow("shift only") << false << "01" << true << "02" << few
                                    << "X2 2;X3 1";
        // Department 02 holds only desk 003. X4 is on that desk too but is uncleared.
        QTest::newRow("rooms") << true << "02" << false << "" << few
                               << "X2 2";
    }
    // At the last stage the archived records and receipts are gone: only the kept bills list them.
    void bills() {
        QFETCH(bool, departTicked);
        QFETCH(QString, depart);
        QFETCH(bool, shiftTicked);
        QFETCH(QString, shift);
        QFETCH(QString, columns);
        // Only XB's live record gets a document number and client name, and this is done before
        // the stages run.
        run(u("UPDATE OPENDESK SET DOCNO = 'D7', CLIENTNAME = '王先生' WHERE XFLSH = 'XB'"));
        ThroughSumStages(*m_c, {D1, D2, D3}, 2, {"DELETE FROM ALLOPENDESK", "DELETE FROM ALLRECEMONEY"}, [&] {
            const ResultRows r =
                ReadBills(*m_c, BillFilter::of(D1, D3, departTicked, depart, shiftTicked, shift));
            QTEST(text(r, columns.split(QLatin1Char(' '))), "rows");
        });
    }

    void personBills_data() {
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rows");
        // S1 and S3 have cards; S4 has none and is uncleared anyway. Each bill is listed under its
        // main record's number.
        QTest::newRow("every card") << false << ""
                                    << "X3;XB";
        QTest::newRow("card with quote and percent") << false << "C'1%"
                                                     << "XB";
        // The percent sign is matched literally, so "C'%" does not find "C'1%".
        QTest::newRow("percent is no wildcard") << false << "C'%"
                                                << "";
        QTest::newRow("archived credit") << true << "V1"
                                         << "X2";
        // Only S2 is signed to a VIP, so an empty key still gives just X2.
        QTest::newRow("every credit") << true << ""
                                      << "X2";
    }
    void personBills() {
        QFETCH(bool, credit);
        QFETCH(QString, key);
        // Card bills and credit bills take the same date range and key, and differ only in the
        // store function called.
        const ResultRows r = credit ? ReadCreditBills(*m_c, D1, D3, key) : ReadMemberBills(*m_c, D1, D3, key);
        QTEST(text(r, {QStringLiteral("XFLSH")}), "rows");
    }

    // The combined bill's lines, of both its records, found on the day it was paid.
    void linesOfABill() {
        // XA's lines join XB's in ID order. TC shows each line's commission (2, -1, 0, 14), not
        // the 10 written to the TC column. The gift line has no staff name.
        const ResultRows r = ReadBillLines(*m_c, D2, D2, QStringLiteral("XB"));
        QCOMPARE(text(r, {QStringLiteral("FOODNO"), QStringLiteral("ORDERCOUNT"), QStringLiteral("TYPE"),
                          QStringLiteral("ZYNAME"), QStringLiteral("TC")}),
                 u("1001 2 点单 张三 2;1001 -1 退单 张三 -1;1001 1 赠单  0;2001 1 点单 李四 14"));
        // Lines are found by pay day, so D1, the day the bill was opened, finds none.
        QVERIFY(ReadBillLines(*m_c, D1, D1, QStringLiteral("XB")).rows.isEmpty());
    }

    // An archived bill shows its names and payments, read from the archive.
    void detailOfArchivedBill() {
        // Every name comes through the archive tables: the booker 003, staff Z2, mode 002, VIP V1
        // and pay sort 02.
        const BillDetail d = ReadBillDetail(*m_c, QStringLiteral("X2"));
        QVERIFY(d.found);
        QCOMPARE(d.values.value(QStringLiteral("ORDERNAME")).toString(), u("钱"));
        QCOMPARE(d.values.value(QStringLiteral("ZYNAME")).toString(), u("李四"));
        QCOMPARE(d.values.value(QStringLiteral("RWNAME")).toString(), u("指定提成"));
        QCOMPARE(d.values.value(QStringLiteral("VIPNAME")).toString(), u("刘"));
        QCOMPARE(d.values.value(QStringLiteral("PAYKINDS")).toString(), u("信用卡"));
        const BillDetail c = ReadBillDetail(*m_c, QStringLiteral("XB"));
        // The combined bill's guest count is 3 + 4 = 7. Its payments include the zero-amount row.
        QCOMPARE(c.values.value(QStringLiteral("CLIENTCOUNT")).toInt(), 7);
        QCOMPARE(c.values.value(QStringLiteral("PAYKINDS")).toString(), u("现金"));
        QCOMPARE(c.payments.size(), 2);
        // An empty bill number finds nothing.
        QVERIFY(!ReadBillDetail(*m_c, QString()).found);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDbStaffBills)
#include "tst_db_staffbills.moc"
