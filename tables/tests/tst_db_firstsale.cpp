// A new empty venue, made as the first start makes it, walked through its opening checklist with
// the stores the checklist's windows save through, up to a first sale whose kitchen ticket and
// bill come out of the PDF file printer. Also the pieces the checklist and the confirm must not
// take for done. A QApplication: the PDF file printer draws with fonts.
#include "BillPrinting.h"
#include "CheckoutStore.h"
#include "DemoData.h"
#include "DeskBillStore.h"
#include "DeskMapStore.h"
#include "DispatchTickets.h"
#include "OpenDeskStore.h"
#include "OpeningChecklist.h"
#include "OrderStore.h"
#include "PosSettingsStore.h"
#include "Printers.h"
#include "Query.h"
#include "Routing.h"
#include "Schema.h"
#include "Settings.h"
#include "StationStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "TicketPrinter.h"
#include "VenueSetupSteps.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace vz;
using namespace vz::test;

namespace {

// The workstation name and operator code used by every store call here; the local station
// registration and the desk map's shift are both keyed on this workstation name.
const QString Ws = QStringLiteral("CASHIER1");
const QString Op = QStringLiteral("001");
using Piece = OpeningStep::Piece;

} // namespace

class TestDbFirstSale : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The venue database connection that every checklist, store and query call goes through.
    std::unique_ptr<Connection> m_c;
    // The workstation's local store, opened with the local schema in init; only OrderStore
    // receives it, beside the venue connection.
    std::unique_ptr<Connection> m_local;
    std::unique_ptr<WorkstationSettings> m_settings;
    // Set as TicketPdfFolder in init, so the PDF file printer writes its tickets and bills here,
    // where pdfFiles counts them.
    QTemporaryDir m_pdf;

    // Lists each checklist step not yet done as its Piece number, in the order
    // LoadOpeningChecklist returns the steps, so comparing with pieces() also checks that order.
    QStringList missing() {
        QStringList out;
        for (const OpeningStep &s : LoadOpeningChecklist(*m_c))
            if (!s.done)
                out << QString::number(int(s.piece));
        return out;
    }
    // Turns Piece values into the same number strings missing() produces, so a failed QCOMPARE
    // prints comparable lists.
    static QStringList pieces(std::initializer_list<Piece> list) {
        QStringList out;
        for (Piece p : list)
            out << QString::number(int(p));
        return out;
    }
    // Runs the SQL and gathers the first column of every row as text; a query with no rows gives
    // an empty list.
    QStringList column(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // A failure in this helper returns only from the helper, so the calling test keeps going after
    // the failure has been recorded, and the store's message becomes the failure text.
    static void ok(const StepResult &r) { QVERIFY2(r.ok, qPrintable(r.message)); }

    // The premises and menu a small restaurant types in first: one hall, one desk, one dish
    // made in the hot kitchen.
    void premisesAndMenu() {
        ok(AddDepartment(*m_c, QStringLiteral("01"), u8("大厅")));
        ok(AddDeskType(*m_c, QStringLiteral("01"), u8("四人台")));
        ok(AddDesk(*m_c, QStringLiteral("101"), u8("大厅01"), QStringLiteral("01"), QStringLiteral("01")));
        ok(AddBigCategory(*m_c, QStringLiteral("1"), u8("热菜")));
        ok(AddCategory(*m_c, QStringLiteral("101"), QStringLiteral("1"), u8("小炒"), QStringLiteral("02")));
        // The 38 units here is the amount the single cash payment at checkout must cover.
        ok(AddDish(*m_c, QStringLiteral("1001"), u8("宫保鸡丁"), QStringLiteral("101"), u8("例"), Money::units(38),
                   QStringLiteral("02")));
    }
    // With SDNO "1" the station makes only for desks of its own DEPARTNO "01": in
    // dishesNoStationMakes, desk 101 gets its dish and desk 201 in department 02 does not.
    StationRow kitchen(const QString &sdno = QStringLiteral("0")) {
        StationRow s;
        s.OSNO = QStringLiteral("01");
        s.OSNAME = u8("热菜厨房");
        s.OUTNO = QStringLiteral("02");
        s.PTNO = QStringLiteral("3");
        s.SDNO = sdno;
        s.DEPARTNO = QStringLiteral("01");
        s.STNO = QStringLiteral("1");
        return s;
    }
    // Registers this workstation as the printer of station "01" through the PDF printer; until
    // then StationPrinter stays missing and the confirm still lists the dish.
    void kitchenPrintsHere() { ok(SaveLocalStation(*m_c, Ws, {}, {QStringLiteral("01"), PdfPrinterName()}, Op)); }
    // Only *.pdf files directly in the folder are listed; each printed ticket or bill adds one.
    QStringList pdfFiles() { return QDir(m_pdf.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }

    // Each test function, and each data row, gets its own new database made as the first start
    // makes it.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_c = m_db->connect();
        // As the first start makes it.
        CreateEmptyDatabase(*m_c, TestDatabase::password(), u8("  新开酒家 "));
        m_local = m_db->connectLocal();
        Schema::openLocal(*m_local);
        m_settings = std::make_unique<WorkstationSettings>(m_db->writeSettings());
        // The PDF folder must be set before any printer list is built from these settings.
        QVERIFY(m_settings->setSoftValue(QStringLiteral("TicketPdfFolder"), m_pdf.path()));
    }
    // The settings and both connections are released before the database they belong to; the PDF
    // files are deleted because the temporary folder outlives each test, and the next test's
    // counts must start at zero.
    void cleanup() {
        m_settings.reset();
        m_local.reset();
        m_c.reset();
        m_db.reset();
        for (const QString &f : pdfFiles())
            QFile::remove(QDir(m_pdf.path()).filePath(f));
    }

    // What a new venue starts with, named as the demo names it.
    void newVenueRows_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        // The venue name sits in SYSVARIABLE under "Unit", without the spaces it was given.
        QTest::newRow("venue name") << u8("SELECT vrvalue FROM SYSVARIABLE WHERE vrname = 'Unit'")
                                    << QStringList{u8("新开酒家")};
        QTest::newRow("consumption mode")
            << u8("SELECT CSNO || ' ' || CSNAME || ' ' || CONSUMENO FROM CONSUMESORT ORDER BY CSNO")
            << QStringList{u8("00 普通消费 01")};
        QTest::newRow("shifts") << u8("SELECT NMNAME FROM NUMBERSHIFT ORDER BY NMNO")
                                << QStringList{u8("早市"), u8("午市"), u8("晚市")};
        QTest::newRow("payment kinds")
            << u8("SELECT PSNO || ' ' || PSNAME FROM PAYSORT ORDER BY PSNO")
            << QStringList{u8("01 现金"), u8("02 银行卡"), u8("03 微信支付"), u8("04 支付宝"),
                           u8("10 免单"),  u8("11 挂帐"),   u8("12 会员卡")};
        // LSTITEM is compared as text, so only the items up to '05' are read: the first five
        // units.
        QTest::newRow("common units") << u8("SELECT LSTNAME FROM SYSCODELIST WHERE LSTNO = 'UNIT' AND LSTITEM <= '05' "
                                            "ORDER BY LSTITEM")
                                      << QStringList{u8("例"), u8("份"), u8("只"), u8("斤"), u8("瓶")};
        // Desk names and dish names are read together; an empty result means neither the demo
        // desks nor the demo dishes were created.
        QTest::newRow("nothing of the demo") << u8("SELECT NAME FROM DESK UNION ALL SELECT NAME FROM CONTENTS")
                                             << QStringList{};
    }
    void newVenueRows() {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QCOMPARE(column(sql), expected);
    }

    // The demo keeps its names beside the new venue's rows: none is lost or doubled.
    void demoKeepsItsCodes() {
        // A second database, separate from m_db, so that the demo rows never mix with the new
        // venue's rows.
        TestDatabase demo;
        auto c = demo.connect();
        CreateDemoDatabase(*c, TestDatabase::password(), true);
        Query q(*c, QStringLiteral("SELECT NMNAME FROM NUMBERSHIFT ORDER BY NMNO"));
        q.exec();
        QStringList shifts;
        while (q.next())
            shifts << q.text(QStringLiteral("NMNAME"));
        // The demo adds 夜宵 after the three shifts the new venue starts with, keeping their order.
        QCOMPARE(shifts, (QStringList{u8("早市"), u8("午市"), u8("晚市"), u8("夜宵")}));
        const auto count = [&](const char *sql) {
            Query n(*c, QString::fromUtf8(sql));
            n.exec();
            // Gives -1 when the query returns no row, so a missing result is not mistaken for a
            // count.
            return n.next() ? n.value(0).toInt() : -1;
        };
        QCOMPARE(count("SELECT COUNT(*) FROM SYSCODELIST WHERE LSTNO = 'UNIT'"), 16);
        QCOMPARE(count("SELECT COUNT(*) FROM PAYSORT"), 8);
        QCOMPARE(count("SELECT COUNT(*) FROM CONSUMESORT"), 6);
    }

    // Each window of the checklist ticks its own piece off, up to a printed first sale.
    void firstSaleThroughChecklist() {
        // The mode 普通消费 comes with the venue; everything else is missing.
        QCOMPARE(missing(), pieces({Piece::Department, Piece::DeskType, Piece::Desk, Piece::DishCategory, Piece::Dish,
                                    Piece::Station, Piece::StationPrinter, Piece::BillPrinter}));
        premisesAndMenu();
        // Once the premises and menu are in, only the station and the two printers remain.
        QCOMPARE(missing(), pieces({Piece::Station, Piece::StationPrinter, Piece::BillPrinter}));
        ok(SaveStation(*m_c, {}, kitchen(), Op));
        QCOMPARE(missing(), pieces({Piece::StationPrinter, Piece::BillPrinter}));
        // Before a workstation prints for the kitchen, the confirm would say the dish gets no ticket.
        QCOMPARE(DishesNoStationMakes(*m_c, QStringLiteral("101"), {QStringLiteral("1001")}),
                 QStringList{u8("宫保鸡丁")});
        kitchenPrintsHere();
        QCOMPARE(missing(), pieces({Piece::BillPrinter}));
        // The bill printer as the cashier settings page saves it (the new venue leaves it empty).
        const PosSettings loaded = LoadPosSettings(*m_c);
        PosSettings chosen = loaded;
        chosen.PrintPort = PdfPrinterName();
        // SavePosSettings takes the loaded values together with the chosen ones; only PrintPort
        // differs between them.
        ok(SavePosSettings(*m_c, loaded, chosen));
        QVERIFY(missing().isEmpty());
        // The same check that listed the dish before now comes back empty, because this
        // workstation prints for station "01".
        QVERIFY(DishesNoStationMakes(*m_c, QStringLiteral("101"), {QStringLiteral("1001")}).isEmpty());

        // The evening: the desk map gives the workstation its shift, the desk opens in 普通消费.
        QCOMPARE(DeskMapStore(*m_c).EnsureWorkShift(Ws), QStringLiteral("01"));
        OpenDeskStore opening(*m_c, Op, Ws);
        // The venue's single consumption mode is the only choice when a desk is opened.
        QCOMPARE(opening.ConsumeSorts().size(), 1);
        OpenDeskInput in;
        in.deskNo = QStringLiteral("101");
        in.clientCount = 2;
        in.csno = opening.DefaultConsumeSort(in.deskNo);
        QCOMPARE(in.csno, QStringLiteral("00"));
        const OpenDeskResult opened = opening.OpenDesk(in);
        QVERIFY2(opened.ok, qPrintable(opened.message));

        // OrderStore needs the venue connection, the local store and the local output mode taken
        // from these settings.
        OrderStore orders(*m_c, *m_local, Ws, LocalOutModeForStockAndList(m_settings.get()));
        QVERIFY(orders.AddPendingLine(opened.xflsh, QStringLiteral("1001")));
        // Confirming the pending line is what makes it a line for PrintDispatchTickets to
        // dispatch.
        ok(orders.ConfirmOrder(opened.xflsh));

        TicketRunRequest run;
        run.wsname = Ws;
        run.settings = m_settings.get();
        run.printers = SystemTicketPrinters(m_settings.get());
        const TicketRunResult tickets = PrintDispatchTickets(*m_c, run);
        QVERIFY2(tickets.ok(), qPrintable(tickets.failures.join(QLatin1Char('\n'))));
        // One dish on one station gives one ticket, and that ticket is the first PDF file.
        QCOMPARE(tickets.printedIds.size(), 1);
        QCOMPARE(pdfFiles().size(), 1);

        ReceiptEntries pay;
        const Money due = Money::units(38);
        // Code "01" is the cash payment kind the new venue starts with; its amount "38" equals the
        // amount due, which is also the shown total.
        pay.grid.rows << PayRow{QStringLiteral("01"), u8("现金"), QStringLiteral("38")};
        pay.trueMoney = due;
        pay.shownTotal = due;
        const ReceiptResult receipt = CheckoutStore(*m_c, Op, Ws).SaveReceipt(QStringLiteral("101"), true, pay);
        QVERIFY2(receipt.ok, qPrintable(receipt.message));
        // The final bill goes to the bill printers taken from the workstation settings, which
        // makes the second PDF file.
        const BillSent bill = SendBill(*m_c, QStringLiteral("101"), SystemBillPrinters(m_settings.get()),
                                       QDate::currentDate(), BillStage::Final);
        QVERIFY2(bill.ok, qPrintable(bill.why));
        QCOMPARE(pdfFiles().size(), 2);
        ok(DeskBillStore(*m_c, Op).ClearDesk(QStringLiteral("101")));
        // After ClearDesk, the desk's status is back to "0".
        QCOMPARE(column(QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = '101'")), QStringList{QStringLiteral("0")});
    }

    // Rows that look like a piece but do not make a sale possible.
    void checklistLooksBehindRows_data() {
        // An index into the flaws array of the test function, so the rows must stay in the order
        // of that array.
        QTest::addColumn<int>("flaw");
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("done");
        // Saved before the desks existed, the station serves none of them.
        QTest::newRow("station without desks") << 0 << int(Piece::Station) << false;
        QTest::newRow("only ingredient categories") << 1 << int(Piece::DishCategory) << false;
        QTest::newRow("only ingredients") << 2 << int(Piece::Dish) << false;
        // Setting PrintSet to "1" must leave BillPrinter done, which is the opposite of every
        // other row here.
        QTest::newRow("bills never printed") << 3 << int(Piece::BillPrinter) << true;
        QTest::newRow("no consumption mode") << 4 << int(Piece::ConsumeMode) << false;
    }
    void checklistLooksBehindRows() {
        QFETCH(int, flaw);
        QFETCH(int, piece);
        QFETCH(bool, done);
        // Adds category "901" under big category "9", and no call in this test creates "9".
        const auto ingredientCategory = [&] {
            ok(AddCategory(*m_c, QStringLiteral("901"), QStringLiteral("9"), u8("肉禽原料"), QStringLiteral("02")));
        };
        const std::function<void()> flaws[] = {
            [&] { ok(SaveStation(*m_c, {}, kitchen(), Op)); },
            ingredientCategory,
            [&] {
                ingredientCategory();
                ok(AddDish(*m_c, QStringLiteral("9001"), u8("鸡腿肉"), QStringLiteral("901"), u8("斤"), Money(),
                           QStringLiteral("01")));
            },
            [&] { QVERIFY(SetSysVariable(*m_c, QStringLiteral("PrintSet"), QStringLiteral("1"))); },
            [&] { ok(RemoveConsumeMode(*m_c, QStringLiteral("00"))); },
        };
        // Each flaw runs alone on a new empty venue, so for every row but the consumption-mode
        // one, premises and menu are missing as well.
        flaws[flaw]();
        // Only the step whose piece matches the row is compared; the other steps are not checked.
        for (const OpeningStep &s : LoadOpeningChecklist(*m_c))
            if (int(s.piece) == piece)
                QCOMPARE(s.done, done);
    }

    // Which confirmed dishes no station will make for the desk.
    void dishesNoStationMakes_data() {
        QTest::addColumn<QString>("sdno");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("desk");
        QTest::addColumn<QStringList>("dishes");
        QTest::addColumn<QStringList>("expected");
        // 1001 is listed twice, yet each name appears only once in the expected lists, so a
        // repeated dish is reported once.
        const QStringList both{QStringLiteral("1001"), QStringLiteral("2001"), QStringLiteral("1001")};
        // With the default SDNO and this workstation registered, the kitchen makes the stir-fry;
        // the beer's category has no station.
        QTest::newRow("made, the drink has no bar") << u8("0") << true << u8("101") << both << QStringList{u8("啤酒")};
        QTest::newRow("no workstation prints for it")
            << u8("0") << false << u8("101") << both << QStringList{u8("宫保鸡丁"), u8("啤酒")};
        QTest::newRow("desk of another department")
            << u8("1") << true << u8("201") << both << QStringList{u8("宫保鸡丁"), u8("啤酒")};
        QTest::newRow("its own department") << u8("1") << true << u8("101") << QStringList{QStringLiteral("1001")}
                                            << QStringList{};
    }
    void dishesNoStationMakes() {
        QFETCH(QString, sdno);
        QFETCH(bool, registered);
        QFETCH(QString, desk);
        QFETCH(QStringList, dishes);
        QFETCH(QStringList, expected);
        premisesAndMenu();
        ok(AddDepartment(*m_c, QStringLiteral("02"), u8("包房")));
        ok(AddDesk(*m_c, QStringLiteral("201"), u8("牡丹厅"), QStringLiteral("01"), QStringLiteral("02")));
        ok(AddBigCategory(*m_c, QStringLiteral("5"), u8("酒水")));
        ok(AddCategory(*m_c, QStringLiteral("502"), QStringLiteral("5"), u8("啤酒"), QStringLiteral("01")));
        ok(AddDish(*m_c, QStringLiteral("2001"), u8("啤酒"), QStringLiteral("502"), u8("瓶"), Money::units(10),
                   QStringLiteral("02")));
        // The station is saved after the desks and dishes exist, unlike the "station without
        // desks" row of the checklist test.
        ok(SaveStation(*m_c, {}, kitchen(sdno), Op));
        if (registered)
            kitchenPrintsHere();
        QCOMPARE(DishesNoStationMakes(*m_c, desk, dishes), expected);
    }
};

QTEST_MAIN(TestDbFirstSale)
#include "tst_db_firstsale.moc"
