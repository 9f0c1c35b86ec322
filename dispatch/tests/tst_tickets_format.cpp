// Kitchen ticket lines, text widths and the printers behind them, without a database.
#include "DispatchTickets.h"
#include "EscPos.h"
#include "ReceiptListener.h"
#include "TestHelpers.h"
#include "TicketPrinter.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;
using vz::test::ReceiptListener;

namespace {

// Returns n spaces; the expected lines are built from it to show padding widths.
QString sp(int n) {
    return QString(n, QLatin1Char(' '));
}

// A hot dish of 10 characters with a taste and a method, at a two-letter desk of six guests.
DispatchLine fixtureLine(bool withRemark = true) {
    // DESKNO and DESKNAME differ so the expectations can show that tickets print the name, A8.
    DispatchLine l;
    l.ID = 1024;
    l.DESKNO = QStringLiteral("A08");
    l.DESKNAME = QStringLiteral("A8");
    l.FOODNO = QStringLiteral("1203");
    // Ten CJK characters, 20 GB bytes, so the running list's 12-byte cut leaves 金牌脆皮烧鹅.
    l.NAME = u("金牌脆皮烧鹅拼叉烧饭");
    l.UNIT = u("份");
    l.TYPE = u("点单");
    l.REMARK = withRemark ? u("少辣 走葱") : QString();
    l.BNNAME = u("张敏");
    l.CLIENTCOUNT = 6;
    // Quantity 2, unit price 88 and total 176 appear in the styles that print quantity and
    // amounts.
    l.ORDERCOUNT = Money::units(2);
    l.PRICE = Money::units(88);
    l.TOTALMONEY = Money::units(176);
    l.CONSUMETIME = QDateTime(QDate(2026, 12, 13), QTime(18, 5));
    return l;
}

// The run time has seconds, and the list headers show 12-13 18:06, so seconds are dropped.
const QDateTime Now(QDate(2026, 12, 13), QTime(18, 6, 30));

// copies is passed through so the ESC/POS test can count one cut per copy.
TicketJob sampleJob(int copies = 1) {
    TicketJob job;
    job.title = u("吧厨出品小票");
    job.fontFamily = u("黑体");
    job.lines = {QStringLiteral("    "), u("点单             热菜间"), u("名称：金牌脆皮烧鹅(份)")};
    job.copies = copies;
    return job;
}

} // namespace

