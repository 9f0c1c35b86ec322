// The head office's window over a head-office database of two venues: the line of arrived days,
// every section's grid against ChainStore, the venue choice, CSV and PDF exports, the printed
// pages against the preview, and a head office that went away. The database holds the venues'
// copies only (no venue schema), as Arkwell makes it; an SQLite database has no copies.
#include "AnalysisChart.h"
#include "GridExport.h"
#include "HeadOffice.h"
#include "HeadOfficeTexts.h"
#include "Messages.h"
#include "PageStore.h"
#include "PreviewDialogs.h"
#include "PreviewRun.h"
#include "PrintedPages.h"
#include "ReportArchive.h"
#include "Schema.h"
#include "TfraRpView.h"
#include "TfrmBaseReport.h"
#include "TfrmChainAnalysis.h"
#include "TfrmPreview.h"
#include "UiTest.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Venue codes used both when rows are inserted and in the expected grid rows.
const QString Sh = QStringLiteral("SH01");
const QString Bj = QStringLiteral("BJ02");
using Section = ChainTables::Section;

// A grid's rows as shown, without the header.
QList<QStringList> shown(const QTableWidget *grid) {
    // GridExport::rowsOf puts the header as the first row, as the CSV test relies on, so dropping
    // it leaves only the data rows to compare.
    QList<QStringList> rows = GridExport::rowsOf(*grid->model());
    rows.removeFirst();
    return rows;
}

// ISO form, e.g. 2026-12-12, the way the Days grid shows a day.
QString day(const QDate &d) {
    return d.toString(Qt::ISODate);
}

} // namespace

// Every test opens TfrmChainAnalysis over the one database that initTestCase fills, so no test may
// change the rows.
class TestUiChainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Connection to the head-office database. cleanupTestCase resets it before m_db.
    std::unique_ptr<Connection> m_hq;
    // Folder handed to ReportArchive in initTestCase, so the archived copy that printedAsPreviewed
    // reads back is written here.
    QTemporaryDir m_documents;

    // Builds "INSERT INTO table (A,B) VALUES (:A,:B)" from the map's keys. Both loops walk the
    // same map in the same key order, so each name lines up with its placeholder. Table and column
    // names go into the text, while the values are bound.
    void insert(const QString &table, const QVariantMap &values) {
        QStringList names, marks;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            marks << QLatin1Char(':') + it.key();
        }
        Query q(*m_hq, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString mark = QLatin1Char(':') + it.key();
            // The bind overload is chosen by the variant's type. Anything that is neither a date
            // nor a string is bound as a 64-bit integer, which is why amounts arrive as
            // yuan(...).toSql().
            if (it.value().typeId() == QMetaType::QDate)
                q.bind(mark, it.value().toDate());
            else if (it.value().typeId() == QMetaType::QString)
                q.bind(mark, it.value().toString());
            else // whole numbers, and amounts in 1/10000 as the sums keep them
                q.bind(mark, it.value().toLongLong());
        }
        q.exec();
    }
    // One CHAIN_SUMDAY row with SEQ 1. A pending of 1 marks a reopened day: BJ02's 14th is given 1
    // below, and the window leaves it out of both the arrived line and the grids.
    void closedDay(const QString &venue, const QDate &d, int pending = 0) {
        insert(QStringLiteral("CHAIN_SUMDAY"), {{QStringLiteral("VENUECODE"), venue},
                                                {QStringLiteral("BusiDate"), d},
                                                {QStringLiteral("SEQ"), 1},
                                                {QStringLiteral("PENDING"), pending}});
    }
    // Guests are always three times the bills, so 4 bills give 12 guests. TOTAL and RECEIVED are
    // both set to the same amount.
    void bills(const QString &venue, const QDate &d, int seq, const QString &depart, qint64 count,
               const char *received) {
        insert(QStringLiteral("CHAIN_SUMBILL"),
               {{QStringLiteral("VENUECODE"), venue},     {QStringLiteral("BusiDate"), d},
                {QStringLiteral("SEQ"), seq},             {QStringLiteral("DEPARTNO"), depart},
                {QStringLiteral("BILLS"), count},         {QStringLiteral("GUESTS"), count * 3},
                {QStringLiteral("TOTAL"), yuan(received).toSql()},
                {QStringLiteral("RECEIVED"), yuan(received).toSql()}});
    }
    // One CHAIN_SUMPAY row, a count and amount for a pay kind code that named() may give a name.
    void paid(const QString &venue, const QDate &d, int seq, const QString &kind, qint64 count, const char *amount) {
        insert(QStringLiteral("CHAIN_SUMPAY"),
               {{QStringLiteral("VENUECODE"), venue}, {QStringLiteral("BusiDate"), d},
                {QStringLiteral("SEQ"), seq},         {QStringLiteral("PSNO"), kind},
                {QStringLiteral("PAYS"), count},      {QStringLiteral("AMOUNT"), yuan(amount).toSql()}});
    }
    // MONTHLY is always 0 here. The sold count goes through yuan() as well, so it is stored in the
    // same scale as the amounts.
    void sold(const QString &venue, const QDate &d, int seq, const QString &food, const char *name, const char *count,
              const char *sales) {
        insert(QStringLiteral("CHAIN_SUMFOOD"),
               {{QStringLiteral("VENUECODE"), venue},
                {QStringLiteral("BusiDate"), d},
                {QStringLiteral("SEQ"), seq},
                {QStringLiteral("MONTHLY"), 0},
                {QStringLiteral("FOODNO"), food},
                {QStringLiteral("NAME"), u(name)},
                {QStringLiteral("CNT"), yuan(count).toSql()},
                {QStringLiteral("SELLMONEY"), yuan(sales).toSql()}});
    }
    // A CHAIN_NAME row giving a venue's code its name; KIND is "DEPART" or "PAY" in this file.
    void named(const QString &venue, const char *kind, const QString &code, const char *name) {
        insert(QStringLiteral("CHAIN_NAME"), {{QStringLiteral("VENUECODE"), venue},
                                              {QStringLiteral("KIND"), QString::fromLatin1(kind)},
                                              {QStringLiteral("CODE"), code},
                                              {QStringLiteral("NAME"), u(name)}});
    }

