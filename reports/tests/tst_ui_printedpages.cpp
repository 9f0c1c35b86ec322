// Every report of every subsystem, over the demo venue, printed to PDF the three ways a user gets
// one: "打印" in the preview (to a PDF file, no printer installed), the preview's ".QRP" archive
// and "导出" to a PDF file. Each sheet must be the report's paper, and the title and every figure
// the preview shows on a page must be printed inside that page, as poppler reads them back.

#include "ConsumptionReports.h"
#include "DemoData.h"
#include "DemoStockMonth.h"
#include "GridExport.h"
#include "MaterialReports.h"
#include "Messages.h"
#include "PageStore.h"
#include "PdfText.h"
#include "PrintedPages.h"
#include "PreviewDialogs.h"
#include "Query.h"
#include "ReportArchive.h"
#include "ReportPreview.h"
#include "ReportScreens.h"
#include "StaffStore.h"
#include "StockReports.h"
#include "TfraRpView.h"
#include "TfrmBaseReport.h"
#include "TfrmPreview.h"
#include "TfrmRepPay.h"
#include "UiTest.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// The value V of a statement's first row.
QString firstOf(Connection &c, const char *sql) {
    // Returns column V of the first row, or an empty string when there is none. That value goes
    // into the report arguments unchanged.
    Query q(c, QLatin1String(sql));
    q.exec();
    return q.next() ? q.text(QStringLiteral("V")) : QString();
}

} // namespace

// Unlike the other UI tests, one demo database and one login serve every data row. They are made
// in initTestCase and released in cleanupTestCase.
class TestUiPrintedPages : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    QTemporaryDir m_documents;

