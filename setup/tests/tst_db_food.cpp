/*
 * Tests the menu-maintenance functions against a real database: saving, renumbering and deleting
 * dishes, recipe lines and their loop checks, candidate search and look-up, the unit list,
 * component price sums, discount schemes, categories and the demo menu. init() gives every test
 * function a fresh TestDatabase with the schema, big category "1" and category "101". cleanup()
 * drops the connection and then the database, so no test sees rows left by another. The
 * anonymous-namespace helpers write rows with plain SQL to set up a case, and count/text read
 * single values back to check what the functions under test left. Each data-driven test pairs a
 * _data function that adds rows with a test that fetches them by column name.
 */
#include "DemoData.h"
#include "FoodStore.h"
#include "FoodTexts.h"
#include "MakeupStore.h"
#include "Query.h"
#include "Schema.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace vz;
using namespace vz::test;
namespace ft = vz::texts::food;

namespace {

// Operator code passed to every save and delete; menuChangesAreLogged expects it back in the GH
// column of each log line.
const QString Op = QStringLiteral("001");

// Returns the first column of the first row as an integer, or -1 when the query yields no row, so
// a missing row never compares equal to a real count of 0. :NO is bound only when the SQL names
// it, which lets plain COUNT(*) queries pass no code.
qint64 count(Connection &c, const QString &sql, const QString &no = {}) {
    Query q(c, sql);
    if (sql.contains(QLatin1String(":NO")))
        q.bind(QStringLiteral(":NO"), no);
    q.exec();
    return q.next() ? q.raw().value(0).toLongLong() : -1;
}

QString text(Connection &c, const QString &sql, const QString &no) {
    Query q(c, sql);
    q.bind(QStringLiteral(":NO"), no).exec();
    return q.next() ? q.raw().value(0).toString() : QStringLiteral("<none>");
}

// Inserts a dish directly into CONTENTS, always in category '101' (created by init), bypassing
// SaveDish and its checks and logging. price and cost are raw Money values: 300000 is 30 units,
// judging by componentSums, where 30 × 2 + 12.5 × 0.5 comes to 66.25.
void addDish(Connection &c, const QString &no, const QString &name, const QString &type,
             const QString &shortcut = {}, qint64 price = 0, qint64 cost = 0) {
    Query(c, QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, FTNO, SHORTCAT, PRICE, COST) "
                            "VALUES (:NO, :NAME, '101', :FT, :SC, :PRICE, :COST)"))
        .bind(QStringLiteral(":NO"), no)
        .bind(QStringLiteral(":NAME"), name)
        .bind(QStringLiteral(":FT"), type)
        .bind(QStringLiteral(":SC"), shortcut)
        .bind(QStringLiteral(":PRICE"), Money::fromRaw(price))
        .bind(QStringLiteral(":COST"), Money::fromRaw(cost))
        .exec();
}

// Inserts one recipe line making part a component of main. count is a raw Money value, so 10000 is
// one portion and 5000 half of one.
void addComponent(Connection &c, const QString &id, const QString &main, const QString &part, qint64 count) {
    Query(c, QStringLiteral(
                 "INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES (:ID, :M, :F, :C)"))
        .bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":M"), main)
        .bind(QStringLiteral(":F"), part)
        .bind(QStringLiteral(":C"), Money::fromRaw(count))
        .exec();
}

// One row naming dish 1001 in every table that refers to a dish.
const QStringList usesOf1001 = {
    QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO) VALUES (1, 'Y1', '1001')"),
    QStringLiteral("INSERT INTO CONSUME (ID, XFLSH, FOODNO) VALUES (1, 'Y0', '1001')"),
    QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO) VALUES ('1', '2026-05-01', '1001')"),
    QStringLiteral("INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) VALUES ('20260501000001', "
                   "'7001', '1001', 10000)"),
    QStringLiteral("INSERT INTO FOODWLMXB (ID, WLNO, FOODNO) VALUES ('1', 'W1', '1001')"),
    QStringLiteral("INSERT INTO XSB (ID, XSNO, FOODNO) VALUES ('1', 'X1', '1001')"),
};

// Full dish row for SaveDish, with the code as the only variable part. The quick code is given
// lower case, and dishCodeChange expects it stored as "BQJ".
MenuDishRow dish1001(const QString &code) {
    MenuDishRow row;
    row.FOODNO = code;
    row.NAME = u("白切鸡");
    row.SSNO = QStringLiteral("101");
    row.UNIT = u("例");
    row.PRICE = Money::units(68);
    row.SHORTCAT = QStringLiteral("bqj");
    row.COST = Money::units(30);
    row.TC = 2;
    row.FTNO = QStringLiteral("02");
    return row;
}

} // namespace

