// The preview window over real reports on both back ends: the desk list, paging and zoom, a long
// report made page by page, its archive and printing to a PDF file.

#include "Messages.h"
#include "PageStore.h"
#include "PreviewDialogs.h"
#include "PreviewRun.h"
#include "Query.h"
#include "ReportArchive.h"
#include "ReportPageView.h"
#include "ReportPreview.h"
#include "ReportTexts.h"
#include "TfraRpView.h"
#include "TfrmBaseReport.h"
#include "TfrmPreview.h"
#include "UiTest.h"

#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// 49 lines fit on the first page and 54 on each further one: 2690 lines and the summary make 50.
constexpr int LongReportRows = 2690;
// With 49 rows on page 1 and 54 on each later page, pages 1 to 49 hold 49 + 48 × 54 = 2641 rows.
// Page 50 then takes the last 49 rows and the summary, so changing LongReportRows means redoing
// this count.
constexpr int LongReportPages = 50;

// Numbers 1..n from the database, each with its amount in yuan.
class LongReport : public TfrmBaseReport {
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    // Sets the title, a number column and an amount column (passed true as its last argument),
    // then opens a recursive statement yielding I = 1..ROWS with I × 10000 as the amount. ROWS
    // comes from the argument map; an absent key becomes 0 through toInt, and the statement still
    // yields the single row I = 1.
    void Prepare() override {
        setRepTitle(u("长报表"));
        addColumn(u("序号"), 30, ReportColumn::Kind::Number);
        addColumn(u("金额"), 40, ReportColumn::Kind::Amount, true);
        openRep(
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :ROWS) "
                           "SELECT I, I * 10000 AS AMOUNT FROM N ORDER BY I"))
            .bind(QStringLiteral(":ROWS"), arguments().value(QStringLiteral("ROWS")).toInt())
            .exec();
    }
    // Gives the generator one row per call, read by the column names the statement declares.
    // Returns false once the query is exhausted, which ends the report body.
    bool NextRow(ReportRow &row) override {
        if (!qyRep->next())
            return false;
        row = {qyRep->value(QStringLiteral("I")), qyRep->value(QStringLiteral("AMOUNT"))};
        return true;
    }
};

// A statement the database refuses.
class BrokenReport : public TfrmBaseReport {
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    // DESK has no such column, so exec fails inside Prepare. The title and column are set before
    // it, which is why the failed report still lays out a title band.
    void Prepare() override {
        setRepTitle(u("坏报表"));
        addColumn(u("编号"), 20);
        openRep(QStringLiteral("SELECT NOSUCHCOLUMN FROM DESK")).exec();
    }
    // Never yields a row, so only the bands above the body can appear.
    bool NextRow(ReportRow &) override { return false; }
};

// Reads the statement time limit it runs under.
class LimitReport : public TfrmBaseReport {
public:
    using TfrmBaseReport::TfrmBaseReport;
    // Filled by Prepare and read after prepare() returns; stays empty when the statement gives no
    // row.
    QString limit;

protected:
    void Prepare() override {
        // Reads the setting on the connection the report runs on, so it shows the limit in force
        // while a report runs.
        openRep(QStringLiteral("SELECT current_setting('statement_timeout') AS V")).exec();
        limit = qyRep->next() ? qyRep->text(QStringLiteral("V")) : QString();
    }
    bool NextRow(ReportRow &) override { return false; }
};

// Counts page objects by matching "/Type /Page" not followed by a letter, which skips the "/Pages"
// tree nodes. The bytes are read as Latin-1 so binary streams cannot break the decoding. -1 means
// the file could not be opened, and it never equals an expected page count.
int pdfPages(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

// Each test gets a new database and login from init, and cleanup releases them, so no rows pass
// between tests. Only the documents folder and the registered test reports persist across the
// whole test case.
class TestUiPreview : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // One archive folder for the whole test case; init empties it before each test so archive
    // numbering starts over.
    QTemporaryDir m_documents;
    Connection &db() { return m_dm->db(); }

    // Runs raw SQL on the underlying QSqlDatabase and reports the driver's error on failure. Being
    // a helper, a failed check returns only from this function, not from the calling test.
    void exec(const QString &sql) {
        QSqlQuery q(db().db());
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }

    // Inserts a desk with STATUS '0'. A null order is bound as SQL NULL rather than 0, which is
    // how desk 105 prints with an empty order cell after the others.
    void addDesk(const QString &no, const QString &name, const QString &type, const QString &depart,
                 const QVariant &order) {
        Query q(db(), QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                                     "VALUES (:NO, :NAME, :TYPE, :DEPART, '0', :ORDERNO)"));
        q.bind(QStringLiteral(":NO"), no)
            .bind(QStringLiteral(":NAME"), name)
            .bind(QStringLiteral(":TYPE"), type);
        q.bind(QStringLiteral(":DEPART"), depart);
        if (order.isNull())
            q.bindNull(QStringLiteral(":ORDERNO"));
        else
            q.bind(QStringLiteral(":ORDERNO"), order.toInt());
        q.exec();
    }

