// Bill printing: the bill text of every layout, combined and room-only bills, and the bill on a
// receipt printer, on the back end of VZ_TEST_BACKEND.
#include "../../dispatch/tests/ReceiptListener.h"
#include "BillPrinting.h"
#include "BillText.h"
#include "Printers.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QDir>
#include <QPdfWriter>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// The business date passed to every build and send, and stored as BusiDate in the setup; the bills
// print it as 营业日期 2026-12-13, and the 12-13 open and checkout times share its day.
const QDate Today(2026, 12, 13);
// Serial of desk 001's main OPENDESK record. Its DAYCONSUME lines are the items the bill lists,
// and it prints as 帐单编号.
const QString MainRecord = QStringLiteral("Y20261213001");
// Receipt serial shared by OPENDESK.SKLSH, the RECEMONEY row and the SKMXB payment lines. Every
// figure and payment of the bill is reached through it, and the joined desk of combinedBill reuses
// it.
const QString Receipt = QStringLiteral("S20261213001");

// Desk 001: three dishes in two big categories, a return and a gift, paid by cash and WeChat,
// with a member card, a credit account and both custom texts.
const QStringList A4All = {
    u8(" "),
    u8(" "),
    u8("               荔湾酒家"),
    u8(" "),
    u8("  营业日期：2026-12-13        班    次：晚班"),
    u8("  帐单编号：Y20261213001      房台名称：牡丹厅"),
    u8("  客人姓名：李先生            客人人数：6"),
    u8("  开台时间：12-13 18:05       结帐时间：12-13 20:31"),
    u8("  结帐员工：张敏              付款方式：现金;微信支付;"),
    u8("  "),
    u8("  项目                单价      数量    金额"),
    u8("  --------------------------------------------------"),
    u8("  <<热菜>>"),
    u8("  金牌脆皮烧鹅        68        1       68"),
    u8("  豉汁蒸排骨          38        1       38"),
    u8("  "),
    u8("  <<酒水>>"),
    u8("  青岛啤酒            12        4       36"),
    u8("  "),
    u8("  大类名称            金额      折扣    服务费"),
    u8("  --------------------------------------------------"),
    u8("  热菜                106       5.3     10.6"),
    u8("  酒水                36        0       0"),
    u8("  "),
    u8("  --------------------------------------------------"),
    u8("  赠单合计：12                项目合计：142"),
    u8("  最低消费：0                 房 间 费：0"),
    u8("  服 务 费：10.6              折扣金额：5.3"),
    u8("  服务费率：10%               折 扣 率：95%"),
    u8("  应收金额：147.3             实收金额：147"),
    u8("  优惠明细：消费合计142 优惠金额5.6"),
    u8("  付款明细：现金:100;微信支付:47;"),
    u8("  会员信息：卡号 C01 姓名 李四"),
    u8("  会员余额：350"),
    u8("  挂帐信息：姓名 王五 单位 荔湾公司"),
    u8("  挂帐余额：已挂 1200 可挂 3800"),
    u8(" "),
    u8("   欢迎再次光临"),
    u8(" "),
    u8("   订座电话：020-81234567"),
};
// The same bill at 58mm. Each pair of head and totals fields splits over two lines, with the left
// field padded. The item and category columns are narrower, the rule is shorter, and the long dish
// name is cut to its first six characters, as it is on A4.
const QStringList Roll58All = {
    u8(" "),
    u8(" "),
    u8("             荔湾酒家"),
    u8(" "),
    u8("营业日期：2026-12-13          "),
    u8("班    次：晚班"),
    u8("帐单编号：Y20261213001        "),
    u8("房台名称：牡丹厅"),
    u8("客人姓名：李先生              "),
    u8("客人人数：6"),
    u8("开台时间：12-13 18:05         "),
    u8("结帐时间：12-13 20:31"),
    u8("结帐员工：张敏                "),
    u8("付款方式：现金;微信支付;"),
    u8("  "),
    u8("项目           单价   数量 金额"),
    u8("----------------------------------"),
    u8("<<热菜>>"),
    u8("金牌脆皮烧鹅   68     1    68"),
    u8("豉汁蒸排骨     38     1    38"),
    u8("  "),
    u8("<<酒水>>"),
    u8("青岛啤酒       12     4    36"),
    u8("  "),
    u8("大类名称       金额   折扣 服务费"),
    u8("----------------------------------"),
    u8("热菜           106    5.3  10.6"),
    u8("酒水           36     0    0"),
    u8("  "),
    u8("----------------------------------"),
    u8("赠单合计：12                  "),
    u8("项目合计：142"),
    u8("最低消费：0                   "),
    u8("房 间 费：0"),
    u8("服 务 费：10.6                "),
    u8("折扣金额：5.3"),
    u8("服务费率：10%                 "),
    u8("折 扣 率：95%"),
    u8("应收金额：147.3               "),
    u8("实收金额：147"),
    u8("优惠明细：消费合计142 优惠金额5.6"),
    u8("付款明细：现金:100;微信支付:47;"),
    u8("  会员信息：卡号 C01 姓名 李四"),
    u8("会员余额：350"),
    u8("挂帐信息：姓名 王五 单位 荔湾公司"),
    u8("挂帐余额：已挂 1200 可挂 3800"),
    u8(" "),
    u8(" 欢迎再次光临"),
    u8(" "),
    u8(" 订座电话：020-81234567"),
};
// The 80mm roll keeps one line per field pair, as A4 does, but drops the two-space left margin and
// uses a shorter rule and narrower columns.
const QStringList Roll80All = {
    u8(" "),
    u8(" "),
    u8("             荔湾酒家"),
    u8(" "),
    u8("营业日期：2026-12-13      班    次：晚班"),
    u8("帐单编号：Y20261213001    房台名称：牡丹厅"),
    u8("客人姓名：李先生          客人人数：6"),
    u8("开台时间：12-13 18:05     结帐时间：12-13 20:31"),
    u8("结帐员工：张敏            付款方式：现金;微信支付;"),
    u8("  "),
    u8("项目              单价      数量    金额"),
    u8("------------------------------------------------"),
    u8("<<热菜>>"),
    u8("金牌脆皮烧鹅      68        1       68"),
    u8("豉汁蒸排骨        38        1       38"),
    u8("  "),
    u8("<<酒水>>"),
    u8("青岛啤酒          12        4       36"),
    u8("  "),
    u8("大类名称          金额      折扣    服务费"),
    u8("------------------------------------------------"),
    u8("热菜              106       5.3     10.6"),
    u8("酒水              36        0       0"),
    u8("  "),
    u8("------------------------------------------------"),
    u8("赠单合计：12              项目合计：142"),
    u8("最低消费：0               房 间 费：0"),
    u8("服 务 费：10.6            折扣金额：5.3"),
    u8("服务费率：10%             折 扣 率：95%"),
    u8("应收金额：147.3           实收金额：147"),
    u8("优惠明细：消费合计142 优惠金额5.6"),
    u8("付款明细：现金:100;微信支付:47;"),
    u8("  会员信息：卡号 C01 姓名 李四"),
    u8("会员余额：350"),
    u8("挂帐信息：姓名 王五 单位 荔湾公司"),
    u8("挂帐余额：已挂 1200 可挂 3800"),
    u8(" "),
    u8(" 欢迎再次光临"),
    u8(" "),
    u8(" 订座电话：020-81234567"),
};
// The 58mm bill with the codes of exactLines's "some items off" row switched off. Each switched
// code removes its whole pair of fields. The category table and the blank after the items go with
// PrnBandTotal. 会员余额 stays because PrnMemBalance is a code of its own, apart from PrnMemInfo.
const QStringList Roll58Some = {
    u8(" "),
    u8(" "),
    u8("             荔湾酒家"),
    u8(" "),
    u8("帐单编号：Y20261213001        "),
    u8("房台名称：牡丹厅"),
    u8("开台时间：12-13 18:05         "),
    u8("结帐时间：12-13 20:31"),
    u8("  "),
    u8("项目           单价   数量 金额"),
    u8("----------------------------------"),
    u8("<<热菜>>"),
    u8("金牌脆皮烧鹅   68     1    68"),
    u8("豉汁蒸排骨     38     1    38"),
    u8("  "),
    u8("<<酒水>>"),
    u8("青岛啤酒       12     4    36"),
    u8("----------------------------------"),
    u8("赠单合计：12                  "),
    u8("项目合计：142"),
    u8("服 务 费：10.6                "),
    u8("折扣金额：5.3"),
    u8("应收金额：147.3               "),
    u8("实收金额：147"),
    u8("付款明细：现金:100;微信支付:47;"),
    u8("会员余额：350"),
    u8("挂帐信息：姓名 王五 单位 荔湾公司"),
    u8("挂帐余额：已挂 1200 可挂 3800"),
    u8(" "),
    u8(" 欢迎再次光临"),
};
// With every item off, only the two leading blanks, the business name, a blank, the rule and the
// closing blank remain.
const QStringList A4None = {
    u8(" "),
    u8(" "),
    u8("               荔湾酒家"),
    u8(" "),
    u8("  --------------------------------------------------"),
    u8(" "),
};