// Every test function runs against its own database, because QTest calls init() before and
// cleanup() after each one, and once per data row for data-driven tests.
class TestDbFood : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Owned connection to m_db; it must be released before m_db, which cleanup() does in that
    // order.
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

    // Codes with '_' and '%' exist so that LIKE wildcards in typed text can be told apart from
    // literal characters. 9001 (type "01") and 7001 (type "04") check which types a search offers.
    // Quick codes "glr" and "GLJ" differ in case so that matching can be shown to ignore case.
    void addSearchDishes() {
        addDish(c(), QStringLiteral("1001"), u("咕噜肉"), QStringLiteral("02"), QStringLiteral("glr"));
        addDish(c(), QStringLiteral("1002"), u("锅烙鸡"), QStringLiteral("03"), QStringLiteral("GLJ"));
        addDish(c(), QStringLiteral("1003"), u("干炒牛河"), QStringLiteral("02"), QStringLiteral("GCNH"));
        addDish(c(), QStringLiteral("A_1"), u("甲"), QStringLiteral("02"), QStringLiteral("J"));
        addDish(c(), QStringLiteral("AB1"), u("乙"), QStringLiteral("02"), QStringLiteral("Y"));
        addDish(c(), QStringLiteral("C%1"), u("丙"), QStringLiteral("02"), QStringLiteral("B"));
        addDish(c(), QStringLiteral("9001"), u("光鸡"), QStringLiteral("01"), QStringLiteral("GLY"));
        addDish(c(), QStringLiteral("7001"), u("套餐"), QStringLiteral("04"), QStringLiteral("GLT"));
    }

