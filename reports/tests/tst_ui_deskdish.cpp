// The desk and dish analysis screens over the venue of DeskDishFixture.h: what the grids and
// charts show, the choices the dish pages share, the printed reports and the exports.
#include "AnalysisChart.h"
#include "DeskDishFixture.h"
#include "GridExport.h"
#include "PageStore.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ReportScreens.h"
#include "TestDb.h"
#include "TfrmBaseReport.h"
#include "TfrmQyContents.h"
#include "TfrmQyDesk.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Cells joined by one space. An empty cell therefore shows as a doubled or trailing space, as in
// the free-bill check. Every cell must hold an item.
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

// The printed lines of a report, a line per band and "|" between labels.
QStringList printed(const QString &name, const QVariantMap &arguments) {
    // An unknown report name gives no lines rather than a failure here.
    auto report = CreateReport(name, arguments);
    if (!report)
        return {};
    // The store is given the report's own page layout before pages are produced.
    PageStore store(report->pageLayout());
    ReportGenerator generator(*report, store);
    // The report is prepared before the loop. The loop produces pages until producePage returns
    // false, so every band is in the store.
    report->prepare();
    while (generator.producePage()) {
    }
    QStringList lines;
    for (const QStringList &row : GridExport::rowsOf(store))
        lines << row.join(QLatin1Char('|'));
    return lines;
}

// An unopenable file gives empty bytes, so the startsWith checks fail instead of reading nothing.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Report arguments spanning the fixture's first and second days, in ISO form.
const QVariantMap BothDays{{QStringLiteral("BegDate"), DeskDay1.toString(Qt::ISODate)},
                           {QStringLiteral("EndDate"), DeskDay2.toString(Qt::ISODate)}};

} // namespace

// Each test gets a fresh database, logged in and loaded with the fixture in init, so exports and
// screen changes do not carry over.
class TestUiDeskDish : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;

