/*
 * Tests material documents (purchases, returns, transfers and write-offs) and supplier settlement
 * against a fresh database seeded by venue() for every test function. A document is first built on
 * a workstation's scratch SQLite store through pending(), then posted to the main connection by
 * ExecuteDocument. The tests then read back the day rows (DAYJZB), the supplier payable
 * (UNITINFO.NOPAY), the supplier ledger (GYSJSWLB) and the document tables (FOODWLB, FOODWLMXB).
 * Amount columns hold values scaled by 10000, so NOPAY 1000000 reads as 100. Some tests run two
 * threads, each with its own connections, to check that concurrent executions and payments count
 * each document exactly once.
 */
#include "ConsumptionTexts.h"
#include "DayLock.h"
#include "LedgerQueries.h"
#include "MaterialStore.h"
#include "MaterialTexts.h"
#include "Query.h"
#include "Schema.h"
#include "SettlementStore.h"
#include "SettlementTexts.h"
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
namespace mt = vz::texts::material;
namespace stt = vz::texts::settlement;

namespace {

// Operator number passed to every save, execute and payment call in these tests.
const QString Op = QStringLiteral("001");
// Business date that venue() writes into SYSVARIABLE; the expected document numbers carry it as
// 20250303, e.g. R20250303001 and F20250303001.
const QDate Day(2025, 3, 3);
// Time stamp handed to pending saves and line additions, so every line added in one test shares
// the same second.
const QDateTime Moment(Day, QTime(10, 15, 0));

// Reads column 0 of the first row as Money. When the query returns no row, it yields a
// default-constructed Money instead of failing, so callers can still call toString on the result.
Money money(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    return q.next() ? Money::fromSql(q.raw().value(0)) : Money();
}

// "RKSL/DRSL/DCSL/THSL/BSSL/XCSL" of one day row, or "-" when there is none.
QString dayRow(Connection &c, const QString &store, const QString &food, const QDate &date = Day) {
    // The six columns in the order the tests expect: a purchase fills the first, a transfer-in the
    // second, a transfer-out the third, a return the fourth and a write-off the fifth. The last
    // column is the net stock, e.g. 12.5/0/0/0/0/12.5 after buying 12.5.
    Query q(c, QStringLiteral("SELECT RKSL, DRSL, DCSL, THSL, BSSL, XCSL FROM DAYJZB "
                              "WHERE STNO = :S AND BUSIDATE = :D AND FOODNO = :F"));
    q.bind(QStringLiteral(":S"), store)
        .bind(QStringLiteral(":D"), date)
        .bind(QStringLiteral(":F"), food)
        .exec();
    // No day row for this store, item and date yields "-", which the tests compare against
    // directly.
    if (!q.next())
        return QStringLiteral("-");
    QStringList cells;
    // Each scaled column goes through Money, so a stored 125000 prints as 12.5 and a zero prints
    // as 0.
    for (int i = 0; i < 6; ++i)
        cells << Money::fromSql(q.raw().value(i)).toString();
    return cells.join(QLatin1Char('/'));
}

// Stores 01 and 02, supplier 001 owing 100, two ingredients, a kept and a free single dish.
void venue(Connection &c) {
    // Two stores: transfers in the tests go from 01 (main) to 02 (bar). The store code 77 used in
    // the refusal data exists in neither.
    run(c, QStringLiteral("INSERT INTO STORE (STNO, STNAME) VALUES ('01', 'main'), ('02', 'bar')"));
    run(c, QStringLiteral("INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (2, 1, 'veg')"));
    // Supplier 001 starts owing 1000000, which is 100 at the 10000 scale and is the base of every
    // payable expectation. Supplier 002 starts at zero and serves as the "other" supplier.
    run(c, QStringLiteral("INSERT INTO UNITINFO (UINO, UINAME, UISHORTNAME, UTNO, NOPAY) VALUES "
                          "('001', 'fish co', 'fish', 2, 1000000), ('002', 'veg co', 'veg', 2, 0)"));
    // Staff member 0001, whose name "li" appears on printed documents.
    run(c, QStringLiteral("INSERT INTO GZRYB (ZYNO, NAME) VALUES ('0001', 'li')"));
    // Pork and fish are ingredients of type 01, while beer and cola are single dishes of type 02.
    // Only beer's "limit" gets the second text; the tests expect FindDocumentItem to find beer but
    // not cola. Prices and costs are scaled: pork costs 25, fish 8, and beer costs 4.5 while
    // selling at 12.
    run(c, QStringLiteral(
               "INSERT INTO CONTENTS (FOODNO, NAME, UNIT, FTNO, SHORTCAT, PRICE, COST, \"limit\") VALUES "
               "('9001', 'pork', 'jin', '01', 'ZR', 300000, 250000, '%1'), "
               "('9002', 'fish', 'jin', '01', 'YU', 100000, 80000, '%1'), "
               "('1001', 'beer', 'btl', '02', 'PJ', 120000, 45000, '%2'), "
               "('1002', 'cola', 'can', '02', 'KL', 60000, 25000, '%1')")
               .arg(u("不限"), u("有限")));
    // This date is stamped onto executed documents, day rows and ledger rows unless a test moves
    // it forward later.
    QVERIFY(SetSysVariable(c, QStringLiteral("BusiDate"), Day.toString(QStringLiteral("yyyy-MM-dd"))));
}

// One test line as text, parsed by m() when saved: an item code, a quantity and a unit price.
struct LineSpec {
    const char *food;
    const char *quantity;
    const char *price;
};

} // namespace

// Registers LineSpec with the meta-type system so that QList<LineSpec> can be a QTest data column.
Q_DECLARE_METATYPE(LineSpec)

