/*
 * Database tests of consumption lines: pricing, saving and refusing lines, finding items by typed
 * text, and executing a document against the day stock rows. They also cover a document executed
 * twice, two workstations executing it at once, and execution after another workstation has begun
 * a new business day. Each test gets a fresh schema and connection in init(), filled by venue();
 * cleanup() drops the connection before the database. saved() builds and stores one line of an
 * item and stops the run on any refusal, and dayRow() reads back the stock a line moved.
 */
#include "ConsumptionStore.h"
#include "ConsumptionTexts.h"
#include "DayLock.h"
#include "LedgerQueries.h"
#include "Query.h"
#include "StockStore.h"
#include "StockTestHelpers.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <latch>
#include <thread>

using namespace vz;
using namespace vz::test::stock;
namespace ct = vz::texts::consumption;

namespace {

const QString Op = QStringLiteral("001");
const QDate Day(2025, 3, 3);
// Every line is saved with this moment, which the pending list must return unchanged as CZDATE.
const QDateTime Moment(Day, QTime(9, 30, 0));

// "XHSL/XCSL" of one day row, or "-" when there is none.
QString dayRow(Connection &c, const QString &store, const QString &food, const QDate &date = Day) {
    // Both figures go through Money, so the text reads like the screen. For example, 20 jin of
    // pork with 3 taken reads "3/17".
    Query q(
        c, QStringLiteral("SELECT XHSL, XCSL FROM DAYJZB WHERE STNO = :S AND BUSIDATE = :D AND FOODNO = :F"));
    q.bind(QStringLiteral(":S"), store)
        .bind(QStringLiteral(":D"), date)
        .bind(QStringLiteral(":F"), food)
        .exec();
    if (!q.next())
        return QStringLiteral("-");
    return Money::fromSql(q.raw().value(0)).toString() + QLatin1Char('/') +
           Money::fromSql(q.raw().value(1)).toString();
}

// Main store 1 and bar 2; staff 0001; begun pork (20 jin in store 1), fish (no day row), beer
// (5 in the bar); a cola whose opening stock is not set; and two items whose codes hold a LIKE
// wildcard and a quote.
void venue(Connection &c) {
    // Store 1 comes with the schema; only the bar is added here.
    run(c, QStringLiteral("INSERT INTO STORE (STNO, STNAME) VALUES ('2', 'bar')"));
    run(c, QStringLiteral("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', 'li')"));
    run(c, QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('01', '1', 'meat'), "
                          "('02', '1', 'drink')"));
    // PRICE and COST are stored scaled: 120000 reads back as a price of 12 and 50000 as a cost of
    // 5. Cola has BeginFlag 0 and so counts as not begun. The SQL literals '7''1' and 'Q''1' store
    // a single quote.
    run(c,
        QStringLiteral(
            "INSERT INTO CONTENTS (FOODNO, NAME, UNIT, FTNO, SSNO, SHORTCAT, PRICE, COST, BeginFlag) VALUES "
            "('9001', 'pork', 'jin', '01', '01', 'ZR', 120000, 50000, 1), "
            "('9002', 'fish', 'jin', '01', '01', 'YU', 100000, 80000, 1), "
            "('1001', 'beer', 'btl', '02', '02', 'PJ', 120000, 45000, 1), "
            "('1002', 'cola', 'can', '02', '02', 'KL', 60000, 25000, 0), "
            "('7%1', 'pct', 'g', '01', '01', 'B_X', 10000, 10000, 1), "
            "('781', 'plain', 'g', '01', '01', 'BAX', 10000, 10000, 1), "
            "('7''1', 'quote', 'g', '01', '01', 'Q''1', 10000, 10000, 1)"));
    // The business date is stored as yyyy-MM-dd text, and execution posts to this date.
    QVERIFY(SetSysVariable(c, QStringLiteral("BusiDate"), Day.toString(QStringLiteral("yyyy-MM-dd"))));
    // Pork in store 1 and beer in store 2 get day rows; fish gets none, so its lines wait.
    AddDayStock(c, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("9001"), Day,
                Money::units(20));
    AddDayStock(c, StockMovement::Opening, QStringLiteral("2"), QStringLiteral("1001"), Day, Money::units(5));
}

} // namespace

