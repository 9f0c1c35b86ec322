// The sales analysis screen over one combined bill: what the grids, the values and the chart
// show, the choices that filter, the report and the exports.
#include "AnalysisChart.h"
#include "GridExport.h"
#include "Messages.h"
#include "PageStore.h"
#include "Query.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ReportScreens.h"
#include "TestDb.h"
#include "TfrmBaseReport.h"
#include "TfrmQySell.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vz;
using namespace vz::test;

// Each test gets a new schema and login holding one bill for two combined desks on Day. Queries
// wait for the background read to finish before checking what the screen shows.
class TestUiSales : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // The seeded bill's business day; tests set both dates to it because the screen opens on
    // today.
    const QDate Day{2026, 5, 6};

    // The SQL goes through u, so the Chinese literals in it reach the database intact.
    void run(const char *sql) { Query(m_dm->db(), u(sql)).exec(); }

    // Joins every cell of a row with spaces. Every cell must hold an item, since
    // QTableWidget::item returns null for an empty one.
    QStringList rowsOf(QTableWidget *g) {
        QStringList rows;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << g->item(r, c)->text();
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }

    // The analysis reads on a thread of its own; wait for it as the user does.
    static void query(TfrmQySell &w) {
        // Clicking starts the read; the wait retries until the running flag drops.
        w.btnQuery()->click();
        QTRY_VERIFY(!w.queryRunning());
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
        run("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')");
        // Department 02 gets no desk, so filtering on it finds nothing.
        run("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('001', 'A', '01'), ('002', 'B', '01')");
        // Desk A with 3 guests combined into B with 4, paid 300 in cash.
        run("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, COST, FOOD, PAYFLAG, NMNO) "
            "VALUES ('S1', '2026-05-06', 3000000, 3000000, 1500000, 3000000, 1, '01')");
        // The whole 3000000 units, 300.00, is paid through payment 01, which the income grid shows
        // as one cash bill.
        run("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S1', '01', 3000000)");
        // Both desks point at bill S1 and only XB is the main desk. The checks expect one bill
        // with 3 + 4 = 7 guests.
        run("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk) VALUES "
            "('XA', '2026-05-06', 'S1', '001', 3, 1, 0), ('XB', '2026-05-06', 'S1', '002', 4, 1, 1)");
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void showsTheCombinedBillOnce() {
        TfrmQySell w;
        QVERIFY(activate(&w));
        QCOMPARE(w.windowTitle().contains(u("销售分析")), true);
        QCOMPARE(w.dtBeg()->date(), QDate::currentDate());
        w.dtBeg()->setDate(Day);
        w.dtEnd()->setDate(Day);
        // Ticked without a choice: every department.
        w.cbDepart()->setChecked(true);
        QVERIFY(w.cmbDepart()->isVisibleTo(&w));
        QCOMPARE(w.cmbDepart()->currentIndex(), -1);
        query(w);
        QCOMPARE(rowsOf(w.gridIncome()), QStringList{u("现金 1 300.00")});
        // Value 1 counts both desks' guests, 3 + 4 = 7. Value 13 sets COST 1500000 against
        // 3000000: (300 − 150) / 300 = 50.00%.
        QCOMPARE(w.valueText(0), QStringLiteral("1"));
        QCOMPARE(w.valueText(1), QStringLiteral("7"));
        QCOMPARE(w.valueText(9), QStringLiteral("300.00"));
        QCOMPARE(w.valueText(13), QStringLiteral("50.00%"));
        QCOMPARE(w.chartView()->bars().size(), 1);

        // The rooms hold no bill: the grids empty, the values blank.
        w.cmbDepart()->setCurrentIndex(w.cmbDepart()->findData(QStringLiteral("02")));
        query(w);
        QCOMPARE(w.gridIncome()->rowCount(), 0);
        QCOMPARE(w.valueText(0), QString());
        QCOMPARE(w.valueText(13), QString());
    }

    // A query that would never end shows the busy bar and stops when cancelled: no message, the
    // earlier figures stay, and the next query runs and shows its own.
    void cancelledQueryLeavesTheScreenUsable() {
        TfrmQySell w;
        QVERIFY(activate(&w));
        w.dtBeg()->setDate(Day);
        w.dtEnd()->setDate(Day);
        query(w);
        QCOMPARE(rowsOf(w.gridIncome()), QStringList{u("现金 1 300.00")});

        MessageRecorder messages;
        bool shown = false;
        // runQuery takes the work, run on the query's own connection, and a callback that shows
        // the result. The recursive statement has no stop condition, so it runs until cancelled.
        w.runQuery(
            [](Connection &c) {
                Query(c, QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N) "
                                        "SELECT COUNT(*) AS C FROM N"))
                    .exec();
            },
            [&] { shown = true; });
        QVERIFY(w.queryRunning());
        QVERIFY(!w.btnQuery()->isEnabled());
        // The busy bar may appear only after the read has begun, hence the retry.
        QTRY_VERIFY(w.queryProgress()->isVisible());
        QVERIFY(w.btnCancelQuery()->isEnabled());
        w.btnCancelQuery()->click();
        QTRY_VERIFY(!w.queryRunning());
        // Cancelling must neither call the show callback nor raise a message, and the earlier
        // query's figures stay.
        QVERIFY(!shown);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QVERIFY(!w.queryProgress()->isVisible());
        QVERIFY(w.btnQuery()->isEnabled());
        QCOMPARE(rowsOf(w.gridIncome()), QStringList{u("现金 1 300.00")});

        // The next query runs on a fresh connection and replaces the figures.
        w.cbDepart()->setChecked(true);
        w.cmbDepart()->setCurrentIndex(w.cmbDepart()->findData(QStringLiteral("02")));
        query(w);
        QCOMPARE(w.gridIncome()->rowCount(), 0);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
    }

    // A failing statement on the query's own connection is told, and the screen goes on.
    void failedQueryIsTold() {
        TfrmQySell w;
        QVERIFY(activate(&w));
        MessageRecorder messages;
        bool shown = false;
        // The failing statement runs on the query's connection, and the one message must carry the
        // database error naming the table.
        w.runQuery([](Connection &c) { Query(c, QStringLiteral("SELECT NOPE FROM NOWHERE")).exec(); },
                   [&] { shown = true; });
        QTRY_VERIFY(!w.queryRunning());
        QVERIFY(!shown);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("NOWHERE"), Qt::CaseInsensitive),
                 qPrintable(messages.lastText()));
        QVERIFY(w.btnQuery()->isEnabled());
    }

    void reportAndExports() {
        TfrmQySell w;
        QVERIFY(activate(&w));
        w.dtBeg()->setDate(Day);
        w.dtEnd()->setDate(Day);
        query(w);

        const QString csv = m_db->dir() + QStringLiteral("/sales.csv");
        // The file's extension picks the format: CSV here, PDF below.
        w.exportTo(csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        // The CSV starts with the UTF-8 byte order mark and separates cells with commas.
        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        QVERIFY(data.contains(u("现金,1,300.00").toUtf8()));

        const QString pdf = m_db->dir() + QStringLiteral("/sales.pdf");
        w.exportTo(pdf);
        QFile p(pdf);
        QVERIFY(p.open(QIODevice::ReadOnly));
        QVERIFY(p.read(4) == "%PDF");

        // The same report is paged without a window: generator first, then prepare, then
        // producePage until it returns false.
        auto report = CreateReport(QStringLiteral("frmRepSell"),
                                   {{QStringLiteral("BegDate"), Day.toString(Qt::ISODate)},
                                    {QStringLiteral("EndDate"), Day.toString(Qt::ISODate)}});
        QVERIFY(report);
        PageStore store(report->pageLayout());
        ReportGenerator generator(*report, store);
        report->prepare();
        while (generator.producePage()) {
        }
        QStringList lines;
        for (const QStringList &row : GridExport::rowsOf(store))
            lines << row.join(QLatin1Char('|'));
        // Cells are joined by | and rows by ;, so each check matches the cells of one row.
        const QString text = lines.join(QLatin1Char(';'));
        QVERIFY2(text.contains(u("测试酒楼")), qPrintable(text));
        QVERIFY2(text.contains(u("指定部门：所有房台")), qPrintable(text));
        QVERIFY2(text.contains(u("收入合计|1|300.00")), qPrintable(text));
        QVERIFY2(text.contains(u("实际收入|1|300.00")), qPrintable(text));
        // The margin row has an empty middle cell, hence the double bar.
        QVERIFY2(text.contains(u("总毛利率：||50.00%")), qPrintable(text));
    }
};

QTEST_MAIN(TestUiSales)
#include "tst_ui_sales.moc"