// Item codes of BILLCONTENTS. Switching all of them off turns the A4 bill into A4None.
const QStringList AllItems = {
    u8("PrnDate"),        u8("NMNO"),           u8("ClientName"),      u8("ClientCount"),  u8("DeskName"),
    u8("XFLSH"),          u8("OpenTime"),       u8("BalaTime"),        u8("BalaOper"),     u8("PayType"),
    u8("PrnOrderDetail"), u8("PrnBandTotal"),   u8("PresentOrder"),    u8("FoodMoney"),    u8("LowMoney"),
    u8("RoomMoney"),      u8("ServiceMoney"),   u8("RebateMoney"),     u8("Service"),      u8("Rebate"),
    u8("TotalMoney"),     u8("TrueMoney"),      u8("PrnRebateDetail"), u8("PrnPayDetail"), u8("PrnMemInfo"),
    u8("PrnOweInfo"),     u8("PrnCustomInfo1"), u8("PrnCustomInfo2"),  u8("PrnChangeDetail"), u8("PrnMemBalance"),
    u8("PrnOweBalance")};

// The printers of a computer with the given printers installed: the PDF file printer writes into
// folder, a network printer is reached, any other name fails as a missing printer would.
BillPrinters printersOf(const QString &folder, const QStringList &installed = {}, const QString &defaultPrinter = {}) {
    // Turns a printer name into a printer for the bill code. An installed name never reaches a
    // real printer here.
    const TicketPrinterFactory open = [folder](const QString &name) -> std::unique_ptr<TicketPrinter> {
        // The PDF printer's name gives a printer that writes its files into folder.
        if (name == PdfPrinterName())
            return std::make_unique<PdfTicketPrinter>(folder);
        if (TicketPrinterKind(name) == PrinterKind::Network)
            return OpenTicketPrinter(name, nullptr);
        // Every other name, even one listed as installed, gives a printer that fails with "no
        // printer" and the name, as a printer gone from the computer would.
        return std::make_unique<FailedTicketPrinter>(QStringLiteral("no printer ") + name);
    };
    // The installed list, the default printer and the folder go with the factory.
    // ChooseBillPrinter and SendBill use them to pick a printer or fall back to writing a PDF into
    // folder.
    return {open, installed, defaultPrinter, folder};
}

// Builds the failure message for a line-by-line compare: the first index where got and want
// differ, or an empty string when they match.
QString lineDiff(const QStringList &got, const QStringList &want) {
    for (int i = 0; i < std::max(got.size(), want.size()); ++i)
        if (got.value(i, u8("<none>")) != want.value(i, u8("<none>")))
            return QStringLiteral("line %1: got [%2] want [%3]")
                .arg(i)
                .arg(got.value(i, u8("<none>")), want.value(i, u8("<none>")));
    // Equal lists leave an empty message, which QVERIFY2 never prints.
    return {};
}

} // namespace

