/*
 * Runs the supply master-data operations of the stock module against a fresh test database for
 * each test: saving, renumbering and deleting suppliers, supplier categories, stores and
 * settlement methods. init builds the schema, adds a small category tree and two suppliers, and
 * cleanup tears everything down, so every test starts from the same rows. Each test calls one
 * store function (SaveSupplier, DeleteSupplier, AddCategory and the like) and then reads tables
 * back through the column helper to check what changed and what stayed. Several tests make one
 * dependent write impossible to show that a failing step throws DbError and leaves every table as
 * it was.
 */
#include "Query.h"
#include "StockTestHelpers.h"
#include "SupplyStore.h"
#include "SupplyTexts.h"
#include "TestDb.h"
#include "Texts.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <latch>
#include <thread>

using namespace vz;
using namespace vz::test::stock;
namespace st = vz::texts::supply;

namespace {

// The values of one column over the rows a statement returns, joined by "|".
QString column(Connection &c, const QString &sql) {
    // The statement runs on the given connection, and only the first column of each row is read;
    // no rows gives an empty string, which lets tests compare a table's whole state with one
    // string.
    Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.raw().value(0).toString();
    return out.join(QLatin1Char('|'));
}

// Operator code passed to every step; supplyChangesAreLogged shows it lands in the log's GH
// column.
const QString Op = QStringLiteral("001");

// Builds a supplier row whose contact fields are fixed filler, so a test varies only the code, the
// category (UTNO) and the name.
SupplierRow supplier(const QString &no, int category, const QString &name = QStringLiteral("supplier")) {
    return {no,
            name,
            QStringLiteral("short"),
            QStringLiteral("man"),
            QStringLiteral("020-1"),
            QStringLiteral("road"),
            QString(),
            QString(),
            QString(),
            category};
}

} // namespace

class TestDbSupply : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Connection into m_db's database; it is reset before m_db in cleanup so it never outlives the
    // database it came from.
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

