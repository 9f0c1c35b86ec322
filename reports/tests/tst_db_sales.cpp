// The sales analysis over a small venue worked out by hand: a combined bill, a free bill, bills
// of the archive and of the working day, a desk settled but not cleared, on the back end of
// VZ_TEST_BACKEND.
#include "DaySummary.h"
#include "Query.h"
#include "ReadSnapshot.h"
#include "SalesFigures.h"
#include "SalesStore.h"
#include "Schema.h"
#include "SumStages.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QDate D1(2026, 3, 1), D2(2026, 3, 2), D3(2026, 3, 3), D4(2026, 3, 4);

struct Rec {
    const char *xflsh;
    const char *desk;
    int guests;
    bool main;
    bool cleared;
    QDate opened;
    const char *dish; // one line of this dish
    int amount;       // its amount and cost, in yuan
    int cost;
};

struct Bill {
    const char *sklsh;
    QDate day;
    const char *shift;
    bool receiptArchived;
    bool recordsArchived;
    int total, received, cost;
    QList<QPair<const char *, int>> payments;
    QList<Rec> records;
};

QString summary(const SalesAnalysis &a) {
    const SalesTotals &t = a.totals;
    if (!t.hasBills)
        return QStringLiteral("none");
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(t.bills)
        .arg(t.guests)
        .arg(t.received.toString(2), t.cost.toString(2), t.rate ? t.rate->toString(4) : QStringLiteral("-"));
}

QString incomeText(const SalesAnalysis &a) {
    QStringList parts;
    for (const SalesIncomeRow &r : a.income)
        parts << QStringLiteral("%1 %2 %3").arg(r.psName).arg(r.count).arg(r.amount.toString(2));
    return parts.join(QLatin1Char(';'));
}

QString bandText(const SalesAnalysis &a) {
    QStringList parts;
    for (const SalesBandRow &r : a.bands)
        parts << QStringLiteral("%1 %2/%3").arg(r.bsName, r.amount.toString(2), r.cost.toString(2));
    return parts.join(QLatin1Char(';'));
}

} // namespace

