// The bill, member, credit and line queries and the bill detail window over three bills: a
// combined bill paid with a member card, an archived bill signed to a credit account, and a
// plain one: what the grids show, the choices as values, the detail window, printing and export.
#include "HeadOfficeTexts.h"
#include "HelpWindow.h"
#include "MenuScreens.h"
#include "PreviewDialogs.h"
#include "Query.h"
#include "ReportArchive.h"
#include "ReportScreens.h"
#include "SalesTexts.h"
#include "TestDb.h"
#include "TfrmAccountList.h"
#include "TfrmQuerygz.h"
#include "TfrmQueryhy.h"
#include "TfrmQyBill.h"
#include "TfrmQyOrder.h"
#include "UiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

// Each test gets a fresh schema and a logged-in data module from init. Three bills are on
// 2026-05-06. The working tables hold receipt S1, where desk XA was combined into its main desk
// XB, and receipt S3 on X3. The archive tables hold S2 on X2, signed to member V1.
class TestUiBillQueries : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    // cleanup releases the data module before the database, since the module's queries run over
    // that database.
    std::unique_ptr<TfrmBaseDataModule> m_dm;
    // Day matches every inserted BusiDate. The screens open on today's date, so each query test
    // calls setRange before querying.
    const QDate Day{2026, 5, 6};

    // Runs a statement on the data module's connection without reading any result.
    void run(const char *sql) { Query(m_dm->db(), u(sql)).exec(); }

    // The given column of every grid row, joined by spaces.
    static QString column(QTableWidget *g, int c) {
        // Expects an item in every cell. An empty cell adds an empty string, so its separator
        // stays, as in '张三 ' in lineQueryOfOneBillOrAll.
        QStringList cells;
        for (int r = 0; r < g->rowCount(); ++r)
            cells << g->item(r, c)->text();
        return cells.join(QLatin1Char(' '));
    }

    void setRange(BillQueryScreen &w) {
        w.dtBeg()->setDate(Day);
        w.dtEnd()->setDate(Day);
    }

    // Column 1 holds the bill number. When no row matches, the current cell is left as it was.
    static void selectBill(BillQueryScreen &w, const QString &xflsh) {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->item(r, 1)->text() == xflsh)
                w.grid()->setCurrentCell(r, 0);
    }

