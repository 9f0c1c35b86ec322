// Ordering: availability checks, pending lines and the confirmation, on the back end of
// VZ_TEST_BACKEND (pending lines always in the SQLite scratch store).
#include "DeskBillStore.h"
#include "DeskStatusTexts.h"
#include "DeskTabStore.h"
#include "FrontDeskLimits.h"
#include "OpenDeskStore.h"
#include "OrderStore.h"
#include "OrderTexts.h"
#include "Query.h"
#include "Schema.h"
#include "SplitStore.h"
#include "StockStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <tuple>

using namespace vz;
using namespace vz::test;

namespace {

// Number of the open record on desk 001 that init writes; every pending and booked line in these
// tests belongs to it unless a test names another record.
const QString Serial = QStringLiteral("Y20261213001001");
// Business day: the BusiDate value, the day of the stock rows, and the date that booked lines
// record as STOCKDATE.
const QDate Day(2026, 12, 13);

// Turns whole amounts into Money, so that counts, prices and stocks in the tests read as plain
// numbers.
Money units(int n) {
    return Money::units(n);
}

// One DAYCONSUME row as lines() reads it; the flag defaults matter only for brace initialisation,
// since lines() fills every field.
struct Line {
    QString foodNo, type, remark;
    Money count, total, reward, cost;
    bool valid = false, print = true, display = false, out = true, send = true;
};

} // namespace