private slots:
    // Screens and reports are registered once for the whole run.
    void initTestCase() {
        qInfo("back end: %s", qPrintable(backendName()));
        RegisterReportScreens();
    }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"), u("测试酒楼"));
        LoadDeskDishFixture(m_dm->db());
    }
    // The data module is released before the database it uses.
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    void deskScreen() {
        TfrmQyDesk w;
        QVERIFY(activate(&w));
        QVERIFY(w.windowTitle().contains(u("房台分析")));
        // The screen opens on today and shows nothing until the query is run.
        QCOMPARE(w.dtBeg()->date(), QDate::currentDate());
        QCOMPARE(w.grid()->horizontalHeaderItem(0)->text(), u("日期"));
        QCOMPARE(w.grid()->horizontalHeaderItem(14)->text(), u("毛利率"));
        QVERIFY(!w.hasResult());
        // The two-day range holds four bills.
        w.dtBeg()->setDate(DeskDay1);
        w.dtEnd()->setDate(DeskDay2);
        w.btnQuery()->click();
        const QStringList rows = rowsOf(w.grid());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0),
                 u("03/02 XB B 7 300.00 0.00 0.00 0.00 0.00 0.00 300.00 300.00 现金 150.00 50.00%"));
        // A free bill has no margin to show.
        QVERIFY2(rows.at(1).endsWith(u("0.00  20.00 ")), qPrintable(rows.at(1)));
        QCOMPARE(w.chartView()->bars().first().name, QStringLiteral("B"));
        // The second chart choice reorders the bars, putting C first at 2 units.
        w.cmbChart()->setCurrentIndex(1);
        QCOMPARE(w.chartView()->bars().first().name, QStringLiteral("C"));
        QCOMPARE(w.chartView()->bars().first().amount, Money::units(2));

        // exportTo picks CSV or PDF from the suffix, as the two calls with the same method show.
        const QString csv = m_db->dir() + QStringLiteral("/desk.csv");
        w.exportTo(csv);
        const QByteArray data = readAll(csv);
        // The CSV starts with a UTF-8 byte-order mark.
        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        QVERIFY(data.contains(u("03/01,X2,C,2,").toUtf8()));
        const QString pdf = m_db->dir() + QStringLiteral("/desk.pdf");
        w.exportTo(pdf);
        QVERIFY(readAll(pdf).startsWith("%PDF"));
    }

    void deskReport() {
        const QString text = printed(QStringLiteral("frmRepDesk"), BothDays).join(QLatin1Char(';'));
        // Lines are joined by ";" so that a title line and the band after it can be matched in one
        // contains.
        QVERIFY2(text.contains(u("测试酒楼;房台分析;开始日期：2026-03-01    结束日期：2026-03-02")),
                 qPrintable(text));
        QVERIFY2(text.contains(u("部门：大厅;03/02|XB|B|7|")), qPrintable(text));
        // Sums of each group, and the average of the bills' margins: a free bill counts as a bill.
        QVERIFY2(text.contains(u("小计：|2|8|320.00|0.00|0.00|0.00|0.00|0.00|320.00|300.00|170.00|25.00%")),
                 qPrintable(text));
        QVERIFY2(text.contains(u("部门：包房")), qPrintable(text));
        QVERIFY2(text.contains(u("小计：|2|3|200.00|0.00|0.00|0.00|0.00|0.00|200.00|200.00|140.00|30.00%")),
                 qPrintable(text));
        // The total is the mean over all four bills, (25% × 2 + 30% × 2) / 4 = 27.50%.
        QVERIFY2(text.contains(u("合计：|4|11|520.00|0.00|0.00|0.00|0.00|0.00|520.00|500.00|310.00|27.50%")),
                 qPrintable(text));

        // No bills: zero sums, no margin.
        const QString empty = printed(QStringLiteral("frmRepDesk"),
                                      {{QStringLiteral("BegDate"), DeskDay3.toString(Qt::ISODate)},
                                       {QStringLiteral("EndDate"), DeskDay3.toString(Qt::ISODate)}})
                                  .join(QLatin1Char(';'));
        // DeskDay3 has no bills, so the total band shows zeros.
        QVERIFY2(empty.contains(u("合计：|0|0|0.00|")), qPrintable(empty));
        // No "%" anywhere means no margin cell was printed.
        QVERIFY2(!empty.contains(QLatin1Char('%')), qPrintable(empty));
    }

    void dishPagesShareTheirChoices() {
        TfrmQyContents w;
        QVERIFY(activate(&w));
        // Page 3 is the shift page; the first page sorts by number by default.
        QCOMPARE(w.pcPage()->count(), TfrmQyContents::PageCount);
        QCOMPARE(w.pcPage()->tabText(3), u("班次分析"));
        QCOMPARE(w.page(0).sort->currentText(), u("编号"));
        // Dates and sort are each set on a different page. Every page must then show all three.
        w.page(3).end->setDate(DeskDay2);
        w.page(1).beg->setDate(DeskDay1);
        w.page(4).sort->setCurrentIndex(2);
        for (int i = 0; i < TfrmQyContents::PageCount; ++i) {
            QCOMPARE(w.page(i).beg->date(), DeskDay1);
            QCOMPARE(w.page(i).end->date(), DeskDay2);
            QCOMPARE(w.page(i).sort->currentText(), u("总金额"));
        }
    }

    void dishScreen() {
        TfrmQyContents w;
        QVERIFY(activate(&w));
        w.page(0).beg->setDate(DeskDay1);
        w.page(0).end->setDate(DeskDay2);
        // Ticked without a choice: every big category.
        w.page(0).filter->setChecked(true);
        QVERIFY(w.page(0).choice->isVisibleTo(&w));
        w.btnQuery()->click();
        QStringList rows = rowsOf(w.page(0).grid);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), u("1001 鱼 条 2 1 -1 0 2 10.00 20.00 10.00 8.00 20.00%"));
        QCOMPARE(w.page(0).chart->bars().first().name, u("鱼"));
        QCOMPARE(w.page(0).chart->bars().first().amount, Money::units(20));

        // Picks the big category whose data is "02", which leaves only the 2001 啤酒 row.
        w.page(0).choice->setCurrentIndex(w.page(0).choice->findData(QStringLiteral("02")));
        w.btnQuery()->click();
        QCOMPARE(rowsOf(w.page(0).grid),
                 QStringList{u("2001 啤酒 瓶 3 0 0 0 3 0.00 15.00 15.00 6.00 60.00%")});

        // The dish page: an empty number filters nothing, a number its dish; other pages keep theirs.
        w.pcPage()->setCurrentIndex(4);
        w.page(4).filter->setChecked(true);
        w.btnQuery()->click();
        QCOMPARE(w.page(4).grid->rowCount(), 3);
        w.page(4).dishNo->setText(QStringLiteral("1001"));
        w.btnQuery()->click();
        QCOMPARE(w.page(4).grid->rowCount(), 2);
        QCOMPARE(w.page(0).grid->rowCount(), 1);
        QVERIFY(!w.page(2).hasResult);

        // The CSV holds a 1001 row with a count of 1, which the dish page's 1001 filter produced.
        const QString csv = m_db->dir() + QStringLiteral("/dish.csv");
        w.exportTo(csv);
        const QByteArray data = readAll(csv);
        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        QVERIFY(data.contains(u("1001,鱼,条,1,0,0,0,1,0.00,10.00,10.00,4.00,60.00%").toUtf8()));
        const QString pdf = m_db->dir() + QStringLiteral("/dish.pdf");
        w.exportTo(pdf);
        QVERIFY(readAll(pdf).startsWith("%PDF"));
    }

    // Each row gives the page, the Value and ValueName arguments, and text fragments that the
    // printed report must contain.
    void dishReport_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("valueName");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all")
            << 0 << QString() << QString()
            << QStringList{u("指定大类：所有大类"),
                           u("大类：菜品;类别：热菜;1001|鱼|条|2|1|-1|0|2|10.00|20.00|10.00|8.00|20.00%"),
                           u("小计：2|3|1|-1|0|3|10.00|30.00|20.00|12.00|40.00%"),
                           u("大类：酒水;类别：啤酒;2001|"),
                           u("合计：3|6|1|-1|0|6|10.00|45.00|35.00|18.00|46.67%")};
        QTest::newRow("one big category")
            << 0 << "02" << u("酒水")
            << QStringList{u("指定大类：酒水"), u("合计：1|3|0|0|0|3|0.00|15.00|15.00|6.00|60.00%")};
        QTest::newRow("no shift chosen")
            << 3 << QString() << QString() << QStringList{u("指定班次：所有班次")};
        QTest::newRow("one dish") << 4 << "2001"
                                  << "2001" << QStringList{u("指定酒菜：2001"), u("合计：1|3|")};
    }
    void dishReport() {
        QFETCH(int, page);
        QFETCH(QString, value);
        QFETCH(QString, valueName);
        QFETCH(QStringList, expected);
        // The report gets both fixture days plus the page and its chosen value and name.
        QVariantMap arguments = BothDays;
        arguments.insert(QStringLiteral("Page"), page);
        arguments.insert(QStringLiteral("Value"), value);
        arguments.insert(QStringLiteral("ValueName"), valueName);
        const QString text = printed(QStringLiteral("frmRepContents"), arguments).join(QLatin1Char(';'));
        QVERIFY2(text.contains(u("酒菜分析")), qPrintable(text));
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral("  in  ") + text));
    }
};

QTEST_MAIN(TestUiDeskDish)
#include "tst_ui_deskdish.moc"
