// The staff analysis screens over one combined bill credited to a reservation: what the grids
// and the chart show, the choices kept equal across pages, printing, the reports and the exports.
#include "AnalysisChart.h"
#include "GridExport.h"
#include "PageStore.h"
#include "Query.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ReportScreens.h"
#include "TestDb.h"
#include "TfrmBaseReport.h"
#include "TfrmQyOper.h"
#include "TfrmQyOrderStat.h"
#include "UiTest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

// Each test gets a new schema and login holding one combined bill credited to employee Z1. Screens
// and reports are checked against the commissions and totals that follow from those rows.
class TestUiStaffBills : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // The business day of the seeded rows; the screens open on today, so tests move their dates to
    // it.
    const QDate Day{2026, 5, 6};

    void run(const char *sql) { Query(m_dm->db(), u(sql)).exec(); }

    // Takes only the listed columns, in the order given, joined by spaces; each of those cells
    // must hold an item.
    static QStringList rowsOf(QTableWidget *g, QList<int> columns) {
        QStringList rows;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c : columns)
                cells << g->item(r, c)->text();
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }

    // Builds and pages the report with no window and calls EndPrint after the last page. Returns
    // each stored row with its cells joined by spaces.
    QStringList reportLines(const QString &name, const QVariantMap &arguments) {
        auto report = CreateReport(name, arguments);
        PageStore store(report->pageLayout());
        ReportGenerator generator(*report, store);
        report->prepare();
        while (generator.producePage()) {
        }
        report->EndPrint();
        QStringList lines;
        for (const QStringList &row : GridExport::rowsOf(store))
            lines << row.join(QLatin1Char(' '));
        return lines;
    }

    // Sets only page 1's dates; the screen copies them to every page, as choicesKeptEqual checks.
    void setRange(StaffQueryScreen &w) {
        w.dtBeg(1)->setDate(Day);
        w.dtEnd(1)->setDate(Day);
    }