private slots:
    void initTestCase() {
        // Printed pages are read back with pdftotext, so without it the whole case is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        // Every subsystem registers its reports here, so RegisteredReports lists all of them for
        // the coverage check.
        RegisterStockDemo();
        RegisterReportScreens();
        RegisterShiftReports();
        RegisterStockReports();
        RegisterMaterialReports();
        RegisterConsumptionReports();
        m_db = std::make_unique<TestDatabase>();
        // Fills the venue data the reports read; the MIN lookups in the data function pick
        // existing keys from it.
        CreateDemoDatabase(*m_db->connect(), QStringLiteral("demo"), true);
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"), u("粤香楼酒家"));
        ReportArchive::setFolder(m_documents.path());
    }

    // The handlers capture each row's local output path by reference, so they are cleared after
    // every row.
    void cleanup() { PreviewDialogs::setHandlers({}); }

    void cleanupTestCase() {
        m_dm.reset();
        m_db.reset();
    }

    void everyReportOnItsPaper_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QVariantMap>("arguments");
        Connection &c = m_dm->db();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        const QVariantMap days{{QStringLiteral("BegDate"), yesterday}, {QStringLiteral("EndDate"), today}};
        // Adds the yesterday-to-today range to extra arguments; a key of the same name is replaced
        // by the range's value.
        auto with = [&](QVariantMap more) {
            for (auto it = days.begin(); it != days.end(); ++it)
                more.insert(it.key(), it.value());
            return more;
        };
        QStringList covered;
        // Records the report name for the coverage check and tags the row by name plus tag, so
        // staff pages that may share one report name still get distinct rows.
        auto row = [&](const char *name, const QString &tag, const QVariantMap &arguments) {
            covered << QLatin1String(name);
            QTest::newRow(qPrintable(QLatin1String(name) + tag)) << QString::fromLatin1(name) << arguments;
        };
        row("frmRepDeskList", {}, {{QStringLiteral("DEPARTNO"), firstOf(c, "SELECT MIN(DEPARTNO) AS V FROM DESK")}});
        row("frmRepSell", {}, days);
        row("frmRepDesk", {}, days);
        row("frmRepContents", {}, days);
        // One row per staff page from OperDishes to StaffBillTotals, each passing its page number
        // as text.
        for (int page = int(StaffPage::OperDishes); page <= int(StaffPage::StaffBillTotals); ++page)
            row(InfoOf(StaffPage(page)).report, QStringLiteral(" page %1").arg(page),
                with({{QStringLiteral("Page"), QString::number(page)}}));
        row("frmRepBillDetail", {}, with({{QStringLiteral("List"), QStringLiteral("bills")}}));
        row("frmRepMemOrder", {}, with({{QStringLiteral("List"), QStringLiteral("members")}}));
        row("frmRepVipOrder", {}, with({{QStringLiteral("List"), QStringLiteral("credits")}}));
        row("TfrmRepPay", {},
            {{QStringLiteral("time"), today},
             {QStringLiteral("operator"), u("管理员")},
             {QStringLiteral("operatorNo"), QStringLiteral("001")},
             {QStringLiteral("counted"), QStringLiteral("100")}});
        row("frmRepChecked", {}, {});
        row("frmRepStock", {}, {{QStringLiteral("busiDate"), QDate::currentDate()}});
        row("frmRepWL", {}, {{QStringLiteral("WLNO"), firstOf(c, "SELECT MIN(WLNO) AS V FROM FOODWLB")}});
        row("frmRepSupplyBala", {}, {{QStringLiteral("SPNO"), firstOf(c, "SELECT MIN(SPNO) AS V FROM SUPPLYPAY")}});
        row("frmRepStoreSell", {}, {{QStringLiteral("XSNO"), firstOf(c, "SELECT MIN(XSNO) AS V FROM XSB")}});

        // A report added later gets a row here, or this says which one is missing.
        for (const QString &name : RegisteredReports())
            QVERIFY2(covered.contains(name), qPrintable(name + QStringLiteral(" has no row")));
    }

    void everyReportOnItsPaper() {
        QFETCH(QString, report);
        QFETCH(QVariantMap, arguments);
        QTemporaryDir out;
        const QString printed = out.filePath(QStringLiteral("printed.pdf"));
        PreviewDialogs::setHandlers({.pdfFileName = [&](QWidget *, const QString &) { return printed; },
                                     .hasPrinter = [] { return false; }});
        MessageRecorder messages;
        TfrmPreview w;
        w.setReportName(report);
        w.setArguments(arguments);
        QVERIFY(activate(&w));
        QSignalSpy done(&w, &TfrmPreview::generationFinished);
        // Starts generation directly; each report gets up to a minute.
        w.Timer1Timer();
        QVERIFY(done.wait(60000));
        // Any message means the report failed or warned, and the last one is printed with the
        // failure.
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.lastText()));
        const PageStore &store = *w.pages();
        const QString title = w.report()->lbRepTitle();
        // A first page with no figures would leave the comparison nothing to find.
        QVERIFY2(!figuresOf(store.pageText(0)).isEmpty(), "the first page shows no figure to look for");
        // With no printer, Print writes the file the handler names.
        w.fraRpView1()->btnPrint()->click();

        const QString exported = out.filePath(QStringLiteral("exported.pdf"));
        QString error;
        // The export builds a separate report from the same name and arguments, and it must still
        // print what the preview showed.
        QVERIFY2(GridExport::writeReportPdf(exported, *CreateReport(report, arguments), &error), qPrintable(error));

        const struct {
            const char *path;
            QString file;
        } paths[] = {{"打印", printed}, {"QRP", w.fraRpView1()->archiveFileName()}, {"导出", exported}};
        // Each file must match the preview's pages and title. comparePrinted returns an empty
        // string on a match, otherwise a description, which is prefixed here with the path's name.
        for (const auto &p : paths) {
            const QString wrong = comparePrinted(p.file, store, title);
            QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromUtf8(p.path) + QStringLiteral(": ") + wrong));
        }
    }
};

QTEST_MAIN(TestUiPrintedPages)
#include "tst_ui_printedpages.moc"
