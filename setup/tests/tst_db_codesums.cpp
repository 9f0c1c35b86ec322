// A code changed or a desk or dish moved after its days were summed: every analysis grid must show
// what the archived rows give, read from the sums as from the views.
#include "DaySummary.h"
#include "DeskDishStore.h"
#include "DeskSetupStore.h"
#include "EmployeeStore.h"
#include "FoodStore.h"
#include "OtherCodesStore.h"
#include "Query.h"
#include "SalesStore.h"
#include "StaffStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace vz;
using namespace vz::test;

namespace {

// The two archived business days. init sets the business date to the day after D2, so both days
// lie before it when SummariseDays runs.
const QDate D1(2026, 3, 1), D2(2026, 3, 2);
// Operator code passed to every save call in apply().
const QString Op = QStringLiteral("001");

// Two days of archived bills: a hall desk and a room, two shifts, cash and card, a dish of each
// big category, lines credited to an employee.
const char *const venue[] = {
    "INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('02', '信用卡')",
    "INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', '午市'), ('02', '晚市')",
    "INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('01', '菜品'), ('02', '酒水')",
    "INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('11', '01', '热菜'), ('12', '01', '凉菜'), "
    "('21', '02', '啤酒')",
    "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT) VALUES ('1001', '鱼', '11', '条'), "
    "('1002', '拍黄瓜', '12', '份'), ('2001', '啤酒', '21', '瓶')",
    "INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')",
    "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('00', '普通消费', '01'), ('05', '包房', '01')",
    "INSERT INTO DESK (DESKNO, NAME, DEPARTNO, STATUS) VALUES ('101', '大厅01', '01', '0'), "
    "('201', '包房01', '02', '0')",
    "INSERT INTO AREA (ANO, ANAME) VALUES ('1', '前厅')",
    "INSERT INTO TEAM (GNO, ANO, GNAME) VALUES ('1', '1', '一组')",
    "INSERT INTO GZRYB (ZYNO, GNO, NAME) VALUES ('Z1', '1', '小王')",
    "INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, PAYFLAG, NMNO, BNNO) VALUES "
    "('S1', '2026-03-01', 1500000, 1500000, 600000, 1500000, 1, '01', '001'), "
    "('S2', '2026-03-01', 800000, 800000, 300000, 800000, 1, '02', '001'), "
    "('S3', '2026-03-02', 1200000, 1200000, 500000, 1200000, 1, '02', '001')",
    "INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S1', '01', 1000000), ('S1', '02', 500000), "
    "('S2', '01', 800000), ('S3', '02', 1200000)",
    "INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, isMainDesk, NMNO, "
    "BNNO, ZYBH) VALUES ('X1', '2026-03-01', 'S1', '101', '00', 4, 1, 1, '01', '001', 'Z1'), "
    "('X2', '2026-03-01', 'S2', '201', '05', 6, 1, 1, '02', '001', NULL), "
    "('X3', '2026-03-02', 'S3', '101', '00', 2, 1, 1, '02', '001', NULL)",
    "INSERT INTO CONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, TYPE, ZYNO) "
    "VALUES (1, 'X1', '1001', '鱼', '条', 1000000, 10000, 1000000, 400000, '点单', 'Z1'), "
    "(2, 'X1', '2001', '啤酒', '瓶', 500000, 10000, 500000, 200000, '点单', NULL), "
    "(3, 'X2', '1002', '拍黄瓜', '份', 800000, 10000, 800000, 300000, '点单', 'Z1'), "
    "(4, 'X3', '1001', '鱼', '条', 1200000, 10000, 1200000, 500000, '点单', NULL)",
};

// Money cells print with two decimals, so bill S1's raw 1500000 reads 150.00. Any other type
// prints through QVariant::toString.
QString cellText(const QVariant &v) {
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toString(2) : v.toString();
}

// Each row becomes its cells joined by '|'. The lines are sorted so that two reads returning the
// same rows in a different order give the same text.
QString rowsText(const ResultRows &r) {
    QStringList out;
    for (const QVariantList &row : r.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << cellText(v);
        out << cells.join(QLatin1Char('|'));
    }
    std::sort(out.begin(), out.end());
    return out.join(QLatin1Char('\n'));
}

// The list starts with an empty entry ahead of the codes read, so each loop over it also runs once
// with no code. ReadBills below gets a department filter only for a non-empty code.
QStringList codes(Connection &c, const char *sql) {
    QStringList out{QString()};
    Query q(c, QString::fromLatin1(sql));
    q.exec();
    while (q.next())
        out << q.raw().value(0).toString();
    return out;
}

// What the analysis grids of D1..D2 show, with each department, shift, big category and dish
// filter that exists now.
QString grids(Connection &c) {
    QStringList out;
    // Codes are read after the change, so a renumbered department or shift is queried under its
    // new code, e.g. shift 03 instead of 02.
    const QStringList departs = codes(c, "SELECT DEPARTNO FROM DEPARTSORT ORDER BY DEPARTNO");
    const QStringList shifts = codes(c, "SELECT NMNO FROM NUMBERSHIFT ORDER BY NMNO");
    for (const QString &d : departs)
        for (const QString &s : shifts) {
            // One sales analysis runs for each department and shift pair, including the empty
            // entries. Income lines, bands, totals and cash all go into one ';'-joined line, so
            // any differing figure changes the text.
            const SalesAnalysis a = AnalyseSales(c, {D1, D2, d, s});
            QStringList line{QStringLiteral("sales %1/%2:").arg(d, s)};
            for (const SalesIncomeRow &r : a.income)
                line << QStringLiteral("%1 %2 %3 %4").arg(r.psNo, r.psName).arg(r.count).arg(r.amount.toString(2));
            for (const SalesBandRow &r : a.bands)
                line << QStringLiteral("%1 %2 %3 %4").arg(r.bsNo, r.bsName, r.amount.toString(2), r.cost.toString(2));
            line << QStringLiteral("bills %1 guests %2 received %3 cost %4")
                        .arg(a.totals.bills)
                        .arg(a.totals.guests)
                        .arg(a.totals.received.toString(2), a.totals.cost.toString(2));
            line << QStringLiteral("cash %1").arg(a.actualIncome().amount.toString(2));
            out << line.join(QLatin1Char(';'));
            // The bill list for the same pair goes through rowsText, since its row order may
            // differ between the sums and the views.
            out << QStringLiteral("bills %1/%2:\n").arg(d, s) +
                       rowsText(ReadBills(c, BillFilter::of(D1, D2, !d.isEmpty(), d, true, s)));
        }
    // Each desk bill prints its department, desk and received amount. After desk 201 is deleted
    // its bill still prints, with the three name fields blank and 80.00.
    for (const DeskBillRow &r : AnalyseDesks(c, D1, D2))
        out << QStringLiteral("desk %1 %2 %3 %4 %5")
                   .arg(r.departNo, r.departName, r.deskName, r.received.toString(2), r.payKinds);
    // The None kind takes one empty value. The others take a codes list, which also begins with an
    // empty value.
    const QList<std::pair<DishFilterKind, QStringList>> dishFilters{
        {DishFilterKind::None, {QString()}},
        {DishFilterKind::BigCategory, codes(c, "SELECT BSNO FROM BRANDSORT ORDER BY BSNO")},
        {DishFilterKind::Department, departs},
        {DishFilterKind::Shift, shifts},
        {DishFilterKind::Dish, codes(c, "SELECT FOODNO FROM CONTENTS ORDER BY FOODNO")}};
    // Dish counts print with four decimals and sales with two: fish ordered twice at raw 10000
    // each prints 2.0000, and 100.00 + 120.00 gives 220.00.
    for (const auto &[kind, values] : dishFilters)
        for (const QString &v : values)
            for (const DishRow &r : AnalyseDishes(c, {D1, D2, kind, v, DishSort::FoodNo}))
                out << QStringLiteral("dish %1=%2: %3 %4 %5 %6 %7 %8")
                           .arg(int(kind))
                           .arg(v, r.foodNo, r.name, r.bsNo, r.ssNo, r.count.toString(4), r.sales.toString(2));
    // Each staff page is read whole and sorted, since its columns differ from page to page.
    for (StaffPage page : {StaffPage::OperDishes, StaffPage::StaffDishes, StaffPage::StaffDishTotals,
                           StaffPage::StaffBills, StaffPage::StaffBillTotals})
        out << QStringLiteral("staff %1:\n").arg(int(page)) + rowsText(ReadStaffPage(c, page, D1, D2));
    // The bill views' names of the codes a bill keeps, as the bill lists read them.
    const QList<SumSegment> segments = SumSegments(c, D1, D2, false);
    // The lambda gives each segment's select up to its WHERE, using vwBill for a live segment and
    // vwSumBill for any other kind.
    Query names(c, SegmentsSql(segments, [](SumSegment::Kind k) {
                    return QStringLiteral("SELECT XFLSH, DESKNAME, DEPARTNAME, CSNAME, ZYNAME, NMNO FROM %1 WHERE")
                        .arg(k == SumSegment::Live ? QStringLiteral("vwBill") : QStringLiteral("vwSumBill"));
                }) + QStringLiteral(" ORDER BY XFLSH"));
    // Binds the values the segments need to the query; this has to come before exec.
    BindSegments(names, segments);
    names.exec();
    while (names.next()) {
        QStringList cells;
        // The six columns selected above: bill, desk name, department name, consumption kind name,
        // employee name and shift code.
        for (int i = 0; i < 6; ++i)
            cells << names.raw().value(i).toString();
        out << QStringLiteral("names ") + cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// Each value is one code edit or deletion that apply() makes after the two days are summed.
// changeAfterSumming_data pairs each value with a line the grids must show.
enum class Change {
    DishNo,
    DishCategory,
    CategoryBand,
    BandNo,
    ShiftNo,
    DeskNo,
    DeskDepartment,
    DepartmentNo,
    ConsumeModeNo,
    DeskDeleted,
    EmployeeNo
};

} // namespace

// Registers Change with Qt's meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Change)

class TestDbCodeSums : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Connection used by every step and by grids(). cleanup resets it before m_db.
    std::unique_ptr<Connection> m_c;

    // Runs raw SQL on the connection's QSqlDatabase. A failure reports the driver error followed
    // by the statement.
    void exec(const QString &sql) {
        QSqlQuery q(m_c->db());
        if (!q.exec(sql))
            QFAIL(qPrintable(q.lastError().text() + QLatin1Char('\n') + sql));
    }

    // Carries out one Change through the same store call the setup pages use, passing the old code
    // and the new row. It returns that call's result for the test to check.
    StepResult apply(Change change) {
        Connection &c = *m_c;
        // Desk 101 as venue inserts it, in hall department 01, so a desk save changes only the
        // field each case sets.
        const DeskRow hall{QStringLiteral("101"), u("大厅01"), QString(), QStringLiteral("01"), 0};
        switch (change) {
        // Both cases save dish 1001. DishNo renumbers it to 1009 within its own category 11.
        // DishCategory keeps 1001 and moves it to beer category 21, under big category 02, so band
        // 02 then holds beer 50.00 plus fish 100.00 + 120.00 = 270.00, with cost 20 + 40 + 50 =
        // 110.00.
        case Change::DishNo:
        case Change::DishCategory: {
            const bool renumber = change == Change::DishNo;
            MenuDishRow fish;
            fish.FOODNO = renumber ? QStringLiteral("1009") : QStringLiteral("1001");
            fish.NAME = u("鱼");
            fish.SSNO = renumber ? QStringLiteral("11") : QStringLiteral("21");
            fish.UNIT = u("条");
            return SaveDish(c, QStringLiteral("1001"), fish, Op);
        }
        // Moves cold dishes, category 12, under big category 02. Band 02 becomes beer 50.00 +
        // cucumber 80.00 = 130.00, with cost 20.00 + 30.00 = 50.00.
        case Change::CategoryBand: {
            CategoryRow cold;
            cold.SSNO = QStringLiteral("12");
            cold.BSNO = QStringLiteral("02");
            cold.SSName = u("凉菜");
            return SaveCategory(c, QStringLiteral("12"), cold, Op);
        }
        // Renumbers big category 02 to 09, so its one line, beer, then shows 50.00 and cost 20.00
        // under 09.
        case Change::BandNo:
            return SaveBigCategory(c, QStringLiteral("02"), {QStringLiteral("09"), u("酒水")}, Op);
        // Entry 2 of OtherCodeTables is taken as the shift table here, and evening shift 02
        // becomes 03. Across all departments, shift 03 then holds pay kind 01 with 80.00 from S2
        // and pay kind 02 with 120.00 from S3.
        case Change::ShiftNo:
            return SaveOtherCode(c, OtherCodeTables().at(2), QStringLiteral("02"), QStringLiteral("03"), u("晚市"), Op);
        // Desk 101 becomes 109. Bill X1 must still show the desk name 大厅01 and the department 大厅.
        case Change::DeskNo: {
            DeskRow renumbered = hall;
            renumbered.DESKNO = QStringLiteral("109");
            return SaveDesk(c, QStringLiteral("101"), renumbered, Op);
        }
        // Desk 101 moves to department 02, and its D1 bill of 150.00 then shows under 02 with that
        // department's name.
        case Change::DeskDepartment: {
            DeskRow moved = hall;
            moved.DEPARTNO = QStringLiteral("02");
            return SaveDesk(c, QStringLiteral("101"), moved, Op);
        }
        // Department 02 becomes 03, and desk 201's 80.00 bill follows it.
        case Change::DepartmentNo:
            return SaveDepartment(c, QStringLiteral("02"), {QStringLiteral("03"), u("包房")}, Op);
        // Consumption kind 05 becomes 06 under the same name, which bill X2 must still show.
        case Change::ConsumeModeNo: {
            ConsumeModeRow mode;
            mode.CSNO = QStringLiteral("06");
            mode.CSNAME = u("包房");
            mode.CONSUMENO = QStringLiteral("01");
            return SaveConsumeMode(c, QStringLiteral("05"), mode, Op);
        }
        // Desk 201 goes. Its summed bill X2 stays in the grids with blank department and desk
        // fields.
        case Change::DeskDeleted:
            return DeleteDesk(c, QStringLiteral("201"), Op);
        // Employee Z1 becomes Z7 in the same team. Bill X1 and the lines credited to Z1 must still
        // show the name 小王.
        case Change::EmployeeNo: {
            EmployeeRow renumbered;
            renumbered.ZYNO = QStringLiteral("Z7");
            renumbered.GNO = QStringLiteral("1");
            renumbered.NAME = u("小王");
            return SaveEmployee(c, QStringLiteral("Z1"), renumbered);
        }
        }
        // Reached only for a value outside the enumerators. The refusal makes QVERIFY2 fail with
        // '?' as its message.
        return StepResult::refused(QStringLiteral("?"));
    }

private slots:
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        for (const char *sql : venue)
            exec(u(sql));
        // QVERIFY stops the test if the business date cannot be written.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), sqlDateText(D2.addDays(1))));
    }
    // The connection is released before the database it belongs to.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void changeAfterSumming_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("shown"); // a line the grids show after the change
        // The figures come from the venue rows: fish 1009 on bills X1 and X3, one unit each,
        // 100.00 + 120.00.
        QTest::newRow("dish renumbered") << Change::DishNo << u("dish 0=: 1009 鱼 01 11 2.0000 220.00");
        QTest::newRow("dish to another category") << Change::DishCategory << u("02 酒水 270.00 110.00");
        QTest::newRow("category to another big category") << Change::CategoryBand << u("02 酒水 130.00 50.00");
        QTest::newRow("big category renumbered") << Change::BandNo << u("09 酒水 50.00 20.00");
        QTest::newRow("shift renumbered") << Change::ShiftNo << u("sales /03:;01 现金 1 80.00;02 信用卡 1 120.00");
        QTest::newRow("desk renumbered") << Change::DeskNo << u("names X1|大厅01|大厅|");
        QTest::newRow("desk to another department") << Change::DeskDepartment << u("desk 02 包房 大厅01 150.00");
        QTest::newRow("department renumbered") << Change::DepartmentNo << u("desk 03 包房 包房01 80.00");
        QTest::newRow("consumption kind renumbered") << Change::ConsumeModeNo << u("names X2|包房01|包房|包房|");
        QTest::newRow("desk deleted") << Change::DeskDeleted << u("desk    80.00");
        QTest::newRow("employee renumbered") << Change::EmployeeNo << u("names X1|大厅01|大厅|普通消费|小王|");
    }
    // The change runs on summed days; the grids then read the sums, and must show what the views
    // show of the same archived rows once the sums are gone.
    void changeAfterSumming() {
        QFETCH(Change, change);
        QFETCH(QString, shown);
        {
            // Both days are summed inside a committed transaction, and exactly two days must be
            // reported as summed.
            Transaction t(*m_c);
            QCOMPARE(SummariseDays(*m_c, {D1, D2}), 2);
            t.commit();
        }
        // The change runs on days already summed; a refused change stops the test with its
        // message.
        const StepResult r = apply(change);
        QVERIFY2(r.ok, qPrintable(r.message));
        // The change must leave both days marked as summed, or the first grids read would not come
        // from the sums.
        QCOMPARE(SummedDays(*m_c, D1, D2), (QList<QDate>{D1, D2}));
        // fromSums is read while the sums exist. Emptying every sum table next makes the same
        // grids read the archived rows through the views.
        const QString fromSums = grids(*m_c);
        for (const char *table : {"SUMBILL", "SUMPAY", "SUMBAND", "SUMSETTLED", "SUMFOOD", "SUMSTAFF", "SUMMONTH", "SUMDAY"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Sums and views must agree line for line, in the same order.
        QCOMPARE(fromSums, grids(*m_c));
        // On a miss the whole grid text is printed first, so the failing QVERIFY can be traced.
        if (!fromSums.contains(shown))
            qInfo().noquote() << fromSums;
        QVERIFY(fromSums.contains(shown));
    }
};

QTEST_GUILESS_MAIN(TestDbCodeSums)
#include "tst_db_codesums.moc"
