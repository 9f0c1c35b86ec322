// The desk and dish analyses over the small venue of DeskDishFixture.h, on the back end of
// VZ_TEST_BACKEND.
#include "DeskDishFixture.h"
#include "DeskDishStore.h"
#include "SumStages.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Formats a margin to four decimals, or "-" when there is none, so the bill, dish and average
// expectations share one marker for a missing rate.
QString rate(const std::optional<Money> &r) {
    return r ? r->toString(4) : QStringLiteral("-");
}

// department|settled|serial|desk|guests|received|pay kinds|cost|margin, one bill a line
QStringList deskText(const QList<DeskBillRow> &rows) {
    // One line per bill, in the order AnalyseDesks returns them, so each QTEST checks the ordering
    // as well as the figures; an empty pay kinds field leaves two pipes side by side, as in the
    // free bill.
    QStringList out;
    for (const DeskBillRow &r : rows)
        out << QStringList{r.departName,
                           r.settledOn,
                           r.xflsh,
                           r.deskName,
                           QString::number(r.guests),
                           r.received.toString(2),
                           r.payKinds,
                           r.cost.toString(2),
                           rate(r.rate)}
                   .join(QLatin1Char('|'));
    return out;
}

// dish operator ordered/given/returned/returned-gift count gift-value list sales cost margin
QStringList dishText(const QList<DishRow> &rows) {
    // The first arg call fills %1 to %9 with nine strings, and the second fills the lowest markers
    // still left, %10 to %12.
    QStringList out;
    for (const DishRow &r : rows)
        out << QStringLiteral("%1 %2 %3/%4/%5/%6 %7 %8 %9 %10 %11 %12")
                   .arg(r.foodNo, r.bnNo, r.orderCount.toString(), r.presentCount.toString(),
                        r.returnCount.toString(), r.returnPresentCount.toString(), r.count.toString(),
                        r.presentMoney.toString(2), r.total.toString(2))
                   .arg(r.sales.toString(2), r.cost.toString(2), rate(r.rate));
    return out;
}

// Each margin here is (sales − cost) / sales: Fish1 (10 − 8) / 10 = 20%, Fish2 (10 − 4) / 10 =
// 60%, Beer (15 − 6) / 15 = 60%; Fish1 and Fish2 are dish 1001 under two operators.
const QString Fish1 = QStringLiteral("1001 001 2/1/-1/0 2 10.00 20.00 10.00 8.00 20.0000");
const QString Fish2 = QStringLiteral("1001 002 1/0/0/0 1 0.00 10.00 10.00 4.00 60.0000");
const QString Beer = QStringLiteral("2001 001 3/0/0/0 3 0.00 15.00 15.00 6.00 60.0000");

} // namespace