// Database tests of bill text and bill sending. init gives each test function, and each data row,
// its own database, so setup SQL and switched items never carry over from one row to the next.
class TestBillText : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Connection to the test database. It is opened in init after the schema is created, and reset
    // in cleanup before m_db.
    std::unique_ptr<Connection> m_c;

    // Runs one statement as written. u8 lets the Chinese literals of the setup SQL pass as UTF-8.
    void exec(const char *sql) { Query(*m_c, u8(sql)).exec(); }
    // Adds one DAYCONSUME item. Price and count are whole units, while total, rebate and service
    // are decimal text parsed into Money; that text must parse, since the result is dereferenced.
    // TYPE 点单, 退单 or 赠单 marks an order, a return or a gift. Every line is inserted valid.
    void line(int id, const QString &x, const char *food, const char *name, const char *type, int price,
              int count, const char *total, const char *rebate, const char *service) {
        Query(*m_c,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, PRICE, ORDERCOUNT, "
                             "TOTALMONEY, REBATEMONEY, SERVICE, Valid) VALUES (:id, :x, :f, :n, :t, :p, :c, "
                             ":m, :r, :s, :v)"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":f"), food)
            .bind(QStringLiteral(":n"), name)
            .bind(QStringLiteral(":t"), type)
            .bind(QStringLiteral(":p"), Money::units(price))
            .bind(QStringLiteral(":c"), Money::units(count))
            .bind(QStringLiteral(":m"), *Money::parse(QLatin1String(total)))
            .bind(QStringLiteral(":r"), *Money::parse(QLatin1String(rebate)))
            .bind(QStringLiteral(":s"), *Money::parse(QLatin1String(service)))
            .bind(QStringLiteral(":v"), true)
            .exec();
    }
    // Opens a desk's OPENDESK record, not yet checked out, for six guests named 李先生. It uses shift
    // 02 and consume sort 01, service percent '10' and rebate '95' (printed as 10% and 95%), and
    // an open time of 18:05. With no relation the record is the main desk; with one it is joined
    // to that main record. An empty sklsh or relation is stored as NULL.
    void record(const QString &x, const QString &desk, const QString &sklsh, const QString &relation = {}) {
        Query(*m_c,
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, CLIENTNAME, "
                             "BALAFLAG, isMainDesk, ServicePrecent, Rebate, NMNO, SKLSH, RELATIONNO, CZDATE) "
                             "VALUES (:x, :d, :desk, '01', 6, :cn, :f, :m, '10', '95', '02', :s, :r, :cz)"))
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":d"), Today)
            .bind(QStringLiteral(":desk"), desk)
            .bind(QStringLiteral(":cn"), u8("李先生"))
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":m"), relation.isEmpty())
            .bindTextOrNull(QStringLiteral(":s"), sklsh)
            .bindTextOrNull(QStringLiteral(":r"), relation)
            .bind(QStringLiteral(":cz"), QDateTime(Today, QTime(18, 5)))
            .exec();
    }
    // A receipt: food, present, service, rebate, room, total, collected; its payment lines.
    void receipt(const QString &sklsh, const char *food, const char *room, const char *total,
                 const char *trueMoney, const char *rebate, const char *remark,
                 const QList<std::pair<const char *, const char *>> &pays) {
        // Every receipt gets card C01, credit account V01, operator 005, PRESENT 120000 and SECIVE
        // 106000. The last two print as 12 and 10.6, since a stored 10000 prints as 1. The remark
        // is the payment text: 付款明细 prints it whole and 付款方式 prints it stripped of digits. The
        // checkout time is 20:31.
        Query(*m_c,
              QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, CARDNO, VIPNO, FOOD, PRESENT, SECIVE, "
                             "REBATE, ROOM, TOTALMONEY, TRUEMONEY, Remark, BNNO, CZDATE) VALUES (:s, :d, "
                             "'C01', 'V01', :food, 120000, 106000, :rb, :room, :t, :tm, :rm, '005', :cz)"))
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":d"), Today)
            .bind(QStringLiteral(":food"), *Money::parse(QLatin1String(food)))
            .bind(QStringLiteral(":rb"), *Money::parse(QLatin1String(rebate)))
            .bind(QStringLiteral(":room"), *Money::parse(QLatin1String(room)))
            .bind(QStringLiteral(":t"), *Money::parse(QLatin1String(total)))
            .bind(QStringLiteral(":tm"), *Money::parse(QLatin1String(trueMoney)))
            .bind(QStringLiteral(":rm"), u8(remark))
            .bind(QStringLiteral(":cz"), QDateTime(Today, QTime(20, 31)))
            .exec();
        // Inserts one SKMXB line per payment. In init, PSNO '01' carries the 100 of 现金 and '03'
        // the 47 of 微信支付. escPosJob changes or deletes the '01' line to decide whether the drawer
        // opens.
        for (const auto &[psno, money] : pays)
            Query(*m_c, QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES (:s, :p, :m)"))
                .bind(QStringLiteral(":s"), sklsh)
                .bind(QStringLiteral(":p"), QLatin1String(psno))
                .bind(QStringLiteral(":m"), *Money::parse(QLatin1String(money)))
                .exec();
    }
    // Turns bill items on or off by BILLCONTENTS code, one UPDATE per code. A code that is not in
    // the table changes nothing.
    void switchItems(const QStringList &codes, bool on) {
        for (const QString &code : codes)
            Query(*m_c, QStringLiteral("UPDATE BILLCONTENTS SET isPrint = :p WHERE BNO = :b"))
                .bind(QStringLiteral(":p"), on)
                .bind(QStringLiteral(":b"), code)
                .exec();
    }
    // Returns only the lines, for the final bill. That is the stage the four-argument
    // BuildBillText gives, as the 结帐时间 lines it yields in exactLines show.
    QStringList build(const QString &desk, BillLayout layout) {
        return BuildBillText(*m_c, desk, layout, Today).lines;
    }