private slots:
    void initTestCase() {
        // One application font for every test, so laid-out text does not depend on the desktop
        // default.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        // The factories receive the argument map given to the window, which is how LongReport gets
        // ROWS; LimitReport is built directly and needs no entry.
        RegisterReport(QStringLiteral("tstRepLong"),
                       [](const QVariantMap &arguments) { return std::make_unique<LongReport>(arguments); });
        RegisterReport(QStringLiteral("tstRepBroken"), [](const QVariantMap &arguments) {
            return std::make_unique<BrokenReport>(arguments);
        });
    }

    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"), u("粤香楼酒家"));
        // Removing and recreating keeps the same path while dropping earlier archives, so each
        // test's first archive is 0000001.QRP.
        QDir(m_documents.path()).removeRecursively();
        QDir().mkpath(m_documents.path());
        ReportArchive::setFolder(m_documents.path());
        exec(u("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包厢'), ('03', "
               "'宴会厅')"));
        // ManCount is text, so a range such as 10-12 prints exactly as stored.
        exec(u("INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES ('01', '散台', '', '4'), "
               "('02', '大圆台', '', '10-12')"));
        // Orders 2, 1, 3, 2 and NULL in department 01 give the list its ordering cases: 102 first,
        // the tie 101/103 by desk number, then 104, then 105 with no order and no sort last. Desk
        // 201 is in department 02 and is filtered out.
        addDesk(QStringLiteral("101"), u("大厅1号"), QStringLiteral("01"), QStringLiteral("01"), 2);
        addDesk(QStringLiteral("102"), u("大厅2号"), QStringLiteral("01"), QStringLiteral("01"), 1);
        addDesk(QStringLiteral("104"), u("大厅4号"), QStringLiteral("01"), QStringLiteral("01"), 3);
        addDesk(QStringLiteral("103"), u("大厅3号"), QStringLiteral("02"), QStringLiteral("01"), 2);
        addDesk(QStringLiteral("105"), u("临时台"), QString(), QStringLiteral("01"), QVariant());
        addDesk(QStringLiteral("201"), u("牡丹厅"), QStringLiteral("02"), QStringLiteral("02"), 1);
    }

    void cleanup() {
        // Clears handlers whose lambdas capture a finished test's locals by reference. Then the
        // data module is released before the database it was adopted over.
        PreviewDialogs::setHandlers({});
        m_dm.reset();
        m_db.reset();
    }

    // Through the entry point other screens call: the report is registered by this library.
    void deskListRowsAndTotal() {
        QStringList text;
        QString archive;
        QPointer<TfrmBaseReport> report;
        // Runs when ShowReportPreview shows the preview modally. The slot copies the page texts
        // and the archive name at generationFinished, then clicks Exit so the modal call returns.
        whenModal<TfrmPreview>([&](TfrmPreview *w) {
            QCOMPARE(w->windowTitle().section(QStringLiteral("--"), 0, 0), u("打印预览"));
            connect(w, &TfrmPreview::generationFinished, w, [&, w] {
                report = w->report();
                for (int i = 0; i < w->pages()->count(); ++i)
                    text += w->pages()->pageText(i);
                archive = w->fraRpView1()->archiveFileName();
                w->fraRpView1()->btnExit()->click();
            });
        });
        // Department 01 holds desks 101 to 105, so there are five rows and the total counts 5. Row
        // 105 ends after its name because its sort and order are empty.
        ShowReportPreview(QStringLiteral("frmRepDeskList"), nullptr, {{QStringLiteral("DEPARTNO"), u("01")}});
        QCOMPARE(text, QStringList({u("粤香楼酒家"), u("房台一览表"), u("部门：大厅"),
                                    u("编号|房台名|房台类别|容纳人数|排序"), u("102|大厅2号|散台|4|1"),
                                    u("101|大厅1号|散台|4|2"), u("103|大厅3号|大圆台|10-12|2"),
                                    u("104|大厅4号|散台|4|3"), u("105|临时台"), u("合计：5 张")}));
        // Archives are named by a seven-digit sequence number in the archive folder; the folder
        // was emptied in init, so this first one is 0000001.
        QCOMPARE(archive, QDir(m_documents.path()).filePath(QStringLiteral("0000001.QRP")));
        // All five rows fit on one page, so the archive has exactly one page.
        QCOMPARE(pdfPages(archive), 1);
        // The report may be destroyed only once the event loop runs again, hence the retry.
        QTRY_VERIFY(report.isNull());
        QVERIFY(!TfrmPreview::current());

        // An unknown department prints an empty list, and the next archive takes the next number.
        TfrmPreview w;
        w.setReportName(QStringLiteral("frmRepDeskList"));
        w.setArguments({{QStringLiteral("DEPARTNO"), u("09")}});
        QVERIFY(runToEnd(w));
        // mid(2) skips the venue and title lines, leaving an empty department name, the header and
        // a zero total.
        QCOMPARE(w.pages()->pageText(0).mid(2),
                 QStringList({u("部门："), u("编号|房台名|房台类别|容纳人数|排序"), u("合计：0 张")}));
        // A second preview in the same test takes the next number, 0000002.
        QCOMPARE(w.fraRpView1()->archiveFileName(),
                 QDir(m_documents.path()).filePath(QStringLiteral("0000002.QRP")));
    }

    void pagingAndZoom() {
        Transaction t(db());
        // Order numbers 0..129 keep the desks in insert order; 130 desks fill three pages.
        for (int i = 0; i < 130; ++i)
            addDesk(QString::number(300 + i), u("宴会%1号").arg(i + 1), QStringLiteral("02"),
                    QStringLiteral("03"), i);
        t.commit();

        TfrmPreview w;
        w.setReportName(QStringLiteral("frmRepDeskList"));
        w.setArguments({{QStringLiteral("DEPARTNO"), u("03")}});
        TfraRpView *f = w.fraRpView1();
        ReportPageView *view = f->rpView();
        QVERIFY(activate(&w));
        // Nothing is bound before the report starts.
        f->btnNext()->click();
        f->btnZoomIn()->click();
        QCOMPARE(view->pageNumber(), 0);
        QCOMPARE(view->zoom(), 100);
        QVERIFY(f->LPage()->text().isEmpty());

        QVERIFY(runToEnd(w));
        QCOMPARE(f->totalPages(), 3);
        QCOMPARE(w.pages()->pageText(2).last(), u("合计：130 张"));
        // Each entry is a click and the page it must lead to, starting from page 1. Prior on the
        // first page and Next on the last stay put, and the label must follow every step.
        const struct {
            QPushButton *button;
            int page;
        } moves[] = {{f->btnPrior(), 1}, {f->btnNext(), 2},  {f->btnNext(), 3}, {f->btnNext(), 3},
                     {f->btnFirst(), 1}, {f->btnPrior(), 1}, {f->btnLast(), 3}, {f->btnPrior(), 2}};
        for (const auto &m : moves) {
            m.button->click();
            QCOMPARE(view->pageNumber(), m.page);
            QCOMPARE(f->LPage()->text(), u("第%1页 总3页").arg(m.page));
        }

        // Paper width at 100% is the reference for the scale check.
        const double paperAt100 = view->paperSize().width();
        // Each zoom-in adds 25: 100 + 13 × 25 = 425. The paper width must grow by the same factor,
        // within 1%.
        for (int i = 0; i < 13; ++i)
            f->btnZoomIn()->click();
        QCOMPARE(view->zoom(), 425);
        QVERIFY(qAbs(view->paperSize().width() / paperAt100 - 4.25) < 0.01);
        // Twenty zoom-outs would reach 425 − 20 × 25 = −75, so the zoom must stop at its floor of
        // 25.
        for (int i = 0; i < 20; ++i)
            f->btnZoomOut()->click();
        QCOMPARE(view->zoom(), 25);
    }

    // Pages arrive one by one with the event loop turning between them; the first page is shown
    // and can be paged while the rest is made, and the archive holds every page at the end. A
    // print asked for meanwhile waits for the last page.
    void longReportPageByPage() {
        QTemporaryDir out;
        const QString printed = out.filePath(QStringLiteral("long.pdf"));
        // Answering that there is no printer sends Print to the file the pdfFileName handler
        // names, a temporary path here.
        PreviewDialogs::setHandlers({.pdfFileName = [&](QWidget *, const QString &) { return printed; },
                                     .hasPrinter = [] { return false; }});
        TfrmPreview w;
        w.setReportName(QStringLiteral("tstRepLong"));
        w.setArguments({{QStringLiteral("ROWS"), LongReportRows}});
        TfraRpView *f = w.fraRpView1();
        QVERIFY(activate(&w));
        QSignalSpy done(&w, &TfrmPreview::generationFinished);
        // Calling the timer slot directly starts generation; the page store then exists, so the
        // connection below catches page 1.
        w.Timer1Timer();
        QVERIFY(w.pages());

        int announced = 0, turns = 0;
        // Queued counts die with this test, not run into the next one's stack.
        QObject turnsContext;
        bool inOrder = true, loopTurned = true;
        QString shownAtFirst, labelWhileMaking;
        // Pages must arrive as 1, 2, 3 and so on. turns equals announced only if every increment
        // queued at earlier pages has already run, which proves the event loop turned between
        // pages.
        connect(w.pages(), &PageStore::pageAvailable, this, [&](int page) {
            inOrder = inOrder && page == announced + 1;
            loopTurned = loopTurned && turns == announced;
            announced = page;
            QMetaObject::invokeMethod(
                &turnsContext, [&] { ++turns; }, Qt::QueuedConnection);
            // Another statement on the shared connection between two pages.
            Query(db(), QStringLiteral("UPDATE DESK SET STATUS = '0' WHERE DESKNO = '101'")).exec();
            // With only page 1 made, the label reads page 1 of 1.
            if (page == 1)
                shownAtFirst = f->LPage()->text();
            // The view is still on page 1 here. Next moves to page 2 of the three made so far,
            // Last to page 3, and Print must stay pending with no file written while generation
            // continues.
            if (page == 3) {
                QVERIFY(w.isGenerating());
                f->btnNext()->click();
                labelWhileMaking = f->LPage()->text();
                f->btnLast()->click();
                f->btnPrint()->click();
                QVERIFY(f->printPending());
                QVERIFY(!QFile::exists(printed));
            }
        });
        // Up to two minutes for 50 pages.
        QVERIFY(done.wait(120000));
        QVERIFY(inOrder);
        QVERIFY(loopTurned);
        QCOMPARE(announced, LongReportPages);
        QCOMPARE(shownAtFirst, u("第1页 总1页"));
        QCOMPARE(labelWhileMaking, u("第2页 总3页"));
        // The view stays on page 3, where Last put it, while the total grows to 50.
        QCOMPARE(f->LPage()->text(), u("第3页 总50页"));
        // The summary sums I × 10000 for I = 1..2690: 10000 × 2690 × 2691 / 2 = 36193950000,
        // printed as 3619395.00 because 10000 stored units show as 1.00.
        QCOMPARE(w.pages()->pageText(LongReportPages - 1).last(), u("合计：2690|3619395.00"));
        QCOMPARE(pdfPages(f->archiveFileName()), LongReportPages);
        // The pending print ran after the last page, so the printed file holds all 50 pages.
        QCOMPARE(pdfPages(printed), LongReportPages);
    }

    // Leaving during generation stops it and keeps the pages made so far in the archive.
    void exitWhileMaking() {
        TfrmPreview w;
        w.setReportName(QStringLiteral("tstRepLong"));
        w.setArguments({{QStringLiteral("ROWS"), LongReportRows}});
        QVERIFY(activate(&w));
        w.Timer1Timer();
        // Guarded pointers let the test see that the report and the page store are both deleted
        // after the window closes.
        QPointer<TfrmBaseReport> report = w.report();
        QPointer<PageStore> pages = w.pages();
        int last = 0;
        // Exit is clicked from inside page 5's announcement, so no sixth page may follow.
        connect(pages, &PageStore::pageAvailable, this, [&](int page) {
            last = page;
            if (page == 5)
                w.fraRpView1()->btnExit()->click();
        });
        QTRY_VERIFY(!w.isVisible());
        const QString archive = w.fraRpView1()->archiveFileName();
        QTest::qWait(50); // a generator that went on would add pages now
        QCOMPARE(last, 5);
        QVERIFY(!w.isGenerating());
        // Deletion can come after further event-loop turns, hence the retry.
        QTRY_VERIFY(report.isNull() && pages.isNull());
        // The archive is still written, holding the five pages made before exit.
        QCOMPARE(pdfPages(archive), 5);
    }

    // A report whose statement fails says so and shows its title band; the window stays usable.
    void failedReportShowsTitle() {
        // Records messages instead of showing them, so the failure can be counted and read.
        MessageRecorder messages;
        TfrmPreview w;
        w.setReportName(QStringLiteral("tstRepBroken"));
        QVERIFY(activate(&w));
        QVERIFY(runToEnd(w));
        // The failed statement is told once, not again during generation.
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.lastText().startsWith(u(texts::ReportFailed).arg(QString())));
        QCOMPARE(w.pages()->count(), 1);
        // Only the venue line and the report's own title are laid out, since NextRow yields
        // nothing.
        QCOMPARE(w.pages()->pageText(0), QStringList({u("粤香楼酒家"), u("坏报表")}));
        QCOMPARE(w.fraRpView1()->LPage()->text(), u("第1页 总1页"));
        QCOMPARE(pdfPages(w.fraRpView1()->archiveFileName()), 1);
    }

    // A report reads under a longer limit than a front-desk step; the step's limit comes back.
    void reportReadsUnderItsOwnTimeLimit() {
        // statement_timeout is a server setting of the network back end only.
        if (backendUnderTest() != VerType::Net)
            QSKIP("SQLite statements have no time limit");
        LimitReport report;
        // prepare runs Prepare with no window or generator; the limit it reads is the report
        // limit.
        report.prepare();
        QCOMPARE(report.limit, QStringLiteral("2min"));
        // After the report the shared connection is back at its default, which the server shows as
        // 8s.
        QCOMPARE(db().statementTimeout(), Connection::DefaultStatementTimeoutMs);
        Query q(db(), QStringLiteral("SELECT current_setting('statement_timeout') AS V"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("V")), QStringLiteral("8s"));
    }

    // Without a printer the pages go to a PDF file named by the user; set-up gets the A4 paper.
    void printToPdfFile() {
        Transaction t(db());
        // 60 desks in department 03 make two pages.
        for (int i = 0; i < 60; ++i)
            addDesk(QString::number(300 + i), u("宴会%1号").arg(i + 1), QStringLiteral("02"),
                    QStringLiteral("03"), i);
        t.commit();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("desks.pdf"));
        QString suggested;
        QPageLayout setUpWith;
        // setUpPrinter records the layout it is given and accepts. pdfFileName records the
        // suggested name and returns the temporary path.
        PreviewDialogs::setHandlers({.setUpPrinter =
                                         [&](QWidget *, QPrinter &p) {
                                             setUpWith = p.pageLayout();
                                             return true;
                                         },
                                     .pdfFileName =
                                         [&](QWidget *, const QString &s) {
                                             suggested = s;
                                             return pdf;
                                         },
                                     .hasPrinter = [] { return false; }});
        TfrmPreview w;
        w.setReportName(QStringLiteral("frmRepDeskList"));
        w.setArguments({{QStringLiteral("DEPARTNO"), u("03")}});
        QVERIFY(activate(&w));
        QVERIFY(runToEnd(w));
        QCOMPARE(w.pages()->count(), 2);
        // Setup receives a printer already set to the report's A4 portrait paper.
        w.fraRpView1()->btnSetup()->click();
        QCOMPARE(setUpWith.pageSize().id(), QPageSize::A4);
        QCOMPARE(setUpWith.orientation(), QPageLayout::Portrait);
        w.fraRpView1()->btnPrint()->click();
        // The suggested file is named after the report title, inside the documents folder.
        QCOMPARE(suggested, QDir(m_documents.path()).filePath(u("房台一览表.pdf")));
        QCOMPARE(pdfPages(pdf), 2);
    }
};

QTEST_MAIN(TestUiPreview)
#include "tst_ui_preview.moc"