class TestDbConsumption : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

    // A saved line of the item; documentNo is drawn on the first.
    ConsumptionLine saved(QString *documentNo, const char *food, const char *quantity,
                          const QString &store = {}) {
        // A missing item or a refused save stops the run at once, so later checks never run on
        // incomplete data.
        const auto item = FindConsumptionItem(c(), QLatin1String(food));
        if (!item)
            qFatal("no item %s", food);
        ConsumptionLine l = NewConsumptionLine(*item, Op);
        l.SL = m(quantity);
        l.ZYNO = QStringLiteral("0001");
        // An empty store keeps the store that NewConsumptionLine chose, which the tests read back
        // as "1".
        if (!store.isEmpty())
            l.STNO = store;
        const StepResult r = SaveConsumptionLine(c(), l, documentNo, Op, Moment);
        if (!r.ok)
            qFatal("%s", qPrintable(r.message));
        return l;
    }

private slots:
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        venue(c());
    }

    void cleanup() {
        // The connection is released before the database it belongs to.
        m_c.reset();
        m_db.reset();
    }

    void amountsFollowTheQuantity_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("costAmount");
        QTest::addColumn<QString>("sales");
        // Quantity 3 times cost 5 gives 15, and 3 times price 12 gives 36.
        QTest::newRow("three") << "3"
                               << "5"
                               << "12"
                               << "15"
                               << "36";
        QTest::newRow("half jin") << "0.5"
                                  << "5"
                                  << "12"
                                  << "2.5"
                                  << "6";
        // 0.333 × 3.5 = 1.1655, which is 1.17 to the cent; 0.333 × 1.01 = 0.33633, which is 0.34.
        QTest::newRow("to the cent") << "0.333"
                                     << "3.5"
                                     << "1.01"
                                     << "1.17"
                                     << "0.34";
    }
    void amountsFollowTheQuantity() {
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        QFETCH(QString, price);
        ConsumptionLine l;
        l.SL = *Money::parse(quantity);
        l.DJ = *Money::parse(cost);
        l.SJ = *Money::parse(price);
        PriceConsumptionLine(l);
        QTEST(l.ZJE.toString(), "costAmount");
        QTEST(l.SellMoney.toString(), "sales");
    }

    void aSavedLineKeepsItsFiguresAndEntryTime() {
        QString no;
        const ConsumptionLine l = saved(&no, "9001", "3");
        QVERIFY(no.contains(QLatin1Char('x')));
        const QList<ConsumptionLine> pending = LoadPendingConsumption(c());
        QCOMPARE(pending.size(), 1);
        const ConsumptionLine &p = pending.first();
        QCOMPARE(p.ID, l.ID);
        QCOMPARE(p.XSNO, no);
        QCOMPARE(p.STNO, QStringLiteral("1"));
        QCOMPARE(p.DJ.toString(), "5");
        QCOMPARE(p.SJ.toString(), "12");
        QCOMPARE(p.ZJE.toString(), "15");
        QCOMPARE(p.SellMoney.toString(), "36");
        QCOMPARE(p.CZDATE, Moment);
        QCOMPARE(p.ZYNAME, QStringLiteral("li"));
        // The line is stored in XSB with the consumption sale type and customer "0".
        QCOMPARE(value(c(), QStringLiteral("SELECT SaleType FROM XSB")), u("消耗"));
        QCOMPARE(value(c(), QStringLiteral("SELECT KHNO FROM XSB")), "0");
        // Lines saved in one second get their own keys; the document number is kept.
        const ConsumptionLine second = saved(&no, "9001", "1");
        QVERIFY(second.ID != l.ID);
        QCOMPARE(second.XSNO, no);
    }

    void refusedLinesWriteNothing_data() {
        QTest::addColumn<QString>("food");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "9001"
                              << "0"
                              << "1"
                              << "" << u(ct::QuantityNotPositive).arg(QStringLiteral("pork"));
        QTest::newRow("negative") << "9001"
                                  << "-1"
                                  << "1"
                                  << "" << u(ct::QuantityNotPositive).arg(QStringLiteral("pork"));
        QTest::newRow("unknown store") << "9001"
                                       << "1"
                                       << "9"
                                       << "" << u(ct::UnknownStore).arg(QStringLiteral("9"));
        QTest::newRow("not begun") << "1002"
                                   << "1"
                                   << "1"
                                   << "" << u(ct::UnknownItem).arg(QStringLiteral("1002"));
        // A 51-character remark must be refused; the expected message is empty, so only the
        // refusal is checked, not its wording.
        QTest::newRow("long remark") << "9001"
                                     << "1"
                                     << "1" << QString(51, QLatin1Char('r')) << QString();
    }
    void refusedLinesWriteNothing() {
        QFETCH(QString, food);
        QFETCH(QString, quantity);
        QFETCH(QString, store);
        QFETCH(QString, remark);
        QFETCH(QString, message);
        ConsumptionLine l;
        l.FOODNO = food;
        // The name is set because the refusal sentences insert it with arg().
        l.FOODNAME = food == QLatin1String("9001") ? QStringLiteral("pork") : QStringLiteral("cola");
        l.SL = *Money::parse(quantity);
        l.STNO = store;
        l.REMARK = remark;
        QString no;
        const StepResult r = SaveConsumptionLine(c(), l, &no, Op, Moment);
        QVERIFY(!r.ok);
        if (!message.isEmpty())
            QCOMPARE(r.message, message);
        // A refused line draws no document number and writes no XSB row.
        QVERIFY(no.isEmpty());
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM XSB")), "0");
    }

    void typedFiltersTakeQuotesAndWildcardsLiterally_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Percent, underscore and quote match only themselves. "B_" finds the quick code B_X but
        // not BAX, the prefix "7" returns its three codes in ascending text order, and the
        // injection text finds nothing.
        QTest::newRow("percent") << "7%" << QStringList{QStringLiteral("7%1")};
        QTest::newRow("quote") << "7'" << QStringList{QStringLiteral("7'1")};
        QTest::newRow("quote in quick code") << "Q'" << QStringList{QStringLiteral("7'1")};
        QTest::newRow("underscore") << "B_" << QStringList{QStringLiteral("7%1")};
        QTest::newRow("prefix") << "7"
                                << QStringList{QStringLiteral("7%1"), QStringLiteral("7'1"),
                                               QStringLiteral("781")};
        QTest::newRow("not begun") << "1002" << QStringList{};
        QTest::newRow("injection") << "' OR '1'='1" << QStringList{};
    }
    void typedFiltersTakeQuotesAndWildcardsLiterally() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        QStringList found;
        for (const ConsumptionItem &i : FilterConsumptionItems(c(), typed))
            found << i.FOODNO;
        QCOMPARE(found, codes);
        const auto first = FindConsumptionItem(c(), typed);
        // The expected code is the first expected code, or an empty string when the list is empty.
        QCOMPARE(first ? first->FOODNO : QString(), codes.value(0));
    }

    void categoriesListOnlyBegunIngredientsAndSingleDishes() {
        QStringList found;
        // Category 02 holds beer and cola, and cola is not begun, so only 1001 is listed. Two
        // categories exist in total.
        for (const ConsumptionItem &i : LoadCategoryItems(c(), QStringLiteral("02")))
            found << i.FOODNO;
        QCOMPARE(found, QStringList{QStringLiteral("1001")});
        QCOMPARE(LoadConsumptionCategories(c()).size(), 2);
    }

    // Pork 3 is taken from store 1; fish has no day row and waits; a second run takes nothing more.
    void executingTakesStockOnceAndLeavesLinesWithoutADayRow() {
        QString no;
        saved(&no, "9001", "3");
        saved(&no, "9002", "1.5");
        saved(&no, "1001", "2", QStringLiteral("2"));
        const ConsumptionResult r = ExecuteConsumption(c(), no);
        // Pork and beer have day rows and go through; fish has none and waits.
        QCOMPARE(r.executed, 2);
        QCOMPARE(r.waiting, 1);
        QCOMPARE(r.busiDate, Day);
        // Pork goes from 20 to 17 after taking 3, and beer from 5 to 3 after taking 2.
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9001")), "3/17");
        QCOMPARE(dayRow(c(), QStringLiteral("2"), QStringLiteral("1001")), "2/3");
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9002")), "-");
        const QList<ConsumptionLine> left = LoadPendingConsumption(c());
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().FOODNO, QStringLiteral("9002"));
        QCOMPARE(
            value(c(), QStringLiteral("SELECT COUNT(*) FROM XSB WHERE valid = 1 AND BUSIDATE IS NOT NULL")),
            "2");

        // Executed lines are not taken again, so the second run moves nothing.
        const ConsumptionResult again = ExecuteConsumption(c(), no);
        QCOMPARE(again.executed, 0);
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9001")), "3/17");

        // Once fish has a day row the waiting line goes through with its document.
        AddDayStock(c(), StockMovement::Purchase, QStringLiteral("1"), QStringLiteral("9002"), Day,
                    Money::units(4));
        QCOMPARE(ExecuteConsumption(c(), no).executed, 1);
        // Fish gets a purchase of 4, and the waiting 1.5 leaves 2.5.
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9002")), "1.5/2.5");
        QVERIFY(LoadPendingConsumption(c()).isEmpty());
        // Every line of the document is printed, whichever run executed it.
        QCOMPARE(LoadPrintedConsumption(c(), no).size(), 3);
    }

    void anExecutedLineIsNeitherChangedNorDeleted() {
        QString no;
        ConsumptionLine l = saved(&no, "9001", "3");
        ExecuteConsumption(c(), no);
        l.SL = m("9");
        // Once executed, a line can neither be saved again nor deleted, and its single row stays.
        QCOMPARE(SaveConsumptionLine(c(), l, &no, Op, Moment).message, u(ct::LineGone));
        QCOMPARE(DeleteConsumptionLine(c(), l.ID).message, u(ct::LineGone));
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM XSB")), "1");

        QString other;
        const ConsumptionLine p = saved(&other, "9001", "1");
        QVERIFY(DeleteConsumptionLine(c(), p.ID).ok);
        QVERIFY(LoadPendingConsumption(c()).isEmpty());
    }

    // Two workstations execute the same document at the same moment: the stock moves once.
    void twoWorkstationsExecutingTheSameDocument() {
        QString no;
        saved(&no, "9001", "3");
        saved(&no, "1001", "1", QStringLiteral("2"));
        saved(&no, "9001", "0.5");
        QList<ConsumptionResult> results(2);
        // Each thread opens its own connection first, and then both call ExecuteConsumption
        // together.
        std::latch start(2);
        auto run = [&](int slot) {
            auto conn = m_db->connect();
            start.arrive_and_wait();
            results[slot] = ExecuteConsumption(*conn, no);
        };
        std::thread t1(run, 0), t2(run, 1);
        t1.join();
        t2.join();
        // The executions adding up to 3 means each line ran exactly once. Pork takes 3 + 0.5 =
        // 3.5, leaving 16.5, and beer takes 1, leaving 4.
        QCOMPARE(results[0].executed + results[1].executed, 3);
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9001")), "3.5/16.5");
        QCOMPARE(dayRow(c(), QStringLiteral("2"), QStringLiteral("1001")), "1/4");
    }

    // Another workstation begins the next day while the execution waits: it posts to the new day.
    void anExecutionAfterAnotherWorkstationsDayBeginGoesToTheNewDay() {
        QString no;
        saved(&no, "9001", "2");
        const QDate next = Day.addDays(1);
        // The next day needs its own day row, or the line would wait instead of posting.
        AddDayStock(c(), StockMovement::Opening, QStringLiteral("1"), QStringLiteral("9001"), next,
                    Money::units(20));
        auto other = m_db->connect();
        // The other connection holds the business-day lock and has changed BusiDate without
        // committing. The worker blocks until the commit, and then reads the new date.
        other->begin();
        LockBusinessDay(*other);
        Query(*other,
              QStringLiteral("UPDATE SYSVARIABLE SET vrvalue = '2025-03-04' WHERE vrname = 'BusiDate'"))
            .exec();
        ConsumptionResult result;
        QThread *worker = QThread::create([&] {
            auto conn = m_db->connect();
            result = ExecuteConsumption(*conn, no);
        });
        worker->start();
        test::waitUntilBlockedOrDone(*other, worker);
        other->commit();
        worker->wait();
        delete worker;
        QCOMPARE(result.busiDate, next);
        // The next day's row goes from 20 to 18, while the first day's row still reads 0/20.
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9001"), next), "2/18");
        QCOMPARE(dayRow(c(), QStringLiteral("1"), QStringLiteral("9001")), "0/20");
        // Only the date part of the stored BUSIDATE is compared.
        QCOMPARE(value(c(), QStringLiteral("SELECT BUSIDATE FROM XSB")).left(10), "2025-03-04");
    }

    // A line whose staff member is gone still prints, with an empty name.
    void thePrintedListKeepsLinesWithoutAStaffMember() {
        QString no;
        saved(&no, "9001", "2");
        ConsumptionLine l = saved(&no, "9001", "1");
        // Saving the same ID again updates the existing line, here with no staff member.
        l.ZYNO.clear();
        QVERIFY(SaveConsumptionLine(c(), l, &no, Op, Moment).ok);
        ExecuteConsumption(c(), no);
        const QList<ConsumptionLine> printed = LoadPrintedConsumption(c(), no);
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed.at(0).ZYNAME, QStringLiteral("li"));
        // The second line keeps its store name while its staff name is empty.
        QCOMPARE(printed.at(1).ZYNAME, QString());
        QCOMPARE(printed.at(1).STNAME, u("主仓库"));
    }

    // Only executed lines appear, by item code or exact name, within the dates.
    void theLedgerListsExecutedConsumptionOnly() {
        QString no;
        saved(&no, "9001", "3");
        saved(&no, "9002", "1");
        ExecuteConsumption(c(), no);
        QString later;
        saved(&later, "9001", "1");
        QStringList found;
        // An empty filter lists every executed line in the range. The fish line never executed and
        // the later document was not executed, so only pork appears.
        for (const ConsumptionLine &l : QueryLedgerConsumption(c(), Day, Day, {}))
            found << l.FOODNO + QLatin1Char('/') + l.SL.toString() + QLatin1Char('/') + l.ZYNAME;
        QCOMPARE(found, QStringList{QStringLiteral("9001/3/li")});
        // The exact name "pork" finds the line. The code 9002 was never executed, the injection
        // text matches nothing, and the next day has no lines.
        QCOMPARE(QueryLedgerConsumption(c(), Day, Day, QStringLiteral("pork")).size(), 1);
        QCOMPARE(QueryLedgerConsumption(c(), Day, Day, QStringLiteral("9002")).size(), 0);
        QCOMPARE(QueryLedgerConsumption(c(), Day, Day, QStringLiteral("9001' OR '1'='1")).size(), 0);
        QCOMPARE(QueryLedgerConsumption(c(), Day.addDays(1), Day.addDays(1), {}).size(), 0);
    }
};

// Runs without a GUI application. The moc file is included because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestDbConsumption)
#include "tst_db_consumption.moc"