class TestDbMaterial : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Main database connection, which holds executed documents, day rows, payables and the ledger.
    std::unique_ptr<Connection> m_c;
    // Scratch store of the first workstation, the SQLite file Mezzor-local.db in the test
    // directory, which the threaded tests open again by that name.
    std::unique_ptr<Connection> m_local;
    Connection &c() { return *m_c; }
    Connection &local() { return *m_local; }

    // Opens a second workstation's scratch store as its own SQLite file beside the first one and
    // gives it the local schema. Pending documents saved there are not visible through local().
    std::unique_ptr<Connection> secondLocal(const QString &name) {
        auto l = Connection::openSqlite(m_db->dir() + QLatin1Char('/') + name);
        Schema::openLocal(*l);
        return l;
    }

    // A pending document with its lines on a scratch store; returns its number.
    QString pending(Connection &scratch, DocKind kind, const QString &store, const QString &supplier,
                    const QList<LineSpec> &lines, const QString &inStore = {}) {
        // A fresh document whose number SavePendingDocument assigns into doc.WLNO; the added lines
        // and the return value both depend on that number.
        MaterialDocument doc;
        doc.kind = kind;
        doc.STNO = store;
        doc.inSTNO = inStore;
        doc.UINO = supplier;
        doc.ZYNO = QStringLiteral("0001");
        doc.DJDATE = Day;
        // The main connection is passed along with the scratch store. Any failure here calls
        // qFatal, which ends the whole run, because every later check would be meaningless without
        // the document.
        const StepResult saved = SavePendingDocument(c(), scratch, doc, Op, Moment);
        if (!saved.ok)
            qFatal("%s", qPrintable(saved.message));
        // For each line, the item must be found by code on the main connection. It is then added,
        // which yields its line ID, and finally saved with its quantity and price.
        for (const LineSpec &l : lines) {
            const auto item = FindDocumentItem(c(), QLatin1String(l.food));
            if (!item)
                qFatal("no item %s", l.food);
            QString id;
            if (!AddPendingLine(c(), scratch, doc.WLNO, *item, &id, Moment).ok ||
                !SavePendingLine(scratch, id, m(l.quantity), m(l.price), {}).ok)
                qFatal("line not saved");
        }
        // Recomputes the document total from the saved lines, so every document built here carries
        // a total before it is executed.
        TotalPendingDocument(scratch, doc.WLNO);
        return doc.WLNO;
    }

    // Builds a pending document on local() and executes it on the main connection. When adjustCost
    // is true, execution is asked to take purchase prices as the new item costs.
    QString executed(DocKind kind, const QString &store, const QString &supplier,
                     const QList<LineSpec> &lines, const QString &inStore = {}, bool adjustCost = false) {
        const QString no = pending(local(), kind, store, supplier, lines, inStore);
        const ExecuteResult r = ExecuteDocument(c(), local(), no, Op, adjustCost);
        // If the step succeeded but nothing was executed, r.note holds the reason; otherwise the
        // failed step's message does.
        if (!r.executed())
            qFatal("not executed: %s", qPrintable(r.step ? r.note : r.step.message));
        return no;
    }

    // Supplier's current payable as Money. The supplier code is pasted into the SQL text, so it
    // must be a plain code such as 001.
    Money payable(const char *supplier = "001") {
        return money(
            c(), QStringLiteral("SELECT NOPAY FROM UNITINFO WHERE UINO = '%1'").arg(QLatin1String(supplier)));
    }

