// Cashier settings (checkout options, bill items, their order) and the cashier statistics.
#include "BillText.h"
#include "DemoData.h"
#include "PosSettingsStore.h"
#include "Printers.h"
#include "PosStatStore.h"
#include "PosTexts.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QTest>

using namespace vz;
using namespace vz::test;
namespace pt = vz::postexts;

namespace {

// Every variable of the page as one text, to see that a refusal wrote nothing.
QString dump(const PosSettings &s) {
    // Fields are joined in a fixed order with '|', so two pages compare equal only when every
    // variable matches in place.
    return QStringList{s.BalaMoneyInt, s.AutoBar,   s.ScotType, s.Scot,     s.PrintPort,
                       s.BusiDate,     s.BillStyle, s.isScot,   s.PrintSet, s.CashDrawer}
        .join(QLatin1Char('|'));
}

// A complete valid page whose values differ from a new database's defaults (rounding 1 against 0,
// drawer 0 against 1) and from the rate 5 set in init. This way, a save that skips a field shows
// up in a comparison.
PosSettings venueSettings() {
    PosSettings s;
    s.BalaMoneyInt = QStringLiteral("1");
    s.AutoBar = QStringLiteral("1");
    s.ScotType = QStringLiteral("0");
    s.Scot = QStringLiteral("6");
    s.PrintPort = QStringLiteral("escpos://192.168.1.60:9100");
    s.BusiDate = QStringLiteral("2024-05-01");
    s.BillStyle = QStringLiteral("80mm");
    s.isScot = QStringLiteral("0");
    s.PrintSet = QStringLiteral("2");
    s.CashDrawer = QStringLiteral("0");
    return s;
}

using Change = std::function<void(PosSettings &)>;

} // namespace

// Registering the function type lets QTest::addColumn<Change> carry a lambda in the data-driven
// tests.
Q_DECLARE_METATYPE(Change)

class TestDbPosSettings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // Values bind to :v0, :v1 and so on in list order, so the SQL must name its placeholders that
    // way.
    void exec(const QString &sql, const QStringList &values = {}) {
        Query q(*m_c, sql);
        for (int i = 0; i < values.size(); ++i)
            q.bind(QStringLiteral(":v%1").arg(i), values[i]);
        q.exec();
    }
    QString column(const QString &sql, const QString &bno) {
        Query q(*m_c, sql);
        q.bind(QStringLiteral(":BNO"), bno).exec();
        return q.next() ? q.text(QStringLiteral("V")) : QStringLiteral("<none>");
    }
    // Inserts one OPENDESK row on the business date set in init. BALAFLAG marks the record
    // settled, and isMainDesk marks the desk that carries a combined receipt. The receipt number
    // goes through bindTextOrNull, so an open record can be stored without one.
    void openRecord(const QString &xflsh, const QString &desk, bool settled, const QString &sklsh = {},
                    bool main = true) {
        Query q(*m_c,
                QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, BALAFLAG, isMainDesk) "
                               "VALUES (:x, '2024-05-01', :s, :d, :b, :m)"));
        q.bind(QStringLiteral(":x"), xflsh)
            .bindTextOrNull(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":d"), desk)
            .bind(QStringLiteral(":b"), settled)
            .bind(QStringLiteral(":m"), main)
            .exec();
    }
    // Stores one receipt with the same amount as both total and true money. The date is parsed
    // from ISO text so the statistics can tell today's receipts from earlier ones.
    void receipt(const QString &sklsh, const QString &busiDate, const char *trueMoney) {
        Query q(*m_c, QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY) "
                                     "VALUES (:s, :d, :t, :t)"));
        q.bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":d"), QDate::fromString(busiDate, Qt::ISODate))
            .bind(QStringLiteral(":t"), Money::parse(QLatin1String(trueMoney)).value())
            .exec();
    }
    // Counts up across the whole test object and is never reset. Each test function gets a new
    // database in init, so the rising IDs cannot clash.
    int m_lineId = 0;
    // Adds one consumption line for a fixed dish to the record xflsh. The line type text decides
    // whether the statistics count it as ordered, returned or gift.
    void line(const QString &xflsh, const char *type, const char *amount) {
        Query q(*m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, TOTALMONEY) "
                                     "VALUES (:id, :x, '0101', :n, :t, :m)"));
        q.bind(QStringLiteral(":id"), ++m_lineId)
            .bind(QStringLiteral(":x"), xflsh)
            .bind(QStringLiteral(":n"), u("白切鸡"))
            .bind(QStringLiteral(":t"), u(type))
            .bind(QStringLiteral(":m"), Money::parse(QLatin1String(amount)).value())
            .exec();
    }