private slots:
    // Skips the whole class on any back end but Net. Otherwise it fixes the font, points the
    // archive at the temporary folder, builds the schema and fills the rows that every test reads.
    void initTestCase() {
        if (backendUnderTest() != VerType::Net)
            QSKIP("a head office is a PostgreSQL database fed by replication");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        ReportArchive::setFolder(m_documents.path());
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_hq = m_db->connect();
        // Strips the venue schema so that only the chain copies remain. The SYSVARIABLE check
        // proves that a venue table is really gone.
        KeepOnlyChainCopies(*m_hq);
        QVERIFY(!Schema::tableExists(*m_hq, QStringLiteral("SYSVARIABLE")));

        // SH01 closed 11 and 12 December, and 12 December a year before; BJ02 closed 12 and 13
        // December, and its 14th was reopened by a late bill.
        const QDate d11(2026, 12, 11), d12(2026, 12, 12), d13(2026, 12, 13), d14(2026, 12, 14);
        // SH01's only row a year earlier. It gives the Compare section its last-year figure of
        // 800.00.
        const QDate lastYear(2025, 12, 12);
        for (const QDate d : {d11, d12, lastYear})
            closedDay(Sh, d);
        closedDay(Bj, d12);
        closedDay(Bj, d13);
        // The late bill of 9999.00 on this day must appear nowhere. It would show if the pending
        // day were counted.
        closedDay(Bj, d14, 1);
        bills(Sh, d11, 1, QStringLiteral("01"), 4, "640.00");
        bills(Sh, d12, 1, QStringLiteral("01"), 6, "1000.50");
        bills(Sh, d12, 2, QStringLiteral("02"), 2, "288.00");
        bills(Sh, lastYear, 1, QStringLiteral("01"), 5, "800.00");
        bills(Bj, d12, 1, QStringLiteral("01"), 3, "455.25");
        bills(Bj, d13, 1, QStringLiteral("01"), 7, "1210.00");
        bills(Bj, d14, 1, QStringLiteral("01"), 9, "9999.00");
        paid(Sh, d11, 1, QStringLiteral("01"), 4, "640.00");
        paid(Sh, d12, 1, QStringLiteral("01"), 5, "988.50");
        paid(Sh, d12, 2, QStringLiteral("03"), 3, "300.00");
        paid(Bj, d12, 1, QStringLiteral("01"), 3, "455.25");
        paid(Bj, d13, 1, QStringLiteral("02"), 7, "1210.00");
        sold(Sh, d11, 1, QStringLiteral("0101"), "白切鸡", "4", "352.00");
        sold(Sh, d12, 1, QStringLiteral("0101"), "白切鸡", "6", "528.00");
        sold(Sh, d12, 2, QStringLiteral("0102"), "清蒸鲈鱼", "3", "354.00");
        sold(Sh, d12, 3, QStringLiteral("0201"), "扬州炒饭", "10", "280.00");
        sold(Bj, d12, 1, QStringLiteral("A01"), "白切鸡", "2", "180.00");
        sold(Bj, d13, 1, QStringLiteral("A02"), "北京烤鸭", "5", "940.00");
        sold(Bj, d13, 2, QStringLiteral("A03"), "炸酱面", "9", "270.00");
        named(Sh, "DEPART", QStringLiteral("01"), "大厅");
        named(Sh, "DEPART", QStringLiteral("02"), "包房");
        named(Bj, "DEPART", QStringLiteral("01"), "一楼");
        named(Sh, "PAY", QStringLiteral("01"), "现金");
        named(Sh, "PAY", QStringLiteral("03"), "微信");
        named(Bj, "PAY", QStringLiteral("01"), "现金");
        named(Bj, "PAY", QStringLiteral("02"), "银行卡");
    }

    // Dialog handlers are set per test, so they are cleared after each test to keep one test's
    // file names out of the next.
    void cleanup() { PreviewDialogs::setHandlers({}); }

    // The connection goes before the database it belongs to.
    void cleanupTestCase() {
        m_hq.reset();
        m_db.reset();
    }

    // On opening: the days arrived per venue on top, and the month of the latest of them.
    void opensOnTheArrivedDays() {
        // Recorder of the messages the window shows. It is checked empty below so that any error
        // text becomes the failure message.
        MessageRecorder messages;
        TfrmChainAnalysis w(*m_hq);
        QVERIFY(activate(&w));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        // BJ02 has arrived up to the 13th, not the 14th, because the 14th is pending. Venues are
        // listed in code order.
        QCOMPARE(w.lbArrived()->text(), u("BJ02 已到 2026-12-13；SH01 已到 2026-12-12"));
        // The range opens on the first of the month of the latest arrived day, 13 December, and
        // ends on that day.
        QCOMPARE(w.dtBeg()->date(), QDate(2026, 12, 1));
        QCOMPARE(w.dtEnd()->date(), QDate(2026, 12, 13));
        QCOMPARE(w.btnVenues()->text(), u("全部门店"));
        // The first tab is read at once: the reopened 14th is not there.
        QCOMPARE(shown(w.grid(Section::Days)),
                 (QList<QStringList>{{Bj, u("2026-12-12"), u("3"), u("9"), u("455.25"), u("455.25")},
                                     {Bj, u("2026-12-13"), u("7"), u("21"), u("1210.00"), u("1210.00")},
                                     {Sh, u("2026-12-11"), u("4"), u("12"), u("640.00"), u("640.00")},
                                     {Sh, u("2026-12-12"), u("8"), u("24"), u("1288.50"), u("1288.50")}}));
        // The chart: the chain's takings per day.
        const QList<NamedAmount> bars = w.chart(Section::Days)->bars();
        // Three bars for the 11th, 12th and 13th. The 12th sums SH01's 1000.50 + 288.00 and BJ02's
        // 455.25, giving 1743.75.
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars.at(1).name, u("2026-12-12"));
        QCOMPARE(bars.at(1).amount, yuan("1743.75"));
    }

    // Each section's grid shows what ChainStore answers for the window's range and venues.
    void gridsEqualTheStore_data() {
        // An empty venue list stands for every venue. A top of 20 exceeds any dish count here, so
        // nothing is cut.
        QTest::addColumn<QStringList>("venues");
        QTest::addColumn<int>("top");
        // Runs with every venue and a top of 20, which keeps all dishes.
        QTest::newRow("all venues") << QStringList() << 20;
        // Runs with BJ02 only and a top of 1, which keeps just BJ02's best dish.
        QTest::newRow("BJ02 alone, top 1") << QStringList{Bj} << 1;
    }
    void gridsEqualTheStore() {
        QFETCH(QStringList, venues);
        QFETCH(int, top);
        MessageRecorder messages;
        TfrmChainAnalysis w(*m_hq);
        QVERIFY(activate(&w));
        // Venues and top are set before the query, so the filter read back afterwards carries
        // both.
        w.chooseVenues(venues);
        w.edTop()->setValue(top);
        w.btnQuery()->click();
        // The expected rows come from ChainStore with the window's own filter, so the range and
        // venues cannot differ between the two.
        const ChainFilter f = w.filter();
        QCOMPARE(f.venues, venues);
        ChainStore store(*m_hq);
        // One list of expected rows per section, indexed by the Section value.
        QList<QList<QStringList>> expected(ChainTables::SectionCount);
        for (const VenueTakings &r : store.TakingsByDay(f))
            expected[int(Section::Days)] << QStringList{r.venue,
                                                        day(r.day),
                                                        QString::number(r.bills),
                                                        QString::number(r.guests),
                                                        r.total.toString(2),
                                                        r.received.toString(2)};
        for (const VenueTakings &r : store.TakingsByMonth(f))
            expected[int(Section::Months)] << QStringList{r.venue,
                                                          r.day.toString(QStringLiteral("yyyy-MM")),
                                                          QString::number(r.bills),
                                                          QString::number(r.guests),
                                                          r.total.toString(2),
                                                          r.received.toString(2)};
        for (const VenueKeyAmount &r : store.ByPayKind(f))
            expected[int(Section::PayKinds)]
                << QStringList{r.venue, r.code, r.name, QString::number(r.count), r.amount.toString(2)};
        for (const VenueKeyAmount &r : store.ByDepartment(f))
            expected[int(Section::Departments)]
                << QStringList{r.venue, r.code, r.name, QString::number(r.count), r.amount.toString(2)};
        // Ranks count up from 1 in the order ChainStore returns. The chain-wide rows carry no dish
        // code.
        int rank = 0;
        for (const DishRank &r : store.DishRanking(f, false, top))
            expected[int(Section::Dishes)]
                << QStringList{QString::number(++rank), r.name, r.count.toString(), r.sales.toString(2)};
        // With no venue chosen the per-venue ranking is expected BJ02 first, then SH01. Each
        // venue's ranks restart at 1.
        for (const QString &venue : venues.isEmpty() ? QStringList{Bj, Sh} : venues) {
            rank = 0;
            // One store call per venue, each with a filter holding just that venue and the
            // window's dates.
            for (const DishRank &r : store.DishRanking({f.from, f.to, {venue}}, true, top))
                expected[int(Section::DishesPerVenue)] << QStringList{
                    venue, QString::number(++rank), r.code, r.name, r.count.toString(), r.sales.toString(2)};
        }
        for (const VenueComparison &r : store.CompareVenues(f)) {
            // An empty optional gives an empty cell. Otherwise the value gets two decimals and a
            // "%".
            auto percent = [](const std::optional<Money> &m) {
                return m ? m->toString(2) + QLatin1Char('%') : QString();
            };
            expected[int(Section::Compare)] << QStringList{r.venue,
                                                           r.received.toString(2),
                                                           QString::number(r.bills),
                                                           QString::number(r.guests),
                                                           r.lastYear.toString(2),
                                                           percent(r.change),
                                                           percent(r.share)};
        }
        // Each tab is made current before its grid is read; only the first is said to be read on
        // opening.
        for (int i = 0; i < ChainTables::SectionCount; ++i) {
            w.pcSections()->setCurrentIndex(i);
            // An empty section would let an empty grid equal an empty answer, so each section must
            // have rows.
            QVERIFY2(!expected[i].isEmpty(), texts::chain::Sections[i]);
            QCOMPARE(shown(w.grid(Section(i))), expected[i]);
        }
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        // The store's own figures, so that both cannot be wrong alike.
        if (venues.isEmpty()) {
            // SH01 received 640.00 + 1000.50 + 288.00 = 1928.50 over 12 bills and 36 guests.
            // Against last year's 800.00 that is +141.06%. Its share of the chain is 1928.50 /
            // (1928.50 + 455.25 + 1210.00) = 53.66%, with BJ02's pending 14th left out.
            QCOMPARE(shown(w.grid(Section::Compare)).last(),
                     (QStringList{Sh, u("1928.50"), u("12"), u("36"), u("800.00"), u("141.06%"), u("53.66%")}));
            // Dishes are merged by name across venues. 白切鸡, sold as 0101 and A01, gives 4 + 6 + 2
            // = 12 and 352 + 528 + 180 = 1060.00.
            QCOMPARE(shown(w.grid(Section::Dishes)).first(),
                     (QStringList{u("1"), u("白切鸡"), u("12"), u("1060.00")}));
        } else {
            // BJ02's dishes sell 940.00, 270.00 and 180.00. A top of 1 keeps only 北京烤鸭.
            QCOMPARE(shown(w.grid(Section::DishesPerVenue)),
                     (QList<QStringList>{{Bj, u("1"), u("A02"), u("北京烤鸭"), u("5"), u("940.00")}}));
        }
    }

    // No venue ticked shows nothing rather than the whole chain.
    void noVenueTickedShowsNothing() {
        TfrmChainAnalysis w(*m_hq);
        QVERIFY(activate(&w));
        // Unticks every venue in the venue button's menu.
        for (QAction *a : w.btnVenues()->menu()->actions())
            a->setChecked(false);
        w.btnQuery()->click();
        // An empty venue choice yields no rows, rather than falling back to every venue.
        QCOMPARE(w.grid(Section::Days)->rowCount(), 0);
    }

    // "导出CSV" writes the grid of the shown section, header first.
    void csvHasTheGridsRows() {
        TfrmChainAnalysis w(*m_hq);
        QVERIFY(activate(&w));
        // PayKinds has four rows: SH01's 01 and 03, and BJ02's 01 and 02.
        w.pcSections()->setCurrentIndex(int(Section::PayKinds));
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("pay.csv"));
        // Returns the path instead of asking, so the export writes where the test reads.
        PreviewDialogs::setHandlers({.exportFileName = [&](QWidget *, const QString &) { return path; }});
        MessageRecorder messages;
        w.btnExportCsv()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file's bytes must equal the CSV of the whole grid, header included.
        QCOMPARE(f.readAll(), GridExport::csv(GridExport::rowsOf(*w.grid(Section::PayKinds)->model())));
        QCOMPARE(w.grid(Section::PayKinds)->rowCount(), 4);
        // SH01's 微信 line shows 3 payments of 300.00 under its code 03.
        QVERIFY(GridExport::csv(GridExport::rowsOf(*w.grid(Section::PayKinds)->model()))
                    .contains(u("SH01,03,微信,3,300.00").toUtf8()));
    }

    // The preview of each section prints on its paper, every figure of its pages inside them,
    // and the printed figures are the grid's.
    void printedAsPreviewed_data() {
        QTest::addColumn<int>("section");
        for (int i = 0; i < ChainTables::SectionCount; ++i)
            QTest::newRow(texts::chain::Sections[i]) << i;
    }
    void printedAsPreviewed() {
        // Skipped when pdftotext is absent, the tool named in the skip message.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(int, section);
        TfrmChainAnalysis w(*m_hq);
        QVERIFY(activate(&w));
        w.pcSections()->setCurrentIndex(section);
        QTemporaryDir out;
        const QString printed = out.filePath(QStringLiteral("printed.pdf"));
        const QString exported = out.filePath(QStringLiteral("exported.pdf"));
        // No printer is reported, so the preview's print button below writes to the printed path.
        // The export button writes to exported.
        PreviewDialogs::setHandlers({.pdfFileName = [&](QWidget *, const QString &) { return printed; },
                                     .hasPrinter = [] { return false; },
                                     .exportFileName = [&](QWidget *, const QString &) { return exported; }});
        MessageRecorder messages;
        // Writes the exported PDF of the shown section through the window's own button.
        w.btnExportPdf()->click();
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));

        // A separate preview made from the window's report arguments, run to its end so that its
        // PageStore holds every page.
        TfrmPreview preview;
        preview.setReportName(QLatin1String(texts::chain::ReportName));
        preview.setArguments(w.reportArguments());
        QVERIFY(activate(&preview));
        QVERIFY(runToEnd(preview));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        const PageStore &store = *preview.pages();
        preview.fraRpView1()->btnPrint()->click();
        const QString title = preview.report()->lbRepTitle();
        QCOMPARE(title, u("总部汇总分析：") + u(texts::chain::Sections[section]));
        // The printed PDF, the exported PDF and the archived copy are each checked against the
        // preview's pages and title.
        for (const QString &file : {printed, exported, preview.fraRpView1()->archiveFileName()}) {
            const QString wrong = comparePrinted(file, store, title);
            QVERIFY2(wrong.isEmpty(), qPrintable(file + QStringLiteral(": ") + wrong));
        }
        // Every figure of every previewed page, pooled. A grid figure may sit on any page.
        QStringList previewed;
        for (int i = 0; i < store.count(); ++i)
            previewed += figuresOf(store.pageText(i));
        // Grid rows joined by "|" are reduced to their figures in the same way as page text.
        const QStringList grid = figuresOf(
            [&] {
                QStringList lines;
                for (const QStringList &row : shown(w.grid(Section(section))))
                    lines << row.join(QLatin1Char('|'));
                return lines;
            }());
        // A grid without figures would pass the loop below without checking anything.
        QVERIFY(!grid.isEmpty());
        for (const QString &figure : grid)
            QVERIFY2(previewed.contains(figure), qPrintable(figure));
    }

    // A head office that went away: the step says so in the system's words, and the window lives
    // on to read again once it answers.
    void aHeadOfficeGoneIsSaid() {
        TfrmChainAnalysis w(*m_hq);
        QVERIFY(activate(&w));
        MessageRecorder messages;
        // Only the next statement fails, as a lost connection. The test expects exactly one
        // message for it.
        m_hq->failNextStatementForTest(DbError::Kind::Lost);
        w.btnQuery()->click();
        QCOMPARE(messages.messages().size(), 1);
        // The message must not be empty, and must not name the QPSQL driver.
        QVERIFY2(!messages.lastText().isEmpty() && !messages.lastText().contains(QLatin1String("QPSQL")),
                 qPrintable(messages.lastText()));
        messages.clear();
        // Retries the guarded query for up to 10 seconds until it succeeds, then expects the four
        // day rows again.
        QTRY_VERIFY_WITH_TIMEOUT(w.guarded([&] { w.QueryClick(); }), 10000);
        QCOMPARE(w.grid(Section::Days)->rowCount(), 4);
    }
};

QTEST_MAIN(TestUiChainWindow)
#include "tst_ui_chainwindow.moc"