private slots:
    void initTestCase() {
        qInfo("back end: %s", qPrintable(backendName()));
        RegisterReportScreens();
    }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"), u("测试酒楼"));
        run("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('001', 'A', '01'), ('002', 'B', '01')");
        run("INSERT INTO TEAM (GNO, GNAME) VALUES ('G1', '一组')");
        // StandARD 10000000 units shows as 1000.00 in the group totals.
        run("INSERT INTO GZRYB (ZYNO, GNO, NAME, StandARD) VALUES ('Z1', 'G1', '张三', 10000000), "
            "('Z2', 'G1', '李四', 0)");
        // Desk A with 3 guests combined into B with 4, paid 300; Z1 took the reservation.
        run("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, REWARDMONEY, "
            "PAYFLAG, "
            "NMNO, BNNO, Remark, CZDATE) VALUES ('S1', '2026-05-06', 3000000, 3000000, 1500000, 3000000, "
            "60000, 1, "
            "'01', '001', '现金', '2026-05-06 21:10:00')");
        // Only main desk XB carries employee Z1 and the reward field. XA's nulls leave it
        // uncredited, so the 300.00 bill is credited to Z1 alone.
        run("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, BNNO, "
            "ZYBH, "
            "REWARD) VALUES ('XA', '2026-05-06', 'S1', '001', 3, 1, 0, '001', NULL, NULL), "
            "('XB', '2026-05-06', 'S1', '002', 4, 1, 1, '001', 'Z1', '001')");
        // Z2 ordered the first dish and Z1 the second. ORDERCOUNT 20000 and 10000 show as 2 and 1,
        // REWARDMONEY 20000 and 140000 as 2.00 and 14.00, and 20.00 + 280.00 make the bill's
        // 300.00.
        run("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, "
            "TYPE, "
            "ZYNO, TC, REWARDMONEY, Valid) VALUES "
            "(1, 'XA', '1001', '鱼', '条', 100000, 20000, 200000, 80000, '点单', 'Z2', 10, 20000, 1), "
            "(2, 'XB', '2001', '酒', '瓶', 2800000, 10000, 2800000, 1420000, '点单', 'Z1', 5, 140000, 1)");
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void staffScreenShowsPagesAndRanking() {
        TfrmQyOrderStat w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().contains(u("业绩分析")));
        // Tabs count from 0 while dtBeg, grid and chart count pages from 1, so tab 1 shows grid(2)
        // and tab 3 grid(4).
        QCOMPARE(w.pcPage()->count(), 4);
        QCOMPARE(w.pcPage()->tabText(3), u("帐单统计"));
        QCOMPARE(w.dtBeg(2)->date(), QDate::currentDate());
        setRange(w);
        w.pcPage()->setCurrentIndex(1);
        w.btnQuery()->click();
        // Column 2 holds the counts 1 and 2 and column 5 the commissions 14.00 and 2.00.
        QCOMPARE(rowsOf(w.grid(2), {0, 1, 2, 5}), (QStringList{u("Z1 张三 1 14.00"), u("Z2 李四 2 2.00")}));
        // The ranking puts the larger commission first.
        QCOMPARE(w.chart(2)->bars().size(), 2);
        QCOMPARE(w.chart(2)->bars().first().name, u("张三"));
        w.pcPage()->setCurrentIndex(3);
        w.btnQuery()->click();
        // Z1's group row shows the whole 300.00 bill and a standard of 1000.00.
        QCOMPARE(rowsOf(w.grid(4), {0, 1, 2, 5, 8, 9}),
                 QStringList{u("一组 张三 300.00 300.00 300.00 1000.00")});
    }

    // Changing the employee or a date on one page sets it on every page; a choice that matches
    // nothing leaves the grid empty.
    void choicesKeptEqual() {
        TfrmQyOrderStat w;
        QVERIFY(activate(&w));
        // Set on page 4, both choices must reach pages 1 to 4.
        w.dtEnd(4)->setDate(Day);
        w.cmbPerson(4)->setCurrentIndex(w.cmbPerson(4)->findText(u("李四")));
        for (int page = 1; page <= 4; ++page) {
            QCOMPARE(w.dtEnd(page)->date(), Day);
            QCOMPARE(w.cmbPerson(page)->currentText(), u("李四"));
        }
        w.dtBeg(1)->setDate(Day);
        w.pcPage()->setCurrentIndex(2);
        // Tab 2 shows grid(3), which has no row with Z2 chosen.
        w.btnQuery()->click();
        QCOMPARE(w.grid(3)->rowCount(), 0);
    }

    void operatorScreen() {
        TfrmQyOper w;
        QVERIFY(activate(&w));
        setRange(w);
        w.pcPage()->setCurrentIndex(1);
        w.btnQuery()->click();
        // The combined bill once, with its seven guests and its margin.
        QCOMPARE(rowsOf(w.grid(2), {1, 3, 11, 14}), QStringList{u("XB 7 300.00 50.00%")});
    }

    void reports_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QStringList>("expected"); // lines that must be printed
        const QVariantMap range{{QStringLiteral("BegDate"), QStringLiteral("2026-05-06")},
                                {QStringLiteral("EndDate"), QStringLiteral("2026-05-06")}};
        QVariantMap balance = range;
        // Page numbers travel in the arguments as text.
        balance.insert(QStringLiteral("Page"), QString::number(int(StaffPage::OperBills)));
        QTest::newRow("operator bills")
            << "frmRepBalance" << balance
            << QStringList{
                   u("员工结帐分析"), u("结帐员工：所有员工"),
                   u("2026-05-06 XB B 7 300.00 0.00 0.00 0.00 0.00 0.00 300.00 300.00 现金 150.00 50.00%"),
                   u("合计：1 7 300.00 0.00 0.00 0.00 0.00 0.00 300.00 300.00 150.00 50.00%")};
        QVariantMap stat = range;
        stat.insert(QStringLiteral("Page"), QString::number(int(StaffPage::StaffBillTotals)));
        stat.insert(QStringLiteral("Person"), QStringLiteral("Z1"));
        stat.insert(QStringLiteral("PersonName"), u("张三"));
        // The bill's REWARDMONEY 60000 shows as 6.00 in the grouped totals.
        QTest::newRow("staff totals grouped")
            << "frmRepBillStat" << stat
            << QStringList{u("帐单业绩统计"), u("提成员工：张三"), u("组别：一组"),
                           u("Z1 张三 300.00 0.00 6.00 300.00 0.00 0.00 300.00 1000.00"),
                           u("小计：1 300.00 0.00 6.00 300.00 0.00 0.00 300.00 1000.00")};
        QVariantMap bills = range;
        bills.insert(QStringLiteral("List"), QStringLiteral("bills"));
        QTest::newRow("bill list") << "frmRepBillDetail" << bills
                                   << QStringList{u("帐单查询"),
                                                  u("指定部门：所有部门    指定班次：所有班次")};
    }
    void reports() {
        QFETCH(QString, name);
        QFETCH(QVariantMap, arguments);
        QFETCH(QStringList, expected);
        const QStringList lines = reportLines(name, arguments);
        // Each expected line must equal one whole printed row; on failure every printed row is
        // listed.
        for (const QString &line : expected)
            QVERIFY2(lines.contains(line),
                     qPrintable(line + QStringLiteral("\n--\n") + lines.join(QLatin1Char('\n'))));
    }

    void exports() {
        TfrmQyOrderStat w;
        QVERIFY(activate(&w));
        setRange(w);
        // Queries the tab shown on opening, so the export has rows to write.
        w.btnQuery()->click();
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("staff.csv"));
        w.exportTo(csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The CSV starts with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(QString::fromUtf8(bytes).contains(u("张三")));
        const QString pdf = dir.filePath(QStringLiteral("staff.pdf"));
        w.exportTo(pdf);
        QFile p(pdf);
        QVERIFY(p.open(QIODevice::ReadOnly));
        QVERIFY(p.readAll().startsWith("%PDF"));
    }

    // "打印" before the page is queried opens nothing.
    void printNeedsAnOpenPage() {
        TfrmQyOrderStat w;
        QVERIFY(activate(&w));
        // isOpen(1) tells whether page 1 has been queried; Print with no query must not open it.
        QVERIFY(!w.isOpen(1));
        w.btnPrint()->click();
        QVERIFY(!w.isOpen(1));
    }
};

QTEST_MAIN(TestUiStaffBills)
#include "tst_ui_staffbills.moc"
