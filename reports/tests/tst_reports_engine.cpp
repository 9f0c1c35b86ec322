// The engine's layout of lines, groups and totals on pages, archive numbering and the preview
// frame's archive messages, without a database.

#include "Messages.h"
#include "PageStore.h"
#include "ReportArchive.h"
#include "ReportEngine.h"
#include "ReportPageView.h"
#include "ReportTexts.h"
#include "StaffStore.h"
#include "TestHelpers.h"
#include "TfraRpView.h"
#include "TfrmBaseReport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPicture>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Creates an empty file at the path. If the file cannot be opened, QVERIFY2 records the failure
// and returns from this helper only, so the calling test carries on with the file missing.
void touch(const QString &path) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
}

// Builds an A4 portrait page store with 10 mm margins on the heap, parented to the given object.
// The frame tests pass the frame itself, so the store is deleted along with it.
PageStore *a4Store(QObject *parent) {
    return new PageStore(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
                         parent);
}

// Lines given as they are, grouped by their first column.
class ListReport : public TfrmBaseReport {
public:
    // The rows are moved in. The grouped flag only decides whether GroupKey hands back the first
    // column.
    explicit ListReport(QList<ReportRow> rows, bool grouped) : m_rows(std::move(rows)), m_grouped(grouped) {}

protected:
    // Four columns with widths 15, 30, 30 and 20. The two marked true are the ones summed into the
    // 小计 and 合计 lines, which is why those lines in groupsAndTotals carry an amount and a head
    // count.
    void Prepare() override {
        setRepTitle(u("测试"));
        addColumn(u("组"), 15);
        addColumn(u("名称"), 30);
        addColumn(u("金额"), 30, ReportColumn::Kind::Amount, true);
        addColumn(u("人数"), 20, ReportColumn::Kind::Number, true);
    }
    // Hands out the rows in order until they run out. m_next is never reset, so one ListReport
    // serves a single run.
    bool NextRow(ReportRow &row) override {
        if (m_next >= m_rows.size())
            return false;
        row = m_rows.at(m_next++);
        return true;
    }
    // Ungrouped reports give every row the same empty key, so pagesAndEmptyReport sees no 小计
    // lines, only the final 合计.
    QString GroupKey(const ReportRow &row) const override {
        return m_grouped ? row.at(0).toString() : QString();
    }

private:
    QList<ReportRow> m_rows;
    bool m_grouped;
    int m_next = 0;
};

// The pages of a report, each as its lines of text.
QList<QStringList> run(TfrmBaseReport &report) {
    // The store takes the report's own page layout, so page breaks follow what the report asked
    // for.
    PageStore store(report.pageLayout());
    ReportGenerator generator(report, store);
    // The spy is attached before start() so a finished signal sent quickly is still caught.
    QSignalSpy done(&generator, &ReportGenerator::finished);
    generator.start();
    // After 30 seconds without finished, an empty list comes back and the caller's page-count
    // comparison fails.
    if (!done.wait(30000))
        return {};
    QList<QStringList> pages;
    for (int i = 0; i < store.count(); ++i)
        pages.append(store.pageText(i));
    return pages;
}

} // namespace