class TestDbDeskDish : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // Every figure as loaded, archived and partly summed, and from the month's sums alone.
    template <typename Check> void throughStages(Check check) {
        // Because check runs once per stage, it must only read, and anything a test inserts
        // beforehand goes through every stage along with the fixture.
        ThroughSumStages(*m_c, {DeskDay1, DeskDay2}, 1,
                         {"DELETE FROM CONSUME", "DELETE FROM ALLSKMXB", "DELETE FROM ALLOPENDESK",
                          "DELETE FROM ALLRECEMONEY"},
                         check);
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    // Each test function gets a fresh schema and fixture, so neither rows a test inserts nor the
    // stages run by throughStages reach the next test.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        LoadDeskDishFixture(*m_c);
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void desks_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("bills");
        // Margins traced: combined (300 − 150) / 300 = 50%, archived (100 − 90) / 100 = 10%,
        // receiptFirst (100 − 50) / 100 = 50%; the free bill received nothing, so it has no
        // margin, shows "-" and has no pay kinds.
        const QString combined = u("大厅|03/02|XB|B|7|300.00|现金|150.00|50.0000");
        const QString free = u("大厅|03/02|X4|A|1|0.00||20.00|-");
        const QString archived = u("包房|03/01|X2|C|2|100.00|信用卡|90.00|10.0000");
        const QString receiptFirst = u("包房|03/02|X3|C|1|100.00|现金|50.00|50.0000");
        // By department, then day: the hall's two days before the rooms'; the uncleared bill never.
        QTest::newRow("both days") << DeskDay1 << DeskDay2
                                   << QStringList{combined, free, archived, receiptFirst};
        // The combined bill once, on its business day though settled after midnight.
        QTest::newRow("first day") << DeskDay1 << DeskDay1 << QStringList{combined, archived};
        QTest::newRow("second day") << DeskDay2 << DeskDay2 << QStringList{free, receiptFirst};
        QTest::newRow("day after") << DeskDay3 << DeskDay3 << QStringList{};
        // A range whose start is after its end is not swapped; it yields no bills.
        QTest::newRow("reversed range") << DeskDay2 << DeskDay1 << QStringList{};
        // Running to the month's end adds nothing, since every bill expected above falls on the
        // first two days.
        QTest::newRow("whole month") << DeskDay1 << QDate(2026, 3, 31)
                                     << QStringList{combined, free, archived, receiptFirst};
    }
    void desks() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        throughStages([&] { QTEST(deskText(AnalyseDesks(*m_c, from, to)), "bills"); });
    }

    // Within a department and day the receipt number decides, compared as text: S10 before S4.
    void receiptOrderWithinADay() {
        // Receipt S10 and its record X9 fall on the second day; as text "S10" sorts before "S4",
        // where as numbers 10 would follow 4, so X9 comes out between XB and X4.
        Query(*m_c, QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, "
                                   "Remark, PAYFLAG, NMNO, CZDATE) VALUES ('S10', '2026-03-02', 50000, 50000, "
                                   "0, 50000, NULL, 1, '01', '2026-03-02 18:00:00')"))
            .exec();
        // The record is inserted cleared (BALAFLAG 1) and as the main desk of S10, so it stands as
        // a bill of its own.
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, "
                                   "isMainDesk, NMNO, BNNO) VALUES ('X9', '2026-03-02', 'S10', '002', 2, 1, 1, "
                                   "'01', '001')"))
            .exec();
        // The inserted rows go through every stage with the fixture, so the order must hold when
        // read from the sums as well as from the views.
        throughStages([&] {
            QStringList serials;
            for (const DeskBillRow &r : AnalyseDesks(*m_c, DeskDay1, DeskDay2))
                serials << r.xflsh;
            QCOMPARE(serials.join(QLatin1Char(' ')), QStringLiteral("XB X9 X4 X2 X3"));
        });
    }

    void deskCharts() {
        // Read once from the views, not through the stages. Earnings add received by desk: C has
        // two bills of 100.00, making 200.00, and A's only bill is the free one.
        const QList<DeskBillRow> bills = AnalyseDesks(*m_c, DeskDay1, DeskDay2);
        QStringList earnings, use;
        for (const NamedAmount &b : DeskEarnings(bills))
            earnings << b.name + QLatin1Char(' ') + b.amount.toString(2);
        for (const NamedAmount &b : DeskUse(bills))
            use << b.name + QLatin1Char(' ') + b.amount.toString();
        // Best first; equal figures by name.
        QCOMPARE(earnings, (QStringList{u("B 300.00"), u("C 200.00"), u("A 0.00")}));
        // Use counts bills per desk: C has two, while A and B have one each and so fall back to
        // name order.
        QCOMPARE(use, (QStringList{u("C 2"), u("A 1"), u("B 1")}));
    }

    void dishes_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("rows");
        // The enums travel as int because the columns are declared int; dishes() casts them back.
        const int none = int(DishFilterKind::None), byNo = int(DishSort::FoodNo);
        // A given-only dish has no sales and is left out; so are the staged and uncleared lines.
        QTest::newRow("all by number")
            << DeskDay1 << DeskDay2 << none << QString() << byNo << QStringList{Fish1, Fish2, Beer};
        // Counts 1, 2 and 3 give Fish2, Fish1, Beer: this sort puts the smallest first.
        QTest::newRow("by count") << DeskDay1 << DeskDay2 << none << QString() << int(DishSort::Count)
                                  << QStringList{Fish2, Fish1, Beer};
        QTest::newRow("by list amount") << DeskDay1 << DeskDay2 << none << QString() << int(DishSort::Total)
                                        << QStringList{Fish2, Beer, Fish1};
        // Equal sales fall back to the dish and operator.
        QTest::newRow("by sales") << DeskDay1 << DeskDay2 << none << QString() << int(DishSort::Sales)
                                  << QStringList{Fish1, Fish2, Beer};
        QTest::newRow("big category")
            << DeskDay1 << DeskDay2 << int(DishFilterKind::BigCategory) << "02" << byNo << QStringList{Beer};
        QTest::newRow("department") << DeskDay1 << DeskDay2 << int(DishFilterKind::Department) << "02" << byNo
                                    << QStringList{Beer};
        QTest::newRow("dispatch") << DeskDay1 << DeskDay2 << int(DishFilterKind::Dispatch) << "02" << byNo
                                  << QStringList{Fish1, Fish2};
        QTest::newRow("shift") << DeskDay1 << DeskDay2 << int(DishFilterKind::Shift) << "02" << byNo
                               << QStringList{Beer};
        // Filtering by dish keeps both operators' rows of 1001.
        QTest::newRow("one dish") << DeskDay1 << DeskDay2 << int(DishFilterKind::Dish) << "1001" << byNo
                                  << QStringList{Fish1, Fish2};
        // An empty value with the dish filter filters nothing: all three rows stay.
        QTest::newRow("dish left empty") << DeskDay1 << DeskDay2 << int(DishFilterKind::Dish) << QString()
                                         << byNo << QStringList{Fish1, Fish2, Beer};
        // The second day alone has no dish rows, though desks() finds bills on it.
        QTest::newRow("second day") << DeskDay2 << DeskDay2 << none << QString() << byNo << QStringList{};
        QTest::newRow("whole month") << DeskDay1 << QDate(2026, 3, 31) << none << QString() << byNo
                                     << QStringList{Fish1, Fish2, Beer};
        // Starting a month early changes nothing for department 01, which keeps both fish rows.
        QTest::newRow("whole month, one department")
            << QDate(2026, 2, 1) << QDate(2026, 3, 31) << int(DishFilterKind::Department) << "01" << byNo
            << QStringList{Fish1, Fish2};
    }
    // The ints are cast back to enums and packed in the filter's order: from, to, kind, value,
    // sort.
    void dishes() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(int, sort);
        throughStages([&] {
            QTEST(dishText(AnalyseDishes(*m_c, {from, to, DishFilterKind(kind), value, DishSort(sort)})), "rows");
        });
    }

    void dishCategoriesAndTop() {
        // The braced empties value-initialise kind, value and sort; the first and last rows carry
        // the big and small category names joined.
        const QList<DishRow> rows = AnalyseDishes(*m_c, {DeskDay1, DeskDay2, {}, {}, {}});
        QCOMPARE(rows.first().bsName + rows.first().ssName, u("菜品热菜"));
        QCOMPARE(rows.last().bsName + rows.last().ssName, u("酒水啤酒"));
        QStringList top;
        // TopDishes puts the fish of both operators together, 10.00 + 10.00 = 20.00, ahead of
        // beer's 15.00; with only two dishes a limit of 10 returns two.
        for (const NamedAmount &d : TopDishes(rows, 10))
            top << d.name + QLatin1Char(' ') + d.amount.toString(2);
        // The fish of both operators together.
        QCOMPARE(top, (QStringList{u("鱼 20.00"), u("啤酒 15.00")}));
        QCOMPARE(TopDishes(rows, 1).size(), 1);
    }

    void averageMargin_data() {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("shown");
        // The average is the margin sum divided by the row count: 60 / 2 = 30; the free bill
        // counts as a row, so 60 / 3 = 20.
        QTest::newRow("50 and 10") << "60" << 2 << "30.0000"
                                   << "30.00%";
        QTest::newRow("with a free bill") << "60" << 3 << "20.0000"
                                          << "20.00%";
        QTest::newRow("thirds") << "200" << 3 << "66.6667"
                                << "66.67%";
        QTest::newRow("loss rounds away") << "-200" << 3 << "-66.6667"
                                          << "-66.67%";
        // PercentText rounds to two decimals with the half going up: 0.0050 shows as 0.01%, and
        // -66.6667 as -66.67%.
        QTest::newRow("half a hundredth") << "0.005" << 1 << "0.0050"
                                          << "0.01%";
        // With no rows there is no average: "-" from rate and an empty percent text.
        QTest::newRow("no rows") << "0" << 0 << "-"
                                 << "";
    }
    void averageMargin() {
        QFETCH(QString, sum);
        QFETCH(int, rows);
        const std::optional<Money> average = AverageMargin(*Money::parse(sum), rows);
        QTEST(rate(average), "average");
        QTEST(PercentText(average), "shown");
    }
};

QTEST_GUILESS_MAIN(TestDbDeskDish)
#include "tst_db_deskdish.moc"