private slots:
    // Every test function gets a new database, schema, both connections and the seed data, so no
    // state carries over between tests.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_local = m_db->connectLocal();
        venue(c());
    }

    // Connections are released before the database object that owns their files.
    void cleanup() {
        m_local.reset();
        m_c.reset();
        m_db.reset();
    }

    // Data for LineAmount, which is quantity × price rounded to the cent and negated for returns.
    void lineAmountRoundsToTheCent_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::newRow("whole") << int(DocKind::Purchase) << "10"
                               << "3"
                               << "30";
        QTest::newRow("half jin") << int(DocKind::Purchase) << "2.5"
                                  << "10"
                                  << "25";
        QTest::newRow("return negative") << int(DocKind::Return) << "2.5"
                                         << "10"
                                         << "-25";
        // 0.333 × 3.5 = 1.1655, which rounds up to 1.17.
        QTest::newRow("rounded up") << int(DocKind::Purchase) << "0.333"
                                    << "3.5"
                                    << "1.17";
        // 0.5 × 0.01 = 0.005, exactly half a cent; on a return it becomes -0.01, so the half is
        // rounded away from zero.
        QTest::newRow("half away") << int(DocKind::Return) << "0.5"
                                   << "0.01"
                                   << "-0.01";
        // 1.234 × 1 = 1.234, which rounds down to 1.23; write-offs keep the positive sign.
        QTest::newRow("rounded down") << int(DocKind::WriteOff) << "1.234"
                                      << "1"
                                      << "1.23";
    }
    void lineAmountRoundsToTheCent() {
        QFETCH(int, kind);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        // The data strings are all well-formed, so the parsed optionals are dereferenced without a
        // check.
        QCOMPARE(LineAmount(DocKind(kind), *Money::parse(quantity), *Money::parse(price)).toString(), amount);
    }

    // What executing each kind does to the day rows of both stores, the payable and the ledger.
    void executingMovesStockPayableAndLedger_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("inStore");
        QTest::addColumn<QString>("store01");
        QTest::addColumn<QString>("store02");
        QTest::addColumn<QString>("owed");
        // The ledger column is the summary, debit, credit, side and balance of the document's
        // GYSJSWLB row, joined with '|'. The line amounts are 30 + 10 + 120 = 160, and pork totals
        // 10 + 2.5 = 12.5.
        QTest::addColumn<QString>("ledger");
        // Lines: pork 10 at 3, pork 2.5 at 4 (the same item twice), fish 4 at 30.
        QTest::newRow("purchase") << int(DocKind::Purchase) << "001"
                                  << ""
                                  << "12.5/0/0/0/0/12.5"
                                  << "-"
                                  << "260" << u("进货|160|0|借|260");
        // A return moves 12.5 pork into the returned column and credits -160, taking the payable
        // from 100 to -60.
        QTest::newRow("return") << int(DocKind::Return) << "001"
                                << ""
                                << "0/0/0/12.5/0/-12.5"
                                << "-"
                                << "-60" << u("退货|0|-160|贷|-60");
        // A transfer takes 12.5 pork out of 01 and into 02's transfer-in column, and leaves the
        // payable at 100.
        QTest::newRow("transfer") << int(DocKind::Transfer) << ""
                                  << "02"
                                  << "0/0/12.5/0/0/-12.5"
                                  << "0/12.5/0/0/0/12.5"
                                  << "100"
                                  << "-";
        // A write-off only fills the written-off column; like the transfer, it has no supplier and
        // no ledger row.
        QTest::newRow("write-off") << int(DocKind::WriteOff) << ""
                                   << ""
                                   << "0/0/0/0/12.5/-12.5"
                                   << "-"
                                   << "100"
                                   << "-";
    }
    void executingMovesStockPayableAndLedger() {
        QFETCH(int, kind);
        QFETCH(QString, supplier);
        QFETCH(QString, inStore);
        QFETCH(QString, store01);
        QFETCH(QString, store02);
        QFETCH(QString, owed);
        QFETCH(QString, ledger);
        const QString no =
            executed(DocKind(kind), QStringLiteral("01"), supplier,
                     {{"9001", "10", "3"}, {"9001", "2.5", "4"}, {"9002", "4", "30"}}, inStore);
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001")), store01);
        QCOMPARE(dayRow(c(), QStringLiteral("02"), QStringLiteral("9001")), store02);
        QCOMPARE(payable().toString(), owed);
        // The ledger row is built as text in SQL, dividing the scaled columns by 10000 so they
        // compare as plain numbers.
        QCOMPARE(value(c(), QStringLiteral(
                                "SELECT ZY || '|' || CAST(JF / 10000 AS TEXT) || '|' || "
                                "CAST(DF / 10000 AS TEXT) || '|' || JD || '|' || CAST(YE / 10000 AS TEXT) "
                                "FROM GYSJSWLB WHERE DJNO = '%1'")
                                .arg(no)),
                 ledger);
        // Executed with its business date, the total recomputed from the lines, and gone locally.
        const QString sign = DocKind(kind) == DocKind::Return ? QStringLiteral("-") : QString();
        // VALIDFLAG 1 marks the document as posted on the main database.
        QCOMPARE(value(c(), QStringLiteral("SELECT VALIDFLAG FROM FOODWLB WHERE WLNO = '%1'").arg(no)), "1");
        // The stored total is 160, recomputed from the lines, with a minus sign for returns.
        QCOMPARE(
            money(c(), QStringLiteral("SELECT TOTALMONEY FROM FOODWLB WHERE WLNO = '%1'").arg(no)).toString(),
            sign + QStringLiteral("160"));
        QCOMPARE(
            value(c(), QStringLiteral("SELECT BUSIDATE FROM FOODWLB WHERE WLNO = '%1'").arg(no)).left(10),
            "2025-03-03");
        // Pork appears twice and both lines are kept, giving three lines rather than two.
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM FOODWLMXB WHERE WLNO = '%1'").arg(no)), "3");
        // After execution, neither the document nor its lines remain on the scratch store.
        QCOMPARE(value(local(), QStringLiteral("SELECT COUNT(*) FROM FOODWLB")), "0");
        QCOMPARE(value(local(), QStringLiteral("SELECT COUNT(*) FROM FOODWLMXB")), "0");
    }

    // Two purchases on the same day add into one day row: 10 × 3 = 30 brings the payable to 130,
    // and 5 × 3 = 15 brings it to 145.
    void purchaseAddsToTheDayRowOfTheBusinessDate() {
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "10", "3"}});
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001")), "10/0/0/0/0/10");
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "5", "3"}});
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001")), "15/0/0/0/0/15");
        QCOMPARE(payable().toString(), "145");
        // The balance after each document, in order.
        Query q(c(), QStringLiteral("SELECT YE FROM GYSJSWLB ORDER BY JSNO"));
        q.exec();
        QStringList balances;
        while (q.next())
            balances << q.money(QStringLiteral("YE")).toString();
        QCOMPARE(balances, QStringList({"130", "145"}));
    }

    // Three lines of 1 × 30 each, including the single dish beer, total -90 on a return, so the
    // payable goes from 100 to 10 and the ledger row falls on the credit side.
    void returnOfThreeLinesLowersThePayableByNinety() {
        const QString no = executed(DocKind::Return, QStringLiteral("01"), QStringLiteral("001"),
                                    {{"9001", "1", "30"}, {"9002", "1", "30"}, {"1001", "1", "30"}});
        QCOMPARE(
            money(c(), QStringLiteral("SELECT TOTALMONEY FROM FOODWLB WHERE WLNO = '%1'").arg(no)).toString(),
            "-90");
        QCOMPARE(payable().toString(), "10");
        QCOMPARE(value(c(), QStringLiteral("SELECT JD FROM GYSJSWLB WHERE DJNO = '%1'").arg(no)), u("贷"));
        QCOMPARE(money(c(), QStringLiteral("SELECT DF FROM GYSJSWLB WHERE DJNO = '%1'").arg(no)).toString(),
                 "-90");
    }

    // Transfers pork 4 × 3 and 1 × 3 from store 01 into store 02.
    void transferWritesTheReceivingDocument() {
        const QString no = executed(DocKind::Transfer, QStringLiteral("01"), {},
                                    {{"9001", "4", "3"}, {"9001", "1", "3"}}, QStringLiteral("02"));
        // Execution also writes a second FOODWLB row, of type R, for the receiving store.
        Query r(c(), QStringLiteral("SELECT WLNO, STNO, inSTNO, VALIDFLAG, TOTALMONEY FROM FOODWLB "
                                    "WHERE DOCTYPENO = 'R'"));
        r.exec();
        QVERIFY(r.next());
        const QString in = r.text(QStringLiteral("WLNO"));
        // The receiving number is R, then the business date, then a sequence starting at 001; it
        // never equals the transfer's own number.
        QVERIFY(in.startsWith(QStringLiteral("R20250303001")));
        QVERIFY(in != no);
        QCOMPARE(r.text(QStringLiteral("STNO")), "02");
        // The receiving row stores store 02 in STNO and leaves inSTNO NULL.
        QVERIFY(r.value(QStringLiteral("inSTNO")).isNull());
        QCOMPARE(r.integer(QStringLiteral("VALIDFLAG")), 1);
        // 4 × 3 + 1 × 3 = 15.
        QCOMPARE(r.money(QStringLiteral("TOTALMONEY")).toString(), "15");
        // Both lines of the item keep their place, even with one key between them.
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(DISTINCT ID) || '/' || COUNT(*) FROM FOODWLMXB "
                                           "WHERE WLNO = '%1'")
                                .arg(in)),
                 "1/2");
        // Store 02's day row gets 4 + 1 = 5 in its transfer-in column and 5 on hand.
        QCOMPARE(dayRow(c(), QStringLiteral("02"), QStringLiteral("9001")), "0/5/0/0/0/5");
    }

    // With adjustment, pork's lines at 5 and then 7 leave a cost of 7 and fish takes 9. Without
    // it, the seed costs of 25 and 8 stay.
    void purchasePriceBecomesTheCostWhenAsked_data() {
        QTest::addColumn<bool>("adjust");
        QTest::addColumn<QString>("porkCost");
        QTest::addColumn<QString>("fishCost");
        QTest::newRow("ticked: last line wins") << true << "7"
                                                << "9";
        QTest::newRow("unticked") << false << "25"
                                  << "8";
    }
    void purchasePriceBecomesTheCostWhenAsked() {
        QFETCH(bool, adjust);
        QFETCH(QString, porkCost);
        QFETCH(QString, fishCost);
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                 {{"9001", "1", "5"}, {"9002", "1", "9"}, {"9001", "1", "7"}}, {}, adjust);
        QCOMPARE(money(c(), QStringLiteral("SELECT COST FROM CONTENTS WHERE FOODNO = '9001'")).toString(),
                 porkCost);
        QCOMPARE(money(c(), QStringLiteral("SELECT COST FROM CONTENTS WHERE FOODNO = '9002'")).toString(),
                 fishCost);
    }

    // Each row breaks one rule, and the message column is what ExecuteDocument reports. NOLINES is
    // a placeholder because that text needs the document number, which exists only once the test
    // runs.
    void refusedDocumentsWriteNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("inStore");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lines") << int(DocKind::WriteOff) << "01"
                                  << ""
                                  << "" << false << "NOLINES";
        QTest::newRow("no store") << int(DocKind::Purchase) << ""
                                  << ""
                                  << "001" << true << u("请选择进货仓库！");
        QTest::newRow("purchase without supplier") << int(DocKind::Purchase) << "01"
                                                   << ""
                                                   << "" << true << u(mt::NoSupplier);
        QTest::newRow("return without supplier") << int(DocKind::Return) << "01"
                                                 << ""
                                                 << "" << true << u(mt::NoSupplier);
        QTest::newRow("transfer to itself") << int(DocKind::Transfer) << "01"
                                            << "01"
                                            << "" << true << u(mt::SameStore);
        QTest::newRow("transfer nowhere") << int(DocKind::Transfer) << "01"
                                          << ""
                                          << "" << true << u("请选择调入仓库！");
        QTest::newRow("unknown store") << int(DocKind::WriteOff) << "77"
                                       << ""
                                       << "" << true << u("仓库“77”不存在，请重新选择！");
        QTest::newRow("unknown supplier") << int(DocKind::Purchase) << "01"
                                          << ""
                                          << "999" << true << u("供应商“999”不存在，请重新选择！");
    }
    void refusedDocumentsWriteNothing() {
        QFETCH(int, kind);
        QFETCH(QString, store);
        QFETCH(QString, inStore);
        QFETCH(QString, supplier);
        QFETCH(bool, withLines);
        QFETCH(QString, message);
        QList<LineSpec> lines;
        if (withLines)
            lines.append({"9001", "2", "3"});
        // pending() saves all of these documents; the refusal happens only at execution.
        const QString no = pending(local(), DocKind(kind), store, supplier, lines, inStore);
        const ExecuteResult r = ExecuteDocument(c(), local(), no, Op, true);
        QVERIFY(!r.step);
        QCOMPARE(r.step.message, message == QLatin1String("NOLINES") ? u(mt::NoLines).arg(no) : message);
        // Nothing reaches any main table, the payable stays at the seed value of 100, and the
        // pending document stays on the scratch store.
        for (const char *table : {"FOODWLB", "FOODWLMXB", "DAYJZB", "GYSJSWLB"})
            QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), "0");
        QCOMPARE(payable().toString(), "100");
        QCOMPARE(value(local(), QStringLiteral("SELECT COUNT(*) FROM FOODWLB WHERE WLNO = '%1'").arg(no)),
                 "1");
    }

    // SavePendingLine refuses both 0 and -1 with a message naming the item, and the earlier saved
    // quantity of 2 remains.
    void aLineWithoutQuantityIsRefused() {
        const QString no = pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                   {{"9001", "2", "3"}});
        const QString id = value(local(), QStringLiteral("SELECT ID FROM FOODWLMXB"));
        for (const char *quantity : {"0", "-1"}) {
            const StepResult r = SavePendingLine(local(), id, m(quantity), m("3"), {});
            QCOMPARE(r.message, u(mt::QuantityNotPositive).arg(QStringLiteral("pork")));
        }
        QCOMPARE(money(local(), QStringLiteral("SELECT SL FROM FOODWLMXB")).toString(), "2");
        // A quantity changed by hand on the scratch store is refused at execution as well.
        run(local(), QStringLiteral("UPDATE FOODWLMXB SET SL = 0"));
        QCOMPARE(ExecuteDocument(c(), local(), no, Op, false).step.message,
                 u(mt::QuantityNotPositive).arg(QStringLiteral("pork")));
    }

    // Puts a document back onto the scratch store after it has already been executed, copying the
    // rows from tables taken beforehand.
    void anExecutedNumberIsOnlyRemovedFromTheScratchStore() {
        const QString no = pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                   {{"9001", "10", "3"}});
        // The scratch copy, kept as a failed clean-up would keep it.
        const QString copy = QStringLiteral("INSERT INTO FOODWLB SELECT * FROM FOODWLB_KEEP");
        // The _KEEP tables copy the pending document and its lines before execution; they are
        // restored right after execution clears the originals.
        run(local(), QStringLiteral("CREATE TABLE FOODWLB_KEEP AS SELECT * FROM FOODWLB"));
        run(local(), QStringLiteral("CREATE TABLE FOODWLMXB_KEEP AS SELECT * FROM FOODWLMXB"));
        QVERIFY(ExecuteDocument(c(), local(), no, Op, false).executed());
        run(local(), copy);
        run(local(), QStringLiteral("INSERT INTO FOODWLMXB SELECT * FROM FOODWLMXB_KEEP"));

        // The second execution succeeds as a step but reports alreadyExecuted with a note naming
        // the number. It clears the scratch copies again and posts nothing: the day row stays at
        // 10, the payable at 130 and the ledger at one row.
        const ExecuteResult again = ExecuteDocument(c(), local(), no, Op, false);
        QVERIFY(again.step);
        QVERIFY(again.alreadyExecuted);
        QCOMPARE(again.note, u(mt::AlreadyExecuted).arg(no));
        QCOMPARE(value(local(), QStringLiteral("SELECT COUNT(*) FROM FOODWLB")), "0");
        QCOMPARE(value(local(), QStringLiteral("SELECT COUNT(*) FROM FOODWLMXB")), "0");
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001")), "10/0/0/0/0/10");
        QCOMPARE(payable().toString(), "130");
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM GYSJSWLB")), "1");
    }

    // Two workstations, each with its own scratch store, execute at the same moment: their own
    // documents of one item both count, and one number copied to both stores counts once.
    void twoWorkstationsExecutingAtOnce() {
        // Workstation 1 holds purchase a (pork 3 × 10 and fish 1 × 10 = 40). Workstation 2 holds
        // purchase b (fish 2 × 10 and pork 4 × 10 = 60).
        auto local2 = secondLocal(QStringLiteral("ws2.db"));
        const QString a = pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                  {{"9001", "3", "10"}, {"9002", "1", "10"}});
        const QString b = pending(*local2, DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                  {{"9002", "2", "10"}, {"9001", "4", "10"}});
        // The same document on a second workstation too.
        const QString shared =
            pending(local(), DocKind::WriteOff, QStringLiteral("01"), {}, {{"9001", "1", "0"}});
        // Copies the shared write-off's header and lines from workstation 1's file into ws2.db
        // through ATTACH, so both scratch stores hold the same number.
        run(*local2, QStringLiteral("ATTACH DATABASE '%1' AS ws1")
                         .arg(m_db->dir() + QStringLiteral("/Mezzor-local.db")));
        for (const char *table : {"FOODWLB", "FOODWLMXB"})
            run(*local2, QStringLiteral("INSERT INTO %1 SELECT * FROM ws1.%1 WHERE WLNO = '%2'")
                             .arg(QLatin1String(table), shared));
        run(*local2, QStringLiteral("DETACH DATABASE ws1"));

        // Four results, with slots 0 and 1 for the first thread and 2 and 3 for the second. Each
        // thread writes only its own slots.
        QList<ExecuteResult> results(4);
        // Both threads open their connections first and then start executing together once both
        // have arrived.
        std::latch start(2);
        // Each thread opens its own connections: a connection is used by the thread that made it.
        auto run = [&](int slot, const QString &scratchFile, QStringList docs) {
            auto conn = m_db->connect();
            auto scratch = Connection::openSqlite(m_db->dir() + QLatin1Char('/') + scratchFile);
            start.arrive_and_wait();
            for (int i = 0; i < docs.size(); ++i)
                results[slot + i] = ExecuteDocument(*conn, *scratch, docs.at(i), Op, false);
        };
        std::thread t1(run, 0, QStringLiteral("Mezzor-local.db"), QStringList{a, shared});
        std::thread t2(run, 2, QStringLiteral("ws2.db"), QStringList{b, shared});
        t1.join();
        t2.join();

        // bool adds as 0 or 1, so the counts tally successes directly.
        int executedCount = 0, alreadyCount = 0;
        for (const ExecuteResult &r : results) {
            executedCount += r.executed();
            alreadyCount += r.step && r.alreadyExecuted;
        }
        // a, b and one execution of the shared write-off post; the other execution of the shared
        // document reports alreadyExecuted.
        QCOMPARE(executedCount, 3);
        QCOMPARE(alreadyCount, 1);
        // Pork: 3 + 4 = 7 bought, 1 written off once, 6 on hand. Fish: 1 + 2 = 3. Payable: 100 +
        // 40 + 60 = 200. The write-off has no supplier, so the ledger holds only 2 rows.
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001")), "7/0/0/0/1/6");
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9002")), "3/0/0/0/0/3");
        QCOMPARE(payable().toString(), "200");
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM GYSJSWLB")), "2");
    }

    // Another workstation begins the next day while a document waits to post: it posts there.
    void aPostingAfterAnotherWorkstationsDayBeginGoesToTheNewDay() {
        const QString no = pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                   {{"9001", "2", "3"}});
        // A separate connection opens a transaction, locks the business day and moves BusiDate to
        // 2025-03-04 without committing yet.
        auto other = m_db->connect();
        other->begin();
        LockBusinessDay(*other);
        Query(*other,
              QStringLiteral("UPDATE SYSVARIABLE SET vrvalue = '2025-03-04' WHERE vrname = 'BusiDate'"))
            .exec();
        ExecuteResult result;
        // The worker uses its own connections, because a connection belongs to the thread that
        // made it. Its execution starts while the other transaction still holds the lock.
        QThread *worker = QThread::create([&] {
            auto conn = m_db->connect();
            auto scratch = Connection::openSqlite(m_db->dir() + QStringLiteral("/Mezzor-local.db"));
            result = ExecuteDocument(*conn, *scratch, no, Op, false);
        });
        worker->start();
        // The commit comes only after this helper returns, so the worker's posting has to deal
        // with the lock taken by the uncommitted transaction.
        test::waitUntilBlockedOrDone(*other, worker);
        other->commit();
        worker->wait();
        delete worker;
        QVERIFY(result.executed());
        // The posting takes the committed date: the document, the day row (2 pork) and the ledger
        // row all fall on 03-04, and 03-03 gets no day row.
        QCOMPARE(result.busiDate, QDate(2025, 3, 4));
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001"), QDate(2025, 3, 4)), "2/0/0/0/0/2");
        QCOMPARE(dayRow(c(), QStringLiteral("01"), QStringLiteral("9001")), "-");
        QCOMPARE(value(c(), QStringLiteral("SELECT BUSIDATE FROM GYSJSWLB")).left(10), "2025-03-04");
    }

    // Two documents on two scratch stores with no lines yet; their numbers must differ even though
    // both were made at the same Moment.
    void linesAddedInOneSecondGetTheirOwnKeys() {
        auto local2 = secondLocal(QStringLiteral("ws2.db"));
        const QString a =
            pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {});
        const QString b =
            pending(*local2, DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {});
        QVERIFY(a != b);
        const DocumentItem pork = *FindDocumentItem(c(), QStringLiteral("9001"));
        QStringList ids;
        // Three rounds of one line on each document give six additions with the same time stamp;
        // removeDuplicates must leave all six, each 14 characters long.
        for (int i = 0; i < 3; ++i)
            for (auto [scratch, no] : {std::pair{&local(), a}, std::pair{local2.get(), b}}) {
                QString id;
                QVERIFY(AddPendingLine(c(), *scratch, no, pork, &id, Moment).ok);
                ids << id;
            }
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 6);
        for (const QString &id : ids)
            QCOMPARE(id.size(), 14);
    }

    // Ingredients are found by code or quick code, and the single dish beer is found while cola is
    // not. The quote and percent inputs are taken as text and match no item.
    void theLineDialogFindsIngredientsAndKeptSingleDishes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("ingredient by code") << "9001"
                                            << "9001";
        QTest::newRow("ingredient by quick code, free stock") << "ZR"
                                                              << "9001";
        QTest::newRow("kept single dish") << "PJ"
                                          << "1001";
        QTest::newRow("free single dish") << "KL"
                                          << "";
        QTest::newRow("quote") << "9001' OR '1'='1"
                               << "";
        QTest::newRow("percent") << "9%"
                                 << "";
    }
    void theLineDialogFindsIngredientsAndKeptSingleDishes() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        const auto item = FindDocumentItem(c(), typed);
        QCOMPARE(item ? item->FOODNO : QString(), found);
    }

    void aNewLineProposesWhatTheItemCost_data() {
        QTest::addColumn<QList<LineSpec>>("executedPurchases"); // of beer, in this order
        QTest::addColumn<bool>("pendingPurchase");              // one at 9, never executed
        QTest::addColumn<QString>("proposed");
        QTest::newRow("never bought: its cost price") << QList<LineSpec>{} << false << "4.5";
        QTest::newRow("bought: the last purchase price")
            << QList<LineSpec>{{"1001", "10", "5"}, {"1001", "4", "6"}} << false << "6";
        QTest::newRow("a pending purchase does not count") << QList<LineSpec>{} << true << "4.5";
    }
    // A receipt's line starts from what the item cost, not from its selling price (12).
    void aNewLineProposesWhatTheItemCost() {
        // The data rows are purchases of beer, executed one by one in order, optionally followed
        // by a pending purchase at 9.
        QFETCH(QList<LineSpec>, executedPurchases);
        QFETCH(bool, pendingPurchase);
        QFETCH(QString, proposed);
        for (const LineSpec &l : executedPurchases)
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {l});
        if (pendingPurchase)
            pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                    {{"1001", "1", "9"}});
        // A return document, so the proposed line amount comes out negative.
        const QString no = pending(local(), DocKind::Return, QStringLiteral("01"), QStringLiteral("001"), {});
        // A null pointer is passed for the line ID because the test does not need it.
        QVERIFY(
            AddPendingLine(c(), local(), no, *FindDocumentItem(c(), QStringLiteral("1001")), nullptr, Moment)
                .ok);
        const QList<MaterialLine> lines = LoadPendingLines(local(), no);
        QCOMPARE(lines.size(), 1);
        // Never bought: the cost of 4.5 from 45000. Bought at 5 and then at 6: the last price, 6.
        // A purchase at 9 that is still pending does not count.
        QCOMPARE(lines[0].DJ.toString(), proposed);
        QCOMPARE(lines[0].SL.toString(), "1");
        QCOMPARE(lines[0].JE.toString(), QLatin1Char('-') + proposed);
    }

    // 2 × 3 + 1 × 4 = 10 is the total before any change.
    void savingKeepsTheNumberAndTotalFollowsTheLines() {
        const QString no = pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                   {{"9001", "2", "3"}, {"9002", "1", "4"}});
        QCOMPARE(LoadPendingDocument(local(), no)->TOTALMONEY.toString(), "10");
        MaterialDocument doc = *LoadPendingDocument(local(), no);
        doc.REMARK = QStringLiteral("changed");
        // Saving an existing document again keeps its WLNO and its two lines and stores the new
        // remark.
        QVERIFY(SavePendingDocument(c(), local(), doc, Op).ok);
        QCOMPARE(doc.WLNO, no);
        QCOMPARE(LoadPendingLines(local(), no).size(), 2);
        QCOMPARE(LoadPendingDocument(local(), no)->REMARK, "changed");
        // Every line deleted: the total stays what it was.
        for (const MaterialLine &l : LoadPendingLines(local(), no))
            DeletePendingLine(local(), l.ID);
        // With every line deleted, recomputing leaves the previous total of 10 in place instead of
        // setting it to zero.
        TotalPendingDocument(local(), no);
        QCOMPARE(LoadPendingDocument(local(), no)->TOTALMONEY.toString(), "10");
        // The pending documents of a kind only.
        QCOMPARE(LoadPendingDocuments(local(), DocKind::Purchase).size(), 1);
        QCOMPARE(LoadPendingDocuments(local(), DocKind::Return).size(), 0);
        // Once deleted, LoadPendingDocument returns an empty optional.
        DeletePendingDocument(local(), no);
        QVERIFY(!LoadPendingDocument(local(), no));
    }

    // Title and store label per kind, both looked up by the printed document's DOCTYPENO.
    void printedDocumentsOfEveryKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("storeLabel");
        QTest::newRow("purchase") << int(DocKind::Purchase) << u("进货单") << u("进货仓库");
        QTest::newRow("return") << int(DocKind::Return) << u("退货单") << u("退货仓库");
        QTest::newRow("transfer") << int(DocKind::Transfer) << u("调拨单") << u("调出仓库");
        QTest::newRow("write-off") << int(DocKind::WriteOff) << u("报损单") << u("报损仓库");
    }
    void printedDocumentsOfEveryKind() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, storeLabel);
        // Only the kinds that KindNeedsSupplier reports get supplier 001, and only the transfer
        // gets the receiving store 02.
        const bool supplier = KindNeedsSupplier(DocKind(kind));
        const QString no =
            executed(DocKind(kind), QStringLiteral("01"), supplier ? QStringLiteral("001") : QString(),
                     {{"9001", "2", "3"}, {"9002", "1", "4"}},
                     DocKind(kind) == DocKind::Transfer ? QStringLiteral("02") : QString());
        const auto p = LoadPrintedDocument(c(), no);
        QVERIFY(p);
        QCOMPARE(DocumentTitle(p->DOCTYPENO), title);
        QCOMPARE(DocumentStoreLabel(p->DOCTYPENO), storeLabel);
        QCOMPARE(p->lines.size(), 2);
        // Codes are resolved to names: store 01 is main, 02 is bar, supplier 001's short name is
        // fish and staff member 0001 is li.
        QCOMPARE(p->STNAME, "main");
        QCOMPARE(p->inSTNAME, DocKind(kind) == DocKind::Transfer ? QStringLiteral("bar") : QString());
        QCOMPARE(p->UISHORTNAME, supplier ? QStringLiteral("fish") : QString());
        QCOMPARE(p->ZYNAME, "li");
    }

    // RunPosting runs the body again after one Busy error: the first run throws, the second
    // succeeds, giving 2 runs.
    void aSecondConflictBecomesTheBusyMessage() {
        int runs = 0;
        RunPosting(c(), [&] {
            if (++runs == 1)
                throw DbError(QStringLiteral("deadlock"), DbError::Kind::Busy);
        });
        QCOMPARE(runs, 2);
        runs = 0;
        // A second Busy error is not retried further; it surfaces as a DbError whose message
        // starts with the SystemBusy text, still after 2 runs.
        try {
            RunPosting(c(), [&] {
                ++runs;
                throw DbError(QStringLiteral("deadlock"), DbError::Kind::Busy);
            });
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(e.message().startsWith(u(mt::SystemBusy)));
        }
        QCOMPARE(runs, 2);
        // Any other failure is not run again.
        runs = 0;
        QVERIFY_THROWS_EXCEPTION(DbError, RunPosting(c(), [&] {
                                     ++runs;
                                     throw DbError(QStringLiteral("other"));
                                 }));
        QCOMPARE(runs, 1);
    }

    // Supplier settlement.

    void payingPurchaseAndReturnTogether_data() {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("owed");
        QTest::newRow("in full") << "420"
                                 << "100";
        QTest::newRow("short by 20") << "400"
                                     << "120";
    }
    void payingPurchaseAndReturnTogether() {
        QFETCH(QString, paid);
        QFETCH(QString, owed);
        const QString j =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "50", "10"}});
        const QString t =
            executed(DocKind::Return, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "8", "10"}});
        // Supplier 002's purchase of 10 stays out of supplier 001's unsettled list and payable, so
        // the payable is 100 + 500 - 80 = 520.
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("002"), {{"9001", "1", "10"}});
        QCOMPARE(LoadUnsettledDocuments(c(), QStringLiteral("001")).size(), 2);
        const QList<UnsettledDocument> selection = LoadSelection(c(), {j, t});
        QCOMPARE(AmountDue(selection).toString(), "420");
        QCOMPARE(payable().toString(), "520");

        // The numbers are passed in the reverse order of the selection, so order does not matter.
        const PaymentResult r = SavePayment(c(), QStringLiteral("001"), {t, j}, *Money::parse(paid), Op);
        QVERIFY2(r.step.ok, qPrintable(r.step.message));
        // Payment numbers are F, the business date and a sequence starting at 001.
        QVERIFY(r.SPNO.startsWith(QStringLiteral("F20250303001")));
        QCOMPARE(payable().toString(), owed);
        QVERIFY(LoadUnsettledDocuments(c(), QStringLiteral("001")).isEmpty());
        QCOMPARE(LoadUnsettledDocuments(c(), QStringLiteral("002")).size(), 1);
        // After payment, exactly one line still has YFMONEY different from JE, and only supplier
        // 002's document is left unsettled.
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM FOODWLMXB WHERE YFMONEY <> JE")), "1");
        // SUPPLYPAY keeps the amount due (420) and the amount actually paid separately.
        QCOMPARE(money(c(), QStringLiteral("SELECT TOTALMONEY FROM SUPPLYPAY")).toString(), "420");
        QCOMPARE(money(c(), QStringLiteral("SELECT PAYMONEY FROM SUPPLYPAY")).toString(), paid);
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM PAYRETAIL WHERE SPNO = '%1'").arg(r.SPNO)),
                 "2");
        // One PAYRETAIL row per settled document; the return's row carries -80.
        QCOMPARE(money(c(), QStringLiteral("SELECT TRUEMONEY FROM PAYRETAIL WHERE WLLSH = '%1'").arg(t))
                     .toString(),
                 "-80");
        // The payment's own ledger row is on the credit side, with DF equal to the amount paid and
        // YE equal to the remaining payable.
        QCOMPARE(value(c(), QStringLiteral("SELECT JD FROM GYSJSWLB WHERE DJNO = '%1'").arg(r.SPNO)),
                 u("贷"));
        QCOMPARE(
            money(c(), QStringLiteral("SELECT DF FROM GYSJSWLB WHERE DJNO = '%1'").arg(r.SPNO)).toString(),
            paid);
        QCOMPARE(
            money(c(), QStringLiteral("SELECT YE FROM GYSJSWLB WHERE DJNO = '%1'").arg(r.SPNO)).toString(),
            owed);
        const auto printed = LoadPrintedPayment(c(), r.SPNO);
        QVERIFY(printed);
        QCOMPARE(printed->lines.size(), 2);
        QCOMPARE(printed->UINAME, "fish co");
        QCOMPARE(printed->PAYMONEY.toString(), paid);
    }

    // A payment with no documents still lowers the payable (100 - 100 = 0), writes no PAYRETAIL
    // rows and prints with no lines.
    void aPaymentWithoutDocumentsLowersThePayable() {
        const PaymentResult r = SavePayment(c(), QStringLiteral("001"), {}, m("100"), Op);
        QVERIFY(r.step.ok);
        QCOMPARE(payable().toString(), "0");
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM PAYRETAIL")), "0");
        QVERIFY(LoadPrintedPayment(c(), r.SPNO)->lines.isEmpty());
    }

    // Each supplier has a purchase of 1 × 10. A payment for supplier 001 that includes 002's
    // document is refused as a whole, naming that document.
    void aDocumentOfAnotherSupplierOrAlreadyPaidIsRefused() {
        const QString other =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("002"), {{"9001", "1", "10"}});
        const QString mine =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "1", "10"}});
        const PaymentResult r = SavePayment(c(), QStringLiteral("001"), {mine, other}, m("20"), Op);
        QVERIFY(!r.step.ok);
        QCOMPARE(r.step.message, u(stt::DocumentGone).arg(other));
        // Nothing changes: the payable stays at 100 + 10 = 110, 001's document stays unsettled and
        // no SUPPLYPAY row is written.
        QCOMPARE(payable().toString(), "110");
        QCOMPARE(LoadUnsettledDocuments(c(), QStringLiteral("001")).size(), 1);
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM SUPPLYPAY")), "0");
    }

    // Two workstations paying the same documents at the same moment: one pays, the other is told.
    void twoWorkstationsPayingTheSameDocuments() {
        // j is 5 × 10 = 50 and k is 3 × 10 = 30, so 80 is due; both threads try to pay 80 for the
        // same pair once the latch releases them.
        const QString j =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "5", "10"}});
        const QString k =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9002", "3", "10"}});
        QList<PaymentResult> results(2);
        std::latch start(2);
        auto pay = [&](int slot) {
            auto conn = m_db->connect();
            start.arrive_and_wait();
            results[slot] = SavePayment(*conn, QStringLiteral("001"), {j, k}, m("80"), Op);
        };
        std::thread t1(pay, 0), t2(pay, 1);
        t1.join();
        t2.join();
        // Exactly one payment succeeds: the payable goes 100 + 80 - 80 = 100, with one SUPPLYPAY
        // row and two PAYRETAIL rows.
        QCOMPARE(int(results[0].step.ok) + int(results[1].step.ok), 1);
        QCOMPARE(payable().toString(), "100");
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM SUPPLYPAY")), "1");
        QCOMPARE(value(c(), QStringLiteral("SELECT COUNT(*) FROM PAYRETAIL")), "2");
    }

    void thePaymentMethodGoesOnThePaymentsLedgerLineOnly() {
        const QString j =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "5", "10"}});
        const PaymentResult r = SavePayment(c(), QStringLiteral("001"), {j}, m("50"), Op);
        QVERIFY(r.step.ok);
        // A fresh payment has a voucher that is present but empty, while a document number has no
        // voucher at all.
        QCOMPARE(FindPaymentVoucher(c(), r.SPNO), std::optional<QString>(QString()));
        // A document's number is no payment.
        QVERIFY(!FindPaymentVoucher(c(), j));
        // Recording a payment method against a document number is refused, and that document's
        // ledger summary keeps its purchase text.
        QCOMPARE(RecordPaymentMethod(c(), j, u("现金"), QStringLiteral("V1")).message,
                 u(stt::PaymentUnknown));
        QCOMPARE(value(c(), QStringLiteral("SELECT ZY FROM GYSJSWLB WHERE DJNO = '%1'").arg(j)), u("进货"));
        // A quoted string is looked up as text and matches no payment.
        QVERIFY(!FindPaymentVoucher(c(), QStringLiteral("F' OR '1'='1")));

        // Recording the method stores the voucher and replaces the payment's ledger summary with
        // the method text.
        QVERIFY(RecordPaymentMethod(c(), r.SPNO, u("转账"), QStringLiteral("V-0042")).ok);
        QCOMPARE(FindPaymentVoucher(c(), r.SPNO), std::optional<QString>(QStringLiteral("V-0042")));
        QCOMPARE(value(c(), QStringLiteral("SELECT ZY FROM GYSJSWLB WHERE DJNO = '%1'").arg(r.SPNO)),
                 u("转账"));
    }

    // Page 0 lists documents with a supplier, typed by short name or code (quotes taken as
    // text), in order of saving; a write-off has none and is left out; a missing staff member
    // is no reason to leave a document out.
    void theLedgerListsDocumentsOfTheTypedSupplier_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        // Four documents are executed, and the write-off has no supplier, so 3 are listed.
        // Supplier 001 (short name fish) has the first purchase and the return; supplier 002 has
        // one purchase.
        QTest::newRow("all") << QString() << 3;
        QTest::newRow("short name") << "fish" << 2;
        QTest::newRow("code") << "002" << 1;
        QTest::newRow("quote") << "fish' OR '1'='1" << 0;
        QTest::newRow("percent") << "%" << 0;
    }
    void theLedgerListsDocumentsOfTheTypedSupplier() {
        QFETCH(QString, typed);
        QFETCH(int, count);
        const QString first =
            executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "2.5", "10"}});
        executed(DocKind::WriteOff, QStringLiteral("01"), {}, {{"9001", "1", "0"}});
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("002"), {{"9002", "1", "3"}});
        const QString last =
            executed(DocKind::Return, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "1", "10"}});
        // Moves the return's saving time earlier, to 08:00, so it sorts ahead of the first
        // purchase; the fish case therefore lists last before first.
        run(c(),
            QStringLiteral("UPDATE FOODWLB SET CZDATE = '2025-03-03 08:00:00' WHERE WLNO = '%1'").arg(last));
        // Clears the staff member on the first purchase; it must still be listed, with an empty
        // staff name.
        run(c(), QStringLiteral("UPDATE FOODWLB SET ZYNO = NULL WHERE WLNO = '%1'").arg(first));
        const QList<LedgerDocument> docs = QueryLedgerDocuments(c(), Day, Day, typed);
        QCOMPARE(docs.size(), count);
        if (typed == QLatin1String("fish")) {
            QCOMPARE(docs.at(0).WLNO, last);
            QCOMPARE(docs.at(0).DOCTYPENAME, u("退货单"));
            QCOMPARE(docs.at(1).WLNO, first);
            QCOMPARE(docs.at(1).ZYNAME, QString());
            const QList<LedgerLine> lines = QueryLedgerDocumentLines(c(), first);
            QCOMPARE(lines.size(), 1);
            // The first purchase's single line: 2.5 × 10 = 25.
            QCOMPARE(lines.first().SL.toString(), "2.5");
            QCOMPARE(lines.first().JE.toString(), "25");
        }
        // A date range after the business date finds no documents for any input.
        QVERIFY(QueryLedgerDocuments(c(), Day.addDays(1), Day.addDays(2), typed).isEmpty());
    }

    void theLedgerListsTheLinesOfAnItem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("count");
        // Pork has 1 purchase line, 1 transfer-out line and 1 transfer-in line, making 3. Fish has
        // the transfer-out and transfer-in lines, making 2, for a total of 5. The code 90 matches
        // nothing, so codes are not matched by prefix.
        QTest::newRow("all") << QString() << 5;
        QTest::newRow("code") << "9001" << 3;
        QTest::newRow("exact name") << "fish" << 2;
        QTest::newRow("no prefix") << "90" << 0;
        QTest::newRow("quote") << "9001' OR '1'='1" << 0;
    }
    void theLedgerListsTheLinesOfAnItem() {
        QFETCH(QString, typed);
        QFETCH(int, count);
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "2", "10"}});
        executed(DocKind::Transfer, QStringLiteral("01"), {}, {{"9001", "1", "0"}, {"9002", "1", "0"}},
                 QStringLiteral("02"));
        // The transfer-in copy has lines of its own.
        QCOMPARE(QueryLedgerItemLines(c(), Day, Day, typed).size(), count);
    }

    // An item's running balance over two days: it starts from the first day's carry-over, moves
    // with every document and with what the tables used, and ends at the stock on hand over all
    // stores. A document saved on the first day and executed on the second is a row of the second.
    void anItemsRunningBalanceEndsAtItsStock() {
        // Pork on day one in store 01: +10 bought, -1 returned, -4 transferred to 02 and -0.5
        // written off.
        executed(DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "10", "10"}});
        executed(DocKind::Return, QStringLiteral("01"), QStringLiteral("001"), {{"9001", "1", "10"}});
        executed(DocKind::Transfer, QStringLiteral("01"), {}, {{"9001", "4", "0"}}, QStringLiteral("02"));
        executed(DocKind::WriteOff, QStringLiteral("01"), {}, {{"9001", "0.5", "0"}});
        // Moves 2 pork (20000 scaled) from on-hand stock into what the tables used, leaving 01 at
        // 10 - 1 - 4 - 0.5 - 2 = 2.5 and 02 at 4, 6.5 in all.
        run(c(), QStringLiteral("UPDATE DAYJZB SET YYSL = YYSL + 20000, XCSL = XCSL - 20000 "
                                "WHERE STNO = '01' AND FOODNO = '9001'"));
        // Saved now but executed only after the date moves, so its row belongs to the second day.
        const QString late = pending(local(), DocKind::Purchase, QStringLiteral("01"), QStringLiteral("001"),
                                     {{"9001", "3", "10"}});
        const QDate next = Day.addDays(1);
        // Starts the next day by hand: every day row is copied to the next date with its closing
        // stock as both the carry-over (JZSL) and the stock on hand.
        Query carry(
            c(), QStringLiteral("INSERT INTO DAYJZB (STNO, FOODNO, BUSIDATE, JZSL, XCSL) "
                                "SELECT STNO, FOODNO, :NEXT, XCSL, XCSL FROM DAYJZB WHERE BUSIDATE = :DAY"));
        carry.bind(QStringLiteral(":NEXT"), next).bind(QStringLiteral(":DAY"), Day).exec();
        QVERIFY(SetSysVariable(c(), QStringLiteral("BusiDate"), next.toString(QStringLiteral("yyyy-MM-dd"))));
        // Executes the late purchase of 3 on 03-04.
        QVERIFY(ExecuteDocument(c(), local(), late, Op, false).executed());

        // Pork is searched by name over both days; its first row is the carry-over into 03-03,
        // which is 0 because no earlier row exists.
        const QList<ItemBalanceRow> rows = QueryItemBalance(c(), Day, next, QStringLiteral("pork"));
        QVERIFY(rows.size() > 2);
        QCOMPARE(rows.first().type, u(texts::ledger::CarriedIn));
        QCOMPARE(rows.first().balance.toString(), "0");
        QStringList seen;
        Money balance = rows.first().balance;
        // Every later row's balance must equal the previous balance plus its change; each row is
        // also recorded as day, type and change.
        for (const ItemBalanceRow &r : rows.mid(1)) {
            balance = balance + r.change;
            QCOMPARE(r.balance, balance);
            seen << QStringLiteral("%1 %2 %3")
                        .arg(r.day.toString(QStringLiteral("MM/dd")), r.line ? r.line->DOCTYPENO : r.type,
                             r.change.toString());
        }
        QCOMPARE(seen.filter(u("营业")), QStringList{u("03/03 营业 -2")});
        // The last row is the late purchase, of type J, adding 3 on 03-04.
        QCOMPARE(seen.last(), QStringLiteral("03/04 J 3"));
        Query onHand(
            c(),
            QStringLiteral("SELECT SUM(XCSL) AS XCSL FROM DAYJZB WHERE BUSIDATE = :D AND FOODNO = '9001'"));
        onHand.bind(QStringLiteral(":D"), next).exec();
        QVERIFY(onHand.next());
        // The closing balance, 6.5 + 3 = 9.5, equals the stock on hand summed over both stores for
        // the second day.
        QCOMPARE(rows.last().balance, onHand.money(QStringLiteral("XCSL")));
        QCOMPARE(rows.last().balance.toString(), "9.5");
        // The second day alone starts from what the first day left.
        QCOMPARE(QueryItemBalance(c(), next, next, QStringLiteral("9001")).first().balance.toString(), "6.5");
        // An empty item text returns no rows rather than every item.
        QVERIFY(QueryItemBalance(c(), Day, next, {}).isEmpty());
    }
};

// Runs the test class without a GUI application; the .moc include is needed because a Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestDbMaterial)
#include "tst_db_material.moc"