private slots:
    void initTestCase() {
        qInfo("back end: %s", qPrintable(backendName()));
        // Registered once for the whole run, so the menu factories looked up in
        // menuOpensTheQueries exist.
        RegisterReportScreens();
    }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_dm = adoptLoggedIn(*m_db, u("管理员"), u("系统管理员"), u("测试酒楼"));
        run("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', '大厅'), ('02', '包房')");
        run("INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', '早班'), ('02', '晚班')");
        run("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('02', '信用卡')");
        // Desks A (001) and B (002) are in hall 01 and desk C (003) is in room 02. The department
        // filter relies on this split.
        run("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('001', 'A', '01'), ('002', 'B', '01'), "
            "('003', 'C', '02')");
        run("INSERT INTO VIPMEMBER (VIPNO, VIPNAME) VALUES ('V1', '刘'), ('V2', '王')");
        run("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('Z1', '张三')");
        // Desk A (3 guests) combined into B (4), 300 cash, card C'1% (quote and % are plain text).
        run("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, CARDNO, VIPNO, Remark, "
            "PAYFLAG, "
            "NMNO, BNNO, CZDATE) VALUES ('S1', '2026-05-06', 3000000, 3000000, 3000000, 'C''1%', NULL, "
            "'现金', 1, "
            "'01', '001', '2026-05-06 21:10:00'), ('S3', '2026-05-06', 400000, 400000, 400000, 'C2', NULL, "
            "'现金', 1, '02', '001', '2026-05-06 22:00:00')");
        // Both working receipts are paid with PSNO 01. Only the archived S2 uses 02, the credit
        // card type.
        run("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S1', '01', 3000000), ('S3', '01', 400000)");
        // XA and XB both belong to S1, and only XB is the main desk. So the combined bill lists as
        // XB, with 3 + 4 = 7 guests in grid column 6.
        run("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, BNNO, "
            "CZDATE) VALUES ('XA', '2026-05-06', 'S1', '001', 3, 1, 0, '001', '2026-05-06 19:00:00'), "
            "('XB', '2026-05-06', 'S1', '002', 4, 1, 1, '001', '2026-05-06 19:30:00'), "
            "('X3', '2026-05-06', 'S3', '001', 1, 1, 1, '001', '2026-05-06 20:00:00')");
        // Money is stored at 10000 per yuan: 200000 shows as 20.00 and 2800000 as 280.00. XA's
        // fish line carries commission staff Z1, whose name is shown; XB's wine line has none.
        run("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, TYPE, "
            "ZYNO, "
            "REWARDMONEY, Valid) VALUES (1, 'XA', '1001', '鱼', '条', 100000, 20000, 200000, '点单', 'Z1', "
            "20000, "
            "1), (2, 'XB', '2001', '酒', '瓶', 2800000, 10000, 2800000, '点单', NULL, 0, 1)");
        // Archived by the day close: 100 by credit card, signed to V1, in the private room.
        run("INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, FOOD, VIPNO, Remark, PAYFLAG, "
            "NMNO, "
            "BNNO, CZDATE) VALUES ('S2', '2026-05-06', 1000000, 1000000, 1000000, 'V1', '信用卡', 1, '02', "
            "'001', "
            "'2026-05-06 13:05:00')");
        // The archived payment of 1000000 shows as 100.00 in the detail window's payment grid.
        run("INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) VALUES ('S2', '02', 1000000)");
        run("INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, "
            "BNNO, "
            "CZDATE) VALUES ('X2', '2026-05-06', 'S2', '003', 2, 1, 1, '001', '2026-05-06 11:40:00')");
        // This archived line is the fish that the detail window's line list shows for X2.
        run("INSERT INTO CONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, TYPE) VALUES "
            "(3, 'X2', '1001', '鱼', '条', 100000, 100000, 1000000, '点单')");
    }
    void cleanup() {
        m_dm.reset();
        m_db.reset();
    }

    // Rows come ordered by bill number X2, X3, XB, so row 2 is the combined bill. Its 300.00 comes
    // from 3000000, and its card shows with quote and percent intact. Row 0 is X2, signed to V1.
    void billQueryListsWorkingAndArchivedBills() {
        TfrmQyBill w;
        QVERIFY(activate(&w));
        QCOMPARE(w.windowTitle().contains(u("帐单查询")), true);
        QCOMPARE(w.dtBeg()->date(), QDate::currentDate());
        QVERIFY(!w.cmbDepart()->isVisible());
        w.cbDepart()->setChecked(true);
        QVERIFY(w.cmbDepart()->isVisible());
        w.cbDepart()->setChecked(false);
        setRange(w);
        w.btnQuery()->click();
        QCOMPARE(column(w.grid(), 1), u("X2 X3 XB"));
        // The combined bill is one row with every guest.
        QCOMPARE(w.grid()->item(2, 6)->text(), u("7"));
        QCOMPARE(w.grid()->item(2, 9)->text(), u("300.00"));
        QCOMPARE(w.grid()->item(2, 11)->text(), u("C'1%"));
        QCOMPARE(w.grid()->item(0, 12)->text(), u("V1"));
    }

    // Amounts typed "300" at one checkout and "100.5" at another read as money side by side.
    void billQueryShowsPaymentsAsMoney() {
        // Changes only S3, whose bill X3 is row 1.
        run("UPDATE RECEMONEY SET Remark = '现金:300;信用卡:100.5;' WHERE SKLSH = 'S3'");
        TfrmQyBill w;
        QVERIFY(activate(&w));
        setRange(w);
        w.btnQuery()->click();
        QCOMPARE(column(w.grid(), 1), u("X2 X3 XB"));
        QCOMPARE(w.grid()->item(1, 10)->text(), u("现金:300.00;信用卡:100.50;"));
    }

    // "导出" starts in the documents folder, where printing puts its PDFs too.
    void exportStartsInDocuments() {
        QTemporaryDir documents;
        // The documents folder is redirected to a temporary one. The handler records the suggested
        // name and returns an empty name, so nothing is written.
        ReportArchive::setFolder(documents.path());
        QString suggested;
        PreviewDialogs::setHandlers({.exportFileName = [&](QWidget *, const QString &s) {
            suggested = s;
            return QString();
        }});
        TfrmQyBill w;
        QVERIFY(activate(&w));
        w.findChild<QPushButton *>(QStringLiteral("btnExport"))->click();
        // Handlers and folder are cleared before the comparison, so a failing check leaves neither
        // set for later tests.
        PreviewDialogs::setHandlers({});
        ReportArchive::setFolder({});
        QCOMPARE(suggested, QDir(documents.path()).filePath(u("帐单查询.csv")));
    }

    // Worked filters: hall 01 holds X3 (desk 001) and XB (desk 002). Shift 02 holds X3 (S3) and X2
    // (S2). So both together leave only X3. An unticked box ignores whatever its combo holds.
    void billQueryFilters_data() {
        QTest::addColumn<bool>("departTicked");
        QTest::addColumn<QString>("depart");
        QTest::addColumn<bool>("shiftTicked");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("bills");
        QTest::newRow("nothing ticked") << false << u("02") << false << u("01") << u("X2 X3 XB");
        QTest::newRow("hall") << true << u("01") << false << u("02") << u("X3 XB");
        QTest::newRow("hall, late shift") << true << u("01") << true << u("02") << u("X3");
        QTest::newRow("late shift only") << false << u("01") << true << u("02") << u("X2 X3");
        // A ticked department box without a choice lets every bill through, whatever the shift.
        QTest::newRow("department ticked, none chosen")
            << true << QString() << true << u("02") << u("X2 X3 XB");
        QTest::newRow("shift ticked, none chosen")
            << false << QString() << true << QString() << u("X2 X3 XB");
    }
    void billQueryFilters() {
        QFETCH(bool, departTicked);
        QFETCH(QString, depart);
        QFETCH(bool, shiftTicked);
        QFETCH(QString, shift);
        TfrmQyBill w;
        QVERIFY(activate(&w));
        setRange(w);
        w.cbDepart()->setChecked(departTicked);
        // An empty code matches no item, so findData gives -1 and the combo is left with no
        // choice.
        w.cmbDepart()->setCurrentIndex(w.cmbDepart()->findData(depart));
        w.cbShift()->setChecked(shiftTicked);
        // For the shift, -1 is set directly when no code is given.
        w.cmbShift()->setCurrentIndex(shift.isEmpty() ? -1 : w.cmbShift()->findData(shift));
        w.btnQuery()->click();
        QTEST(column(w.grid(), 1), "bills");
    }

    // "明细" on an archived bill shows it, read from the archive; "点单" lists its lines that day.
    void detailOfAnArchivedBill() {
        TfrmQyBill w;
        QVERIFY(activate(&w));
        setRange(w);
        w.openDetail(); // not queried yet: nothing opens
        w.btnQuery()->click();
        selectBill(w, u("X2"));
        QStringList seen;
        QString lines;
        // The handler must be registered before the click at the end that opens the modal detail.
        // The inner handler for the line window is likewise registered before openLines.
        whenModal<TfrmAccountList>([&](TfrmAccountList *d) {
            for (const char *caption : {"帐单编号", "营业日期", "房台名称", "所属部门", "开台时间",
                                        "实收金额", "付款方式", "挂 帐 人", "结帐时间"})
                seen << d->valueText(u(caption));
            QCOMPARE(d->gridPayments()->rowCount(), 1);
            QCOMPARE(d->gridPayments()->item(0, 1)->text(), u("100.00"));
            whenModal<TfrmQyOrder>([&](TfrmQyOrder *o) {
                // Modal before its activation query may have run: ask again.
                o->btnQuery()->click();
                // Joins the bill number, the start date and the names column for a single
                // comparison.
                lines = o->edtBill()->text() + u(" ") + o->dtBeg()->date().toString(Qt::ISODate) + u(" ") +
                        column(o->grid(), 5);
                o->close();
            });
            d->openLines();
            d->close();
        });
        w.btnDetail()->click();
        // The times come from the archived open and checkout timestamps, 100.00 from 1000000, 包房
        // from desk C's department, and 刘 from V1's name.
        QCOMPARE(seen, (QStringList{u("X2"), u("2026-05-06"), u("C"), u("包房"), u("11:40"), u("100.00"),
                                    u("信用卡"), u("刘"), u("13:05")}));
        QCOMPARE(lines, u("X2 2026-05-06 鱼"));
        // An unknown bill shows nothing.
        TfrmAccountList none(nullptr, u("NOPE"));
        QVERIFY(!none.detail().found);
        QCOMPARE(none.valueText(u("帐单编号")), QString());
    }

    // The typed card number is compared as a value: a quote or % in it is plain text.
    void memberQueryByCard_data() {
        // Only X3 (C2) and XB (C'1%) carry card numbers, so an empty card lists exactly these. '%'
        // and the prefix 'C'1' match nothing, showing the card is compared whole.
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("bills");
        QTest::newRow("every card") << QString() << u("X3 XB");
        QTest::newRow("quote and percent") << u("C'1%") << u("XB");
        QTest::newRow("percent alone") << u("%") << QString();
        QTest::newRow("prefix") << u("C'1") << QString();
        QTest::newRow("other card") << u("C2") << u("X3");
    }
    void memberQueryByCard() {
        QFETCH(QString, card);
        // The card is preset by the constructor. The query that runs on activation uses today's
        // dates, so the range is set and the query repeated.
        TfrmQueryhy w(nullptr, card);
        QVERIFY(activate(&w));
        QVERIFY(w.isOpen()); // runs on activation
        setRange(w);
        w.btnQuery()->click();
        QTEST(column(w.grid(), 1), "bills");
    }

    // Only X2 is signed to an account (V1). The combo shows the account's name, and V2 shows 王
    // with no bills.
    void creditQueryByAccount_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("bills");
        QTest::addColumn<QString>("shown");
        QTest::newRow("every account") << QString() << u("X2") << QString();
        QTest::newRow("preset by the opener") << u("V1") << u("X2") << u("刘");
        QTest::newRow("account without bills") << u("V2") << QString() << u("王");
    }
    void creditQueryByAccount() {
        QFETCH(QString, account);
        TfrmQuerygz w(nullptr, account);
        QVERIFY(activate(&w));
        QTEST(w.cmbAccount()->currentText(), "shown");
        QCOMPARE(w.grid()->horizontalHeaderItem(1)->text(), u("消费流水号"));
        setRange(w);
        w.btnQuery()->click();
        QTEST(column(w.grid(), 1), "bills");
    }

    void lineQueryOfOneBillOrAll() {
        // An empty bill number lists every line of the range.
        TfrmQyOrder all(nullptr, {}, Day, Day);
        QVERIFY(activate(&all));
        QCOMPARE(column(all.grid(), 5), u("鱼 鱼 酒")); // by bill: X2, then XB with both its records
        // The print button is hidden when no single bill is given.
        QVERIFY(!all.btnPrint()->isVisible());
        TfrmQyOrder one(nullptr, u("XB"), Day, Day);
        QVERIFY(activate(&one));
        // Both records of the combined bill; the commission staff shown by name.
        QCOMPARE(column(one.grid(), 5), u("鱼 酒"));
        QCOMPARE(column(one.grid(), 12), u("张三 "));
        // 200000 and 2800000 at 10000 per yuan give 20.00 and 280.00.
        QCOMPARE(column(one.grid(), 10), u("20.00 280.00"));
    }

    void menuOpensTheQueries_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("help");
        QTest::newRow("bills") << u("miQyBill") << u("frmQyBill") << u("帐单查询");
        QTest::newRow("lines") << u("miQyOrder") << u("frmQyOrder") << u("点单查询");
        QTest::newRow("members") << u("miQyMem") << u("frmQueryhy") << u("会员查询");
        QTest::newRow("credits") << u("miQyVip") << u("frmQuerygz") << u("挂帐查询");
    }
    void menuOpensTheQueries() {
        QFETCH(QString, action);
        // An action with no registered screen gives an empty factory, which fails here.
        const auto factory = MenuScreens::get(action);
        QVERIFY(factory);
        const auto w = factory(nullptr);
        QTEST(w->objectName(), "name");
        // Each screen's help page is there.
        QFETCH(QString, help);
        // Expected topic form: 'htm\' plus the help name plus '.htm'. The cast assumes every one
        // of these screens derives from TfrmBase.
        QCOMPARE(static_cast<TfrmBase *>(w.get())->helpTopic(), u("htm\\") + help + u(".htm"));
        QVERIFY(QFile::exists(HelpWindow::topicFile(static_cast<TfrmBase *>(w.get())->helpTopic())));
    }

    // Every analysis and query window names a help page that is shipped.
    void helpPagesExist_data() {
        QTest::addColumn<QString>("topic");
        // Each topic text also serves as the data row's name.
        for (const char *topic : {texts::sales::Help, texts::staff::OperHelp, texts::staff::StatHelp,
                                  texts::staff::BillHelp, texts::staff::DetailHelp, texts::staff::LineHelp,
                                  texts::staff::MemberHelp, texts::staff::CreditHelp, texts::chain::Help})
            QTest::newRow(topic) << u(topic);
    }
    void helpPagesExist() {
        QFETCH(QString, topic);
        const QString file = HelpWindow::topicFile(topic);
        // An empty path is taken to mean the page is not shipped.
        QVERIFY2(!file.isEmpty(), qPrintable(topic));
        // Linked from the contents page.
        QFile index(HelpWindow::helpRoot() + QStringLiteral("/index.htm"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        // The contents page links with forward slashes, so the topic's backslashes are turned into
        // '/' before searching, e.g. 'htm\帐单查询.htm' becomes 'htm/帐单查询.htm'.
        QVERIFY(QString::fromUtf8(index.readAll())
                    .contains(QString(topic).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    }

    // The grid goes to CSV, the printed list (same choices) to PDF.
    void exports() {
        // The card C'1% selects only XB, so the exports hold one bill.
        TfrmQueryhy w(nullptr, u("C'1%"));
        QVERIFY(activate(&w));
        setRange(w);
        w.btnQuery()->click();
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("members.csv"));
        w.exportTo(csv);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The CSV starts with the UTF-8 byte-order mark. It is cut off by mid(3) before the
        // CRLF-separated lines are counted: a header plus one row.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines =
            QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The row opens with date, bill number and desk name B.
        QVERIFY(lines.at(1).startsWith(u("2026-05-06,XB,B,")));
        const QString pdf = dir.filePath(QStringLiteral("members.pdf"));
        w.exportTo(pdf);
        QFile p(pdf);
        QVERIFY(p.open(QIODevice::ReadOnly));
        // A PDF file starts with the bytes '%PDF'.
        QVERIFY(p.readAll().startsWith("%PDF"));
        // The printed list gets the card as the very value typed, quote and percent included.
        QCOMPARE(w.reportArguments().value(u("CARDNO")).toString(), u("C'1%"));
    }
};

// QTEST_MAIN provides the application object that the windows need.
QTEST_MAIN(TestUiBillQueries)
#include "tst_ui_billqueries.moc"