class TestOrdering : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Connection to the shared database under test.
    std::unique_ptr<Connection> m_c;
    // Scratch SQLite store that holds pending lines until confirmation.
    std::unique_ptr<Connection> m_local;
    // Store under test for workstation CASHIER1 in main-store mode; tests that need another
    // workstation or mode build their own store.
    std::unique_ptr<OrderStore> m_store;

    // Runs SQL on the shared database, binding each given name to its string value.
    void exec(const QString &sql, const QList<QPair<QString, QString>> &params = {}) {
        Query q(*m_c, sql);
        for (const auto &[k, v] : params)
            q.bind(k, v);
        q.exec();
    }
    // Inserts a dish in spec sort 01 with the unit 份. Price and cost are whole amounts; tc is the
    // commission percent (5 on a price of 38 gives 1.9); kind goes to FTNO and limit to the quoted
    // "limit" column.
    void addDish(const QString &no, const QString &name, const QString &kind, const QString &limit, int price,
                 int cost, int tc) {
        Query(*m_c, QStringLiteral(
                        "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, COST, TC, FTNO, \"limit\") "
                        "VALUES (:no, :name, '01', :unit, :price, :cost, :tc, :kind, :limit)"))
            .bind(QStringLiteral(":no"), no)
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":unit"), u8("份"))
            .bind(QStringLiteral(":price"), units(price))
            .bind(QStringLiteral(":cost"), units(cost))
            .bind(QStringLiteral(":tc"), tc)
            .bind(QStringLiteral(":kind"), kind)
            .bind(QStringLiteral(":limit"), limit)
            .exec();
    }
    // Adds count portions of part to the set meal main; the row ID is the two dish codes joined.
    void addComponent(const QString &main, const QString &part, int count) {
        Query(*m_c, QStringLiteral("INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) "
                                   "VALUES (:id, :main, :part, :n)"))
            .bind(QStringLiteral(":id"), main + part)
            .bind(QStringLiteral(":main"), main)
            .bind(QStringLiteral(":part"), part)
            .bind(QStringLiteral(":n"), units(count))
            .exec();
    }
    // Reads one DAYJZB column for store 1 on Day. It returns the raw value -1 when there is no
    // row, so a missing row differs from a zero stock. column is pasted into the SQL, and callers
    // pass literals only.
    Money stock(const QString &foodNo, const char *column) {
        Query q(*m_c, QStringLiteral(
                          "SELECT %1 AS N FROM DAYJZB WHERE STNO = '1' AND FOODNO = :f AND BUSIDATE = :d")
                          .arg(QLatin1String(column)));
        q.bind(QStringLiteral(":f"), foodNo).bind(QStringLiteral(":d"), Day).exec();
        return q.next() ? q.money(QStringLiteral("N")) : Money::fromRaw(-1);
    }
    // Counts the booked lines of every record in the shared table, so lines under another record
    // count too.
    int sharedLines() {
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME"));
        q.exec();
        q.next();
        return int(q.integer(QStringLiteral("N")));
    }
    // Reads the booked lines of Serial in ID order, each as a Line.
    QList<Line> lines() {
        Query q(*m_c, QStringLiteral("SELECT * FROM DAYCONSUME WHERE XFLSH = :x ORDER BY ID"));
        q.bind(QStringLiteral(":x"), Serial).exec();
        QList<Line> out;
        while (q.next())
            out << Line{q.text(QStringLiteral("FOODNO")),      q.text(QStringLiteral("TYPE")),
                        q.text(QStringLiteral("REMARK")),      q.money(QStringLiteral("ORDERCOUNT")),
                        q.money(QStringLiteral("TOTALMONEY")), q.money(QStringLiteral("REWARDMONEY")),
                        q.money(QStringLiteral("COST")),       q.flag(QStringLiteral("Valid")),
                        q.flag(QStringLiteral("PrintFlag")),   q.flag(QStringLiteral("DisplayFlag")),
                        q.flag(QStringLiteral("OutFlag")),     q.flag(QStringLiteral("SendFlag"))};
        // Sorted here: the server's collation need not order Chinese type names by code point.
        std::stable_sort(out.begin(), out.end(), [](const Line &a, const Line &b) {
            // Orders by dish code and then by type; the stable sort keeps ID order between equal
            // pairs.
            return std::tie(a.foodNo, a.type) < std::tie(b.foodNo, b.type);
        });
        return out;
    }
    // A number column as text, "-" for NULL.
    static QString orNone(const Query &q, const char *column) {
        const QString c = QLatin1String(column);
        return q.value(c).isNull() ? QStringLiteral("-") : QString::number(q.integer(c));
    }
    // Adds a pending line for the dish, then sets its count and type while keeping the price the
    // store gave it. Ends the run at once if either step fails, and returns the scratch line's ID.
    qint64 pend(const QString &foodNo, int count, const char *type = "点单") {
        const auto id = m_store->AddPendingLine(Serial, foodNo);
        if (!id)
            qFatal("no dish %s", qPrintable(foodNo));
        // Reads back the price the store put on the new line, so that the edit leaves it
        // unchanged.
        Query q(*m_local, QStringLiteral("SELECT PRICE FROM DayCONSUME WHERE ID = :id"));
        q.bind(QStringLiteral(":id"), *id).exec();
        q.next();
        PendingEdit e;
        e.count = units(count);
        e.price = q.money(QStringLiteral("PRICE"));
        e.type = u8(type);
        if (!m_store->UpdatePendingLine(*id, e))
            qFatal("pending line not updated");
        return *id;
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // For each test: 1001 is limited with stock 2 and commission 5; 1002 is unlimited with stock
    // 50; 1003 is not supplied; 1004 is limited, of kind 01, with stock 10; set meal 4001 is one
    // 1001 and two 1002, with commission 10. Desk 001 is in use, with Serial open and unbalanced.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_local = m_db->connectLocal();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), Day.toString(Qt::ISODate)));
        m_store = std::make_unique<OrderStore>(*m_c, *m_local, QStringLiteral("CASHIER1"), LocalOutMode::All);

        addDish(QStringLiteral("1001"), u8("白切鸡"), QStringLiteral("02"), u8("有限"), 38, 15, 5);
        addDish(QStringLiteral("1002"), u8("干炒牛河"), QStringLiteral("02"), u8("不限"), 30, 10, 0);
        addDish(QStringLiteral("1003"), u8("清蒸石斑"), QStringLiteral("02"), u8("不供应"), 168, 80, 0);
        addDish(QStringLiteral("1004"), u8("冻柠茶"), QStringLiteral("01"), u8("有限"), 12, 3, 0);
        addDish(QStringLiteral("4001"), u8("双人套餐"), QStringLiteral("04"), u8("不限"), 168, 0, 10);
        addComponent(QStringLiteral("4001"), QStringLiteral("1001"), 1);
        addComponent(QStringLiteral("4001"), QStringLiteral("1002"), 2);
        // Opening stock at store 1, the store that GetDishStore names for these dishes in
        // main-store mode.
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1001"), Day, units(2));
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1002"), Day,
                    units(50));
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1004"), Day,
                    units(10));

        // Desk 001 is in use ('1'), the status that confirmation needs;
        // refusedWhenDeskNoLongerOrdering changes it.
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                            "VALUES ('001', 'A1', '01', '01', '1', 1)"));
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES (:x, :d, '001', :f, :t)"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
    }
    // The store goes first, since it was built on both connections; the connections go before the
    // database.
    void cleanup() {
        m_store.reset();
        m_local.reset();
        m_c.reset();
        m_db.reset();
    }

    // Row: the dish, the quantity, how the question is answered, whether the dish is accepted, and
    // the one question expected, or empty when none is.
    void checkFoodStore_data() {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("answer"); // -1 do not ask, 0 No, 1 Yes
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("question");

        // The question texts the store asks; the low-stock one quotes dish 1001's stock of 2.
        const QString notSupplied = u8("当前所点酒菜目前不能供应，确定要点吗？");
        const QString lowStock = u8("当前所点酒菜库存数量只有2份，确定要点吗？");
        // With no question function the question cannot be put, and the dish is refused.
        QTest::newRow("不供应 without asking") << "1003" << 1 << -1 << false << QString();
        QTest::newRow("不供应 Yes") << "1003" << 1 << 1 << true << notSupplied;
        QTest::newRow("不供应 No") << "1003" << 1 << 0 << false << notSupplied;
        // Ordering 3 when 2 are in stock asks, and the answer decides.
        QTest::newRow("有限 3 of 2 Yes") << "1001" << 3 << 1 << true << lowStock;
        QTest::newRow("有限 3 of 2 No") << "1001" << 3 << 0 << false << lowStock;
        QTest::newRow("有限 3 of 2 without asking") << "1001" << 3 << -1 << false << QString();
        // Ordering exactly the stock asks nothing.
        QTest::newRow("有限 2 of 2") << "1001" << 2 << 1 << true << QString();
        // Unlimited dishes pass at any quantity. Answer 0 would refuse if a question were asked,
        // so acceptance shows that none was.
        QTest::newRow("不限") << "1002" << 99 << 0 << true << QString();
        // Set meals look for components marked "限量", which the dish setup never writes.
        QTest::newRow("set meal of limited parts") << "4001" << 99 << 0 << true << QString();
    }
    void checkFoodStore() {
        QFETCH(QString, dish);
        QFETCH(int, quantity);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, question);
        QStringList asked;
        AskYesNoFn ask;
        // ask stays empty for answer -1; otherwise it records each question and answers Yes only
        // for 1.
        if (answer >= 0)
            ask = [&](const QString &q) {
                asked << q;
                return answer == 1;
            };
        QCOMPARE(m_store->CheckFoodStore(dish, units(quantity), ask), accepted);
        QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
    }

    // GetDishAvailability gives a dish's limit text and its stock.
    void availabilityByKind() {
        const DishAvailability single = m_store->GetDishAvailability(QStringLiteral("1001"));
        QCOMPARE(single.limit, u8("有限"));
        QCOMPARE(single.stock, units(2));
        // The set meal reports its own limit, 不限, not its parts'; an unknown dish reports an empty
        // limit.
        QCOMPARE(m_store->GetDishAvailability(QStringLiteral("4001")).limit, u8("不限"));
        QCOMPARE(m_store->GetDishAvailability(QStringLiteral("9999")).limit, QString());
        // No row of the day: nothing in stock.
        QCOMPARE(m_store->GetDayStock(QStringLiteral("1003")), Money());
        // In main-store mode dish 1001 is taken from store 1.
        QCOMPARE(m_store->GetDishStore(QStringLiteral("1001")), QStringLiteral("1"));
    }

    // The ordering window's list gives each limited dish the stock GetDayStock reads for it, in
    // either stock mode and at a station's own store, with one statement for all their stocks.
    void listedStockIsTheDayStock_data() {
        // Row: the workstation, whether stock is taken per station, and the limited dishes
        // expected with their stock left, in list order.
        QTest::addColumn<QString>("ws");
        QTest::addColumn<bool>("perStation");
        QTest::addColumn<QString>("left"); // FOODNO=units of every limited dish listed
        // Store 1: 1001 has 2, 1004 has 10, and 1005 has no row, so it shows 0.
        QTest::newRow("main store") << "CASHIER1" << false << "1001=2 1004=10 1005=0";
        // CASHIER1's station store 3 holds only 1001, with 7; the other dishes show 0 there.
        QTest::newRow("this workstation's station") << "CASHIER1" << true << "1001=7 1004=0 1005=0";
        // BAR2 is tied to no station, so even per station it reads store 1.
        QTest::newRow("a workstation without a station") << "BAR2" << true << "1001=2 1004=10 1005=0";
    }
    void listedStockIsTheDayStock() {
        QFETCH(QString, ws);
        QFETCH(bool, perStation);
        QFETCH(QString, left);
        // SPECSORT 01, every dish's sort, names OUTNO 02; OUTROOMSET 01 links OUTNO 02 to store 3;
        // LOCALOUTROOMSET ties CASHIER1 to 01. Per station, CASHIER1's dishes therefore come from
        // store 3.
        exec(
            QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('01', '1', 'A', '02')"));
        exec(QStringLiteral(
            "INSERT INTO OUTROOMSET (OSNO, OSNAME, OUTNO, STNO) VALUES ('01', 'K', '02', '3')"));
        exec(QStringLiteral("INSERT INTO LOCALOUTROOMSET (ID, OSNO, WSNAME) VALUES ('1', '01', 'CASHIER1')"));
        // Seven portions of 1001 at store 3, against 2 at store 1, so the two stores give
        // different answers.
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("3"), QStringLiteral("1001"), Day, units(7));
        // A limited dish with no stock row at any store.
        addDish(QStringLiteral("1005"), u8("烧鹅"), QStringLiteral("02"), u8("有限"), 88, 40, 0);
        OrderStore store(*m_c, *m_local, ws, perStation ? LocalOutMode::Part : LocalOutMode::All);
        const qint64 before = m_c->statementsSent();
        const QList<DishListItem> dishes = store.DishesOfCategory(QStringLiteral("01"));
        // Stocks are read for the whole list together, so the call takes at most three statements
        // however many dishes it lists.
        QVERIFY(m_c->statementsSent() - before <= 3); // the list, the business day, the stocks
        QStringList got, expected;
        // Compares each limited dish's listed stock with GetDayStock and collects them in list
        // order.
        for (const DishListItem &d : dishes) {
            if (!d.limited())
                continue;
            got << QStringLiteral("%1=%2").arg(d.foodNo, d.left.toString());
            QCOMPARE(d.left, store.GetDayStock(d.foodNo));
        }
        // Turns each "1001=2" into the same text form as got, through Money's toString.
        for (const QString &e : left.split(QLatin1Char(' ')))
            expected << QStringLiteral("%1=%2").arg(e.section(QLatin1Char('='), 0, 0),
                                                    units(e.section(QLatin1Char('='), 1).toInt()).toString());
        QCOMPARE(got, expected);
    }

    // Same store chain as above: per station, CASHIER1 reads store 3 and BAR2 reads store 1.
    void stationStoreWhenStockPerStation() {
        exec(
            QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('01', '1', 'A', '02')"));
        exec(QStringLiteral(
            "INSERT INTO OUTROOMSET (OSNO, OSNAME, OUTNO, STNO) VALUES ('01', 'K', '02', '3')"));
        exec(QStringLiteral("INSERT INTO LOCALOUTROOMSET (ID, OSNO, WSNAME) VALUES ('1', '01', 'CASHIER1')"));
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("3"), QStringLiteral("1001"), Day, units(7));
        OrderStore here(*m_c, *m_local, QStringLiteral("CASHIER1"), LocalOutMode::Part);
        OrderStore elsewhere(*m_c, *m_local, QStringLiteral("BAR2"), LocalOutMode::Part);
        QCOMPARE(here.GetDishStore(QStringLiteral("1001")), QStringLiteral("3"));
        QCOMPARE(here.GetDayStock(QStringLiteral("1001")), units(7));
        QCOMPARE(elsewhere.GetDishStore(QStringLiteral("1001")), QStringLiteral("1"));
        // Spec sort 99 has no SPECSORT row, so no store is found and the result is empty.
        exec(QStringLiteral("UPDATE CONTENTS SET SSNO = '99' WHERE FOODNO = '1002'"));
        QCOMPARE(here.GetDishStore(QStringLiteral("1002")), QString());
    }

    // Confirming takes a limited dish from the store GetDishStore names for this workstation: the
    // station's own when stock is taken per station, else the main store; the line remembers it.
    void confirmMovesTheStoreOfTheStation_data() {
        // Row: the workstation, the mode, and the store expected to lose one portion of 1001.
        QTest::addColumn<QString>("ws");
        QTest::addColumn<bool>("perStation");
        QTest::addColumn<QString>("store");
        QTest::newRow("main store") << "CASHIER1" << false << "1";
        QTest::newRow("this workstation's station") << "CASHIER1" << true << "3";
        QTest::newRow("a workstation without a station") << "BAR2" << true << "1";
    }
    void confirmMovesTheStoreOfTheStation() {
        QFETCH(QString, ws);
        QFETCH(bool, perStation);
        QFETCH(QString, store);
        exec(
            QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('01', '1', 'A', '02')"));
        exec(QStringLiteral(
            "INSERT INTO OUTROOMSET (OSNO, OSNAME, OUTNO, STNO) VALUES ('01', 'K', '02', '3')"));
        exec(QStringLiteral("INSERT INTO LOCALOUTROOMSET (ID, OSNO, WSNAME) VALUES ('1', '01', 'CASHIER1')"));
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("3"), QStringLiteral("1001"), Day, units(7));
        OrderStore orders(*m_c, *m_local, ws, perStation ? LocalOutMode::Part : LocalOutMode::All);
        // One 1001 at the default count of 1.
        QVERIFY(orders.AddPendingLine(Serial, QStringLiteral("1001")));
        QVERIFY(orders.ConfirmOrder(Serial).ok);
        // XCSL of 1001 at the given store on Day, or raw -1 when there is no row.
        const auto left = [&](const char *stno) {
            Query q(*m_c, QStringLiteral("SELECT XCSL FROM DAYJZB WHERE STNO = :s AND FOODNO = '1001' AND BUSIDATE = :d"));
            q.bind(QStringLiteral(":s"), QLatin1String(stno)).bind(QStringLiteral(":d"), Day).exec();
            return q.next() ? q.money(QStringLiteral("XCSL")) : Money::fromRaw(-1);
        };
        // Only the expected store drops by one: from 2 to 1 at store 1, or from 7 to 6 at store 3.
        QCOMPARE(left("1"), store == QLatin1String("1") ? units(1) : units(2));
        QCOMPARE(left("3"), store == QLatin1String("3") ? units(6) : units(7));
        // The booked line records which store and which day its stock came from.
        Query line(*m_c, QStringLiteral("SELECT STOCKSTNO, STOCKDATE FROM DAYCONSUME WHERE XFLSH = :x"));
        line.bind(QStringLiteral(":x"), Serial).exec();
        QVERIFY(line.next());
        QCOMPARE(line.text(QStringLiteral("STOCKSTNO")), store);
        QCOMPARE(line.date(QStringLiteral("STOCKDATE")), Day);
    }

    // FindDish matches a dish code or a quick code; IsTimePriceDish reads TIMEPRICE.
    void findDishByCodeOrQuickCode() {
        exec(QStringLiteral("UPDATE CONTENTS SET SHORTCAT = 'BQJ', TIMEPRICE = 1 WHERE FOODNO = '1001'"));
        // Part of a code finds 1001, and lower-case bq finds the quick code BQJ.
        QCOMPARE(m_store->FindDish(QStringLiteral("100"))->foodNo, QStringLiteral("1001"));
        QCOMPARE(m_store->FindDish(QStringLiteral("bq"))->foodNo, QStringLiteral("1001"));
        QCOMPARE(m_store->FindDish(QStringLiteral("4"))->foodNo, QStringLiteral("4001"));
        // No code or quick code matches 77.
        QVERIFY(!m_store->FindDish(QStringLiteral("77")));
        // Typed text is compared, not matched as a pattern.
        for (const char *typed : {"%", "_001", "'", "' OR '1'='1"})
            QVERIFY2(!m_store->FindDish(QString::fromUtf8(typed)), typed);
        // The TIMEPRICE 1 set on 1001 above makes it a time-price dish.
        QVERIFY(m_store->IsTimePriceDish(QStringLiteral("1001")));
        QVERIFY(!m_store->IsTimePriceDish(QStringLiteral("1002")));
    }

    // Worked total: 3 × 30 = 90 ordered, minus 38 returned, with the gift not counted, gives 52.
    // All three lines count toward PendingCount.
    void pendingTotalCountsOrderedMinusReturned() {
        pend(QStringLiteral("1002"), 3);         // 90
        pend(QStringLiteral("1001"), 1, "退单"); // -38
        pend(QStringLiteral("1002"), 2, "赠单"); // not counted
        QCOMPARE(m_store->PendingTotal(Serial), units(52));
        QCOMPARE(m_store->PendingCount(Serial), 3);
        // DiscardPending drops every pending line of the record.
        m_store->DiscardPending(Serial);
        QCOMPARE(m_store->PendingCount(Serial), 0);
        // An unknown dish yields no line.
        QCOMPARE(m_store->AddPendingLine(Serial, QStringLiteral("9999")), std::nullopt);
    }

    // Pending: one 1001, two set meals 4001 and one 1004.
    void confirmExplodesSetMealsAndMovesStock() {
        pend(QStringLiteral("1001"), 1);
        pend(QStringLiteral("4001"), 2);
        pend(QStringLiteral("1004"), 1); // limited ingredient: not a single dish, stock stays
        // Counts the statements sent across the confirmation.
        const qint64 before = m_c->statementsSent();
        const StepResult r = m_store->ConfirmOrder(Serial);
        QVERIFY2(r.ok, qPrintable(r.message));
        // On the server: the start, the hold, the writes, the commit.
        if (m_c->isPostgres())
            QCOMPARE(m_c->statementsSent() - before, 4);
        QCOMPARE(m_store->PendingCount(Serial), 0);

        const QString setRemark = u8("套餐：双人套餐");
        const QList<Line> got = lines();
        // Five lines: 1001 ordered, 1001 from the meals (2 × 1), 1002 from the meals (2 × 2),
        // 1004, and the 4001 meal line.
        QCOMPARE(got.size(), 5);
        // Sorted by dish code, then type ("点单" before "赠单").
        QCOMPARE(got[0].foodNo, QStringLiteral("1001"));
        QCOMPARE(got[0].type, u8("点单"));
        QCOMPARE(got[0].count, units(1));
        // The reward is the commission percent of the total: 38 × 5% = 1.9.
        QCOMPARE(got[0].total, units(38));
        QCOMPARE(got[0].reward, Money::parse(QStringLiteral("1.9")).value());
        QCOMPARE(got[0].cost, units(15));
        QCOMPARE(got[1].foodNo, QStringLiteral("1001"));
        QCOMPARE(got[1].type, u8("赠单"));
        QCOMPARE(got[1].count, units(2));
        QCOMPARE(got[1].remark, setRemark);
        // A component is booked as a gift with no total, but its cost counts: 2 × 15 = 30.
        QCOMPARE(got[1].total, Money());
        QCOMPARE(got[1].cost, units(30));
        QCOMPARE(got[2].foodNo, QStringLiteral("1002"));
        QCOMPARE(got[2].count, units(4));
        QCOMPARE(got[2].remark, setRemark);
        QCOMPARE(got[2].reward, Money());
        QCOMPARE(got[4].foodNo, QStringLiteral("4001"));
        // The meal line carries the price: 2 × 168 = 336, and 10% of that is a reward of 33.6.
        QCOMPARE(got[4].total, units(336));
        QCOMPARE(got[4].reward, Money::parse(QStringLiteral("33.6")).value());
        // Every booked line is valid and displayed, with its print, out and send flags cleared.
        for (const Line &l : got) {
            QVERIFY(l.valid);
            QVERIFY(!l.print);
            QVERIFY(l.display);
            QVERIFY(!l.out);
            QVERIFY(!l.send);
        }
        // 1 ordered plus 2 from the set meal; the unlimited and the ingredient rows stay.
        QCOMPARE(stock(QStringLiteral("1001"), "XCSL"), units(-1));
        // Confirmation may take stock below zero: XCSL goes 2 − 3 = −1 while YYSL records the 3
        // used.
        QCOMPARE(stock(QStringLiteral("1001"), "YYSL"), units(3));
        // 1002 is unlimited, so even its four component portions take nothing from stock.
        QCOMPARE(stock(QStringLiteral("1002"), "XCSL"), units(50));
        QCOMPARE(stock(QStringLiteral("1004"), "XCSL"), units(10));
    }

    // Booked: one 1001 ordered and one 1002 as a gift.
    void returnStoredNegativeAndGivesStockBack() {
        pend(QStringLiteral("1001"), 1);
        pend(QStringLiteral("1002"), 1, "赠单");
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        // Returning 2 of the 1 booked is refused, with the booked count in the message.
        const StepResult tooMany =
            m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(2));
        QVERIFY(!tooMany.ok);
        QCOMPARE(tooMany.message, u8("已点数量只有1,无法退单!"));
        QVERIFY(m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(1)).ok);
        // No gift of 1001 was booked, so a gift return of it is refused.
        QVERIFY(!m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退赠"), units(1)).ok);
        // A pending return counts against the next one, but not against itself.
        const qint64 pendingReturn = pend(QStringLiteral("1001"), 1, "退单");
        QVERIFY(!m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(1)).ok);
        // Passing the pending line's own ID leaves that line out of the count.
        QVERIFY(
            m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(1), pendingReturn).ok);
        // Removed so that the next part starts with no pending return.
        m_store->DeletePendingLine(pendingReturn);

        // Returns one 1001 and returns the gift of one 1002.
        pend(QStringLiteral("1001"), 1, "退单");
        pend(QStringLiteral("1002"), 1, "退赠");
        const qint64 before = m_c->statementsSent();
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        // The dishes returned are read again after the hold, before the writes.
        if (m_c->isPostgres())
            QCOMPARE(m_c->statementsSent() - before, 5);
        const QList<Line> got = lines();
        // Four lines after sorting: 1001 ordered, 1001 returned, 1002 gift, 1002 gift returned.
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[1].type, u8("退单"));
        // Returns are stored negative in every figure: count −1, total −38, reward −1.9, cost −15.
        QCOMPARE(got[1].count, units(-1));
        QCOMPARE(got[1].total, units(-38));
        QCOMPARE(got[1].reward, Money::parse(QStringLiteral("-1.9")).value());
        QCOMPARE(got[1].cost, units(-15));
        QCOMPARE(got[3].type, u8("退赠"));
        QCOMPARE(got[3].count, units(-1));
        // A gift return has no total, as the gift had none.
        QCOMPARE(got[3].total, Money());
        // Stock goes back: XCSL from 1 to 2, and YYSL from 1 to 0.
        QCOMPARE(stock(QStringLiteral("1001"), "XCSL"), units(2));
        QCOMPARE(stock(QStringLiteral("1001"), "YYSL"), Money());
        // Returned once already: nothing is left to return.
        const StepResult again =
            m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(1));
        QVERIFY(!again.ok);
        QCOMPARE(again.message, u8("已点数量只有0,无法退单!"));
    }

    void refusedWhenDeskNoLongerOrdering_data() {
        // Row: the desk status, and whether the record is balanced.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cleared") << "0" << true;
        // A settled desk whose record is still open is refused on its status alone.
        QTest::newRow("settled") << "2" << false;
        // A continued desk ('5') whose record is balanced.
        QTest::newRow("continued but record closed") << "5" << true;
    }
    void refusedWhenDeskNoLongerOrdering() {
        QFETCH(QString, status);
        QFETCH(bool, closed);
        // A dish and a set meal are pending, so a refused confirmation must keep both the line and
        // the meal out of the shared table.
        pend(QStringLiteral("1001"), 1);
        pend(QStringLiteral("4001"), 1);
        Query(*m_c, QStringLiteral("UPDATE DESK SET STATUS = :s WHERE DESKNO = '001'"))
            .bind(QStringLiteral(":s"), status)
            .exec();
        Query(*m_c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :b WHERE XFLSH = :x"))
            .bind(QStringLiteral(":b"), closed)
            .bind(QStringLiteral(":x"), Serial)
            .exec();
        const StepResult r = m_store->ConfirmOrder(Serial);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, u8(texts::deskstatus::OnlyOpenDeskOrders));
        // The refusal writes nothing to the shared table, keeps both pending lines and leaves
        // stock at 2.
        QCOMPARE(sharedLines(), 0);
        QCOMPARE(m_store->PendingCount(Serial), 2);
        QCOMPARE(stock(QStringLiteral("1001"), "XCSL"), units(2));
    }

    // Another workstation clears the desk while the order is being confirmed: the confirmation
    // waits for it and then finds the record closed.
    void clearingInFlightWins() {
        pend(QStringLiteral("1001"), 1);
        QSemaphore locked, done;
        // Another connection balances the record and frees the desk in one transaction, holds it
        // for 400 ms and then commits.
        QThread *other = QThread::create([&] {
            auto c = m_db->connect();
            Transaction t(*c);
            Query(*c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :t WHERE XFLSH = :x"))
                .bind(QStringLiteral(":t"), true)
                .bind(QStringLiteral(":x"), Serial)
                .exec();
            Query(*c, QStringLiteral("UPDATE DESK SET STATUS = '0' WHERE DESKNO = '001'")).exec();
            // Released while that transaction is still open, so the confirmation starts against
            // uncommitted changes.
            locked.release();
            QThread::msleep(400);
            t.commit();
            done.release();
        });
        other->start();
        locked.acquire();
        // Must wait for the other transaction, then see the committed clear and be refused.
        const StepResult r = m_store->ConfirmOrder(Serial);
        other->wait();
        delete other;
        QVERIFY(done.available() == 1);
        QCOMPARE(r.message, u8(texts::deskstatus::OnlyOpenDeskOrders));
        QCOMPARE(sharedLines(), 0);
        // The pending line stays for the user to deal with.
        QCOMPARE(m_store->PendingCount(Serial), 1);
    }

    // Two pending lines; dropping DAYJZB leaves the stock step with no table.
    void failurePartWayWritesNothing() {
        pend(QStringLiteral("1002"), 1);
        pend(QStringLiteral("1001"), 1);
        // The lines copy, then the stock step fails.
        QSqlQuery drop(m_c->db());
        // DropTableSql gives the drop statement for this back end.
        QVERIFY(drop.exec(DropTableSql(QStringLiteral("DAYJZB"))));
        // A failure without a kind of its own goes on to the window, never read as busy.
        QVERIFY_THROWS_EXCEPTION(DbError, m_store->ConfirmOrder(Serial));
        // The line copy is undone along with the failed step: no shared line, and both pending
        // lines remain.
        QCOMPARE(sharedLines(), 0);
        QCOMPARE(m_store->PendingCount(Serial), 2);
    }

    void retryAfterLostCleanUpBooksOnce() {
        // Books a line of two 1002 once.
        const qint64 id = pend(QStringLiteral("1002"), 2);
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        // The scratch store kept the line, as when its clean-up failed after the commit.
        Query(*m_local, QStringLiteral(
                            "INSERT INTO DayCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TYPE) "
                            "VALUES (:id, :x, '1002', 'N', 'U', 300000, 20000, :t)"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":t"), u8("点单"))
            .exec();
        // The same ID is already booked under this record, so the retry books nothing new and
        // clears the pending line.
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        QCOMPARE(sharedLines(), 1);
        // Still one line of 2 × 30 = 60, not two.
        QCOMPARE(lines().first().total, units(60));
        QCOMPARE(m_store->PendingCount(Serial), 0);
    }

    // A number another record holds (a counter put back by hand, lines from elsewhere) is a
    // collision, not an earlier booking: the line takes a new number and is booked. The numbers
    // drawn for it and for a set meal's components are all new and behind the counter.
    void takenNumberGetsANewOne() {
        // This pending line's ID is put on a line of another record, Y-OTHER, in the shared table.
        const qint64 id = pend(QStringLiteral("1002"), 2);
        pend(QStringLiteral("4001"), 1);
        Query(*m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, TYPE, Valid) "
                                   "VALUES (:id, 'Y-OTHER', '1002', 'N', 'U', 'x', 1)"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        // Four lines: 1002 ordered, the 4001 meal and its two components.
        QCOMPARE(lines().size(), 4);
        Query ours(*m_c, QStringLiteral("SELECT ID, FOODNO, TYPE FROM DAYCONSUME WHERE XFLSH = :x"));
        ours.bind(QStringLiteral(":x"), Serial).exec();
        QSet<qint64> ids;
        // Collects every ID of Serial's lines and checks that the ordered 1002 did not keep the
        // taken one.
        while (ours.next()) {
            ids.insert(ours.integer(QStringLiteral("ID")));
            if (ours.text(QStringLiteral("FOODNO")) == QLatin1String("1002") && ours.text(QStringLiteral("TYPE")) == u8("点单"))
                QVERIFY(ours.integer(QStringLiteral("ID")) != id);
        }
        // Four distinct IDs, none of them the taken one.
        QCOMPARE(ids.size(), 4);
        QVERIFY(!ids.contains(id));
        Query counter(*m_c, QStringLiteral("SELECT ID FROM ORDERID"));
        counter.exec();
        QVERIFY(counter.next());
        // ORDERID's counter is at or past every ID drawn, so later draws cannot repeat them.
        QVERIFY(counter.integer(QStringLiteral("ID")) >= *std::max_element(ids.cbegin(), ids.cend()));
        const QList<Line> got = lines();
        const auto ordered = std::find_if(got.cbegin(), got.cend(), [](const Line &l) {
            return l.foodNo == QLatin1String("1002") && l.type == u8("点单");
        });
        QVERIFY(ordered != got.cend());
        // The ordered line is booked in full: 2 × 30 = 60.
        QCOMPARE(ordered->total, units(60));
    }

    // A dish ordered for a seat lands on the bill with that seat, and a split by seat puts it on
    // that seat's part; a dish ordered for no seat stays without one. A set meal's components take
    // the meal's seat, so a split by seat keeps the meal on one part.
    void seatCarriedIntoTheBill() {
        // Consumption sort 01 and three guests; GuestCount reads the guest count back.
        exec(QStringLiteral("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('01', 'N', '01')"));
        exec(QStringLiteral("UPDATE OPENDESK SET CSNO = '01', CLIENTCOUNT = 3"));
        QCOMPARE(m_store->GuestCount(Serial), 3);
        // The third argument is the seat: 1002 on seat 2, 1004 on seat 1, 1001 on none, 4001 on
        // seat 3.
        const auto two = m_store->AddPendingLine(Serial, QStringLiteral("1002"), 2);
        const auto one = m_store->AddPendingLine(Serial, QStringLiteral("1004"), 1);
        const auto none = m_store->AddPendingLine(Serial, QStringLiteral("1001"));
        const auto meal = m_store->AddPendingLine(Serial, QStringLiteral("4001"), 3);
        QVERIFY(two && one && none && meal);
        const QList<PendingRow> pending = m_store->PendingLines(Serial);
        // The pending line already holds its seat before confirmation.
        QCOMPARE(std::find_if(pending.cbegin(), pending.cend(), [&](const PendingRow &r) { return r.id == *two; })->seatNo,
                 2);
        QVERIFY(m_store->ConfirmOrder(Serial).ok);

        // A booked line as the text "seat/part", with "-" for NULL, or "gone" when no line has the
        // ID.
        const auto seatAndPart = [&](qint64 id) {
            Query q(*m_c, QStringLiteral("SELECT SEATNO, SPLITPART FROM DAYCONSUME WHERE ID = :id"));
            q.bind(QStringLiteral(":id"), id).exec();
            return q.next() ? QStringLiteral("%1/%2").arg(orNone(q, "SEATNO"), orNone(q, "SPLITPART"))
                            : QStringLiteral("gone");
        };
        // Booked with its seat and no split part yet; 1001 has neither.
        QCOMPARE(seatAndPart(*two), QStringLiteral("2/-"));
        QCOMPARE(seatAndPart(*none), QStringLiteral("-/-"));

        // Splits desk 001 by seat, with lines that have no seat going to the first part.
        const StepResult split =
            SplitStore(*m_c, QStringLiteral("001"), QStringLiteral("CASHIER1")).SplitBySeat(QStringLiteral("001"), Unassigned::FirstPart);
        QVERIFY2(split.ok, qPrintable(split.message));
        // The part made for seat 2.
        Query part(*m_c, QStringLiteral("SELECT PARTNO FROM SPLITPART WHERE XFLSH = :x AND SEATNO = 2"));
        part.bind(QStringLiteral(":x"), Serial).exec();
        QVERIFY(part.next());
        QCOMPARE(seatAndPart(*two), QStringLiteral("2/%1").arg(part.integer(QStringLiteral("PARTNO"))));

        // The meal and both its components on seat 3's part, and nothing else there.
        Query seat3(*m_c, QStringLiteral("SELECT D.FOODNO, D.SEATNO FROM DAYCONSUME D, SPLITPART P WHERE "
                                         "D.XFLSH = :x AND P.XFLSH = D.XFLSH AND P.PARTNO = D.SPLITPART AND "
                                         "P.SEATNO = 3 ORDER BY D.FOODNO"));
        // Lines in seat 3's part, each with its own seat.
        seat3.bind(QStringLiteral(":x"), Serial).exec();
        QStringList onSeat3;
        while (seat3.next())
            onSeat3 << seat3.text(QStringLiteral("FOODNO")) + QLatin1Char(':') + orNone(seat3, "SEATNO");
        // The meal and its components 1001 and 1002, all on seat 3.
        QCOMPARE(onSeat3, (QStringList{QStringLiteral("1001:3"), QStringLiteral("1002:3"), QStringLiteral("4001:3")}));
    }

    // A set meal ordered for no seat leaves its components without one: they are shared as the
    // meal is.
    void setMealWithoutSeat() {
        // A set meal with no seat argument.
        QVERIFY(m_store->AddPendingLine(Serial, QStringLiteral("4001")));
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N, COUNT(SEATNO) AS SEATED FROM DAYCONSUME WHERE XFLSH = :x"));
        q.bind(QStringLiteral(":x"), Serial).exec();
        QVERIFY(q.next());
        // The meal plus its two components; COUNT(SEATNO) finds none with a seat.
        QCOMPARE(q.integer(QStringLiteral("N")), qint64(3));
        QCOMPARE(q.integer(QStringLiteral("SEATED")), qint64(0));
    }

    // A scratch store kept from before lines had seats gains the column on open, keeping the
    // pending lines it holds; opening it again changes nothing.
    void olderScratchStoreGainsTheSeat() {
        // Builds an old scratch store from the current script with the SEATNO line removed.
        QTemporaryDir dir;
        auto local = Connection::openSqlite(dir.filePath(QStringLiteral("old-local.db")));
        QFile script(QStringLiteral(":/sql/local/scratch.sql"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString full = QString::fromUtf8(script.readAll());
        const QString seatLine = QStringLiteral("    SEATNO INTEGER CHECK (SEATNO >= 1),\n");
        // Guards the removal: if the script's line changed, remove would do nothing and the store
        // would not be an old one.
        QVERIFY(full.contains(seatLine));
        Schema::runScript(*local, QString(full).remove(seatLine));
        // A pending line written before the column exists.
        Query(*local, QStringLiteral("INSERT INTO DayCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, ORDERCOUNT, PRICE) "
                                     "VALUES (900, :x, '1002', 'old', :t, 10000, 300000)"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":t"), u8("点单"))
            .exec();

        // Opened twice; the second open must find nothing left to change.
        Schema::openLocal(*local);
        Schema::openLocal(*local);
        OrderStore older(*m_c, *local, QStringLiteral("CASHIER1"), LocalOutMode::All);
        // A new line with seat 3 next to the old one.
        QVERIFY(older.AddPendingLine(Serial, QStringLiteral("1004"), 3));
        QCOMPARE(older.PendingCount(Serial), 2);
        QVERIFY(older.ConfirmOrder(Serial).ok);
        Query q(*m_c, QStringLiteral("SELECT FOODNO, SEATNO FROM DAYCONSUME WHERE XFLSH = :x ORDER BY FOODNO"));
        q.bind(QStringLiteral(":x"), Serial).exec();
        QStringList seats;
        while (q.next())
            seats << q.text(QStringLiteral("FOODNO")) + QLatin1Char(':') + orNone(q, "SEATNO");
        // The old line is booked with no seat and the new one with seat 3.
        QCOMPARE(seats, (QStringList{QStringLiteral("1002:-"), QStringLiteral("1004:3")}));
    }

    // Two workstations each return the one portion ordered. Both passed the check while typing;
    // the confirmation checks again under the desk's lock: one is refused and writes nothing, and
    // the stock comes back once.
    void twoWorkstationsReturnTheOnePortion() {
        // Books one 1001, leaving stock 1.
        pend(QStringLiteral("1001"), 1);
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        QCOMPARE(stock(QStringLiteral("1001"), "XCSL"), units(1));

        QTemporaryDir otherDir;
        // A second workstation, CASHIER2, with its own connection and its own scratch store.
        auto otherDb = m_db->connect();
        auto otherLocal = Connection::openSqlite(otherDir.filePath(QStringLiteral("other-local.db")));
        Schema::openLocal(*otherLocal);
        OrderStore other(*otherDb, *otherLocal, QStringLiteral("CASHIER2"), LocalOutMode::All);
        const auto otherLine = other.AddPendingLine(Serial, QStringLiteral("1001"));
        QVERIFY(otherLine);
        // Its pending line becomes a return of one 1001 at 38.
        QVERIFY(
            other.UpdatePendingLine(*otherLine, PendingEdit{units(1), units(38), u8("退单"), {}, {}, {}}).ok);
        // Each workstation sees only its own scratch store, so both checks pass, each leaving out
        // its own line.
        const qint64 mine = pend(QStringLiteral("1001"), 1, "退单");
        QVERIFY(other.CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(1), otherLine).ok);
        QVERIFY(m_store->CheckOrderCount(Serial, QStringLiteral("1001"), u8("退单"), units(1), mine).ok);

        // The first confirmation wins; the second finds 0 left to return.
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        const StepResult late = other.ConfirmOrder(Serial);
        QVERIFY(!late.ok);
        QCOMPARE(late.message, u8("已点数量只有0,无法退单!"));
        // The shared table holds the order and one return. The late line stays pending, and the
        // stock comes back once, to 2.
        QCOMPARE(sharedLines(), 2);
        QCOMPARE(other.PendingCount(Serial), 1);
        QCOMPARE(stock(QStringLiteral("1001"), "XCSL"), units(2));
        QCOMPARE(stock(QStringLiteral("1001"), "YYSL"), Money());
    }

    // Quantities and prices beyond a line's limits are refused by the store itself, before any
    // product can overflow; nothing of them reaches the pending line or the shared table.
    void lineFiguresOutOfRange_data() {
        // Row: the count and price as text, and the refusal expected.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // 999 is the largest count, so 1000 is refused.
        QTest::newRow("count") << "1000"
                               << "38" << u8("数量不能超过999！");
        // The bound holds for negative counts too.
        QTest::newRow("negative count") << "-1000"
                                        << "38" << u8("数量不能超过999！");
        // 99999.99 is the largest price.
        QTest::newRow("price") << "1"
                               << "100000" << u8("价格不能超过99999.99！");
        // With both figures huge, the count's message is the one returned.
        QTest::newRow("wrapping product") << "99999999999"
                                          << "99999999999" << u8("数量不能超过999！");
    }
    void lineFiguresOutOfRange() {
        QFETCH(QString, count);
        QFETCH(QString, price);
        QFETCH(QString, message);
        const auto id = m_store->AddPendingLine(Serial, QStringLiteral("1002"));
        QVERIFY(id);
        // The edit is refused, and the line keeps its count of 1.
        const StepResult r = m_store->UpdatePendingLine(
            *id, PendingEdit{*Money::parse(count), *Money::parse(price), u8("点单"), {}, {}, {}});
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(m_store->PendingLines(Serial).first().count, units(1));
        // A line put into the scratch store by other means is refused at confirmation.
        Query(*m_local, QStringLiteral("UPDATE DayCONSUME SET ORDERCOUNT = :n, PRICE = :p WHERE ID = :id"))
            .bind(QStringLiteral(":n"), *Money::parse(count))
            .bind(QStringLiteral(":p"), *Money::parse(price))
            .bind(QStringLiteral(":id"), *id)
            .exec();
        // Confirmation checks the same limits itself, with the same message and no shared lines
        // written.
        const StepResult confirm = m_store->ConfirmOrder(Serial);
        QVERIFY(!confirm.ok);
        QCOMPARE(confirm.message, message);
        QCOMPARE(sharedLines(), 0);
    }

    // Remarks and the commission employee wider than their columns are refused by the store with
    // the field's name, not by the scratch store's check or the server at confirmation; at the
    // width they are kept whole.
    void lineTextsBeyondTheirColumns_data() {
        // Row: the taste remark, the cooking remark, the commission employee, and the refusal
        // expected, or empty for acceptance.
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("remark1");
        QTest::addColumn<QString>("zyno");
        QTest::addColumn<QString>("message");
        // Twenty copies of one character, the width of both remarks.
        const QString twenty(20, QChar(0x8fa3));
        // 21 characters; the message quotes the first 20 and an ellipsis.
        QTest::newRow("taste") << QString(21, QChar(0x8fa3)) << ""
                               << "" << u8("口味“%1…”不能超过20个字符！").arg(twenty);
        // 10000 characters in the cooking remark, quoted the same way.
        QTest::newRow("cooking") << "" << QString(10000, QLatin1Char('x')) << ""
                                 << u8("做法“xxxxxxxxxxxxxxxxxxxx…”不能超过20个字符！");
        // Five characters against a width of 4, quoted whole.
        QTest::newRow("commission employee") << ""
                                             << ""
                                             << "00001" << u8("提成“00001”不能超过4个字符！");
        // Exactly at each width; the cooking remark ends in a character built from four UTF-8
        // bytes and still fits.
        QTest::newRow("at the widths")
            << twenty << QString(19, QChar(0x8fa3)) + QString::fromUtf8("\xF0\x9F\x8D\x9C") << "0001"
            << "";
    }
    void lineTextsBeyondTheirColumns() {
        QFETCH(QString, remark);
        QFETCH(QString, remark1);
        QFETCH(QString, zyno);
        QFETCH(QString, message);
        const auto id = m_store->AddPendingLine(Serial, QStringLiteral("1002"));
        QVERIFY(id);
        const StepResult r = m_store->UpdatePendingLine(
            *id, PendingEdit{units(1), units(38), u8("点单"), remark, remark1, zyno});
        // A success carries an empty message.
        QCOMPARE(r.message, message);
        QCOMPARE(r.ok, message.isEmpty());
        if (!r.ok) {
            // A refused edit writes nothing, so the remark stays empty.
            QCOMPARE(m_store->PendingLines(Serial).first().remark, QString());
            return;
        }
        // Accepted texts reach the shared table whole.
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        QCOMPARE(lines().first().remark, remark);
    }

    // The largest line the store accepts, with the largest commission, is computed exactly by
    // the confirmation's statements: whole numbers on both back ends, nothing wrapped.
    void largestLineConfirmsExactly() {
        // A commission of 100% makes the reward equal the total, and the cost set here is expected
        // to equal it too.
        exec(QStringLiteral("UPDATE CONTENTS SET TC = 100, COST = 999999900 WHERE FOODNO = '1002'"));
        const auto id = m_store->AddPendingLine(Serial, QStringLiteral("1002"));
        QVERIFY(id);
        // The largest count and price the store accepts.
        QVERIFY(m_store
                    ->UpdatePendingLine(
                        *id, PendingEdit{limits::maxLineCount(), limits::maxPrice(), u8("点单"), {}, {}, {}})
                    .ok);
        QVERIFY(m_store->ConfirmOrder(Serial).ok);
        const Line l = lines().first();
        // 999 × 99999.99 = 99899990.01, exact to the cent.
        QCOMPARE(l.total.toString(2), QStringLiteral("99899990.01"));
        QCOMPARE(l.reward, l.total);
        QCOMPARE(l.cost, l.total);
        // On SQLite the computed columns must be stored as integer, not real.
        if (!m_c->isPostgres()) {
            Query kind(*m_c, QStringLiteral(
                                 "SELECT typeof(TOTALMONEY) AS T, typeof(REWARDMONEY) AS R FROM DAYCONSUME"));
            kind.exec();
            QVERIFY(kind.next());
            QCOMPARE(kind.text(QStringLiteral("T")), QStringLiteral("integer"));
            QCOMPARE(kind.text(QStringLiteral("R")), QStringLiteral("integer"));
        }
    }

    // SQLite: another connection writes while a dish is added. The add waits for it and succeeds,
    // instead of failing at once with "database is locked".
    void addWhileAnotherWorkstationWrites() {
        // The writer holds a write transaction on another connection for 300 ms.
        QSemaphore holding;
        QThread *writer = QThread::create([&] {
            auto c = m_db->connect();
            Transaction t(*c);
            Query(*c, QStringLiteral("UPDATE DESK SET NAME = 'A2' WHERE DESKNO = '001'")).exec();
            holding.release();
            QThread::msleep(300);
            t.commit();
        });
        writer->start();
        // The add starts only after the writer holds its lock.
        holding.acquire();
        std::optional<qint64> id;
        QString error;
        // A DbError's message is kept so that the failure shows it.
        try {
            id = m_store->AddPendingLine(Serial, QStringLiteral("1002"));
        } catch (const DbError &e) {
            error = e.message();
        }
        writer->wait();
        delete writer;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(id);
        QCOMPARE(m_store->PendingCount(Serial), 1);
    }

    // Two workstations on one desk: one confirms orders, the other clears the desk by force and
    // opens it again. Every step takes the desk first, so none ever waits on the other in a
    // circle: no step fails with the busy message.
    void confirmAndClearNeverDeadlock() {
        // From confirmation only the busy text counts as a failure; other refusals, such as after
        // a clear, are expected.
        const QString busy = u8(texts::SystemBusy);
        QStringList failures;
        QMutex lock;
        // Both threads report through this, and the mutex guards the list.
        const auto failed = [&](const QString &what) {
            const QMutexLocker hold(&lock);
            failures << what;
        };
        constexpr int Rounds = 30;
        // Orders thread, with its own connection and scratch store; each round reads the desk's
        // current record and confirms one dish to it.
        QThread *orders = QThread::create([&] {
            QTemporaryDir dir;
            auto c = m_db->connect();
            auto local = Connection::openSqlite(dir.filePath(QStringLiteral("orders.db")));
            Schema::openLocal(*local);
            OrderStore store(*c, *local, QStringLiteral("CASHIER1"), LocalOutMode::All);
            for (int i = 0; i < Rounds; ++i) {
                try {
                    // Read each round, since the other thread reopens the desk under a new record.
                    const QString xflsh = DeskTabStore(*c).OpenSerial(QStringLiteral("001"));
                    store.AddPendingLine(xflsh, QStringLiteral("1002"));
                    const StepResult r = store.ConfirmOrder(xflsh);
                    if (!r.ok && r.message == busy)
                        failed(QStringLiteral("confirm"));
                } catch (const DbError &e) {
                    failed(e.message());
                }
            }
        });
        // Clears thread: each round it force-clears desk 001 and reopens it under CASHIER2, and
        // any refusal counts.
        QThread *clears = QThread::create([&] {
            auto c = m_db->connect();
            DeskBillStore bill(*c);
            OpenDeskStore open(*c, QStringLiteral("001"), QStringLiteral("CASHIER2"));
            for (int i = 0; i < Rounds; ++i) {
                const StepResult r = bill.ForceClearDesk(QStringLiteral("001"));
                if (!r.ok)
                    failed(QStringLiteral("clear: ") + r.message);
                OpenDeskInput in;
                in.deskNo = QStringLiteral("001");
                in.csno = QStringLiteral("00");
                const OpenDeskResult o = open.OpenDesk(in);
                if (!o.ok)
                    failed(QStringLiteral("open: ") + o.message);
            }
        });
        orders->start();
        clears->start();
        // Both threads finish before the list is read.
        orders->wait();
        clears->wait();
        delete orders;
        delete clears;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestOrdering)
#include "tst_db_ordering.moc"