private slots:
    // Runs before every test function, so each test starts from an empty schema with the business
    // date set, a tax rate of 5, the departments 01 and 02, and desks 101 and 102 in 01 and 201 in
    // 02.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2024-05-01")));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("Scot"), QStringLiteral("5")));
        exec(QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', :v0), ('02', :v1)"),
             {u("大厅"), u("包房")});
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, DEPARTNO) VALUES ('101', :v0, '01'), "
                            "('102', :v1, '01'), ('201', :v2, '02')"),
             {u("大厅1"), u("大厅2"), u("牡丹厅")});
    }
    // The connection is released before the database it belongs to.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // A new database rounds nothing and opens the drawer. The rounding value is also stored as a
    // system variable. Bill layouts are listed by number in the order 58mm, 80mm, A4.
    void newDatabaseDefaults() {
        const PosSettings s = LoadPosSettings(*m_c);
        QCOMPARE(s.BalaMoneyInt, QStringLiteral("0"));
        QCOMPARE(s.CashDrawer, QStringLiteral("1"));
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("BalaMoneyInt")), QStringLiteral("0"));
        QStringList styles;
        for (const auto &[no, name] : BillStyles(*m_c))
            styles << no;
        QCOMPARE(styles, (QStringList{QStringLiteral("58mm"), QStringLiteral("80mm"), QStringLiteral("A4")}));
    }

    void settingsRoundTrip() {
        const PosSettings s = venueSettings();
        // The loaded page is passed as the previous state. SavePosSettings uses it to decide which
        // fields the cashier changed.
        QVERIFY(SavePosSettings(*m_c, LoadPosSettings(*m_c), s));
        QCOMPARE(dump(LoadPosSettings(*m_c)), dump(s));
        // Stored under the names the checkout and the bill read.
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("Busidate")), QStringLiteral("2024-05-01"));
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("PrintPort")),
                 QStringLiteral("escpos://192.168.1.60:9100"));
        QCOMPARE(GetSysVariable(*m_c, QStringLiteral("CashDrawer")), QStringLiteral("0"));
    }

    void settingsAccepted_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("scot");
        // With ScotType 1 the rate is read as a money amount per guest, so decimals are accepted.
        // With type 0 the same value is refused.
        QTest::newRow("per-guest tax with decimals") << Change([](PosSettings &s) {
            s.ScotType = QStringLiteral("1");
            s.Scot = QStringLiteral("2.5");
        }) << QStringLiteral("2.5");
        // Surrounding spaces are trimmed before the rate is stored, so " 10 " is stored as "10".
        QTest::newRow("rate typed with spaces")
            << Change([](PosSettings &s) { s.Scot = QStringLiteral(" 10 "); }) << QStringLiteral("10");
        QTest::newRow("every rounding rule up to 3")
            << Change([](PosSettings &s) { s.BalaMoneyInt = QStringLiteral("3"); }) << QStringLiteral("6");
        // The business date on the page is ignored on save. The stored date stays the one set in
        // init.
        QTest::newRow("a date on the page is not written")
            << Change([](PosSettings &s) { s.BusiDate = QStringLiteral("2024-02-29"); })
            << QStringLiteral("6");
    }
    void settingsAccepted() {
        QFETCH(Change, change);
        QFETCH(QString, scot);
        // A settled record already exists for the day when the page is saved.
        openRecord(QStringLiteral("Y1"), QStringLiteral("101"), true, QStringLiteral("S1"));
        PosSettings s = venueSettings();
        change(s);
        const StepResult r = SavePosSettings(*m_c, LoadPosSettings(*m_c), s);
        QVERIFY2(r.ok, qPrintable(r.message));
        // Each row gives the rate expected after saving. Rows that leave the rate alone expect the
        // page's 6.
        QCOMPARE(LoadPosSettings(*m_c).Scot, scot);
        QCOMPARE(LoadPosSettings(*m_c).BusiDate, QStringLiteral("2024-05-01"));
    }

    void settingsRefused_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        // Builds a Change that sets one QString member through a pointer-to-member, so each row
        // names only the field and the bad value.
        auto set = [](QString PosSettings::*field, const char *value) {
            return Change([field, value](PosSettings &s) { s.*field = QString::fromUtf8(value); });
        };
        QTest::newRow("rate not a number")
            << set(&PosSettings::Scot, "abc") << u("收税比率“abc”不是有效的整数，请重新输入！");
        QTest::newRow("rate with decimals")
            << set(&PosSettings::Scot, "6.5") << u("收税比率“6.5”不是有效的整数，请重新输入！");
        QTest::newRow("rate empty") << set(&PosSettings::Scot, "")
                                    << u("收税比率“”不是有效的整数，请重新输入！");
        QTest::newRow("per-guest tax negative") << Change([](PosSettings &s) {
            s.ScotType = QStringLiteral("1");
            s.Scot = QStringLiteral("-3");
        }) << u("每人收税“-3”不是有效的金额，请重新输入！");
        QTest::newRow("per-guest tax two dots") << Change([](PosSettings &s) {
            s.ScotType = QStringLiteral("1");
            s.Scot = QStringLiteral("1.2.3");
        }) << u("每人收税“1.2.3”不是有效的金额，请重新输入！");
        // Rounding accepts 0 to 3 only, so 4 is the first value refused.
        QTest::newRow("rounding rule 4")
            << set(&PosSettings::BalaMoneyInt, "4") << u("结帐金额取整的值“4”无效！");
        QTest::newRow("tax mode 2") << set(&PosSettings::ScotType, "2") << u("收税方式的值“2”无效！");
        QTest::newRow("print setting 3")
            << set(&PosSettings::PrintSet, "3") << u("结帐时帐单打印设置的值“3”无效！");
        QTest::newRow("cash drawer yes")
            << set(&PosSettings::CashDrawer, "yes") << u("结帐后打开钱箱的值“yes”无效！");
        QTest::newRow("unknown layout")
            << set(&PosSettings::BillStyle, "76mm") << u("帐单样式“76mm”不存在！");
    }
    void settingsRefused() {
        QFETCH(Change, change);
        QFETCH(QString, message);
        // The venue page is saved first. The refused save then runs against a known stored state,
        // and the snapshot taken next is what must survive.
        QVERIFY(SavePosSettings(*m_c, LoadPosSettings(*m_c), venueSettings()));
        const QString before = dump(LoadPosSettings(*m_c));
        PosSettings s = venueSettings();
        // PrintPort is valid and different from the stored value. Any partial write before the
        // validation error would show in the final dump.
        s.PrintPort = QStringLiteral("HP-LaserJet"); // would be written if anything were
        change(s);
        // venueSettings() is passed as the previous state because it matches what was just stored.
        const StepResult r = SavePosSettings(*m_c, venueSettings(), s);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(dump(LoadPosSettings(*m_c)), before);
    }

    // The page saved after another workstation's day run and change of the tax rate: only what
    // the cashier changed is written, so neither the date nor the rate goes back.
    void onlyChangedSettingsWritten() {
        QVERIFY(SavePosSettings(*m_c, LoadPosSettings(*m_c), venueSettings()));
        const PosSettings loaded = LoadPosSettings(*m_c);
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2024-05-02")));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("Scot"), QStringLiteral("8")));
        PosSettings s = loaded;
        s.PrintSet = QStringLiteral("1");
        s.BusiDate = QStringLiteral("2024-04-30");
        QVERIFY(SavePosSettings(*m_c, loaded, s));
        // The expected result keeps this cashier's print setting and the rate and date written by
        // the other workstation. The page's older date is dropped, and so is the unchanged rate
        // that the page still held.
        PosSettings expected = venueSettings();
        expected.PrintSet = QStringLiteral("1");
        expected.Scot = QStringLiteral("8");
        expected.BusiDate = QStringLiteral("2024-05-02");
        QCOMPARE(dump(LoadPosSettings(*m_c)), dump(expected));
    }

    void billPrintRoundTrip() {
        const QList<BillPrintBox> &boxes = BillPrintBoxes();
        // The bill print page has 22 boxes.
        QCOMPARE(boxes.size(), 22);
        BillPrintChoices c;
        for (int i = 0; i < boxes.size(); ++i)
            c.ticked << (i % 3 != 1);
        c.custom1 = u("谢谢惠顾，欢迎再次光临！");
        c.custom2 = u("地址：广州市天河路123号 电话：020-38881234"); // 30 characters: refused
        StepResult r = SaveBillPrint(*m_c, c);
        // Anything over 24 characters is refused. The message quotes the text cut short with an
        // ellipsis.
        QCOMPARE(r.message, u("自定义信息2“地址：广州市天河路123号 电话：020…”不能超过24个字符！"));
        // The valid custom1 was not written either, so one bad field refuses the whole save.
        QCOMPARE(column(QStringLiteral("SELECT BName AS V FROM BILLCONTENTS WHERE BNO = :BNO"),
                        QStringLiteral("PrnCustomInfo1")),
                 QString());
        // The stored defaults are still in place: the first 20 boxes ticked and the last two not.
        const QList<bool> reference = QList<bool>(20, true) + QList<bool>{false, false};
        QCOMPARE(LoadBillPrint(*m_c).ticked, reference);

        c.custom2 = u("广州天河路123号 电话020-38881234"); // 24 characters
        r = SaveBillPrint(*m_c, c);
        QVERIFY2(r.ok, qPrintable(r.message));
        const BillPrintChoices back = LoadBillPrint(*m_c);
        QCOMPARE(back.ticked, c.ticked);
        QCOMPARE(back.custom1, c.custom1);
        QCOMPARE(back.custom2, c.custom2);
        // A box sets both codes of its pair.
        for (int i = 0; i < boxes.size(); ++i)
            for (const QString &bno : boxes[i].codes)
                QCOMPARE(
                    column(QStringLiteral("SELECT isPrint AS V FROM BILLCONTENTS WHERE BNO = :BNO"), bno),
                    c.ticked[i] ? QStringLiteral("1") : QStringLiteral("0"));

        // An emptied custom text keeps the stored one.
        c.custom1.clear();
        // An empty custom text is accepted and does not overwrite the stored one.
        QVERIFY(SaveBillPrint(*m_c, c));
        QCOMPARE(LoadBillPrint(*m_c).custom1, u("谢谢惠顾，欢迎再次光临！"));
    }

    void billPrintMissingItem() {
        // Simulates another workstation deleting the item behind box 0.
        exec(QStringLiteral("DELETE FROM BILLCONTENTS WHERE BNO = 'BalaTime'"));
        BillPrintChoices c = LoadBillPrint(*m_c);
        c.ticked[0] = false;
        const StepResult r = SaveBillPrint(*m_c, c);
        QCOMPARE(r.message, u("帐单项目“BalaTime”不存在，可能已被其它工作站删除！"));
        // The refused save left box 0 as it was.
        QCOMPARE(LoadBillPrint(*m_c).ticked[0], true);
    }

    void contentOrderRoundTrip() {
        const QStringList first = LoadContentOrder(*m_c);
        // The order page holds ContentBoxes entries. A new database starts with PrnDate in the
        // first box.
        QCOMPARE(first.size(), ContentBoxes);
        QCOMPARE(first.first(), QStringLiteral("PrnDate"));
        QCOMPARE(BillItemChoices(*m_c).size(), 32);

        // The last 18 items, last first, with box 5 left empty.
        QStringList chosen;
        const QList<BillItem> items = BillItemChoices(*m_c);
        // Walks back from the last of the 32 choosable items until every box is filled.
        for (int i = items.size() - 1; chosen.size() < ContentBoxes; --i)
            chosen << items[i].bno;
        // An empty box is allowed. The boxes after it close the gap when the order is loaded back.
        chosen[4].clear();
        QVERIFY(SaveContentOrder(*m_c, chosen));
        QStringList expected = chosen;
        expected.removeAt(4);
        // Closing the gap frees one box at the end. The first item not chosen, PrnDate, fills it.
        expected << QStringLiteral("PrnDate"); // the first of the others moves up
        QCOMPARE(LoadContentOrder(*m_c), expected);
        // Serial numbers count from 1 in box order, so the item in the first box reads 1.
        QCOMPARE(column(QStringLiteral("SELECT Serial AS V FROM BILLCONTENTS WHERE BNO = :BNO"),
                        QStringLiteral("PrnCustomInfo2")),
                 QStringLiteral("1"));
    }

    void contentOrderRefused_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("bno");
        QTest::addColumn<QString>("message");
        // After the swap in the test, ClientName sits in index 2, so placing it at index 9 repeats
        // it. The message numbers boxes from 1 as 3 and 10.
        QTest::newRow("same item twice") << 9 << QStringLiteral("ClientName")
                                         << u("“打印客人姓名”在第3项和第10项中重复选择，请重新选择！");
        QTest::newRow("unknown item")
            << 17 << QStringLiteral("NoSuchItem") << u("第18项的帐单项目“NoSuchItem”不存在！");
    }
    void contentOrderRefused() {
        QFETCH(int, box);
        QFETCH(QString, bno);
        QFETCH(QString, message);
        const QStringList before = LoadContentOrder(*m_c);
        QStringList boxes = before;
        // Swapping the first two boxes makes the save a real change, so an unchanged stored order
        // proves the refusal wrote nothing.
        std::swap(boxes[0], boxes[1]);
        boxes[box] = bno;
        const StepResult r = SaveContentOrder(*m_c, boxes);
        QCOMPARE(r.message, message);
        QCOMPARE(LoadContentOrder(*m_c), before);
    }

    // Fixture: hall desks 101 and 102, private room 201. One receipt of the day covers 101 (main)
    // and 201 combined into it; 102 settled once today and once yesterday; 102 and 201 are open
    // again with ordered, returned and gift lines.
    void statistics() {
        openRecord(QStringLiteral("Y1"), QStringLiteral("101"), true, QStringLiteral("S1"), true);
        // Desk 201 shares receipt S1 but is not the main desk, so the receipt counts only for the
        // hall through desk 101.
        openRecord(QStringLiteral("Y2"), QStringLiteral("201"), true, QStringLiteral("S1"), false);
        receipt(QStringLiteral("S1"), QStringLiteral("2024-05-01"), "688.5");
        openRecord(QStringLiteral("Y3"), QStringLiteral("102"), true, QStringLiteral("S2"));
        receipt(QStringLiteral("S2"), QStringLiteral("2024-05-01"), "120");
        openRecord(QStringLiteral("Y0"), QStringLiteral("102"), true, QStringLiteral("S0"));
        // This receipt is dated the day before the statistics date and is left out.
        receipt(QStringLiteral("S0"), QStringLiteral("2024-04-30"), "999");
        openRecord(QStringLiteral("Y4"), QStringLiteral("102"), false);
        line(QStringLiteral("Y4"), "点单", "168");
        line(QStringLiteral("Y4"), "退单", "-38");
        line(QStringLiteral("Y4"), "赠单", "0");
        openRecord(QStringLiteral("Y5"), QStringLiteral("201"), false);
        line(QStringLiteral("Y5"), "点单", "88.4");
        line(QStringLiteral("Y5"), "退赠", "0");
        line(QStringLiteral("Y1"), "点单", "500"); // settled: not pending

        QStringList got;
        for (const PosStatRow &r : PosStatistics(*m_c, QDate(2024, 5, 1)))
            got << QStringList{r.name,
                               QString::number(r.settledCount),
                               WholeAmount(r.settledMoney),
                               QString::number(r.pendingCount),
                               WholeAmount(r.pendingMoney),
                               QString::number(r.totalCount()),
                               WholeAmount(r.totalMoney())}
                       .join(QLatin1Char(' '));
        // Hall settled: 688.5 + 120 = 808.5, shown as 809. Hall pending on Y4: 168 − 38 + 0 = 130,
        // and 808.5 + 130 = 938.5, shown as 939. Private room pending on Y5: 88.4, shown as 88.
        // Grand totals: pending 218.4, shown as 218; total 1026.9, shown as 1027. Settled money
        // comes from receipts, not lines, so Y1's 500 line does not appear.
        QCOMPARE(got, (QStringList{u("大厅 2 809 1 130 3 939"), u("包房 0 0 1 88 1 88"),
                                   u("总计 2 809 2 218 4 1027")}));
    }

    // The demo venue's settings are ones the screen itself accepts, and its bills are 80 mm
    // receipts closing with the two custom lines, printed where its tickets are, with the cash
    // tendered and the card's balance.
    void demoVenue() {
        // Uses a separate database so the demo data does not meet the init fixture.
        test::TestDatabase demo;
        auto c = demo.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"), true, DemoWorkstation{QStringLiteral("WS1"), PdfPrinterName()});
        const PosSettings s = LoadPosSettings(*c);
        QCOMPARE(s.BillStyle, QStringLiteral("80mm"));
        QCOMPARE(s.PrintPort, PdfPrinterName());
        QVERIFY(IsBillLinePrinted(*c, QStringLiteral("PrnChangeDetail")));
        QVERIFY(IsBillLinePrinted(*c, QStringLiteral("PrnMemBalance")));
        QCOMPARE(s.CashDrawer, QStringLiteral("1"));
        // Saving the loaded page against itself passes every validation rule, so the demo values
        // are ones the page accepts.
        const StepResult r = SavePosSettings(*c, s, s);
        QVERIFY2(r.ok, qPrintable(r.message));
        const BillPrintChoices p = LoadBillPrint(*c);
        // The last box on the print page is ticked in the demo data.
        QVERIFY(p.ticked.last());
        QVERIFY(!p.custom1.isEmpty() && !p.custom2.isEmpty());
        QVERIFY(SaveBillPrint(*c, p));
        QCOMPARE(LoadContentOrder(*c).size(), ContentBoxes);
    }

    void wholeAmounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("half up") << "88.5"
                                 << "89";
        QTest::newRow("below half") << "88.49"
                                    << "88";
        // Halves round away from zero, so −2.5 gives −3.
        QTest::newRow("negative half") << "-2.5"
                                       << "-3";
        QTest::newRow("zero") << "0"
                              << "0";
    }
    void wholeAmounts() {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        QCOMPARE(WholeAmount(Money::parse(amount).value()), shown);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDbPosSettings)
#include "tst_db_possettings.moc"