class TestDbSales : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    int m_lineId = 1;

    void run(const QString &sql) { Query(*m_c, sql).exec(); }

    int sumDays(const QList<QDate> &days) { return SumDays(*m_c, days); }

    // The day close's end state: the pre-billed party gone, every other row in the archive, the
    // business date after the last day.
    void archiveEverything() {
        run(QStringLiteral("DELETE FROM DAYCONSUME WHERE XFLSH = 'X6'"));
        run(QStringLiteral("DELETE FROM OPENDESK WHERE XFLSH = 'X6'"));
        run(QStringLiteral("DELETE FROM SKMXB WHERE SKLSH = 'S6'"));
        run(QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH = 'S6'"));
        const char *moves[][2] = {{"RECEMONEY", "ALLRECEMONEY"}, {"SKMXB", "ALLSKMXB"}, {"OPENDESK", "ALLOPENDESK"}};
        for (const auto &m : moves) {
            const QString cols = m[0] == QLatin1String("SKMXB")
                                     ? QStringLiteral("SKLSH, PSNO, SKMONEY")
                                 : m[0] == QLatin1String("RECEMONEY")
                                     ? QStringLiteral("SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, PAYFLAG, NMNO, BNNO")
                                     : QStringLiteral("XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, NMNO");
            run(QStringLiteral("INSERT INTO %2 (%3) SELECT %3 FROM %1").arg(QLatin1String(m[0]), QLatin1String(m[1]), cols));
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(m[0])));
        }
        const QString lineCols = QStringLiteral("ID, XFLSH, FOODNO, PRICE, ORDERCOUNT, TOTALMONEY, COST, TYPE");
        run(QStringLiteral("INSERT INTO CONSUME (%1) SELECT %1 FROM DAYCONSUME WHERE Valid = 1").arg(lineCols));
        run(QStringLiteral("DELETE FROM DAYCONSUME"));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), sqlDateText(D4.addDays(1))));
    }

    void add(const Bill &b) {
        const QString rece = b.receiptArchived ? QStringLiteral("ALLRECEMONEY") : QStringLiteral("RECEMONEY");
        const QString pay = b.receiptArchived ? QStringLiteral("ALLSKMXB") : QStringLiteral("SKMXB");
        Query(*m_c,
              QStringLiteral("INSERT INTO %1 (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, PAYFLAG, "
                             "NMNO, BNNO) VALUES (:s, :d, :t, :r, :c, :f, 1, :n, '001')")
                  .arg(rece))
            .bind(QStringLiteral(":s"), b.sklsh)
            .bind(QStringLiteral(":d"), b.day)
            .bind(QStringLiteral(":t"), Money::units(b.total))
            .bind(QStringLiteral(":r"), Money::units(b.received))
            .bind(QStringLiteral(":c"), Money::units(b.cost))
            .bind(QStringLiteral(":f"), Money::units(b.total))
            .bind(QStringLiteral(":n"), b.shift)
            .exec();
        for (const auto &[psno, amount] : b.payments)
            Query(*m_c, QStringLiteral("INSERT INTO %1 (SKLSH, PSNO, SKMONEY) VALUES (:s, :p, :m)").arg(pay))
                .bind(QStringLiteral(":s"), b.sklsh)
                .bind(QStringLiteral(":p"), psno)
                .bind(QStringLiteral(":m"), Money::units(amount))
                .exec();
        for (const Rec &r : b.records) {
            const QString rec =
                b.recordsArchived ? QStringLiteral("ALLOPENDESK") : QStringLiteral("OPENDESK");
            Query(*m_c,
                  QStringLiteral("INSERT INTO %1 (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, "
                                 "isMainDesk, NMNO) VALUES (:x, :d, :s, :k, :g, :b, :m, :n)")
                      .arg(rec))
                .bind(QStringLiteral(":x"), r.xflsh)
                .bind(QStringLiteral(":d"), r.opened)
                .bind(QStringLiteral(":s"), b.sklsh)
                .bind(QStringLiteral(":k"), r.desk)
                .bind(QStringLiteral(":g"), r.guests)
                .bind(QStringLiteral(":b"), r.cleared)
                .bind(QStringLiteral(":m"), r.main)
                .bind(QStringLiteral(":n"), b.shift)
                .exec();
            // A line stays in the working table until the day close moves its record.
            const bool archived = b.recordsArchived;
            Query(*m_c,
                  archived
                      ? QStringLiteral("INSERT INTO CONSUME (ID, XFLSH, FOODNO, PRICE, ORDERCOUNT, "
                                       "TOTALMONEY, COST, TYPE) VALUES (:i, :x, :f, :m, 10000, :m2, :c, :t)")
                      : QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, PRICE, ORDERCOUNT, "
                                       "TOTALMONEY, COST, TYPE, Valid) VALUES (:i, :x, :f, :m, 10000, :m2, "
                                       ":c, :t, 1)"))
                .bind(QStringLiteral(":i"), m_lineId++)
                .bind(QStringLiteral(":x"), r.xflsh)
                .bind(QStringLiteral(":f"), r.dish)
                .bind(QStringLiteral(":m"), Money::units(r.amount))
                .bind(QStringLiteral(":m2"), Money::units(r.amount))
                .bind(QStringLiteral(":c"), Money::units(r.cost))
                .bind(QStringLiteral(":t"), r.amount == 0 ? u("赠单") : u("点单"))
                .exec();
        }
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_lineId = 1;
        // The reference rows already hold "01" 现金.
        run(u("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('02', '信用卡')"));
        run(u("INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('01', '菜品'), ('02', '酒水')"));
        run(u("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('11', '01', '热菜'), ('21', '02', '啤酒')"));
        run(u(
            "INSERT INTO CONTENTS (FOODNO, NAME, SSNO) VALUES ('1001', '鱼', '11'), ('2001', '啤酒', '21')"));
        run(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')"));
        run(u("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('001', 'A', '01'), ('002', 'B', '01'), "
              "('003', 'C', '02'), ('004', 'D', '01')"));
        run(u("INSERT INTO OTHERRECESORT (ORNO, ORNAME) VALUES ('01', '门票'), ('02', '存包')"));

        const QList<Bill> bills{
            // Desk A (3 guests) combined into B (4), opened on D1, paid on D2 with cash; a zero card line.
            {"S1",
             D2,
             "01",
             false,
             false,
             300,
             300,
             100,
             {{"01", 300}, {"02", 0}},
             {{"XA", "001", 3, false, true, D1, "1001", 100, 40},
              {"XB", "002", 4, true, true, D1, "1001", 200, 60}}},
            // Archived: a 10% bill in the rooms and a 50% bill in the hall.
            {"S2",
             D1,
             "02",
             true,
             true,
             100,
             100,
             90,
             {{"02", 100}},
             {{"X2", "003", 2, true, true, D1, "2001", 100, 90}}},
            {"S3",
             D1,
             "01",
             true,
             true,
             100,
             100,
             50,
             {{"01", 100}},
             {{"X3", "001", 2, true, true, D1, "1001", 100, 50}}},
            // A free bill: a gift only.
            {"S4", D2, "02", false, false, 50, 0, 20, {}, {{"X4", "003", 1, true, true, D2, "1001", 0, 20}}},
            // The receipt went to the archive while its record stays in the working table.
            {"S5",
             D3,
             "01",
             true,
             false,
             40,
             40,
             0,
             {{"01", 40}},
             {{"X5", "003", 1, true, true, D3, "2001", 40, 0}}},
            // Settled but not cleared: not business yet.
            {"S6",
             D2,
             "01",
             false,
             false,
             80,
             80,
             30,
             {{"01", 80}},
             {{"X6", "004", 5, true, false, D2, "1001", 80, 30}}},
        };
        for (const Bill &b : bills)
            add(b);
        run(u("INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) VALUES ('2026-03-01', '01', 100000, "
              "0), "
              "('2026-03-02', '01', 50000, 0), ('2026-03-02', '02', 20000, 0), ('2026-03-04', '01', 200000, "
              "1)"));
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void analysis_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("totals"); // bills|guests|received|cost|margin
        QTest::addColumn<QString>("income");
        QTest::addColumn<QString>("bands");

        QTest::newRow("whole range") << D1 << D3 << QString() << QString() << "5|13|540.00|260.00|51.8519"
                                     << u("现金 3 440.00;信用卡 1 100.00")
                                     << u("菜品 400.00/170.00;酒水 140.00/90.00");
        // 50% and 10% on equal amounts: the margin of the sums, 30%.
        QTest::newRow("archived day, margins")
            << D1 << D1 << QString() << QString() << "2|4|200.00|140.00|30.0000"
            << u("现金 1 100.00;信用卡 1 100.00") << u("菜品 100.00/50.00;酒水 100.00/90.00");
        // The combined bill once, 7 guests, one cash payment of 300; lines opened the day before.
        QTest::newRow("combined and free")
            << D2 << D2 << QString() << QString() << "2|8|300.00|120.00|60.0000" << u("现金 1 300.00")
            << u("菜品 300.00/120.00");
        QTest::newRow("combined alone")
            << D2 << D2 << "01"
            << "01"
            << "1|7|300.00|100.00|66.6667" << u("现金 1 300.00") << u("菜品 300.00/100.00");
        QTest::newRow("free bill alone")
            << D2 << D2 << "02" << QString() << "1|1|0.00|20.00|-" << QString() << u("菜品 0.00/20.00");
        QTest::newRow("receipt archived first")
            << D3 << D3 << QString() << QString() << "1|1|40.00|0.00|100.0000" << u("现金 1 40.00")
            << u("酒水 40.00/0.00");
        QTest::newRow("empty range") << D4 << D4 << QString() << QString() << "none" << QString()
                                     << QString();
        QTest::newRow("day after the range")
            << D3.addDays(1) << D3.addDays(9) << QString() << QString() << "none" << QString() << QString();
        QTest::newRow("hall") << D1 << D3 << "01" << QString() << "2|9|400.00|150.00|62.5000"
                              << u("现金 2 400.00") << u("菜品 400.00/150.00");
        QTest::newRow("second shift")
            << D1 << D3 << QString() << "02"
            << "2|3|100.00|110.00|-10.0000" << u("信用卡 1 100.00") << u("菜品 0.00/20.00;酒水 100.00/90.00");
        QTest::newRow("rooms, first shift")
            << D1 << D3 << "02"
            << "01"
            << "1|1|40.00|0.00|100.0000" << u("现金 1 40.00") << u("酒水 40.00/0.00");
    }
    // The same figures read from the views, with the finished days summed, and with every day
    // finished, summed and its archived lines and payments gone (so the sums alone are read).
    void analysis() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, department);
        QFETCH(QString, shift);
        const auto check = [&](const char *stage) {
            const SalesAnalysis a = AnalyseSales(*m_c, {from, to, department, shift});
            qInfo("%s", stage);
            QTEST(summary(a), "totals");
            QTEST(incomeText(a), "income");
            QTEST(bandText(a), "bands");
            // The income sums and the received amount agree on every range.
            QCOMPARE(a.incomeTotal().amount, a.totals.received);
        };
        check("views");
        if (QTest::currentTestFailed())
            return;
        // D1 is all archived and D4 quiet; D2 has working receipts, D3 a working record.
        QCOMPARE(sumDays({D1, D2, D3, D4}), 2);
        check("finished days summed");
        if (QTest::currentTestFailed())
            return;
        archiveEverything();
        QCOMPARE(RebuildDaySummaries(*m_c), 4);
        run(QStringLiteral("DELETE FROM ALLSKMXB"));
        run(QStringLiteral("DELETE FROM CONSUME"));
        run(QStringLiteral("UPDATE ALLRECEMONEY SET TRUEMONEY = 0, COST = 0"));
        check("every day summed, archive emptied");
    }

    // The minimum charge is a floor: a bill of 80 food under a 200 minimum is raised by 120, one
    // of 300 food not at all. The values shown add up to the amount due, from the views and from
    // the summed days alike.
    void valuesAddUpToAmountDue() {
        run(u("UPDATE RECEMONEY SET FOOD = 800000, SPEC = 100000, LOW = 2000000, ROOM = 150000, "
              "SECIVE = 200000, REBATE = 50000, TOTALMONEY = 2400000 WHERE SKLSH = 'S1'"));
        run(u("UPDATE ALLRECEMONEY SET FOOD = 3000000, SPEC = 0, LOW = 2000000, ROOM = 0, SECIVE = 300000, "
              "REBATE = 0, TOTALMONEY = 3300000 WHERE SKLSH = 'S3'"));
        for (const char *stage : {"views", "finished days summed"}) {
            if (qstrcmp(stage, "views") != 0)
                QCOMPARE(sumDays({D1, D2, D3, D4}), 2);
            // Desk A and C of the hall: S1 and S3.
            const QStringList v = SalesValueTexts(AnalyseSales(*m_c, {D1, D3, u("01"), {}}).totals);
            // 酒菜消费, 特殊消费, 低消补足, 房间费, 服务费, 折扣, 应收金额.
            QCOMPARE(v.mid(2, 7), QStringList({u("380.00"), u("10.00"), u("120.00"), u("15.00"), u("50.00"),
                                               u("5.00"), u("570.00")}));
            Money sum;
            for (int i = 2; i < 7; ++i)
                sum += *Money::parse(v.at(i));
            QCOMPARE(sum - *Money::parse(v.at(7)), *Money::parse(v.at(8)));
            qInfo("%s", stage);
        }
    }

    // A summed day stays summed; a day is summed once its last working receipt has gone.
    void summingDays() {
        QCOMPARE(sumDays({D1}), 1);
        QCOMPARE(sumDays({D1}), 0);
        QCOMPARE(SummedDays(*m_c, D1, D4), (QList<QDate>{D1}));
        archiveEverything();
        QCOMPARE(sumDays({D2, D3}), 2);
        QCOMPARE(SummedDays(*m_c, D1, D4), (QList<QDate>{D1, D2, D3}));
        // A day summed twice by a rebuild is not counted twice.
        QCOMPARE(RebuildDaySummaries(*m_c), 4);
        QCOMPARE(summary(AnalyseSales(*m_c, {D1, D4, {}, {}})), QStringLiteral("5|13|540.00|260.00|51.8519"));
    }

    // A venue upgrading to the day sums gets its closed days summed at once.
    void upgradeSumsClosedDays() {
        TestDatabase old;
        std::unique_ptr<Connection> c = old.connect();
        QList<SchemaStep> steps;
        for (const SchemaStep &step : Schema::steps())
            if (step.version <= 16)
                steps << step;
        Schema::create(*c, FirstOperator{.password = QStringLiteral("x")}, steps);
        std::swap(m_c, c); // add() writes through m_c
        add({"S9", D1, "01", true, true, 120, 120, 30, {{"01", 120}}, {{"X9", "001", 2, true, true, D1, "1001", 120, 30}}});
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), sqlDateText(D2)));
        QVERIFY(Schema::open(*m_c) > 16);
        QCOMPARE(SummedDays(*m_c, D1, D2), QList<QDate>{D1});
        run(QStringLiteral("DELETE FROM CONSUME"));
        QCOMPARE(summary(AnalyseSales(*m_c, {D1, D2, {}, {}})), QStringLiteral("1|2|120.00|30.00|75.0000"));
        std::swap(m_c, c);
    }

    // Reads in one snapshot see none of what another workstation commits meanwhile, such as a
    // close summing the days and archiving a late bill; the analysis reads in one.
    void oneSnapshot() {
        auto other = m_db->connect();
        const AnalysisFilter range{D1, D3, {}, {}};
        const QString before = summary(AnalyseSales(*m_c, range)) + incomeText(AnalyseSales(*m_c, range));
        {
            const ReadSnapshot snapshot(*m_c);
            QCOMPARE(summary(AnalyseSales(*m_c, range)) + incomeText(AnalyseSales(*m_c, range)), before);
            {
                Transaction t(*other);
                Query(*other, QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, "
                                             "PAYFLAG, NMNO) VALUES ('S7', '2026-03-01', 100000, 100000, 1, '01')"))
                    .exec();
                Query(*other, QStringLiteral("INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S7', '01', 100000)"))
                    .exec();
                Query(*other, QStringLiteral("INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, "
                                             "BALAFLAG, isMainDesk, NMNO) VALUES ('X7', '2026-03-01', 'S7', '001', 1, "
                                             "1, 1, '01')"))
                    .exec();
                QCOMPARE(SummariseDays(*other, {D1}), 1);
                t.commit();
            }
            QCOMPARE(summary(AnalyseSales(*m_c, range)) + incomeText(AnalyseSales(*m_c, range)), before);
        }
        QCOMPARE(summary(AnalyseSales(*m_c, range)), QStringLiteral("6|14|550.00|260.00|52.7273"));
    }

    void takingsByDay() {
        const SalesAnalysis a = AnalyseSales(*m_c, {D1, D4, {}, {}});
        QStringList days;
        for (const NamedAmount &d : a.byDay)
            days << d.name + QLatin1Char(' ') + d.amount.toString(2);
        QCOMPARE(days.join(QLatin1Char(';')),
                 QStringLiteral("2026-03-01 200.00;2026-03-02 300.00;2026-03-03 40.00"));
    }

    // Other income of the range by its day, whatever department or shift is chosen.
    void otherIncomeOfRange() {
        const SalesAnalysis a = AnalyseSales(*m_c, {D1, D2, QStringLiteral("02"), QStringLiteral("02")});
        QStringList rows;
        for (const NamedAmount &r : a.otherIncome)
            rows << r.name + QLatin1Char(' ') + r.amount.toString(2);
        QCOMPARE(rows.join(QLatin1Char(';')), u("门票 15.00;存包 2.00"));
    }

    void actualIncomeIsTheCashKind() {
        SalesAnalysis a = AnalyseSales(*m_c, {D1, D3, {}, {}});
        QCOMPARE(a.actualIncome().count, 3);
        QCOMPARE(a.actualIncome().amount, Money::units(440));
        run(u("UPDATE PAYSORT SET PSNAME = '现金券' WHERE PSNO = '01'"));
        a = AnalyseSales(*m_c, {D1, D3, {}, {}});
        QCOMPARE(a.actualIncome().count, 0);
        QCOMPARE(a.actualIncome().amount, Money());
        QCOMPARE(a.incomeTotal().amount, Money::units(540));
    }

    // Clearing the desk makes the pre-billed bill business of its day.
    void clearedLaterCounts() {
        run(QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1 WHERE XFLSH = 'X6'"));
        const SalesAnalysis a = AnalyseSales(*m_c, {D2, D2, QStringLiteral("01"), {}});
        QCOMPARE(summary(a), QStringLiteral("2|12|380.00|130.00|65.7895"));
        QCOMPARE(bandText(a), u("菜品 380.00/130.00"));
    }

    void grossMargin_data() {
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("cost");
        QTest::addColumn<QString>("rate");
        QTest::newRow("half") << 100 << 50 << "50.0000";
        QTest::newRow("thirds round up") << 300 << 100 << "66.6667";
        QTest::newRow("loss") << 100 << 110 << "-10.0000";
        QTest::newRow("loss rounds away from zero") << 300 << 500 << "-66.6667";
        QTest::newRow("nothing received") << 0 << 20 << "-";
        QTest::newRow("empty") << 0 << 0 << "-";
    }
    void grossMargin() {
        QFETCH(int, received);
        QFETCH(int, cost);
        const auto r = GrossMarginPercent(Money::units(received), Money::units(cost));
        QTEST(r ? r->toString(4) : QStringLiteral("-"), "rate");
    }
};

QTEST_GUILESS_MAIN(TestDbSales)
#include "tst_db_sales.moc"