private slots:
    // Category '101' belongs to big category '1'. addDish puts every dish in it, and the scheme
    // tests find it by its name "wok".
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        run(c(), QStringLiteral("INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('1', 'hot')"));
        run(c(), QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName, COST, OUTNO) VALUES ('101', '1', "
                                "'wok', 40, '02')"));
    }
    // Resets in reverse order of creation, so the connection never outlives its database.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Rows cover the cap of four letters, Latin letters dropped rather than kept, full-width
    // brackets taking a character place, and characters at the edges of the X and Y ranges. The
    // last row shows that a character can contribute no letter at all.
    void quickCode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("four characters") << u("宫保鸡丁") << "GBJD";
        QTest::newRow("four letters at most") << u("红烧排骨饭") << "HSPG";
        QTest::newRow("latin letters vanish") << u("XO酱") << "J";
        QTest::newRow("latin only") << "Tsingtao Beer"
                                    << "";
        QTest::newRow("full-width symbols take places") << u("（大）虾仁") << "DX";
        QTest::newRow("last X range") << u("选") << "X";
        QTest::newRow("first Y code") << u("压") << "Y";
        QTest::newRow("second-level character adds nothing") << u("老火靓汤") << "LHT";
    }
    // The ProposedCost check does not depend on the row: 30 at rate 40 gives 12, that is 40 per
    // hundred of the first value.
    void quickCode() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(QuickCode(name), code);
        QCOMPARE(ProposedCost(Money::units(30), 40), Money::units(12));
    }

    // The type picked on the composition page: big category 9 forces ingredients, "01" is never
    // picked elsewhere, and only a real change takes the components (after asking).
    void dishTypeChoice_data() {
        // bigCategory is compared as a string, so "90" is not category 9.
        QTest::addColumn<QString>("bigCategory");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("clears");
        // Under big category 9 the result is "01" whatever was picked or read, and nothing is
        // cleared.
        QTest::newRow("ingredients stay ingredients") << "9" << "04" << "01" << "01" << false;
        QTest::newRow("ingredients whatever was read") << "9" << "02" << "03" << "01" << false;
        // Outside 9, picking "01" is ignored and the current type stays, without clearing.
        QTest::newRow("no ingredient outside 9") << "1" << "01" << "03" << "03" << false;
        QTest::newRow("same type again") << "1" << "03" << "03" << "03" << false;
        // A real change of type clears the components, in both directions between "02" and the
        // composite types.
        QTest::newRow("single to composite") << "1" << "03" << "02" << "03" << true;
        QTest::newRow("set meal to single") << "2" << "02" << "04" << "02" << true;
        QTest::newRow("big category 90 is no 9") << "90" << "04" << "02" << "04" << true;
    }
    void dishTypeChoice() {
        QFETCH(QString, bigCategory);
        QFETCH(QString, picked);
        QFETCH(QString, current);
        QFETCH(QString, type);
        QFETCH(bool, clears);
        const DishTypeChoice choice = ChooseDishType(bigCategory, picked, current);
        QCOMPARE(choice.type, type);
        QCOMPARE(choice.clearsComponents, clears);
        // A new dish starts the way the composition page would keep it.
        QCOMPARE(NewDishType(bigCategory), bigCategory == QLatin1String("9") ? "01" : "02");
    }

    // An empty message means success. dropTable names a table removed before the save, so that the
    // part of the update touching it fails.
    void dishCodeChange_data() {
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("dropTable");
        QTest::addColumn<QString>("message");
        QTest::newRow("carried everywhere") << "1101"
                                            << ""
                                            << "";
        // XSB is dropped so that the last table to be renumbered fails. The expected outcome is
        // that every other table and CONTENTS still show 1001, meaning the whole change ran in one
        // transaction.
        QTest::newRow("failing update rolls back all") << "1101"
                                                       << "XSB" << u(ft::DishSaveFailed);
        // 1002 already belongs to another dish; the message names both the code and that dish's
        // name.
        QTest::newRow("code of another dish") << "1002"
                                              << "" << u(ft::DishCodeTaken).arg("1002", u("烧鹅"));
    }
    void dishCodeChange() {
        QFETCH(QString, newCode);
        QFETCH(QString, dropTable);
        QFETCH(QString, message);
        // 1002 is both a possible target code and the part in 1001's own recipe, so a refused
        // renumber must leave that recipe line alone.
        addDish(c(), QStringLiteral("1001"), u("白切鸡"), QStringLiteral("02"));
        addDish(c(), QStringLiteral("1002"), u("烧鹅"), QStringLiteral("02"));
        addDish(c(), QStringLiteral("7001"), u("二人套餐"), QStringLiteral("04"));
        // Stock-limit values that a successful save resets (see the checks at the end); a
        // rolled-back save must keep them.
        run(c(), QStringLiteral(
                     "UPDATE CONTENTS SET \"limit\" = '有限', STORECOUNT = 250000 WHERE FOODNO = '1001'"));
        // Every row in usesOf1001 names 1001, so each reference table starts with exactly one row
        // for it.
        for (const QString &sql : usesOf1001)
            run(c(), sql);
        // The dish as a composite of its own.
        addComponent(c(), QStringLiteral("20260501000002"), QStringLiteral("1001"), QStringLiteral("1002"),
                     5000);
        // The drop runs after the rows are inserted, so the other tables are still populated when
        // the save starts.
        if (!dropTable.isEmpty())
            run(c(), vz::test::DropTableSql(dropTable));

        // The first argument is the dish's current code and dish1001(newCode) the new row, so this
        // is a renumber from 1001 to newCode.
        const StepResult r = SaveDish(c(), QStringLiteral("1001"), dish1001(newCode), Op);
        QCOMPARE(r.message, message);
        QCOMPARE(r.ok, message.isEmpty());

        // After success every reference must carry the new code; after failure every reference
        // still carries 1001.
        const QString now = r.ok ? newCode : QStringLiteral("1001");
        // FOODMAKEUP appears here through both of its columns: 1001 is the part of 7001 (from
        // usesOf1001) and the main dish of its own recipe. Each column therefore has exactly one
        // matching row.
        for (const DishReference &ref : DishReferences()) {
            if (ref.table == dropTable)
                continue;
            // Table and column names come from DishReferences() and are formatted into the SQL;
            // only the code is bound.
            const QString where =
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :NO").arg(ref.table, ref.column);
            QVERIFY2(count(c(), where, now) == 1, qPrintable(ref.table + QLatin1Char('.') + ref.column));
            if (r.ok)
                QCOMPARE(count(c(), where, QStringLiteral("1001")), 0);
        }
        // The name comes from dish1001, so it matches whether or not the code changed.
        QCOMPARE(text(c(), QStringLiteral("SELECT NAME FROM CONTENTS WHERE FOODNO = :NO"), now), u("白切鸡"));
        QCOMPARE(text(c(), QStringLiteral("SELECT \"limit\" FROM CONTENTS WHERE FOODNO = :NO"), now),
                 r.ok ? u("不限") : u("有限"));
        // count reads the raw stored integer, so 250000 is the value the UPDATE above wrote.
        QCOMPARE(count(c(), QStringLiteral("SELECT STORECOUNT FROM CONTENTS WHERE FOODNO = :NO"), now),
                 r.ok ? 0 : 250000);
        if (r.ok)
            QCOMPARE(text(c(), QStringLiteral("SELECT SHORTCAT FROM CONTENTS WHERE FOODNO = :NO"), now),
                     QStringLiteral("BQJ"));
    }

    // Each row adds one use of 1001 from usesOf1001, or none for -1; any use must block the
    // delete.
    void deleteDish_data() {
        QTest::addColumn<int>("use"); // index into usesOf1001, -1: used nowhere
        QTest::addColumn<bool>("deleted");
        QTest::newRow("ordered today") << 0 << false;
        QTest::newRow("in history") << 1 << false;
        QTest::newRow("daily stock row") << 2 << false;
        QTest::newRow("component of a set meal") << 3 << false;
        QTest::newRow("material document line") << 4 << false;
        QTest::newRow("consumption document line") << 5 << false;
        QTest::newRow("used nowhere") << -1 << true;
    }
    void deleteDish() {
        QFETCH(int, use);
        QFETCH(bool, deleted);
        // Given type "03" and a component, so that deletion can be checked to remove its own
        // recipe lines.
        addDish(c(), QStringLiteral("1001"), u("白切鸡"), QStringLiteral("03"));
        addDish(c(), QStringLiteral("1002"), u("烧鹅"), QStringLiteral("02"));
        addComponent(c(), QStringLiteral("20260501000002"), QStringLiteral("1001"), QStringLiteral("1002"),
                     5000);
        // Row 3 of usesOf1001 makes 1001 a part of 7001. That is a different line from 1001's own
        // recipe, which this test always adds.
        if (use >= 0)
            run(c(), usesOf1001[use]);

        const StepResult r = DeleteDish(c(), QStringLiteral("1001"), Op);
        QCOMPARE(r.ok, deleted);
        QCOMPARE(r.message, deleted ? QString() : u(ft::DishInUse));
        // The dish row and its own recipe lines must either both stay or both go.
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FOODNO = :NO"),
                       QStringLiteral("1001")),
                 deleted ? 0 : 1);
        // Its own composition goes with it, and only then.
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM FOODMAKEUP WHERE MAINFOODNO = :NO"),
                       QStringLiteral("1001")),
                 deleted ? 0 : 1);
        // Deleting a composite must not delete the dishes it was made of.
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FOODNO = :NO"),
                       QStringLiteral("1002")),
                 1);
    }

    // existing holds recipe lines already in place, each written as "main>part"; an empty message
    // means the new line is accepted.
    void recipeCycle_data() {
        QTest::addColumn<QStringList>("existing"); // "main>part"
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("message");
        // The MakeupCycle message takes the part's name first and then the main dish's: saving B>A
        // after A>B reports ("dish A", "dish B").
        QTest::newRow("itself") << QStringList() << "A"
                                << "A" << u(ft::MakeupSelf);
        QTest::newRow("direct") << QStringList{"A>B"} << "B"
                                << "A" << u(ft::MakeupCycle).arg("dish A", "dish B");
        QTest::newRow("two levels") << QStringList{"A>B", "B>C"} << "C"
                                    << "A" << u(ft::MakeupCycle).arg("dish A", "dish C");
        // Two dishes sharing a part form a diamond, not a loop, so the line is accepted.
        QTest::newRow("shared part is no cycle") << QStringList{"A>B", "C>B"} << "A"
                                                 << "C"
                                                 << "";
        // Saving an existing line again is accepted and adds a second row, as the count check
        // below shows.
        QTest::newRow("same part twice") << QStringList{"A>B"} << "A"
                                         << "B"
                                         << "";
    }
    void recipeCycle() {
        QFETCH(QStringList, existing);
        QFETCH(QString, main);
        QFETCH(QString, part);
        QFETCH(QString, message);
        // All three dishes are set meals ("04"), so the type rules alone would not stop any of
        // these lines; only the loop check does.
        for (const char *no : {"A", "B", "C"})
            addDish(c(), QLatin1String(no), QStringLiteral("dish ") + QLatin1String(no),
                    QStringLiteral("04"));
        // Builds 14-character ids, 20260501000001 and so on; that stays 14 characters only while
        // fewer than ten lines exist.
        int id = 0;
        for (const QString &edge : existing)
            addComponent(c(), QStringLiteral("2026050100000%1").arg(++id), edge.section('>', 0, 0),
                         edge.section('>', 1, 1), 10000);

        // An empty id means a new line; the quantity is one portion.
        const MakeupSaveResult r = SaveComponent(c(), {QString(), main, part, Money::units(1)}, Op);
        QCOMPARE(r.step.message, message);
        // A refused line must leave the table unchanged; an accepted one adds exactly one row.
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM FOODMAKEUP")),
                 existing.size() + (message.isEmpty() ? 1 : 0));
        // A new line's id must have the same 14-character length as the ids built above.
        if (message.isEmpty())
            QCOMPARE(r.id.size(), 14);
    }

    // A in B and B in A saved by two workstations at the same moment: the second waits for the
    // first and is refused, so no recipe ever contains itself.
    void recipeCycleAcrossWorkstations() {
        // Both dishes are set meals, so only the loop check stands between the two saves.
        for (const char *no : {"A", "B"})
            addDish(c(), QLatin1String(no), QStringLiteral("dish ") + QLatin1String(no),
                    QStringLiteral("04"));
        // Written by the worker thread and read only after other->wait() returns, once the thread
        // has finished.
        MakeupSaveResult second;
        QString secondError;
        {
            // Holding the transaction keeps A>B uncommitted, so the second connection cannot see
            // it yet and has to wait for the first one's lock.
            Transaction held(c()); // the first save is not yet committed while the second runs
            QVERIFY(
                SaveComponent(c(), {QString(), QStringLiteral("A"), QStringLiteral("B"), Money::units(1)}, Op)
                    .step);
            // Runs on its own connection, as a second workstation would. A DbError (for example a
            // lock or serialization failure) is recorded rather than thrown, so the checks below
            // can tell it apart from a proper refusal.
            QThread *other = QThread::create([&] {
                try {
                    auto c2 = m_db->connect();
                    second = SaveComponent(
                        *c2, {QString(), QStringLiteral("B"), QStringLiteral("A"), Money::units(1)}, Op);
                } catch (const DbError &e) {
                    secondError = e.message();
                }
            });
            other->start();
            // Commits only once the other save is blocked on the first or has already finished, so
            // the two saves really overlap.
            test::waitUntilBlockedOrDone(c(), other);
            held.commit();
            other->wait();
            delete other;
        }
        // The second save must end in the ordinary cycle refusal, seeing A>B once it is committed,
        // and not in a database error.
        QCOMPARE(secondError, QString());
        QCOMPARE(second.step.message, u(ft::MakeupCycle).arg("dish A", "dish B"));
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM FOODMAKEUP")), 1);
    }

    // Every save and delete of menu data leaves exactly one line in the operation log, naming
    // the operator and the table.
    void menuChangesAreLogged() {
        // 7001 is the set meal for the component case; 8001 exists only to be deleted at the end.
        addDish(c(), QStringLiteral("7001"), u("套餐"), QStringLiteral("04"));
        addDish(c(), QStringLiteral("8001"), u("旧菜"), QStringLiteral("02"));
        // StepResult results are reduced to their ok flag. Steps that return nothing are written
        // as a comma expression that yields true.
        const auto ok = [](const StepResult &r) { return r.ok; };
        const struct {
            const char *what;
            const char *table;
            // The cases run in order and depend on each other. "changed dish" renumbers the 1001
            // that "new dish" created to 1002, later cases use 1002, and the scheme line and
            // scheme delete use scheme 101 saved before them.
            std::function<bool()> step;
        } cases[] = {
            {"new big category", "BRANDSORT",
             [&] {
                 return ok(SaveBigCategory(c(), {}, {"2", u("热菜")}, Op));
             }},
            {"new category", "SPECSORT",
             [&] {
                 return ok(SaveCategory(
                     c(), {}, {.SSNO = "201", .BSNO = "2", .SSName = u("小炒"), .OUTNO = "02"}, Op));
             }},
            {"new dish", "CONTENTS", [&] { return ok(SaveDish(c(), {}, dish1001("1001"), Op)); }},
            {"changed dish", "CONTENTS", [&] { return ok(SaveDish(c(), "1001", dish1001("1002"), Op)); }},
            {"price from components", "CONTENTS",
             [&] { return SetDishPrice(c(), "1002", Money::units(5), Op), true; }},
            {"component", "FOODMAKEUP",
             [&] {
                 return SaveComponent(c(), {QString(), "7001", "1002", Money::units(1)}, Op).step.ok;
             }},
            {"new scheme", "REBATE",
             [&] {
                 return ok(SaveScheme(c(), {}, {"101", u("九折"), {}}, Op));
             }},
            {"scheme line", "REBATEDETAIL",
             [&] {
                 // The line refers to init()'s category by its name "wok"; a discarded line would
                 // count as a failure here.
                 const SchemeLineResult r = SaveSchemeLine(c(), {{}, "101", {}, "wok", 10}, Op);
                 return r.step && !r.discarded;
             }},
            {"new dispatch type", "OUTTYPE",
             [&] {
                 return ok(SaveOutType(c(), {}, {"09", u("水吧")}, Op));
             }},
            {"new unit", "SYSCODELIST",
             [&] {
                 return ok(SaveUnit(c(), {}, {"09", u("扎")}, Op));
             }},
            {"deleted dish", "CONTENTS", [&] { return ok(DeleteDish(c(), "8001", Op)); }},
            {"deleted scheme", "REBATE", [&] { return ok(DeleteScheme(c(), "101", Op)); }},
        };
        // For each case the log must grow by exactly one row, and the newest row (highest ID) must
        // name Op and the table the case touched.
        for (const auto &k : cases) {
            const qint64 before = count(c(), QStringLiteral("SELECT COUNT(*) FROM RZ"));
            QVERIFY2(k.step(), k.what);
            QVERIFY2(count(c(), QStringLiteral("SELECT COUNT(*) FROM RZ")) == before + 1, k.what);
            Query last(c(), QStringLiteral("SELECT GH, CS1 FROM RZ ORDER BY ID DESC"));
            last.exec();
            QVERIFY(last.next());
            QCOMPARE(last.text(QStringLiteral("GH")) + QLatin1Char(' ') + last.text(QStringLiteral("CS1")),
                     Op + QLatin1Char(' ') + QLatin1String(k.table));
        }
    }

    void candidateSearch_data() {
        QTest::addColumn<QString>("mainType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // All expected lists are in ascending code order ("AB1" before "A_1"), so the comparison
        // also checks the order of results. 9001 and 7001 are missing because a set meal ("04") is
        // offered neither ingredients nor set meals.
        const QStringList all{"1001", "1002", "1003", "AB1", "A_1", "C%1"};
        QTest::newRow("nothing typed") << "04"
                                       << "" << all;
        QTest::newRow("quick code upper") << "04"
                                          << "GL" << QStringList{"1001", "1002"};
        QTest::newRow("quick code lower") << "04"
                                          << "gl" << QStringList{"1001", "1002"};
        // A composite ("03") is offered the ingredient 9001 but not composite 1002 or set meal
        // 7001, so the offered types depend on mainType.
        QTest::newRow("composite offers ingredients") << "03"
                                                      << "GL" << QStringList{"1001", "9001"};
        QTest::newRow("code prefix") << "04"
                                     << "100" << QStringList{"1001", "1002", "1003"};
        // Quote and injection text must match nothing rather than break the query or match
        // everything.
        QTest::newRow("quote") << "04"
                               << "'" << QStringList();
        QTest::newRow("quote and more") << "04"
                                        << "' OR 1=1 --" << QStringList();
        // If '%' and '_' worked as wildcards they would match every dish; they must be taken
        // literally, which the next two rows confirm from the other side.
        QTest::newRow("percent") << "04"
                                 << "%" << QStringList();
        QTest::newRow("underscore") << "04"
                                    << "_" << QStringList();
        QTest::newRow("underscore is itself") << "04"
                                              << "A_" << QStringList{"A_1"};
        QTest::newRow("percent is itself") << "04"
                                           << "C%" << QStringList{"C%1"};
        // The backslash checks that whatever escape character is used is itself escaped.
        QTest::newRow("backslash") << "04"
                                   << "\\" << QStringList();
    }
    void candidateSearch() {
        QFETCH(QString, mainType);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        addSearchDishes();
        QStringList codes;
        for (const DishFound &d : FindCandidates(c(), mainType, typed))
            codes.append(d.FOODNO);
        QCOMPARE(codes, found);
    }

    // Unlike the candidate search, look-up needs an exact, case-insensitive match on either the
    // quick code or the dish code.
    void lookUp_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("quick code, other case") << "gLj"
                                                << "1002";
        QTest::newRow("quick code stored lower") << "GLR"
                                                 << "1001";
        QTest::newRow("code") << "a_1"
                              << "A_1";
        // "GL" starts three quick codes but equals none, so nothing is found.
        QTest::newRow("prefix is no match") << "GL"
                                            << "";
        QTest::newRow("quote") << "'"
                               << "";
        QTest::newRow("percent") << "%"
                                 << "";
    }
    void lookUp() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        addSearchDishes();
        const auto dish = LookUpDish(c(), typed);
        // An empty expected string stands for "no dish found".
        QCOMPARE(dish ? dish->FOODNO : QString(), found);
    }

    // The unit list key is matched without regard to case; both rows must be listed whatever case
    // they were written in.
    void unitList_data() {
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<QString>("secondKey");
        QTest::newRow("lower and upper") << "unit"
                                         << "UNIT";
        QTest::newRow("mixed") << "Unit"
                               << "unit";
    }
    void unitList() {
        QFETCH(QString, firstKey);
        QFETCH(QString, secondKey);
        const auto add = [&](const QString &list, const char *item, const char *name) {
            Query(c(),
                  QStringLiteral("INSERT INTO SYSCODELIST (LSTNO, LSTITEM, LSTNAME) VALUES (:L, :I, :N)"))
                .bind(QStringLiteral(":L"), list)
                .bind(QStringLiteral(":I"), QLatin1String(item))
                .bind(QStringLiteral(":N"), u(name))
                .exec();
        };
        add(firstKey, "01", "份");
        add(secondKey, "02", "例");
        // A row in another list must never appear among the units.
        add(QStringLiteral("OTHER"), "03", "不是单位");
        QCOMPARE(UnitNames(c()), QStringList({u("份"), u("例")}));

        // A row written in either case is changed and deleted like the others, and leaves as "UNIT".
        QVERIFY(SaveUnit(c(), QStringLiteral("01"), {QStringLiteral("04"), u("只")}, Op).ok);
        QCOMPARE(text(c(), QStringLiteral("SELECT LSTNO FROM SYSCODELIST WHERE LSTITEM = :NO"),
                      QStringLiteral("04")),
                 QStringLiteral("UNIT"));
        // Item 02 exists under a key in different case, yet a new unit with that item is refused
        // as taken.
        QCOMPARE(SaveUnit(c(), {}, {QStringLiteral("02"), u("笼")}, Op).message,
                 u(ft::CodeTaken).arg(u(ft::EntryUnitNo), QStringLiteral("02")));
        QVERIFY(DeleteUnit(c(), QStringLiteral("02"), Op).ok);
        QCOMPARE(UnitNames(c()), QStringList({u("只")}));
        // Left are unit 04 and the "OTHER" row, so the delete removed exactly one row.
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM SYSCODELIST")), 2);
    }

    // M1's own stored price of 88 is ignored by the sums, which work only from its parts. M2 has
    // no parts and sums to zero.
    void componentSums() {
        addDish(c(), QStringLiteral("M1"), u("烧味双拼"), QStringLiteral("03"), {}, 880000, 0);
        addDish(c(), QStringLiteral("M2"), u("空合成"), QStringLiteral("03"));
        addDish(c(), QStringLiteral("P1"), u("烧鹅"), QStringLiteral("02"), {}, 300000, 123456);
        addDish(c(), QStringLiteral("P2"), u("叉烧"), QStringLiteral("02"), {}, 125000, 55555);
        addComponent(c(), QStringLiteral("20260501000001"), QStringLiteral("M1"), QStringLiteral("P1"),
                     20000);
        addComponent(c(), QStringLiteral("20260501000002"), QStringLiteral("M1"), QStringLiteral("P2"), 5000);
        // Each line rounds to 1/10000: 12.3456 * 2 + 5.5555 * 0.5 = 24.6912 + 2.7778 (2.77775 up).
        QCOMPARE(ComponentPrice(c(), QStringLiteral("M1")), Money::units(66) + Money::fromRaw(2500));
        // Cost: 24.6912 + 2.7778 = 27.4690, which is raw 274690.
        QCOMPARE(ComponentCost(c(), QStringLiteral("M1")), Money::fromRaw(274690));
        QCOMPARE(ComponentPrice(c(), QStringLiteral("M2")), Money());
        // Writing the sums back must store exactly the raw values computed above.
        SetDishPrice(c(), QStringLiteral("M1"), ComponentPrice(c(), QStringLiteral("M1")), Op);
        SetDishCost(c(), QStringLiteral("M1"), ComponentCost(c(), QStringLiteral("M1")), Op);
        QCOMPARE(
            count(c(), QStringLiteral("SELECT PRICE FROM CONTENTS WHERE FOODNO = :NO"), QStringLiteral("M1")),
            662500);
        QCOMPARE(
            count(c(), QStringLiteral("SELECT COST FROM CONTENTS WHERE FOODNO = :NO"), QStringLiteral("M1")),
            274690);
        // With its recipe cleared, M1's component price falls back to zero like M2's.
        ClearMakeup(c(), QStringLiteral("M1"), Op);
        QCOMPARE(ComponentPrice(c(), QStringLiteral("M1")), Money());
    }

    // Scheme numbers must be numeric and above 100; a refused save must write no REBATE row.
    void schemes_data() {
        QTest::addColumn<QString>("rbno");
        QTest::addColumn<QString>("message");
        QTest::newRow("100") << "100" << u(ft::SchemeTooSmall);
        QTest::newRow("A01") << "A01" << u(ft::SchemeNotNumber);
        QTest::newRow("101") << "101"
                             << "";
    }
    void schemes() {
        QFETCH(QString, rbno);
        QFETCH(QString, message);
        QCOMPARE(SaveScheme(c(), {}, {rbno, u("会员九折"), {}}, Op).message, message);
        if (!message.isEmpty()) {
            QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM REBATE")), 0);
            return;
        }
        QVERIFY(SaveScheme(c(), {}, {QStringLiteral("102"), u("贵宾"), {}}, Op).ok);
        // A second category, "soup", for lines that are to be discarded; it has no COST or OUTNO.
        run(c(), QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('102', '1', 'soup')"));
        // What became of a line: "saved", "discarded" or the refusal's sentence.
        const auto outcome = [](const SchemeLineResult &r) {
            return !r.step ? r.step.message : QString::fromLatin1(r.discarded ? "discarded" : "saved");
        };
        // Builds a new line (empty id) from a scheme number, a category name and an optional rate.
        const auto line = [&](const char *scheme, const char *name, std::optional<qint64> rate) {
            return SaveSchemeLine(c(), {{}, QLatin1String(scheme), {}, QLatin1String(name), rate}, Op);
        };
        const SchemeLineResult first = line("101", "wok", 10);
        QCOMPARE(outcome(first), QStringLiteral("saved"));
        // The line is given by category name, but the stored row holds the category's code '101'.
        QCOMPARE(text(c(), QStringLiteral("SELECT SSNO FROM REBATEDETAIL WHERE ID = :NO"), first.id),
                 QStringLiteral("101"));
        // Scheme 101 already has a line for "wok", so a second one is refused; the same category
        // in scheme 102 is allowed.
        QCOMPARE(outcome(line("101", "wok", 20)), u(ft::DuplicateLine));
        QCOMPARE(outcome(line("102", "wok", 20)), QStringLiteral("saved"));
        // A line with no rate or no category name is dropped without error rather than refused.
        QCOMPARE(outcome(line("101", "soup", std::nullopt)), QStringLiteral("discarded"));
        QCOMPARE(outcome(line("101", "", 5)), QStringLiteral("discarded"));
        // Without a scheme the line is refused with a message, not dropped.
        QCOMPARE(outcome(line("", "wok", 5)), u(ft::ChooseScheme));
        // The line itself may be saved again unchanged.
        QCOMPARE(outcome(SaveSchemeLine(
                     c(), {first.id, QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("wok"), 15}, Op)),
                 QStringLiteral("saved"));

        // A renamed category shows its new name in the lines; a renumbered scheme keeps its lines.
        run(c(), QStringLiteral("UPDATE SPECSORT SET SSName = 'stir fry' WHERE SSNO = '101'"));
        // Renaming the category in SPECSORT alone does not change the stored line names; this call
        // brings both "wok" lines (schemes 101 and 102) up to date.
        RefreshSchemeLineNames(c());
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM REBATEDETAIL WHERE SSNAME = 'stir fry'")),
                 2);
        // Renumbering 101 to 103 must carry its only remaining line, the re-saved first one, to
        // the new number.
        QVERIFY(SaveScheme(c(), QStringLiteral("101"), {QStringLiteral("103"), u("会员九折"), {}}, Op).ok);
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM REBATEDETAIL WHERE RBNO = :NO"),
                       QStringLiteral("103")),
                 1);
        // Deleting a scheme takes its lines with it; only scheme 102's line remains.
        QVERIFY(DeleteScheme(c(), QStringLiteral("103"), Op).ok);
        QCOMPARE(count(c(), QStringLiteral("SELECT COUNT(*) FROM REBATEDETAIL")), 1);
    }

    // Dish 1001 uses category 101, which belongs to big category 1, so both deletes must be
    // refused.
    void categoriesInUse() {
        addDish(c(), QStringLiteral("1001"), u("白切鸡"), QStringLiteral("02"));
        QCOMPARE(DeleteCategory(c(), QStringLiteral("101"), Op).message, u(ft::CategoryInUse));
        QCOMPARE(DeleteBigCategory(c(), QStringLiteral("1"), Op).message, u(ft::CategoryInUse));
        // A renumbered category keeps its dishes, a renumbered big category its categories.
        QVERIFY(SaveCategory(c(), QStringLiteral("101"),
                             {QStringLiteral("111"), QStringLiteral("1"), QStringLiteral("wok"), true, true,
                              false, 40, QStringLiteral("02")},
                             Op)
                    .ok);
        // Renumbering the category from 101 to 111 must move the dish along with it.
        QCOMPARE(
            text(c(), QStringLiteral("SELECT SSNO FROM CONTENTS WHERE FOODNO = :NO"), QStringLiteral("1001")),
            QStringLiteral("111"));
        QVERIFY(SaveBigCategory(c(), QStringLiteral("1"), {QStringLiteral("2"), u("热菜")}, Op).ok);
        QCOMPARE(
            text(c(), QStringLiteral("SELECT BSNO FROM SPECSORT WHERE SSNO = :NO"), QStringLiteral("111")),
            QStringLiteral("2"));
        // Once the dish is gone, category and big category can be deleted in that order, each no
        // longer in use.
        QVERIFY(DeleteDish(c(), QStringLiteral("1001"), Op).ok);
        QVERIFY(DeleteCategory(c(), QStringLiteral("111"), Op).ok);
        QVERIFY(DeleteBigCategory(c(), QStringLiteral("2"), Op).ok);
    }

    // Uses its own database rather than m_db; demo, declared after fresh, is destroyed first, so
    // the connection ends before its database.
    void demoMenu() {
        test::TestDatabase fresh;
        auto demo = fresh.connect();
        CreateDemoDatabase(*demo, QStringLiteral("demo"));
        Connection &d = *demo;
        // Requires at least 80 dishes that are not ingredients ("01").
        QVERIFY(count(d, QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FTNO <> '01'")) >= 80);
        // Every dish has a category, every category a big category and a dispatch type, every
        // unit is on the unit list.
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM CONTENTS C WHERE NOT EXISTS "
                                         "(SELECT 1 FROM SPECSORT S WHERE S.SSNO = C.SSNO)")),
                 0);
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM SPECSORT S WHERE NOT EXISTS "
                                         "(SELECT 1 FROM BRANDSORT B WHERE B.BSNO = S.BSNO) OR NOT EXISTS "
                                         "(SELECT 1 FROM OUTTYPE O WHERE O.OUTNO = S.OUTNO)")),
                 0);
        // Rows are copied out inside a block, so the query object is gone before the checks below
        // run more queries on the same connection.
        const QStringList units = UnitNames(d);
        QList<QStringList> dishes;
        {
            Query q(d, QStringLiteral("SELECT C.FOODNO, C.UNIT, C.FTNO, S.BSNO FROM CONTENTS C "
                                      "JOIN SPECSORT S ON S.SSNO = C.SSNO"));
            q.exec();
            while (q.next())
                dishes.append({q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("UNIT")),
                               q.text(QStringLiteral("FTNO")), q.text(QStringLiteral("BSNO"))});
        }
        for (const QStringList &dish : dishes) {
            QVERIFY2(units.contains(dish[1]), qPrintable(dish[0]));
            // Ingredients live in big category 9, and only there.
            QVERIFY2((dish[3] == QLatin1String("9")) == (dish[2] == QLatin1String("01")),
                     qPrintable(dish[0]));
        }
        // Recipes follow the type rules, which leave no room for a loop.
        Query parts(d,
                    QStringLiteral(
                        "SELECT F.MAINFOODNO, M.FTNO AS MT, P.FTNO AS PT FROM FOODMAKEUP F "
                        "JOIN CONTENTS M ON M.FOODNO = F.MAINFOODNO JOIN CONTENTS P ON P.FOODNO = F.FOODNO"));
        // Every recipe line's part type must be one of the types allowed for its main dish's type.
        parts.exec();
        int rows = 0;
        while (parts.next()) {
            ++rows;
            QVERIFY(
                ComponentTypes(parts.text(QStringLiteral("MT"))).contains(parts.text(QStringLiteral("PT"))));
        }
        // The inner joins drop lines whose main dish or part is not a dish. Equal counts mean
        // every line refers to existing dishes.
        QCOMPARE(rows, int(count(d, QStringLiteral("SELECT COUNT(*) FROM FOODMAKEUP"))));
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FTNO = '04'")), 2);
        QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM CONTENTS WHERE FTNO = '03'")), 2);
        // At least one scheme line's stored name must match its category's current name.
        QVERIFY(count(d, QStringLiteral(
                             "SELECT COUNT(*) FROM REBATEDETAIL R WHERE EXISTS "
                             "(SELECT 1 FROM SPECSORT S WHERE S.SSNO = R.SSNO AND S.SSName = R.SSNAME)")) >
                0);
    }
};

// The test class needs no GUI application object. It is declared in this .cpp with Q_OBJECT, so
// the generated moc file is included at the end.
QTEST_GUILESS_MAIN(TestDbFood)
#include "tst_db_food.moc"