private slots:
    // Runs before every test function and every data row, so each row sees the same tree: 1 over 2
    // and 3, 3 over 4, supplier 002 in category 2 with no payable.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        // Root 1 is delivered: 2 and 3 under it, 4 under 3. Supplier 001 owes 200.
        for (const char *sql : {"INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (2, 1, 'veg')",
                                "INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (3, 1, 'sea')",
                                "INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (4, 3, 'live')",
                                "INSERT INTO UNITINFO (UINO, UINAME, UTNO, BEGINNOPAY, NOPAY) "
                                "VALUES ('001', 'fish co', 3, 0, 2000000)",
                                "INSERT INTO UNITINFO (UINO, UINAME, UTNO) VALUES ('002', 'veg co', 2)"})
            run(c(), QString::fromLatin1(sql));
    }

    // Connection first, then database, the reverse of how init made them.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    void codeChange_data() {
        QTest::addColumn<bool>("ledgerGone");
        QTest::newRow("carried") << false;
        QTest::newRow("one carrying update fails") << true;
    }
    // Renumbering supplier 001 to 011 must rewrite UINO in its payments and both document tables,
    // and must leave supplier 002's payment alone.
    void codeChange() {
        QFETCH(bool, ledgerGone);
        for (const char *sql : {"INSERT INTO SUPPLYPAY (SPNO, UINO) VALUES ('P1', '001')",
                                "INSERT INTO SUPPLYPAY (SPNO, UINO) VALUES ('P2', '002')",
                                "INSERT INTO GYSJSWLB (JSNO, UINO) VALUES ('W1', '001')",
                                "INSERT INTO FOODWLB (WLNO, UINO) VALUES ('J1', '001')",
                                "INSERT INTO FOODWLB (WLNO, UINO) VALUES ('J2', '001')"})
            run(c(), QString::fromLatin1(sql));
        // With the settlement table gone, the update of that table fails partway through the
        // renumbering.
        if (ledgerGone)
            run(c(), vz::test::DropTableSql(QStringLiteral("GYSJSWLB")));

        const SupplierRow renamed = supplier(QStringLiteral("011"), 2, QStringLiteral("fish and co"));
        // A failed carrying update surfaces as a DbError thrown, not as a StepResult with ok
        // false.
        if (ledgerGone) {
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     SaveSupplier(c(), QStringLiteral("001"), renamed, std::nullopt, Op));
        } else {
            const StepResult r = SaveSupplier(c(), QStringLiteral("001"), renamed, std::nullopt, Op);
            QVERIFY2(r.ok, qPrintable(r.message));
        }

        // After the failure all tables still name 001, so the updates made before it were rolled
        // back with it.
        const QString now = ledgerGone ? QStringLiteral("001") : QStringLiteral("011");
        QCOMPARE(column(c(), QStringLiteral("SELECT UINO FROM SUPPLYPAY ORDER BY SPNO")),
                 now + QStringLiteral("|002"));
        QCOMPARE(column(c(), QStringLiteral("SELECT UINO FROM FOODWLB ORDER BY WLNO")),
                 now + QLatin1Char('|') + now);
        if (!ledgerGone)
            QCOMPARE(column(c(), QStringLiteral("SELECT UINO FROM GYSJSWLB")), now);
        // With no opening payable passed (nullopt), NOPAY keeps its 2000000 while the name and
        // category (3 to 2) change.
        QCOMPARE(column(c(), QStringLiteral("SELECT UINO || ':' || UINAME || ':' || UTNO || ':' || NOPAY "
                                            "FROM UNITINFO ORDER BY UINO")),
                 ledgerGone ? QStringLiteral("001:fish co:3:2000000|002:veg co:2:0")
                            : QStringLiteral("002:veg co:2:0|011:fish and co:2:2000000"));
    }

    void supplierRefusals_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("no");
        // Zero is turned into an empty UTNO in supplierRefusals rather than being saved as
        // category 0.
        QTest::addColumn<int>("category"); // 0: none chosen
        QTest::addColumn<QString>("message");
        // An empty original means a new supplier; the code of an existing one is refused.
        QTest::newRow("new code taken") << ""
                                        << "002" << 2 << u(st::KeyExists).arg(u(st::SupplierNoLabel), "002");
        QTest::newRow("renumbered onto another")
            << "001"
            << "002" << 2 << u(st::KeyExists).arg(u(st::SupplierNoLabel), "002");
        // A code of a single space counts as no code.
        QTest::newRow("no code") << ""
                                 << " " << 2 << u(texts::KeyRequired).arg(u(st::SupplierNoLabel));
        QTest::newRow("no category") << "001"
                                     << "001" << 0 << u(st::SaveFailed);
        // Category 99 does not exist in the tree from init, so the save fails with the generic
        // message.
        QTest::newRow("category gone") << "001"
                                       << "001" << 99 << u(st::SaveFailed);
    }
    void supplierRefusals() {
        QFETCH(QString, original);
        QFETCH(QString, no);
        QFETCH(int, category);
        QFETCH(QString, message);
        // Every row also passes an opening payable of 5, so the final check shows a refused save
        // applies none of its parts.
        SupplierRow row = supplier(no, category, QStringLiteral("changed"));
        if (category == 0)
            row.UTNO.reset();
        const StepResult r = SaveSupplier(c(), original, row, Money::units(5), Op);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(column(c(), QStringLiteral("SELECT UINO || UINAME || NOPAY FROM UNITINFO ORDER BY UINO")),
                 QStringLiteral("001fish co2000000|002veg co0"));
    }

    // Amounts are stored as raw integers with four decimal places: "1500" becomes 15000000 and "
    // 1500.0125 " becomes 15000125 once spaces are trimmed.
    void openingPayable_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("beginNoPay");
        QTest::addColumn<qint64>("noPay");
        // The typed amount replaces both BEGINNOPAY and NOPAY; it is not added to the 2000000
        // already owed.
        QTest::newRow("1500 over 200") << true << "1500" << qint64(15000000) << qint64(15000000);
        QTest::newRow("exact fraction") << true << " 1500.0125 " << qint64(15000125) << qint64(15000125);
        // Unparsable text, a fifth decimal place, an empty box or an unticked box all leave
        // BEGINNOPAY at 0 and NOPAY at 2000000.
        QTest::newRow("abc") << true << "abc" << qint64(0) << qint64(2000000);
        QTest::newRow("five decimals") << true << "1.00001" << qint64(0) << qint64(2000000);
        QTest::newRow("empty") << true << "" << qint64(0) << qint64(2000000);
        QTest::newRow("box not ticked") << false << "1500" << qint64(0) << qint64(2000000);
    }
    void openingPayable() {
        QFETCH(bool, ticked);
        QFETCH(QString, typed);
        QFETCH(qint64, beginNoPay);
        QFETCH(qint64, noPay);
        // The row keeps code 001 and category 3 and changes only the name, so the check below can
        // tell the name was saved even when the amount was not.
        const StepResult r =
            SaveSupplier(c(), QStringLiteral("001"), supplier(QStringLiteral("001"), 3, u("新名称")),
                         OpeningPayable(ticked, typed), Op);
        // A bad amount does not make the step fail; the result is still ok.
        QVERIFY2(r.ok, qPrintable(r.message));
        // The other changes are saved whatever the amount box held.
        Query q(c(), QStringLiteral("SELECT UINAME, BEGINNOPAY, NOPAY FROM UNITINFO WHERE UINO = '001'"));
        QVERIFY(q.exec().next());
        QCOMPARE(q.text(QStringLiteral("UINAME")), u("新名称"));
        QCOMPARE(q.money(QStringLiteral("BEGINNOPAY")).raw(), beginNoPay);
        QCOMPARE(q.money(QStringLiteral("NOPAY")).raw(), noPay);
    }

    void newSupplierTakesOpeningPayable() {
        // Money::units(300) is stored raw as 3000000 in both columns, the same rule as for an
        // existing supplier's opening payable.
        QVERIFY(SaveSupplier(c(), {}, supplier(QStringLiteral("005"), 4), Money::units(300), Op).ok);
        QCOMPARE(column(c(), QStringLiteral("SELECT UTNO || ':' || BEGINNOPAY || ':' || NOPAY FROM UNITINFO "
                                            "WHERE UINO = '005'")),
                 QStringLiteral("4:3000000:3000000"));
    }

    // Each row names supplier 001 from a different table; the empty row leaves it unused.
    void supplierDelete_data() {
        QTest::addColumn<QString>("use"); // a row naming supplier 001, or nothing
        QTest::newRow("payment") << "INSERT INTO SUPPLYPAY (SPNO, UINO) VALUES ('P1', '001')";
        QTest::newRow("settled document") << "INSERT INTO GYSJSWLB (JSNO, UINO) VALUES ('W1', '001')";
        QTest::newRow("material document") << "INSERT INTO FOODWLB (WLNO, UINO) VALUES ('J1', '001')";
        QTest::newRow("unused") << "";
    }
    void supplierDelete() {
        QFETCH(QString, use);
        // Another supplier's business does not keep this one.
        run(c(), QStringLiteral("INSERT INTO FOODWLB (WLNO, UINO) VALUES ('J9', '002')"));
        // Only the empty row skips this, and only then may the delete go through.
        if (!use.isEmpty())
            run(c(), use);
        const StepResult r = DeleteSupplier(c(), QStringLiteral("001"), Op);
        // A refused delete reports SupplierInUse and leaves both suppliers in place.
        QCOMPARE(r.ok, use.isEmpty());
        QCOMPARE(r.message, use.isEmpty() ? QString() : u(st::SupplierInUse));
        QCOMPARE(column(c(), QStringLiteral("SELECT UINO FROM UNITINFO ORDER BY UINO")),
                 use.isEmpty() ? QStringLiteral("002") : QStringLiteral("001|002"));
    }

    // The new category takes number 5, one above the highest number already in UNITTYPE (4).
    void addCategory() {
        int no = 0;
        QVERIFY(AddCategory(c(), 3, u("蟹类"), Op, &no).ok);
        QCOMPARE(no, 5);
        QCOMPARE(
            column(c(), QStringLiteral("SELECT PARENTUTNO || ':' || UTNAME FROM UNITTYPE WHERE UTNO = 5")),
            u("3:蟹类"));

        // A parent deleted by another workstation meanwhile, or no name: nothing is added.
        const StepResult gone = AddCategory(c(), 42, QStringLiteral("x"), Op);
        QCOMPARE(gone.message, u(texts::RowMissing).arg(u(st::CategoryLabel), QStringLiteral("42")));
        // A name of only spaces is refused the same way as a missing parent.
        QVERIFY(!AddCategory(c(), 3, QStringLiteral("  "), Op).ok);
        // Four categories from init plus the single one added above: neither refused call inserted
        // a row.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM UNITTYPE")), QStringLiteral("5"));
    }

    // Four threads each add three categories under root 1; every number must come out once, with
    // no gaps and no duplicates.
    void concurrentCategoryAdds() {
        // Workstations adding at the same moment, each on its own connection.
        constexpr int workers = 4;
        constexpr int each = 3;
        // Each thread opens its own connection first and then waits here, so the adds start
        // together rather than one thread at a time.
        std::latch start(workers);
        // Per-worker slots: each thread writes only its own index, so the arrays need no lock and
        // are read only after join.
        QList<int> numbers[workers];
        QString failures[workers];
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            // w is captured by value because the loop variable changes before the thread runs;
            // everything else is captured by reference.
            threads.emplace_back([&, w] {
                try {
                    auto conn = m_db->connect();
                    start.arrive_and_wait();
                    for (int i = 0; i < each; ++i) {
                        int no = 0;
                        const StepResult r =
                            AddCategory(*conn, 1, QStringLiteral("w%1-%2").arg(w).arg(i), Op, &no);
                        if (!r.ok) {
                            failures[w] = r.message;
                            return;
                        }
                        numbers[w].append(no);
                    }
                } catch (const DbError &e) {
                    failures[w] = e.message();
                }
            });
        }
        for (auto &t : threads)
            t.join();
        QSet<int> all;
        for (int w = 0; w < workers; ++w) {
            QVERIFY2(failures[w].isEmpty(), qPrintable(failures[w]));
            for (int no : numbers[w])
                all.insert(no);
        }
        QSet<int> expected;
        // With numbers starting at 5, 4 × 3 = 12 adds must produce exactly 5 to 16.
        for (int no = 5; no < 5 + workers * each; ++no)
            expected.insert(no);
        QCOMPARE(all, expected);
        // Root 1 had children 2 and 3 before, so 2 + 12 = 14 rows must have it as parent.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM UNITTYPE WHERE PARENTUTNO = 1")),
                 QString::number(2 + workers * each));
    }

    void categoryDelete_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("message"); // empty: deleted
        // Root 1 and category 3 both have child categories; category 2 has none but holds supplier
        // 002; only 4 is an empty leaf.
        QTest::newRow("root") << 1 << u(st::CategoryHasChildren);
        QTest::newRow("has a sub-category") << 3 << u(st::CategoryHasChildren);
        QTest::newRow("holds a supplier") << 2 << u(st::CategoryHasSuppliers);
        QTest::newRow("empty leaf") << 4 << QString();
    }
    // An empty expected message means the delete succeeded and category 4 is gone.
    void categoryDelete() {
        QFETCH(int, category);
        QFETCH(QString, message);
        const StepResult r = DeleteCategory(c(), category, Op);
        QCOMPARE(r.message, message);
        QCOMPARE(column(c(), QStringLiteral("SELECT UTNO FROM UNITTYPE ORDER BY UTNO")),
                 message.isEmpty() ? QStringLiteral("1|2|3") : QStringLiteral("1|2|3|4"));
    }

    void stores_data() {
        // The step text is split on spaces: the first word picks the call, the rest are store
        // codes.
        QTest::addColumn<QString>("step"); // delete <no> | renumber <old> <new>
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stores");
        // Store 1 is already present when the test starts, and is refused both deletion and a new
        // code.
        QTest::newRow("main store kept") << "delete 1" << u(st::MainStoreKept) << "1|2|3";
        QTest::newRow("main store keeps its code") << "renumber 1 9" << u(st::MainStoreKeepsNo) << "1|2|3";
        // Store 2 is kept because of the DAYJZB row inserted for it in stores.
        QTest::newRow("store with stock kept") << "delete 2" << u(texts::CannotDelete) << "1|2|3";
        QTest::newRow("unused store deleted") << "delete 3"
                                              << ""
                                              << "1|2";
        // Renumbering store 3 onto existing code 2 is refused with the key-exists message.
        QTest::newRow("code taken") << "renumber 3 2" << u(st::KeyExists).arg(u(st::StoreNoLabel), "2")
                                    << "1|2|3";
        QTest::newRow("renumbered") << "renumber 3 4"
                                    << ""
                                    << "1|2|4";
    }
    void stores() {
        QFETCH(QString, step);
        QFETCH(QString, message);
        QFETCH(QString, stores);
        for (const char *sql :
             {"INSERT INTO STORE (STNO, STNAME) VALUES ('2', 'drinks')",
              "INSERT INTO STORE (STNO, STNAME) VALUES ('3', 'dry')",
              "INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO) VALUES ('2', '2024-05-01', 'F1')"})
            run(c(), QString::fromLatin1(sql));
        const QStringList words = step.split(QLatin1Char(' '));
        // For delete, words[1] is the store; for renumber, words[1] is the old code and words[2]
        // the new one, saved with a new name.
        const StepResult r = words[0] == QLatin1String("delete")
                                 ? DeleteStore(c(), words[1], Op)
                                 : SaveStore(c(), words[1], {words[2], QStringLiteral("renamed")}, Op);
        QCOMPARE(r.message, message);
        QCOMPARE(column(c(), QStringLiteral("SELECT STNO FROM STORE ORDER BY STNO")), stores);
    }

    // Every save and delete of supply data leaves exactly one line in the operation log.
    void supplyChangesAreLogged() {
        // Cases run in order and build on one another: supplier 005 is made, renumbered to 006,
        // then deleted; store 7 is made and then deleted.
        const struct {
            const char *what;
            const char *table;
            std::function<StepResult()> step;
        } cases[] = {
            {"new supplier", "UNITINFO",
             [&] { return SaveSupplier(c(), {}, supplier("005", 2), std::nullopt, Op); }},
            {"changed supplier", "UNITINFO",
             [&] { return SaveSupplier(c(), "005", supplier("006", 2), Money::units(1), Op); }},
            {"deleted supplier", "UNITINFO", [&] { return DeleteSupplier(c(), "006", Op); }},
            {"new category", "UNITTYPE", [&] { return AddCategory(c(), 2, u("叶菜"), Op); }},
            {"renamed category", "UNITTYPE", [&] { return RenameCategory(c(), 4, u("活鲜"), Op); }},
            {"deleted category", "UNITTYPE", [&] { return DeleteCategory(c(), 4, Op); }},
            {"new store", "STORE",
             [&] {
                 return SaveStore(c(), {}, {"7", u("冻库")}, Op);
             }},
            {"deleted store", "STORE", [&] { return DeleteStore(c(), "7", Op); }},
            {"new settlement method", "BALATYPE",
             [&] {
                 return SaveBalaType(c(), {}, {"01", u("现金")}, Op);
             }},
        };
        for (const auto &k : cases) {
            // The count is taken before each step so a step that logs zero or two lines fails at
            // its own case.
            const QString before = column(c(), QStringLiteral("SELECT COUNT(*) FROM RZ"));
            const StepResult r = k.step();
            QVERIFY2(r.ok, qPrintable(QLatin1String(k.what) + QLatin1Char(' ') + r.message));
            QVERIFY2(column(c(), QStringLiteral("SELECT COUNT(*) FROM RZ")).toInt() == before.toInt() + 1,
                     k.what);
            // The newest log row, found by its highest ID, must carry the operator code in GH and
            // the changed table's name in CS1.
            QCOMPARE(
                column(c(), QStringLiteral("SELECT GH FROM RZ WHERE ID = (SELECT MAX(ID) FROM RZ)")) +
                    QLatin1Char(' ') +
                    column(c(), QStringLiteral("SELECT CS1 FROM RZ WHERE ID = (SELECT MAX(ID) FROM RZ)")),
                Op + QLatin1Char(' ') + QLatin1String(k.table));
        }
    }

    // A store's new code reaches every row that names the store, in one transaction: when one
    // of them cannot take it, nothing changes.
    void storeCodeCarried_data() {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("carried") << false;
        QTest::newRow("a stock row cannot take it") << true;
    }
    // Store 2 is renumbered to 5; each table in the uses list names store 2 in one row, FOODWLB by
    // its STNO in one row and by inSTNO in another.
    void storeCodeCarried() {
        QFETCH(bool, blocked);
        for (const char *sql :
             {"INSERT INTO STORE (STNO, STNAME) VALUES ('2', 'drinks')",
              "INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO) VALUES ('2', '2024-05-01', 'F1')",
              "INSERT INTO FOODWLB (WLNO, STNO, inSTNO) VALUES ('W1', '2', '1')",
              "INSERT INTO FOODWLB (WLNO, STNO, inSTNO) VALUES ('W2', '1', '2')",
              "INSERT INTO XSB (ID, XSNO, STNO) VALUES ('1', 'X1', '2')",
              "INSERT INTO OUTROOMSET (OSNO, OSNAME, STNO) VALUES ('1', 'bar', '2')"})
            run(c(), QString::fromLatin1(sql));
        // A stock row left under code 5 makes the carried day-stock row a duplicate.
        if (blocked)
            run(c(), QStringLiteral(
                         "INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO) VALUES ('5', '2024-05-01', 'F1')"));
        // Each query reads back the store code in one place that named store 2.
        const QStringList uses{"SELECT STNO FROM STORE WHERE STNO <> '1'",
                               "SELECT STNO FROM DAYJZB WHERE FOODNO = 'F1' ORDER BY STNO",
                               "SELECT STNO FROM FOODWLB WHERE WLNO = 'W1'",
                               "SELECT inSTNO FROM FOODWLB WHERE WLNO = 'W2'",
                               "SELECT STNO FROM XSB WHERE ID = '1'",
                               "SELECT STNO FROM OUTROOMSET WHERE OSNO = '1'"};
        // The blocked save throws DbError rather than returning a refusal.
        if (blocked)
            QVERIFY_THROWS_EXCEPTION(
                DbError, SaveStore(c(), QStringLiteral("2"), {QStringLiteral("5"), u("酒水")}, Op));
        else
            QVERIFY(SaveStore(c(), QStringLiteral("2"), {QStringLiteral("5"), u("酒水")}, Op).ok);
        const QString now = blocked ? QStringLiteral("2") : QStringLiteral("5");
        for (const QString &sql : uses)
            QCOMPARE(column(c(), sql),
                     sql.contains(QLatin1String("DAYJZB")) && blocked ? QStringLiteral("2|5") : now);
        // The log line is written only when the renumbering succeeds; the failed one leaves no
        // STORE entry.
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM RZ WHERE CS1 = 'STORE'")),
                 blocked ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // A settlement method named on a supplier's payment line is kept.
    void balaTypeInUseKept_data() {
        QTest::addColumn<bool>("used");
        QTest::newRow("unused") << false;
        QTest::newRow("on a payment line") << true;
    }
    void balaTypeInUseKept() {
        QFETCH(bool, used);
        // The method is created through SaveBalaType, which writes the first log entry for
        // BALATYPE.
        QVERIFY(SaveBalaType(c(), {}, {QStringLiteral("X1"), u("转帐支票")}, Op).ok);
        // The payment line names the method by its name in ZY, not by its code X1.
        if (used)
            run(c(),
                QStringLiteral("INSERT INTO GYSJSWLB (JSNO, UINO, ZY) VALUES ('J9', '001', '转帐支票')"));
        const StepResult r = DeleteBalaType(c(), QStringLiteral("X1"), Op);
        // A method still in use is refused with CannotDelete and stays in BALATYPE.
        QCOMPARE(r.message, used ? u(texts::CannotDelete) : QString());
        QCOMPARE(column(c(), QStringLiteral("SELECT COUNT(*) FROM BALATYPE WHERE BTNO = 'X1'")),
                 used ? QStringLiteral("1") : QStringLiteral("0"));
        // The log has the add entry, and a second entry only when the delete went through.
        QCOMPARE(column(c(), QStringLiteral("SELECT CZDZ FROM RZ WHERE CS1 = 'BALATYPE' ORDER BY ID")),
                 used ? u("增加") : u("增加|删除"));
    }
};

// Runs the tests without a GUI application object, since they only touch the database.
QTEST_GUILESS_MAIN(TestDbSupply)
#include "tst_db_supply.moc"
