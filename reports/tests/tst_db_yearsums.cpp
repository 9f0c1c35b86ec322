// The year sums and the lists with a row per bill over a long range: generated business from the
// last days of 2022 to the first days of 2024, so that 2023 is summed whole, its neighbours in
// part and the last day not at all; each figure against the plain sum of the archived rows, through
// a late receipt on the summed year and the clean-up of the year; on the back end of
// VZ_TEST_BACKEND.
#include "CleanupStore.h"
#include "ClosedBusiness.h"
#include "DaySummary.h"
#include "DeskDishStore.h"
#include "FigureCheck.h"
#include "Query.h"
#include "StaffStore.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QDate First(2022, 12, 20);
const QDate Last(2024, 1, 3); // the business date: its bills are archived but not summed
const QDate YearFirst(2023, 1, 1), YearLast(2023, 12, 31);

// Sales and commission per dish as the analyses show them, keyed by dish.
using PerDish = QMap<QString, std::pair<qint64, qint64>>;

// The same from the archived lines of the bills dated in [from, to].
PerDish plainSums(Connection &c, const QDate &from, const QDate &to) {
    Query q(c, QStringLiteral("SELECT L.FOODNO, SUM(CASE WHEN L.TYPE IN ('赠单', '退赠') THEN 0 ELSE L.TOTALMONEY END) "
                              "AS SELL, SUM(CASE WHEN L.ZYNO IS NULL OR L.ZYNO = '' THEN 0 ELSE L.REWARDMONEY END) "
                              "AS TC FROM CONSUME L JOIN ALLOPENDESK O ON O.XFLSH = L.XFLSH "
                              "WHERE O.BusiDate >= :f AND O.BusiDate <= :t GROUP BY L.FOODNO"));
    q.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
    PerDish out;
    while (q.next())
        out[q.text(QStringLiteral("FOODNO"))] = {q.money(QStringLiteral("SELL")).raw(),
                                                 q.money(QStringLiteral("TC")).raw()};
    return out;
}

PerDish analysed(Connection &c, const QDate &from, const QDate &to) {
    PerDish out;
    DishQuery dq;
    dq.from = from;
    dq.to = to;
    for (const DishRow &r : AnalyseDishes(c, dq))
        out[r.foodNo].first += r.sales.raw();
    const ResultRows staff = ReadStaffPage(c, StaffPage::StaffDishes, from, to);
    for (int i = 0; i < staff.rows.size(); ++i)
        out[staff.value(i, QStringLiteral("FoodNO")).toString()].second +=
            staff.value(i, QStringLiteral("TC")).value<Money>().raw();
    return out;
}

qint64 count(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

bool hasYear(const QList<SumSegment> &segments) {
    return std::any_of(segments.begin(), segments.end(),
                       [](const SumSegment &s) { return s.kind == SumSegment::Year; });
}

} // namespace