class TestTicketsFormat : public QObject {
    Q_OBJECT

private slots:
    // Widths count GB bytes, two per CJK character: 房台：AB is 3×2+2 = 8 bytes, so width 16 adds 8
    // spaces.
    void padText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("desk label of 8 bytes to 16, right")
            << u("房台：AB") << "right" << 16 << u("房台：AB") + sp(8);
        // "left" puts the padding in front: 数量 is 4 bytes, so width 6 adds 2 spaces before it,
        // while "right" appends.
        QTest::newRow("left pads in front") << u("数量") << "left" << 6 << sp(2) + u("数量");
        // 凉菜间12 is 6+2 = 8 bytes, exactly the width, so nothing is added.
        QTest::newRow("exact width unchanged") << u("凉菜间12") << "right" << 8 << u("凉菜间12");
        // Ten bytes against a width of 6: text is never cut, only padded.
        QTest::newRow("longer is not cut") << u("豉汁蒸排骨") << "right" << 6 << u("豉汁蒸排骨");
        QTest::newRow("empty") << QString() << "right" << 3 << sp(3);
    }
    void padText() {
        QFETCH(QString, text);
        QFETCH(QString, side);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(PadText(text, side, width), expected);
    }

    void nameCutAtTwelveBytes() {
        // Six CJK characters are exactly 12 bytes.
        QCOMPARE(LeftGbBytes(u("金牌脆皮烧鹅拼叉烧饭"), 12), u("金牌脆皮烧鹅"));
        // A character that would straddle the limit is left out whole.
        QCOMPARE(LeftGbBytes(u("A金牌脆皮烧鹅拼"), 12), u("A金牌脆皮烧"));
        // ASCII counts one byte per character, so the first 12 characters are kept.
        QCOMPARE(LeftGbBytes(QStringLiteral("Coca-Cola Zero"), 12), QStringLiteral("Coca-Cola Ze"));
    }

    void findPrinterIndex() {
        const QStringList devices{QStringLiteral("HP_LaserJet"), QStringLiteral("Kitchen"),
                                  QStringLiteral("Kitchen")};
        // With duplicate names the first index wins; the match is case-sensitive and an empty name
        // never matches.
        QCOMPARE(FindPrinterIndex(devices, QStringLiteral("Kitchen")), 1);
        QCOMPARE(FindPrinterIndex(devices, QStringLiteral("kitchen")), -1);
        QCOMPARE(FindPrinterIndex(devices, QString()), -1);
    }

    void styles_data() {
        QTest::addColumn<QString>("ptno");
        QTest::addColumn<bool>("secondPass");
        QTest::addColumn<bool>("headerDue");
        QTest::addColumn<bool>("remark");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QStringList>("lines");

        // Left columns are padded to 16 bytes: 点单 (4) + 12, 房台：A8 (8) + 8, 单号：1024 (10) + 6, 员工：张敏
        // (10) + 6.
        const QString head = u("点单") + sp(12);
        const QString desk = u("房台：A8") + sp(8);
        const QString name = u("名称：金牌脆皮烧鹅(份)");
        const QString remark = u("说明 ：少辣 走葱");
        const QString id = u("单号：1024") + sp(6);
        const QString staff = u("员工：张敏") + sp(6);
        // The list's dish column is the 12-byte cut name plus 6 spaces, 18 bytes.
        const QString dish = u("金牌脆皮烧鹅") + sp(6);
        const QString guests = u("人数：6");

        // Style 2 puts two columns per line (left padded to 16 bytes, then a space and the right),
        // uses the station's 2 copies and point size 10.
        QTest::newRow("2") << "2" << false << true << true << 2 << 10
                           << QStringList{
                                  sp(4),  head + u(" 热菜间"),          desk + u(" 数量：2"),    guests, name,
                                  remark, id + u(" 时间：12-13 18:05"), staff + u(" 编号：1203")};
        QTest::newRow("2 without remark")
            << "2" << false << true << false << 2 << 10
            << QStringList{sp(4), head + u(" 热菜间"),          desk + u(" 数量：2"),    guests,
                           name,  id + u(" 时间：12-13 18:05"), staff + u(" 编号：1203")};
        // Style 3 has the same fields as style 2 at point size 8, each column on its own line; the
        // left column keeps its trailing space.
        QTest::newRow("3") << "3" << false << true << true << 2 << 8
                           << QStringList{sp(4),          head,
                                          u("热菜间"),    desk + u(" "),
                                          u("数量：2"),   guests,
                                          name,           remark,
                                          id + u(" "),    u("时间：12-13 18:05"),
                                          staff + u(" "), u("编号：1203")};
        // Style 4 is a running list printed once: a header with station and run time, then desk
        // name padded to 10 bytes, dish, quantity, and the remark indented by 11.
        QTest::newRow("4 first item")
            << "4" << false << true << true << 1 << 10
            << QStringList{sp(4), u("热菜间    12-13 18:06"), u(" 房台      项目              数量"),
                           u("A8") + sp(8) + dish + u(" 2"), sp(11) + u("少辣 走葱")};
        // Without headerDue only the item row and remark are produced.
        QTest::newRow("4 later item")
            << "4" << false << false << true << 1 << 10
            << QStringList{u("A8") + sp(8) + dish + u(" 2"), sp(11) + u("少辣 走葱")};
        // Style 5 is the narrow running list: each column on its own line, the remark indented by
        // 7, and a closing single-space line.
        QTest::newRow("5 first item")
            << "5" << false << true << true << 1 << 8
            << QStringList{sp(4), u("热菜间    "), u("12-13 18:06"),       u("A8") + sp(8),
                           dish,  u("2"),          sp(7) + u("少辣 走葱"), sp(1)};
        QTest::newRow("5 later item without remark")
            << "5" << false << false << false << 1 << 8 << QStringList{u("A8") + sp(8), dish, u("2"), sp(1)};
        // Style 6's item ticket has no order number or staff line; guests (7 bytes) are padded by
        // 9 to 16 and share a line with the time.
        QTest::newRow("6 item ticket") << "6" << false << true << true << 2 << 10
                                       << QStringList{sp(4),
                                                      head + u(" 热菜间"),
                                                      desk + u(" 数量：2"),
                                                      guests + sp(9) + u(" 时间：12-13 18:05"),
                                                      name,
                                                      remark};
        // The second pass of style 6 is the running list, with no leading space on the column
        // heading and the remark indented by 9.
        QTest::newRow("6 running list")
            << "6" << true << true << true << 1 << 10
            << QStringList{sp(4), u("热菜间    12-13 18:06"), u("房台      项目              数量"),
                           u("A8") + sp(8) + dish + u(" 2"), sp(9) + u("少辣 走葱")};
        QTest::newRow("7 item ticket")
            << "7" << false << true << true << 2 << 8
            << QStringList{sp(4),  head + u(" "),          u("热菜间"), desk + u(" "), u("数量：2"),
                           guests, u("时间：12-13 18:05"), name,        remark};
        QTest::newRow("7 running list")
            << "7" << true << true << true << 1 << 8
            << QStringList{sp(4), u("热菜间    "), u("12-13 18:06"),       u("A8") + sp(8),
                           dish,  u("2"),          sp(8) + u("少辣 走葱"), sp(1)};
        // Style 8 shows the date instead of the station on the heading line and adds a price and
        // amount line.
        QTest::newRow("8") << "8" << false << true << true << 2 << 10
                           << QStringList{sp(4),
                                          head + u(" 2026-12-13 "),
                                          desk + u(" 数量：2"),
                                          guests,
                                          name,
                                          u("单价：88") + sp(8) + u(" 金额：176"),
                                          remark,
                                          id + u(" 时间：12-13 18:05"),
                                          staff + u(" 编号：1203")};
        // Style 9 is style 8 at point size 8, one column per line.
        QTest::newRow("9") << "9" << false << true << true << 2 << 8
                           << QStringList{sp(4),
                                          head + u(" "),
                                          u("2026-12-13 "),
                                          desk + u(" "),
                                          u("数量：2"),
                                          guests,
                                          name,
                                          u("单价：88") + sp(8) + u(" "),
                                          u("金额：176"),
                                          remark,
                                          id + u(" "),
                                          u("时间：12-13 18:05"),
                                          staff + u(" "),
                                          u("编号：1203")};
        // A second pass of a style that has none, style 0, and unknown styles all produce no
        // lines; copies and point size are then not checked.
        QTest::newRow("2 has no second pass") << "2" << true << true << true << 0 << 10 << QStringList{};
        QTest::newRow("0 prints nothing") << "0" << false << true << true << 0 << 10 << QStringList{};
        QTest::newRow("1 is no style") << "1" << false << true << true << 0 << 10 << QStringList{};
        QTest::newRow("22 is no style") << "22" << false << true << true << 0 << 10 << QStringList{};
    }
    void styles() {
        QFETCH(QString, ptno);
        QFETCH(bool, secondPass);
        QFETCH(bool, headerDue);
        QFETCH(bool, remark);
        QFETCH(int, copies);
        QFETCH(int, pointSize);
        QFETCH(QStringList, lines);
        const ComposedTicket t =
            ComposeTicket(fixtureLine(remark), u("热菜间"), ptno, 2, secondPass, headerDue, Now);
        QCOMPARE(t.lines, lines);
        if (!lines.isEmpty()) {
            QCOMPARE(t.copies, copies);
            QCOMPARE(t.pointSize, pointSize);
        }
    }

    void escPosBytesAreGbkWithCut() {
        // Two copies, so the bytes should hold two cuts and the text twice.
        const QByteArray bytes = EscPosBytes(sampleJob(2));
        // The job begins with this fixed two-byte prefix.
        QVERIFY(bytes.startsWith(QByteArray("\x1b\x40", 2)));
        const QByteArray cut("\x1d\x56\x42\x00", 4);
        QVERIFY(bytes.endsWith(cut));
        QCOMPARE(bytes.count(cut), 2);
        // "名称" in GBK.
        QVERIFY(bytes.contains(QByteArray("\xc3\xfb\xb3\xc6", 4)));
        // The bytes decode as GBK; the name line appears once per copy.
        QStringDecoder gbk("GBK");
        QVERIFY(gbk.isValid());
        const QString text = gbk.decode(bytes);
        QCOMPARE(text.count(u("名称：金牌脆皮烧鹅(份)")), 2);
    }

    void escPosJobReachesTheListener() {
        ReceiptListener listener;
        listener.acceptOne();
        EscPosPrinter printer(QStringLiteral("127.0.0.1"), listener.port(), 2000);
        QString why;
        QVERIFY2(printer.print(sampleJob(), &why), qPrintable(why));
        // The listener receives exactly the bytes EscPosBytes makes, nothing before or after.
        QCOMPARE(listener.received(), EscPosBytes(sampleJob()));
    }

    void escPosFailures() {
        QString why;
        // Leaving the scope destroys the listener, so its port is free and a connection to it is
        // refused.
        int closedPort = 0;
        {
            ReceiptListener gone;
            closedPort = gone.port();
        }
        // A refused connection gives its own reason, distinct from the time-out below.
        QVERIFY(!EscPosPrinter(QStringLiteral("127.0.0.1"), closedPort, 1000).print(sampleJob(), &why));
        QCOMPARE(why, u("网络小票打印机拒绝连接"));

        // A listener that never accepts, with its queue full: the connection hangs until the time-out.
        ReceiptListener stalled(0);
        stalled.stall();
        why.clear();
        QVERIFY(!EscPosPrinter(QStringLiteral("127.0.0.1"), stalled.port(), 500).print(sampleJob(), &why));
        QCOMPARE(why, u("网络小票打印机无响应（超时）"));
    }

    // The target folder does not exist before the first print, so the printer must create it.
    void pdfJobsNeverOverwrite() {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(u("小票"));
        PdfTicketPrinter printer(folder);
        QString why;
        QVERIFY2(printer.print(sampleJob(), &why), qPrintable(why));
        const QString first = printer.lastFile();
        QVERIFY2(printer.print(sampleJob(2), &why), qPrintable(why));
        // A second print gets a new file instead of overwriting the first, and the folder ends up
        // with two PDFs.
        QVERIFY(printer.lastFile() != first);
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(files.size(), 2);
        QFile pdf(first);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The first file still holds a PDF, starting with the %PDF- header.
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void networkNamesOpenTheReceiptPrinter() {
        QString why;
        // An address without a port still yields a printer object; the error only shows when it
        // prints.
        auto bad = OpenTicketPrinter(QStringLiteral("escpos://kitchen"), nullptr);
        QVERIFY(!bad->print(sampleJob(), &why));
        QCOMPARE(why, u("网络小票打印机地址不正确（应为 escpos://主机:端口）"));
        ReceiptListener listener;
        listener.acceptOne();
        // A host:port address reaches the listener with the same bytes as EscPosBytes.
        auto good = OpenTicketPrinter(QStringLiteral("escpos://127.0.0.1:%1").arg(listener.port()), nullptr);
        QVERIFY2(good->print(sampleJob(), &why), qPrintable(why));
        QCOMPARE(listener.received(), EscPosBytes(sampleJob()));
    }
};

QTEST_MAIN(TestTicketsFormat)
#include "tst_tickets_format.moc"