private slots:
    // Logs which back end the run uses, the one VZ_TEST_BACKEND picks.
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // Every test starts from a fresh database holding the schema, the business name 荔湾酒家 that
    // heads each bill, and desk 001's consumption.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("Unit"), u8("荔湾酒家")));
        // Fixed data: two big categories (热菜, 酒水) through their small ones, three dishes, desks
        // 001 to 003, operator 005, shift 02, member card C01 with 350 left, and credit account
        // V01 owing 1200 of 5000. The BMAN and NUMBERSHIFT keys are deleted first, so the insert
        // works whether or not the schema already holds them. Every item prints, and both custom
        // texts are set.
        for (const char *sql : {
                 "INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('01', '热菜')",
                 "INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('02', '酒水')",
                 "INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('S1', '01', '烧味')",
                 "INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('S2', '02', '啤酒')",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F1', '金牌脆皮烧鹅拼叉烧', 'S1', "
                 "0)",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F2', '豉汁蒸排骨', 'S1', 0)",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F3', '青岛啤酒', 'S2', 0)",
                 "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('001', '牡丹厅', '01', "
                 "'01', '2')",
                 "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('002', '芙蓉厅', '01', "
                 "'01', '2')",
                 "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('003', 'K01', '01', '01', "
                 "'2')",
                 "DELETE FROM BMAN WHERE BNNO = '005'",
                 "INSERT INTO BMAN (BNNO, BNNAME) VALUES ('005', '张敏')",
                 "DELETE FROM NUMBERSHIFT WHERE NMNO = '02'",
                 "INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('02', '晚班')",
                 "INSERT INTO BMEMBER (CARDNO, CARDNAME, RemainMoney) VALUES ('C01', '李四', 3500000)",
                 "INSERT INTO VIPMEMBER (VIPNO, VIPNAME, MEMUNIT, OWEMONEY, MAXOWEMONEY) "
                 "VALUES ('V01', '王五', '荔湾公司', 12000000, 50000000)",
                 "UPDATE BILLCONTENTS SET isPrint = 1",
                 "UPDATE BILLCONTENTS SET BName = '欢迎再次光临' WHERE BNO = 'PrnCustomInfo1'",
                 "UPDATE BILLCONTENTS SET BName = '订座电话：020-81234567' WHERE BNO = 'PrnCustomInfo2'",
             })
            exec(sql);
        // Desk 001 is the main record and carries the receipt.
        record(MainRecord, QStringLiteral("001"), Receipt);
        // The order lines total 68 + 76 + 36 and the return takes off 38, which makes 142, the
        // FOOD the receipt stores. Rebates net 3.4 + 3.8 - 1.9 = 5.3 and service 6.8 + 7.6 - 3.8 =
        // 10.6, the category table's 热菜 figures.
        line(1, MainRecord, "F1", "金牌脆皮烧鹅拼叉烧", "点单", 68, 1, "68", "3.4", "6.8");
        line(2, MainRecord, "F2", "豉汁蒸排骨", "点单", 38, 2, "76", "3.8", "7.6");
        line(3, MainRecord, "F3", "青岛啤酒", "点单", 12, 3, "36", "0", "0");
        // The return nets the ribs to one at 38 on the bill.
        line(4, MainRecord, "F2", "豉汁蒸排骨", "退单", 38, -1, "-38", "-1.9", "-3.8");
        // The gift adds its count to the beer line, which prints 4 at 36, but adds nothing to the
        // total.
        line(5, MainRecord, "F3", "青岛啤酒", "赠单", 12, 1, "0", "0", "0");
        // 应收金额 is 142 + 10.6 - 5.3 = 147.3. Collecting 147 makes 优惠明细 5.3 + 0.3 = 5.6.
        receipt(Receipt, "142", "0", "147.3", "147", "5.3", "现金:100;微信支付:47;",
                {{"01", "100"}, {"03", "47"}});
    }
    // The connection is dropped before the database it came from.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // A missing style falls back to A4, an unrecognised one gives Unknown, and an Unknown layout
    // yields no lines.
    void layouts() {
        QCOMPARE(BillLayoutOf({}), BillLayout::A4);
        QCOMPARE(BillLayoutOf(u8("A4")), BillLayout::A4);
        QCOMPARE(BillLayoutOf(u8("58mm")), BillLayout::Roll58);
        QCOMPARE(BillLayoutOf(u8("80mm")), BillLayout::Roll80);
        QCOMPARE(BillLayoutOf(u8("76mm")), BillLayout::Unknown);
        QVERIFY(build(u8("001"), BillLayout::Unknown).isEmpty());
    }

    // StripDigits drops digits and colons but keeps other marks, so "现金:0.5;" becomes "现金.;".
    // FirstCharacters counts characters, not UTF-16 units, and leaves a shorter name whole.
    void stripDigitsAndNames() {
        QCOMPARE(StripDigits(u8("现金:100;微信支付:47;")), u8("现金;微信支付;"));
        QCOMPARE(StripDigits(u8("现金:0.5;")), u8("现金.;"));
        QCOMPARE(FirstCharacters(u8("金牌脆皮烧鹅拼叉烧"), 6), u8("金牌脆皮烧鹅"));
        QCOMPARE(FirstCharacters(u8("A𠀀BCDEFG"), 3), u8("A𠀀B")); // a character beyond 16 bits counts once
        QCOMPARE(FirstCharacters(u8("汤"), 6), u8("汤"));
        // IsBillLinePrinted follows the isPrint flag, and is false for a code missing from
        // BILLCONTENTS.
        QVERIFY(IsBillLinePrinted(*m_c, u8("PrnDate")));
        switchItems({u8("PrnDate")}, false);
        QVERIFY(!IsBillLinePrinted(*m_c, u8("PrnDate")));
        QVERIFY(!IsBillLinePrinted(*m_c, u8("NoSuchItem")));
    }

    // Each row switches off the listed codes, then expects exact lines and the indexes of the
    // lines printed large.
    void exactLines_data() {
        QTest::addColumn<BillLayout>("layout");
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QStringList>("want");
        QTest::addColumn<QList<int>>("large");
        // The large lines are the title at index 2 and the two custom texts, third-last and last.
        // For example, A4All's 40 lines give {2, 37, 39}.
        const int a4 = int(A4All.size()), r58 = int(Roll58All.size()), r80 = int(Roll80All.size());
        QTest::newRow("A4, every item")
            << BillLayout::A4 << QStringList{} << A4All << QList<int>{2, a4 - 3, a4 - 1};
        QTest::newRow("58mm, every item")
            << BillLayout::Roll58 << QStringList{} << Roll58All << QList<int>{2, r58 - 3, r58 - 1};
        QTest::newRow("80mm, every item")
            << BillLayout::Roll80 << QStringList{} << Roll80All << QList<int>{2, r80 - 3, r80 - 1};
        // Only the first code of a box counts: NMNO, PayType ... stay on.
        QTest::newRow("58mm, some items off")
            << BillLayout::Roll58
            << QStringList{u8("PrnDate"),         u8("ClientName"), u8("BalaOper"),
                           u8("PrnBandTotal"),    u8("LowMoney"),   u8("Service"),
                           u8("PrnRebateDetail"), u8("PrnMemInfo"), u8("PrnCustomInfo2")}
            << Roll58Some << QList<int>{2, int(Roll58Some.size()) - 1};
        // Only the title stays large once both custom texts are off.
        QTest::newRow("A4, every item off") << BillLayout::A4 << AllItems << A4None << QList<int>{2};
    }
    void exactLines() {
        QFETCH(BillLayout, layout);
        QFETCH(QStringList, off);
        QFETCH(QStringList, want);
        QFETCH(QList<int>, large);
        // The switching happens before the build. cashPaid holds in every row, because the 现金
        // SKMXB line is untouched.
        switchItems(off, false);
        const BillText bill = BuildBillText(*m_c, u8("001"), layout, Today);
        QVERIFY2(bill.lines == want, qPrintable(lineDiff(bill.lines, want)));
        QCOMPARE(bill.largeLines, large);
        QVERIFY(bill.cashPaid);
    }

    // The receipt's figures cover every merged desk; the item lines are the main desk's own.
    void combinedBill() {
        // Desk 002 joins the main record and shares its receipt. Its ten beers (120) are added to
        // the receipt: FOOD becomes 142 + 120 = 262 (stored 2620000) and both totals become 147.3
        // + 120 = 267.3 (stored 2673000).
        record(u8("Y20261213002"), u8("002"), Receipt, MainRecord);
        line(6, u8("Y20261213002"), "F3", "青岛啤酒", "点单", 12, 10, "120", "0", "0");
        exec("UPDATE RECEMONEY SET FOOD = 2620000, TOTALMONEY = 2673000, TRUEMONEY = 2673000");
        const QStringList lines = build(u8("001"), BillLayout::A4);
        // The beer line keeps the main desk's 4 at 36 and the category row keeps its 36. Meanwhile
        // 项目合计 and 应收/实收 follow the receipt's 262 and 267.3.
        QVERIFY(lines.contains(u8("  <<酒水>>")));
        QVERIFY2(lines.contains(u8("  青岛啤酒            12        4       36")),
                 qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(u8("  赠单合计：12                项目合计：262")));
        QVERIFY(lines.contains(u8("  应收金额：267.3             实收金额：267.3")));
        QVERIFY(lines.contains(u8("  酒水                36        0       0")));
    }

    // No lines, no shift, an operator missing from BMAN: the head and the amounts still print.
    void roomOnlyBill() {
        // A record with no business date, shift, client name or open time, whose receipt names
        // operator 009, whom BMAN lacks.
        exec("INSERT INTO OPENDESK (XFLSH, DESKNO, CLIENTCOUNT, BALAFLAG, isMainDesk, SKLSH) "
             "VALUES ('Y20261213003', '003', 4, 0, 1, 'S20261213003')");
        // The receipt holds only a room charge of 200 (stored 2000000) and the payment text; no
        // SKMXB lines are added.
        exec("INSERT INTO RECEMONEY (SKLSH, ROOM, TOTALMONEY, TRUEMONEY, Remark, BNNO) "
             "VALUES ('S20261213003', 2000000, 2000000, 2000000, '微信支付:200;', '009')");
        // With the items, the table, the gift and service pairs, the details and the custom texts
        // off, the bill keeps the head, the rule and two totals pairs.
        switchItems({u8("PrnOrderDetail"), u8("PrnBandTotal"), u8("PresentOrder"), u8("ServiceMoney"),
                     u8("Service"), u8("PrnRebateDetail"), u8("PrnPayDetail"), u8("PrnMemInfo"),
                     u8("PrnOweInfo"), u8("PrnCustomInfo1"), u8("PrnCustomInfo2")},
                    false);
        const BillText bill = BuildBillText(*m_c, u8("003"), BillLayout::A4, Today);
        // Missing values print as blank fields. 营业日期 still comes from Today, and 付款方式 comes from
        // the remark with its digits and colons stripped.
        const QStringList want = {
            u8(" "),
            u8(" "),
            u8("               荔湾酒家"),
            u8(" "),
            u8("  营业日期：2026-12-13        班    次："),
            u8("  帐单编号：Y20261213003      房台名称：K01"),
            u8("  客人姓名：                  客人人数：4"),
            u8("  开台时间：                  结帐时间："),
            u8("  结帐员工：                  付款方式：微信支付;"),
            u8("  --------------------------------------------------"),
            u8("  最低消费：0                 房 间 费：200"),
            u8("  应收金额：200               实收金额：200"),
            u8(" "),
        };
        QVERIFY2(bill.lines == want, qPrintable(lineDiff(bill.lines, want)));
        // With no SKMXB lines, cashPaid is false even though the remark names a payment.
        QVERIFY(!bill.cashPaid);
    }

    // 优惠金额 is REBATE plus TOTALMONEY less TRUEMONEY: 0 + 101 - 100 = 1, then 5.3 + 1 = 6.3, and 2
    // + 100 - 100.5 = 1.5 when more is collected than owed. 消费合计 stays 142, from FOOD.
    void rebateDetail_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("trueMoney");
        QTest::addColumn<QString>("rebate");
        QTest::addColumn<QString>("want");
        QTest::newRow("101 collected as 100") << u8("101") << u8("100") << u8("0") << u8("1");
        QTest::newRow("discount and waived") << u8("101") << u8("100") << u8("5.3") << u8("6.3");
        QTest::newRow("nothing off") << u8("100") << u8("100") << u8("0") << u8("0");
        QTest::newRow("collected more") << u8("100") << u8("100.5") << u8("2") << u8("1.5");
    }
    void rebateDetail() {
        QFETCH(QString, total);
        QFETCH(QString, trueMoney);
        QFETCH(QString, rebate);
        QFETCH(QString, want);
        // The update has no WHERE; init leaves RECEMONEY with its one row. A4 and 58mm must print
        // the same figure.
        Query(*m_c, QStringLiteral("UPDATE RECEMONEY SET TOTALMONEY = :t, TRUEMONEY = :m, REBATE = :r"))
            .bind(QStringLiteral(":t"), *Money::parse(total))
            .bind(QStringLiteral(":m"), *Money::parse(trueMoney))
            .bind(QStringLiteral(":r"), *Money::parse(rebate))
            .exec();
        const QStringList a4 = build(u8("001"), BillLayout::A4);
        QVERIFY2(a4.contains(u8("  优惠明细：消费合计142 优惠金额") + want), qPrintable(a4.join('\n')));
        QVERIFY(build(u8("001"), BillLayout::Roll58).contains(u8("优惠明细：消费合计142 优惠金额") + want));
    }

    // The bill on a network receipt printer: GBK text, the title double size, one cut, and the
    // drawer kick after the cut only for a checkout that took cash with the drawer switched on; a
    // pre-bill or a reprint collects nothing and never opens it.
    void escPosJob_data() {
        // cash is the amount of the PSNO '01' line, or empty to delete that line. drawer is the
        // CashDrawer setting, or a null string to delete it. checkout picks the final bill over
        // the pre-bill.
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("drawer");
        QTest::addColumn<bool>("checkout");
        QTest::addColumn<bool>("kick");
        QTest::newRow("cash, drawer on") << u8("100") << u8("1") << true << true;
        // A deleted drawer setting behaves as switched on.
        QTest::newRow("cash, drawer unset") << u8("100") << QString() << true << true;
        QTest::newRow("cash, drawer off") << u8("100") << u8("0") << true << false;
        QTest::newRow("no cash line, drawer on") << QString() << u8("1") << true << false;
        QTest::newRow("cash line of 0, drawer on") << u8("0") << u8("1") << true << false;
        QTest::newRow("pre-bill or reprint with cash, drawer on") << u8("100") << u8("1") << false << false;
    }
    void escPosJob() {
        QFETCH(QString, cash);
        QFETCH(QString, drawer);
        QFETCH(bool, checkout);
        QFETCH(bool, kick);
        // Only the '01' line is touched; the 微信支付 line stays in every row.
        if (cash.isEmpty())
            exec("DELETE FROM SKMXB WHERE PSNO = '01'");
        else
            Query(*m_c, QStringLiteral("UPDATE SKMXB SET SKMONEY = :m WHERE PSNO = '01'"))
                .bind(QStringLiteral(":m"), *Money::parse(cash))
                .exec();
        // isNull, not isEmpty, tells the unset row apart.
        if (drawer.isNull())
            exec("DELETE FROM SYSVARIABLE WHERE vrname = 'CashDrawer'");
        else
            QVERIFY(SetSysVariable(*m_c, QStringLiteral("CashDrawer"), drawer));
        // The 80mm style, so the expected title and item lines can be taken from Roll80All.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BillStyle"), u8("80mm")));
        // The listener accepts one connection and keeps the bytes sent. Its name becomes
        // PrintPort, a network name that printersOf opens for real.
        ReceiptListener printer;
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("PrintPort"), printer.name()));
        printer.acceptOne();
        // No folder is given, since no PDF is written here.
        const BillSent sent = SendBill(*m_c, u8("001"), printersOf(QString()), Today,
                                       checkout ? BillStage::Final : BillStage::PreBill);
        QVERIFY2(sent.ok, qPrintable(sent.why));
        QVERIFY(!sent.lackOfPrinter);
        const QByteArray got = printer.received();

        // The job's text is GBK, so the expected lines are encoded the same way before the bytes
        // are searched.
        QStringEncoder gbk("GBK");
        const QByteArray cut("\x1d\x56\x42\x00", 4), kickBytes("\x1b\x70\x00\x19\xfa", 5);
        // Every job begins with the same four opening bytes.
        QVERIFY(got.startsWith(QByteArray("\x1b\x40\x1c\x26", 4)));
        const QByteArray title = gbk.encode(Roll80All.at(2));
        // A pre-bill adds the 预结单 mark, sent at the same double size as the title.
        if (!checkout)
            QVERIFY(got.contains(QByteArray("\x1d\x21\x11", 3) + gbk.encode(u8("               预结单")) + "\n"));
        // The title sits between the double-size bytes and the bytes that return the text to
        // normal size.
        QVERIFY(got.contains(QByteArray("\x1d\x21\x11", 3) + title + "\n" + QByteArray("\x1d\x21\x00", 3)));
        const QByteArray item =
            gbk.encode(Roll80All.at(Roll80All.indexOf(u8("金牌脆皮烧鹅      68        1       68"))));
        // An item line is sent whole, between newlines.
        QVERIFY(got.contains("\n" + item + "\n"));
        // There is exactly one cut. When the drawer opens, its kick follows the cut at the very
        // end of the job.
        QCOMPARE(got.count(cut), 1);
        QCOMPARE(got.count(kickBytes), kick ? 1 : 0);
        QVERIFY(got.endsWith(kick ? cut + kickBytes : cut));
    }

    // The PDF printer: one file per bill, the roll widened to the widest line. With
    // VZ_BILL_PDF_DIR set the files are kept there to be looked at.
    void pdfPrinter_data() {
        // One final-bill row per style, plus an 80mm pre-bill.
        QTest::addColumn<QString>("style");
        QTest::addColumn<BillStage>("stage");
        for (const char *style : {"A4", "58mm", "80mm"})
            QTest::newRow(style) << u8(style) << BillStage::Final;
        QTest::newRow("80mm-prebill") << u8("80mm") << BillStage::PreBill;
    }
    void pdfPrinter() {
        QFETCH(QString, style);
        QFETCH(BillStage, stage);
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BillStyle"), style));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("PrintPort"), PdfPrinterName()));
        // The temporary folder goes away when the test ends; VZ_BILL_PDF_DIR replaces it so the
        // files are kept.
        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("VZ_BILL_PDF_DIR");
        const QString folder = keep.isEmpty() ? dir.path() : keep;
        // A tender of 200 with 53 change, so the final bills also draw their cash lines.
        const BillSent sent = SendBill(*m_c, u8("001"), printersOf(folder), Today, stage,
                                       CashTender{Money::units(200), Money::units(53)});
        QVERIFY2(sent.ok, qPrintable(sent.why));
        QVERIFY(!sent.lackOfPrinter);
        // Exactly one file matching 20*.pdf must appear, and it must start with the PDF signature.
        const QStringList jobs = QDir(folder).entryList({QStringLiteral("20*.pdf")});
        QCOMPARE(jobs.size(), 1);
        QFile pdf(QDir(folder).filePath(jobs.first()));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        pdf.close();
        // A kept file is renamed after the data tag, for example bill-58mm.pdf. An old file of
        // that name is removed first, because QFile::rename does not overwrite.
        if (!keep.isEmpty()) {
            const QString name = QDir(keep).filePath(QStringLiteral("bill-%1.pdf").arg(QLatin1String(QTest::currentDataTag())));
            QFile::remove(name);
            QVERIFY(pdf.rename(name));
        }
    }

    // A new venue's first checkout: no bill printer chosen and none on the computer. The bill is
    // written by the PDF file printer instead of failing, and the caller hears why.
    void newVenueBillGoesToPdf() {
        // An empty PrintPort, and printersOf lists no installed printer.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("PrintPort"), QString()));
        QTemporaryDir dir;
        const BillSent sent = SendBill(*m_c, u8("001"), printersOf(dir.path()), Today, BillStage::Final);
        QVERIFY2(sent.ok, qPrintable(sent.why));
        // The send still succeeds, but lackOfPrinter tells the caller no real printer was found,
        // and one PDF lands in the folder.
        QVERIFY(sent.lackOfPrinter);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("20*.pdf")}).size(), 1);
    }

    // printPort is the configured name; installed and defaultPrinter describe the computer; chosen
    // and lack form the expected BillPrinterChoice.
    void printerChoice_data() {
        QTest::addColumn<QString>("printPort");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("defaultPrinter");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("lack");
        const QString pdf = PdfPrinterName(), net = QStringLiteral("escpos://10.0.0.5:9100");
        // With nothing usable, the PDF printer is chosen and lack is set. With no name but a
        // default, the choice is left empty without lack. A set name is kept whenever some printer
        // is installed, even if that name is gone. The PDF and network names are kept as given.
        QTest::newRow("none set, none installed") << QString() << QStringList{} << QString() << pdf << true;
        QTest::newRow("none set, a default") << QString() << QStringList{u8("HP")} << u8("HP") << QString() << false;
        QTest::newRow("set, gone, none left") << u8("HP") << QStringList{} << QString() << pdf << true;
        QTest::newRow("set, installed, no default") << u8("HP") << QStringList{u8("HP")} << QString() << u8("HP") << false;
        QTest::newRow("set, gone, a default") << u8("Gone") << QStringList{u8("HP")} << u8("HP") << u8("Gone") << false;
        QTest::newRow("the PDF printer") << pdf << QStringList{} << QString() << pdf << false;
        QTest::newRow("a network printer") << net << QStringList{} << QString() << net << false;
    }
    void printerChoice() {
        QFETCH(QString, printPort);
        QFETCH(QStringList, installed);
        QFETCH(QString, defaultPrinter);
        QFETCH(QString, chosen);
        QFETCH(bool, lack);
        QCOMPARE(ChooseBillPrinter(printPort, printersOf(QString(), installed, defaultPrinter)),
                 (BillPrinterChoice{chosen, lack}));
    }

    // A pre-bill against the final bill, the rates with their values, the cash tendered: the lines
    // that differ from the full final bill of exactLines.
    void billCases_data() {
        // Each row runs its setup SQL and builds the A4 bill with its stage and optional tender.
        // It then checks that the listed lines are present and that the listed words are absent.
        QTest::addColumn<BillStage>("stage");
        QTest::addColumn<QString>("tender"); // "tendered/change"
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent"); // no line contains these
        // Pre-bill: 预结时间 replaces 结帐时间 and 应付金额 replaces 实收金额. The member and credit info stay,
        // but nothing about the operator, payment, tender or balances prints.
        QTest::newRow("pre-bill")
            << BillStage::PreBill << u8("200/53") << QStringList{}
            << QStringList{u8("                 预结单"), u8("  开台时间：12-13 18:05       预结时间：12-13 20:31"),
                           u8("  应收金额：147.3             应付金额：147"),
                           u8("  会员信息：卡号 C01 姓名 李四"), u8("  挂帐信息：姓名 王五 单位 荔湾公司")}
            << QStringList{u8("结帐时间"), u8("结帐员工"), u8("付款方式"), u8("实收金额"), u8("付款明细"),
                           u8("收取现金"), u8("会员余额"), u8("挂帐余额")};
        // A final bill with 200 tendered against 147 collected shows 收取现金 200 and 找零金额 53.
        QTest::newRow("final, cash tendered")
            << BillStage::Final << u8("200/53") << QStringList{}
            << QStringList{u8("  应收金额：147.3             实收金额：147"),
                           u8("  收取现金：200               找零金额：53")}
            << QStringList{u8("预结")};
        // With PrnChangeDetail off, the tender is passed but not printed.
        QTest::newRow("final, change detail off")
            << BillStage::Final << u8("200/53")
            << QStringList{u8("UPDATE BILLCONTENTS SET isPrint = 0 WHERE BNO = 'PrnChangeDetail'")}
            << QStringList{} << QStringList{u8("收取现金"), u8("找零金额")};
        QTest::newRow("final, no cash") << BillStage::Final << QString() << QStringList{} << QStringList{}
                                        << QStringList{u8("收取现金")};
        // Consume sort 01, the sort every record opens under, has SEVICERATE 15, which prints as
        // 15% instead of the record's '10'.
        QTest::newRow("service rate of the sort")
            << BillStage::Final << QString()
            << QStringList{u8("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, SEVICERATE) VALUES ('01', '大厅', '01', 15)")}
            << QStringList{u8("  服务费率：15%               折 扣 率：95%")} << QStringList{};
        // NULL rates print as 0%.
        QTest::newRow("rates never set")
            << BillStage::Final << QString()
            << QStringList{u8("UPDATE OPENDESK SET ServicePrecent = NULL, Rebate = NULL")}
            << QStringList{u8("  服务费率：0%                折 扣 率：0%")} << QStringList{};
        // A Rebate that names a REBATE scheme prints the scheme's name instead of a percent.
        QTest::newRow("discount scheme")
            << BillStage::Final << QString()
            << QStringList{u8("INSERT INTO REBATE (RBNO, RBNAME) VALUES ('101', '会员八折')"),
                           u8("UPDATE OPENDESK SET Rebate = '101'")}
            << QStringList{u8("  服务费率：10%               折 扣 率：会员八折")} << QStringList{};
        // A stored 1225000 prints 122.5, and owing 5000 of a 5000 limit leaves 0 that can still be
        // owed.
        QTest::newRow("balances after paying")
            << BillStage::Final << QString()
            << QStringList{u8("UPDATE BMEMBER SET RemainMoney = 1225000"),
                           u8("UPDATE VIPMEMBER SET OWEMONEY = 50000000")}
            << QStringList{u8("  会员余额：122.5"), u8("  挂帐余额：已挂 5000 可挂 0")} << QStringList{};
    }
    void billCases() {
        QFETCH(BillStage, stage);
        QFETCH(QString, tender);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        for (const QString &sql : setup)
            Query(*m_c, sql).exec();
        std::optional<CashTender> cash;
        // "200/53" splits at '/' into 200 tendered and 53 change. An empty tender passes none.
        if (!tender.isEmpty())
            cash = CashTender{*Money::parse(tender.section('/', 0, 0)), *Money::parse(tender.section('/', 1, 1))};
        const BillText bill = BuildBillText(*m_c, u8("001"), BillLayout::A4, Today, stage, cash);
        for (const QString &line : present)
            QVERIFY2(bill.lines.contains(line), qPrintable(line + u8("\n---\n") + bill.lines.join('\n')));
        // Each absent word is checked against each line on its own, so the message prints the
        // offending line.
        for (const QString &word : absent)
            for (const QString &line : bill.lines)
                QVERIFY2(!line.contains(word), qPrintable(line));
        // The pre-bill's mark prints large, under the business name.
        QCOMPARE(bill.largeLines.mid(0, 2), stage == BillStage::PreBill ? (QList<int>{2, 3}) : (QList<int>{2, int(bill.lines.size()) - 3}));
    }

    // Every line of a roll, the rule first, is drawn inside what the roll's printer prints at the
    // bill's own font, a pre-bill and a bill with the cash tendered alike.
    void linesFitThePaper_data() {
        // The printable widths BillPaperOf reports: 72mm on the 80mm roll, 48mm on the 58mm roll,
        // 190mm on A4.
        QTest::addColumn<BillLayout>("layout");
        QTest::addColumn<double>("printableMm");
        QTest::addColumn<BillStage>("stage");
        QTest::newRow("80mm") << BillLayout::Roll80 << 72.0 << BillStage::Final;
        QTest::newRow("80mm pre-bill") << BillLayout::Roll80 << 72.0 << BillStage::PreBill;
        QTest::newRow("58mm") << BillLayout::Roll58 << 48.0 << BillStage::Final;
        QTest::newRow("A4") << BillLayout::A4 << 190.0 << BillStage::Final;
    }
    void linesFitThePaper() {
        QFETCH(BillLayout, layout);
        QFETCH(double, printableMm);
        QFETCH(BillStage, stage);
        QCOMPARE(BillPaperOf(layout).printableMm, printableMm);
        // Both stages are built with a 200/53 tender, so the longest cash lines are measured as
        // well.
        const BillText bill = BuildBillText(*m_c, u8("001"), layout, Today, stage,
                                            CashTender{Money::units(200), Money::units(53)});
        // BillJob gives the font family and the point size the printer would use.
        const TicketJob job = BillJob(bill, layout, stage, false);
        QTemporaryDir dir;
        // A PDF writer at 300 dpi measures text as it would print. mm converts advances from dots,
        // so 600 dots are 50.8 mm.
        QPdfWriter device(dir.filePath(QStringLiteral("measure.pdf")));
        device.setResolution(300);
        QFont font(TicketFontFamily(job.fontFamily));
        font.setPointSize(job.pointSize);
        const QFontMetricsF metrics(font, &device);
        const auto mm = [&](const QString &line) { return metrics.horizontalAdvance(line) * 25.4 / 300; };
        // The first rule line is checked first, with a message of its own.
        const QString rule = *std::find_if(bill.lines.begin(), bill.lines.end(),
                                           [](const QString &l) { return l.contains(QStringLiteral("-----")); });
        QVERIFY2(mm(rule) <= printableMm, qPrintable(QStringLiteral("rule %1 mm").arg(mm(rule))));
        // Large lines are skipped, since they print at another size.
        for (int i = 0; i < bill.lines.size(); ++i)
            if (!bill.isLarge(i))
                QVERIFY2(mm(bill.lines[i]) <= printableMm,
                         qPrintable(QStringLiteral("%1: %2 mm").arg(bill.lines[i]).arg(mm(bill.lines[i]))));
    }

    void unknownStyleIsRefused() {
        // The unrecognised style 76mm, which BillLayoutOf maps to Unknown.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BillStyle"), u8("76mm")));
        const BillSent sent = SendBill(*m_c, u8("001"), printersOf(QString()), Today, BillStage::Final);
        // The send fails, and why names the style.
        QVERIFY(!sent.ok);
        QVERIFY2(sent.why.contains(u8("76mm")), qPrintable(sent.why));
    }
};

// Runs every private slot, with init before each test function or data row and cleanup after it.
QTEST_MAIN(TestBillText)
#include "tst_db_billtext.moc"