class TestReportsEngine : public QObject {
    Q_OBJECT

private slots:
    // Worked sums for group A are 1.50 + 2.25 = 3.75 and 2 + 3 = 5. Group B gives -10.00 and 1:
    // its first row has null cells, which print as nothing and add nothing, yet it is still
    // counted in 小计：2. The grand total is 3.75 - 10 = -6.25 and 5 + 1 = 6 over 4 lines. The null
    // name of A's second row drops out of the text as 'A|2.25|3'.
    void groupsAndTotals() {
        // Dereferences the parse result, so each literal here must be valid money text.
        auto money = [](const char *yuan) {
            return TfrmBaseReport::amount(*Money::parse(QLatin1String(yuan)));
        };
        ListReport report({{u("A"), u("一号"), money("1.5"), 2},
                           {u("A"), QString(), money("2.25"), 3},
                           {u("B"), u("很长很长的名称会延伸到右边的空格"), QVariant(), QVariant()},
                           {u("B"), u("三号"), money("-10"), 1}},
                          true);
        const QList<QStringList> pages = run(report);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first(),
                 QStringList({QString(), u("测试"), u("组|名称|金额|人数"), u("A|一号|1.50|2"), u("A|2.25|3"),
                              u("小计：2|3.75|5"), u("B|很长很长的名称会延伸到右边的空格"),
                              u("B|三号|-10.00|1"), u("小计：2|-10.00|1"), u("合计：4|-6.25|6")}));
    }

    // Bands never split; the column header opens every page, the title only the first; an empty
    // report still prints its title, header and summary.
    void pagesAndEmptyReport_data() {
        // Page capacity per the expected counts: 49 lines on the first page, where the title takes
        // room, and 54 on each later page. So 120 rows split as 49 + 54 + 17. With exactly 49 rows
        // the summary band does not fit, and a second page carries only the header and the 合计.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("linesPerPage");
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("first page full") << 49 << QList<int>{49, 0};
        QTest::newRow("three pages") << 120 << QList<int>{49, 54, 17};
    }
    void pagesAndEmptyReport() {
        QFETCH(int, rows);
        QFETCH(QList<int>, linesPerPage);
        QList<ReportRow> lines;
        // Each row carries its number i in the head-count column and no amount, so the total shows
        // 0.00 and the sum 1 + … + n.
        for (int i = 1; i <= rows; ++i)
            lines.append({u("G"), QString::number(i), QVariant(), i});
        ListReport report(lines, false);
        const QList<QStringList> pages = run(report);
        QCOMPARE(pages.size(), linesPerPage.size());
        int line = 0;
        for (int p = 0; p < pages.size(); ++p) {
            QStringList expected;
            if (p == 0)
                expected << QString() << u("测试");
            expected << u("组|名称|金额|人数");
            for (int i = 0; i < linesPerPage.at(p); ++i, ++line)
                expected << QStringLiteral("G|%1|%1").arg(line + 1);
            // The summary follows the last page's lines: row count, 0.00, and n(n+1)/2. For
            // example, 120 rows give 7260.
            if (p == pages.size() - 1)
                expected << u("合计：%1|0.00|%2").arg(rows).arg(rows * (rows + 1) / 2);
            QCOMPARE(pages.at(p), expected);
        }
    }

    // Expected rules: the next name is one more than the largest number formed by the first seven
    // characters, when they are all digits. Only names ending in .QRP in any case take part.
    // existing counts every such file, even those whose number cannot be read, as in the row with
    // three unreadable names. The new name is always seven digits with an upper-case .QRP.
    void nextArchive_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("existing");

        QTest::newRow("empty folder") << QStringList() << "0000001.QRP" << 0;
        QTest::newRow("one archive") << QStringList{"0000041.QRP"} << "0000042.QRP" << 1;
        QTest::newRow("largest wins, not the last")
            << QStringList{"0000041.QRP", "0000007.QRP"} << "0000042.QRP" << 2;
        QTest::newRow("first seven not a number")
            << QStringList{"abc1234.QRP", "12.QRP", "00001x9.QRP"} << "0000001.QRP" << 3;
        QTest::newRow("seven digits then more")
            << QStringList{"1234567x.QRP", "0000003.QRP"} << "1234568.QRP" << 2;
        QTest::newRow("other extensions ignored")
            << QStringList{"0000099.PDF", "0000050.QRP.bak", "0000060.txt", "0000002.QRP"} << "0000003.QRP"
            << 1;
        QTest::newRow("extension in any case") << QStringList{"0000099.qrp"} << "0000100.QRP" << 1;
    }
    void nextArchive() {
        QFETCH(QStringList, files);
        QFETCH(QString, next);
        QFETCH(int, existing);
        QTemporaryDir dir;
        for (const QString &f : files)
            touch(dir.filePath(f));
        // The folder is named like an archive, yet it raises neither the next number (500) nor the
        // count.
        QDir(dir.path()).mkdir(QStringLiteral("0000500.QRP")); // a folder is not an archive
        const ReportArchive::Choice choice = ReportArchive::next(dir.path());
        // fileName is a full path inside the folder, not a bare name.
        QCOMPARE(choice.fileName, dir.filePath(next));
        QCOMPARE(choice.existing, existing);
    }

    // Beyond 1000 archives the first page warns once and numbering goes on.
    // The payment column of the bill lists shows every amount as money, however it was typed.
    void paymentTextInOneForm_data() {
        // Expected form: each amount after the last colon of a 'name:amount;' part gets two
        // decimals. Parts whose amount is not a number, and text with no colon, stay exactly as
        // typed.
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed whole") << u("现金:300;") << u("现金:300.00;");
        QTest::newRow("two kinds, mixed") << u("现金:300;微信支付:303.5;") << u("现金:300.00;微信支付:303.50;");
        QTest::newRow("already money") << u("银行卡:1000.00;") << u("银行卡:1000.00;");
        QTest::newRow("colon in the name") << u("会员卡:0001:50;") << u("会员卡:0001:50.00;");
        QTest::newRow("not an amount") << u("挂帐:张三;") << u("挂帐:张三;");
        QTest::newRow("no payment") << u("免单") << u("免单");
    }
    void paymentTextInOneForm() {
        QFETCH(QString, remark);
        QFETCH(QString, shown);
        QCOMPARE(PaymentText(remark), shown);
    }

    // The boundary case: 1000 archives pass silently, while 1001 raise exactly one message, even
    // though two pages are then appended.
    void tooManyArchives_data() {
        QTest::addColumn<int>("present");
        QTest::addColumn<bool>("warned");
        QTest::newRow("1000") << 1000 << false;
        QTest::newRow("1001") << 1001 << true;
    }
    void tooManyArchives() {
        QFETCH(int, present);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        // Names run 0000001.QRP up to the count, padded to seven digits.
        for (int i = 1; i <= present; ++i)
            touch(dir.filePath(QStringLiteral("%1.QRP").arg(i, 7, 10, QLatin1Char('0'))));
        // The archive folder is set through a static call and so outlives this test; it is cleared
        // again at the end.
        ReportArchive::setFolder(dir.path());
        // The recorder exists before the frame binds the store, so any warning raised while pages
        // arrive is caught.
        MessageRecorder messages;
        TfraRpView frame;
        PageStore *store = a4Store(&frame);
        frame.bind(store);
        store->append(QPicture(), {});
        store->append(QPicture(), {});
        QCOMPARE(messages.messages().size(), warned ? 1 : 0);
        if (warned)
            QCOMPARE(messages.lastText(), u(texts::TooManyArchives));
        const QString expected =
            dir.filePath(QStringLiteral("%1.QRP").arg(present + 1, 7, 10, QLatin1Char('0')));
        // Numbering goes on past the warning: the archive takes the name after the largest
        // present, here present + 1.
        QCOMPARE(frame.archiveFileName(), expected);
        // Only finishArchive writes the file; the name alone is checked before this call.
        frame.finishArchive();
        QVERIFY(QFile::exists(expected));
        ReportArchive::setFolder({});
    }

    // A folder that cannot take the archive costs one message; paging goes on.
    void archiveNotWritable() {
        QTemporaryDir dir;
        const QString blocked = dir.filePath(QStringLiteral("documents"));
        // Because a plain file sits at the path, the archive folder cannot be created there.
        touch(blocked); // a file where the folder should be
        ReportArchive::setFolder(blocked);
        MessageRecorder messages;
        TfraRpView frame;
        PageStore *store = a4Store(&frame);
        frame.bind(store);
        store->append(QPicture(), {});
        store->append(QPicture(), {});
        frame.finishArchive();
        QCOMPARE(messages.messages().size(), 1);
        // Only the template's text up to its first space is matched, because the full message
        // fills in more. The path is then checked on its own, in native separators.
        QVERIFY(messages.lastText().startsWith(u(texts::ArchiveNotWritten).section(QLatin1Char(' '), 0, 0)));
        QVERIFY(messages.lastText().contains(QDir::toNativeSeparators(blocked)));
        // Paging still works after the failed archive: the second page shows, and the label reads
        // page 2 of 2.
        frame.btnNext()->click();
        QCOMPARE(frame.rpView()->pageNumber(), 2);
        QCOMPARE(frame.LPage()->text(), u("第2页 总2页"));
        ReportArchive::setFolder({});
    }
};

// QTEST_MAIN is used because the frame and its buttons are widgets that need an application
// object.
QTEST_MAIN(TestReportsEngine)
#include "tst_reports_engine.moc"