class TestDbYearSums : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    void run(const QString &sql) { Query(*m_c, sql).exec(); }

    // Every range of the table, against the plain sums; dishes only sold as gifts show no sales
    // and are left out of the analysis.
    void compareRanges() {
        const QList<std::pair<QDate, QDate>> ranges = {
            {First, Last}, {YearFirst, YearLast}, {QDate(2023, 12, 15), QDate(2024, 1, 2)}, {YearFirst, Last}};
        for (const auto &[from, to] : ranges) {
            PerDish plain = plainSums(*m_c, from, to);
            PerDish shown = analysed(*m_c, from, to);
            for (auto it = plain.begin(); it != plain.end(); ++it)
                if (it->first == 0 && !shown.contains(it.key()))
                    shown[it.key()].first = 0;
            for (auto it = shown.begin(); it != shown.end(); ++it)
                if (!plain.contains(it.key()))
                    plain[it.key()] = {0, 0};
            QVERIFY2(plain == shown, qPrintable(from.toString(Qt::ISODate) + QLatin1Char(' ') + to.toString(Qt::ISODate)));
        }
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        run(QStringLiteral("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('02', '银行卡')"));
        run(QStringLiteral("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', '午市'), ('02', '晚市')"));
        run(QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')"));
        run(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, DEPARTNO, STATUS) VALUES ('101', '一号', '01', '0'), "
                           "('201', '二号', '02', '0')"));
        run(QStringLiteral("INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('1', '热菜')"));
        run(QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('101', '1', '小炒')"));
        run(QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, COST, TC, FTNO) VALUES "
                           "('1001', '宫保鸡丁', '101', '份', 380000, 150000, 2, '02'), "
                           "('1002', '鱼香肉丝', '101', '份', 320000, 120000, 1, '02'), "
                           "('1003', '米饭', '101', '碗', 20000, 5000, 0, '02')"));
        run(QStringLiteral("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', '小王'), ('0002', '小李')"));
        ClosedBusinessPlan plan;
        plan.first = First;
        plan.last = Last;
        plan.billsPerDay = 2;
        plan.linesPerBill = 3;
        plan.cashiers = {QStringLiteral("001")};
        GenerateClosedBusiness(*m_c, plan);
        SetSysVariable(*m_c, QStringLiteral("BusiDate"), sqlDateText(Last));
        RebuildDaySummaries(*m_c);
    }

    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // A year whose every month is summed has year rows; the analyses read them and agree with
    // the rows across both year boundaries, and the figure check finds nothing.
    void yearRowsAgreeWithTheRows() {
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMYEAR")), 1);
        QVERIFY(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMFOOD WHERE MONTHLY = 2")) > 0);
        const QList<SumSegment> whole = SumSegments(*m_c, First, Last);
        QCOMPARE(whole.size(), 4); // the days of 2022, the year, the summed days of 2024, the open day
        QCOMPARE(whole[1].kind, SumSegment::Year);
        QCOMPARE(whole[1].from, YearFirst);
        QCOMPARE(whole[1].to, YearLast);
        QCOMPARE(whole[3].kind, SumSegment::Live);
        compareRanges();
        QCOMPARE(FigureCheckReport(CheckFigures(*m_c, First, Last)), QStringLiteral("0 differences"));
    }

    // A year row that is not the sum of its months is found.
    void figureCheckSeesAWrongYearRow() {
        run(QStringLiteral("UPDATE SUMFOOD SET CHARGED = CHARGED + 10000 WHERE MONTHLY = 2 AND FOODNO = '1001'"));
        run(QStringLiteral("UPDATE SUMSTAFF SET TC = TC + 10000 WHERE MONTHLY = 2 AND ZYNO = '0001'"));
        const QString report = FigureCheckReport(CheckFigures(*m_c, First, Last));
        QVERIFY2(report.contains(QStringLiteral("菜品年汇总")) && report.contains(QStringLiteral("员工年汇总")),
                 qPrintable(report));
    }

    // A receipt that lands late on a summed day of the year takes the year's sums back with the
    // day's and month's; the next close of the day sums the year again.
    void lateReceiptOnASummedYear() {
        const QDate day(2023, 6, 10);
        {
            Transaction t(*m_c);
            ClosedBusinessPlan late;
            late.first = late.last = day;
            late.billsPerDay = 1;
            late.cashiers = {QStringLiteral("009")};
            late.seed = 7;
            GenerateClosedBusiness(*m_c, late);
            QVERIFY(ReopenSummedDay(*m_c, day));
            t.commit();
        }
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMYEAR")), 0);
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMSTAFF WHERE MONTHLY = 2")), 0);
        QVERIFY(!hasYear(SumSegments(*m_c, YearFirst, YearLast)));
        compareRanges();
        {
            Transaction t(*m_c);
            QCOMPARE(SummariseDays(*m_c, {day}), 1);
            t.commit();
        }
        QVERIFY(hasYear(SumSegments(*m_c, YearFirst, YearLast)));
        compareRanges();
        QCOMPARE(FigureCheckReport(CheckFigures(*m_c, First, Last)), QStringLiteral("0 differences"));
    }

    // The clean-up of the year takes its rows and its sums; what is left still agrees.
    void cleanupOfTheYear() {
        CleanupChoice choice;
        choice.range = true;
        choice.from = YearFirst;
        choice.to = YearLast;
        QCOMPARE(RunCleanup(*m_c, nullptr, choice), CleanupStatus::Done);
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMYEAR")), 0);
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM SUMFOOD WHERE MONTHLY > 0")), 0);
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM ALLRECEMONEY WHERE BusiDate >= '2023-01-01' "
                                            "AND BusiDate <= '2023-12-31'")),
                 0);
        compareRanges();
        QCOMPARE(FigureCheckReport(CheckFigures(*m_c, First, Last)), QStringLiteral("0 differences"));
    }

    // The lists with a row per bill count the bills from the sums and the rows alike, and refuse
    // a range of more bills than they list, saying how many.
    void billListLimit_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("summed and open days") << First << Last;
        QTest::newRow("the summed year") << YearFirst << YearLast;
        QTest::newRow("the open day") << Last << Last;
        QTest::newRow("across the new year") << QDate(2023, 12, 30) << QDate(2024, 1, 2);
        QTest::newRow("nothing") << QDate(2020, 1, 1) << QDate(2020, 1, 31);
    }
    void billListLimit() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const qint64 listed = ReadBills(*m_c, BillFilter{from, to, {}, {}}).rows.size();
        QCOMPARE(SettledBillCount(*m_c, from, to), listed);
        QVERIFY(BillListFits(*m_c, from, to, listed));
        if (listed > 0) {
            const StepResult refused = BillListFits(*m_c, from, to, listed - 1);
            QVERIFY(!refused);
            QVERIFY2(refused.message.contains(QString::number(listed)), qPrintable(refused.message));
        }
    }
};

QTEST_GUILESS_MAIN(TestDbYearSums)
#include "tst_db_yearsums.moc"
