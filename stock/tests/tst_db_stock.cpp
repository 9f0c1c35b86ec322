/*
 * Exercises the stock functions against a fresh test database: the opening-stock list and its run,
 * stock-limit modes, the day-stock writers, the history and day statements with their purchase
 * suggestion, and the demo venue's generated month. Helpers in the anonymous namespace seed a
 * small menu, insert and read DAYJZB day rows and CONTENTS stock fields as Money strings, and take
 * sorted snapshots so a test can prove that a call changed nothing. Each test relies on init()
 * having built the schema, connected and run menu(), so the business date is Today. The two demo
 * tests replace that database with one built by CreateDemoDatabase. Quantities are stored scaled
 * by 10000, so 75000 reads as 7.5.
 */
#include "DemoData.h"
#include "DemoStockMonth.h"
#include "Query.h"
#include "StockStore.h"
#include "StockTestHelpers.h"
#include "StockTexts.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace vz;
using namespace vz::test::stock;

namespace {

// Operator code passed to every list and limit call; the tests find its operation log lines in RZ
// by GH = '001'.
const QString Op = QStringLiteral("001");

// Business date written by menu(); the opening-stock run puts its rows on this date, as the checks
// on Today in openingStockRun show.
const QDate Today(2025, 3, 3);

// Big category 1 holds the dishes, 9 the ingredients.
void menu(Connection &c) {
    run(c, QStringLiteral("INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('1', 'drinks')"));
    // SSNO 91 sits under big category 9, so pork is the only ingredient; every other item of the
    // menu is under 11, in category 1.
    run(c, QStringLiteral(
               "INSERT INTO SPECSORT (SSNO, BSNO, SSName) VALUES ('11', '1', 'beer'), ('91', '9', 'meat')"));
    // Amounts in CONTENTS are scaled: beer's PRICE 120000 and COST 45000 are 12 and 4.5. FTNO 01
    // to 04 give one item of each kind that stockLimit_data names: pork as ingredient, beer and
    // cola as single dishes, combo as composite and banquet as set meal.
    run(c, QStringLiteral("INSERT INTO STORE (STNO, STNAME) VALUES ('2', 'bar')"));
    // FOODNO, SSNO, FTNO, SHORTCAT, PRICE, COST
    run(c,
        QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, FTNO, SHORTCAT, PRICE, COST) VALUES "
                       "('9001', 'pork', '91', 'kg', '01', 'ZR', 0, 180000), "
                       "('1001', 'beer', '11', 'btl', '02', 'PJ', 120000, 45000), "
                       "('1002', 'cola', '11', 'can', '02', 'KL', 60000, 25000), "
                       "('3001', 'combo', '11', 'set', '03', 'TC', 380000, 0), "
                       "('4001', 'banquet', '11', 'set', '04', 'YX', 880000, 0)"));
    // Without this system variable the code that uses the current business date would not see
    // Today.
    QVERIFY(SetSysVariable(c, QStringLiteral("BusiDate"), Today.toString(QStringLiteral("yyyy-MM-dd"))));
}

// Inserts one DAYJZB row for a store, date and item. cols and values are spliced in as SQL text,
// so values must be SQL literals in scaled units, such as "50000, 50000" for 5 and 5. Columns left
// out take the table's defaults.
void row(Connection &c, const QString &store, const QDate &date, const QString &food, const QString &cols,
         const QString &values) {
    run(c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, %1) VALUES ('%2', '%3', '%4', %5)")
               .arg(cols, store, date.toString(QStringLiteral("yyyy-MM-dd")), food, values));
}

// "JZSL/RKSL/.../XCSL" of one day row, or "-" when there is none.
QString dayRow(Connection &c, const QString &store, const QDate &date, const QString &food) {
    // The ten columns come in the order the expected strings use, carry-over JZSL first and
    // on-hand XCSL last.
    Query q(c, QStringLiteral("SELECT JZSL, RKSL, DRSL, YYSL, XHSL, WXSL, DCSL, THSL, BSSL, XCSL FROM DAYJZB "
                              "WHERE STNO = :S AND BUSIDATE = :D AND FOODNO = :F"));
    q.bind(QStringLiteral(":S"), store)
        .bind(QStringLiteral(":D"), date)
        .bind(QStringLiteral(":F"), food)
        .exec();
    // A missing row gives "-", so a test can prove that no row was written.
    if (!q.next())
        return QStringLiteral("-");
    QStringList cells;
    for (int i = 0; i < 10; ++i)
        cells << Money::fromSql(q.raw().value(i)).toString();
    return cells.join(QLatin1Char('/'));
}

// "STORECOUNT ADDCOUNT StoreFlag BeginFlag" of an item.
QString item(Connection &c, const QString &food) {
    // STORECOUNT and ADDCOUNT print as Money strings and the two flags as integers, so "20 20 0 1"
    // is 20 stored, 20 entered, StoreFlag 0 and BeginFlag 1.
    Query q(c, QStringLiteral(
                   "SELECT STORECOUNT, ADDCOUNT, StoreFlag, BeginFlag FROM CONTENTS WHERE FOODNO = :F"));
    q.bind(QStringLiteral(":F"), food).exec();
    if (!q.next())
        return QStringLiteral("-");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(q.money(QStringLiteral("STORECOUNT")).toString(), q.money(QStringLiteral("ADDCOUNT")).toString())
        .arg(q.integer(QStringLiteral("StoreFlag")))
        .arg(q.integer(QStringLiteral("BeginFlag")));
}

// Reads the stock fields of every CONTENTS row and the main columns of every DAYJZB row as raw
// values, one string per row.
QStringList snapshot(Connection &c) {
    QStringList rows;
    for (const QString &sql :
         {QStringLiteral("SELECT FOODNO, STORECOUNT, ADDCOUNT, StoreFlag, BeginFlag FROM CONTENTS"),
          QStringLiteral("SELECT STNO, BUSIDATE, FOODNO, JZSL, RKSL, YYSL, XCSL FROM DAYJZB")}) {
        Query q(c, sql);
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.raw().record().count(); ++i)
                cells << q.raw().value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    // Sorting makes two snapshots compare equal whatever order the database returns rows in.
    rows.sort();
    return rows;
}

// Puts an item on the opening list and sets its quantity. A QVERIFY failure returns from this
// helper only, but QtTest still records it. The quantity literal is parsed and dereferenced
// without a check, so it must be a valid amount.
void onList(Connection &c, const QString &food, const char *quantity) {
    QVERIFY(AddToOpeningList(c, food, Op).ok);
    QVERIFY(SetOpeningQuantity(c, food, *Money::parse(QLatin1String(quantity)), Op).ok);
}

// "FOODNO JZSL XCSL JHSL" per line; JHSL only on the day statement.
QStringList lines(Connection &c, const StockStatement &s) {
    QStringList out;
    // JHSL is printed only when set, which the tests expect from the day statement alone; a
    // trailing '+' marks a line for which needsPurchase() holds.
    for (const StockLine &l : RunStockStatement(c, s)) {
        QString line = QStringLiteral("%1 %2 %3").arg(l.FOODNO, l.JZSL.toString(), l.XCSL.toString());
        if (l.JHSL)
            line +=
                QLatin1Char(' ') + l.JHSL->toString() + (l.needsPurchase() ? QStringLiteral("+") : QString());
        out << line;
    }
    return out;
}

// "STNO FOODNO yyyy-MM-dd" of a row that has them.
QString q3(const Query &q) {
    // Serves as the map key that pairs a group of documents with the day row of the same store,
    // item and date in demoMonth.
    return QStringLiteral("%1 %2 %3")
        .arg(q.text(QStringLiteral("STNO")), q.text(QStringLiteral("FOODNO")),
             q.date(QStringLiteral("BUSIDATE")).toString(Qt::ISODate));
}

} // namespace

// Each test function gets its own database built in init() and dropped in cleanup(); the demo
// tests swap it for a demo database halfway through.
class TestDbStock : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Opened in init() from m_db; c() dereferences it, so c() is usable only between init() and
    // cleanup().
    std::unique_ptr<Connection> m_c;
    Connection &c() { return *m_c; }

private slots:
    // The demo venue of these tests gets its month of documents, as at the program's start.
    void initTestCase() { RegisterStockDemo(); }

    // Order matters: the schema must exist before menu() inserts the categories, stores, items and
    // business date.
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        menu(c());
    }
    // The connection is released first, so no open connection outlives the test database object.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Three items on the list: pork with no day row, beer with a purchase already recorded today
    // in store 1, and cola whose BeginFlag is already 1.
    void openingStockRun() {
        // Pork has no row today, beer was already bought today, cola's opening stock is set.
        row(c(), QStringLiteral("1"), Today, QStringLiteral("1001"), QStringLiteral("RKSL, XCSL"),
            QStringLiteral("50000, 50000"));
        run(c(),
            QStringLiteral("UPDATE CONTENTS SET BeginFlag = 1, STORECOUNT = 30000 WHERE FOODNO = '1002'"));
        onList(c(), QStringLiteral("9001"), "20");
        onList(c(), QStringLiteral("1001"), "7.5");
        onList(c(), QStringLiteral("1002"), "99");

        // Returns 2, for pork and beer; cola is skipped because its opening stock was set before.
        QCOMPARE(RunOpeningStock(c(), Op), 2);
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("9001")),
                 QStringLiteral("20/0/0/0/0/0/0/0/0/20"));
        // Beer's existing row is added to rather than replaced: JZSL 7.5, RKSL 5 kept, and XCSL 5
        // + 7.5 = 12.5.
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("1001")),
                 QStringLiteral("7.5/5/0/0/0/0/0/0/0/12.5"));
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("1002")), QStringLiteral("-"));
        // A written item gets the quantity as STORECOUNT, StoreFlag 0 and BeginFlag 1.
        QCOMPARE(item(c(), QStringLiteral("9001")), QStringLiteral("20 20 0 1"));
        QCOMPARE(item(c(), QStringLiteral("1001")), QStringLiteral("7.5 7.5 0 1"));
        // Cola keeps its STORECOUNT of 3 and StoreFlag 1, while ADDCOUNT still holds the 99
        // entered on the list.
        QCOMPARE(item(c(), QStringLiteral("1002")), QStringLiteral("3 99 1 1"));

        // Set once: a second run with the pork back on the list writes nothing.
        ClearOpeningList(c());
        onList(c(), QStringLiteral("9001"), "20");
        // The snapshot is taken after pork is back on the list, so only the run itself is
        // compared.
        const QStringList before = snapshot(c());
        QCOMPARE(RunOpeningStock(c(), Op), 0);
        QCOMPARE(snapshot(c()), before);
        ClearOpeningList(c());
        // STORECOUNT is still 20, not 40, so the second run did not add the quantity again.
        QCOMPARE(item(c(), QStringLiteral("9001")), QStringLiteral("20 20 0 1"));
    }

    // Three items on the list, with the DAYJZB insert for cola made to fail through a trigger, to
    // check that the run rolls back as a whole.
    void openingStockRunIsAllOrNothing() {
        onList(c(), QStringLiteral("1001"), "12");
        onList(c(), QStringLiteral("1002"), "24");
        onList(c(), QStringLiteral("9001"), "20");
        // The stock row of the second item is refused by the database.
        const QString cond = QStringLiteral("NEW.FOODNO = '1002'");
        // The trigger has to be written per backend: PostgreSQL needs a plpgsql function, while
        // the other backend uses RAISE(ABORT) with a WHEN clause.
        if (c().isPostgres()) {
            run(c(), QStringLiteral("CREATE FUNCTION refuse_one() RETURNS trigger AS $f$ BEGIN IF %1 THEN "
                                    "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $f$ LANGUAGE plpgsql")
                         .arg(cond));
            run(c(), QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON DAYJZB FOR EACH ROW "
                                    "EXECUTE FUNCTION refuse_one()"));
        } else {
            run(c(), QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON DAYJZB WHEN %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(cond));
        }
        const QStringList before = snapshot(c());
        // The refusal surfaces as a DbError from RunOpeningStock rather than as a count.
        QVERIFY_THROWS_EXCEPTION(DbError, RunOpeningStock(c(), Op));
        // Beer's row, written before cola's, must be gone again, and no flags may change.
        QCOMPARE(snapshot(c()), before);
        // The failed run leaves no transaction open on the connection.
        QVERIFY(!c().inTransaction());

        // The retry after the cause is gone adds every quantity exactly once.
        run(c(), c().isPostgres() ? QStringLiteral("DROP TRIGGER refuse_one ON DAYJZB")
                                  : QStringLiteral("DROP TRIGGER refuse_one"));
        // After the trigger is dropped, all three items are written, each with its quantity once.
        QCOMPARE(RunOpeningStock(c(), Op), 3);
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("1001")),
                 QStringLiteral("12/0/0/0/0/0/0/0/0/12"));
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("1002")),
                 QStringLiteral("24/0/0/0/0/0/0/0/0/24"));
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("9001")),
                 QStringLiteral("20/0/0/0/0/0/0/0/0/20"));
    }

    // Covers the item lookup, the refusals of list changes and the operation log of each change.
    void openingList() {
        // The code box finds ingredients and single dishes by code or quick code, nothing else.
        QCOMPARE(FindStockItem(c(), QStringLiteral("zr")), std::optional<QString>(QStringLiteral("9001")));
        QCOMPARE(FindStockItem(c(), QStringLiteral("1001")), std::optional<QString>(QStringLiteral("1001")));
        // TC is the combo's quick code, but a composite item is not found.
        QVERIFY(!FindStockItem(c(), QStringLiteral("TC")));
        // A code containing quotes is matched as plain text and finds nothing.
        QVERIFY(!FindStockItem(c(), QStringLiteral("1' OR '1'='1")));

        // Adding a composite item is refused with a message and ok false.
        const StepResult composite = AddToOpeningList(c(), QStringLiteral("3001"), Op);
        QVERIFY(!composite.ok);
        QCOMPARE(composite.message, u(texts::stock::NotStockItem));
        // A quantity cannot be set for an item that is not on the list.
        QCOMPARE(SetOpeningQuantity(c(), QStringLiteral("1001"), Money::units(3), Op).message,
                 u(texts::stock::NotOnList));

        onList(c(), QStringLiteral("1001"), "3");
        onList(c(), QStringLiteral("9001"), "4");
        // Removing beer leaves pork on the list.
        QVERIFY(RemoveFromOpeningList(c(), QStringLiteral("1001"), Op).ok);
        // Each change of the list is one line of the operation log: two additions, two
        // quantities, one removal.
        Query logged(c(), QStringLiteral("SELECT CZDZ FROM RZ WHERE GH = '001' ORDER BY ID"));
        logged.exec();
        QStringList actions;
        while (logged.next())
            actions << logged.text(QStringLiteral("CZDZ"));
        // The expected actions are add, quantity, add, quantity, remove, ordered by log ID.
        QCOMPARE(actions.join(QLatin1Char('|')), u("增加|修改|增加|修改|删除"));
        // After removal beer keeps ADDCOUNT 3 with both flags 0, and STORECOUNT stays 0.
        QCOMPARE(item(c(), QStringLiteral("1001")), QStringLiteral("0 3 0 0"));
        ClearOpeningList(c());
        // ClearOpeningList empties the list without running it: pork keeps its entered 4 and gets
        // no stock and no BeginFlag.
        QCOMPARE(item(c(), QStringLiteral("9001")), QStringLiteral("0 4 0 0"));
    }

    // Each row gives an item, a limit mode and the expected refusal message; an empty refusal
    // means the change is accepted.
    void stockLimit_data() {
        QTest::addColumn<QString>("food");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("ingredient") << "9001" << u(texts::stock::LimitKept) << QString();
        QTest::newRow("single dish") << "1001" << u(texts::stock::LimitNotSupplied) << QString();
        // Composite and set-meal items are refused whatever the mode, even LimitNone.
        QTest::newRow("composite") << "3001" << u(texts::stock::LimitKept)
                                   << u(texts::stock::NoLimitForComposite);
        QTest::newRow("set meal") << "4001" << u(texts::stock::LimitNone)
                                  << u(texts::stock::NoLimitForComposite);
        // An unknown mode is refused with its own text filled into the message.
        QTest::newRow("unknown mode") << "1001" << u("限量") << u(texts::stock::UnknownLimit).arg(u("限量"));
        // Item 7777 is not in the menu.
        QTest::newRow("missing item") << "7777" << u(texts::stock::LimitKept) << u(texts::stock::ItemMissing);
    }
    // Checks the returned message, the log count and the stored mode for each data row.
    void stockLimit() {
        QFETCH(QString, food);
        QFETCH(QString, limit);
        QFETCH(QString, refusal);
        const StepResult r = SetStockLimit(c(), food, limit, Op);
        // An accepted change returns an empty message.
        QCOMPARE(r.message, refusal);
        // A change of the mode is logged, a refusal is not.
        Query logged(c(),
                     QStringLiteral(
                         "SELECT COUNT(*) AS N FROM RZ WHERE GH = '001' AND CS1 = 'CONTENTS' AND CS2 = :F"));
        logged.bind(QStringLiteral(":F"), food).exec();
        QVERIFY(logged.next());
        // Exactly one log line for an accepted change, none for a refusal; CS1 and CS2 hold the
        // table and the item code.
        QCOMPARE(logged.integer(QStringLiteral("N")), refusal.isEmpty() ? 1 : 0);
        // limit is quoted because it is an SQL keyword.
        Query q(c(), QStringLiteral("SELECT \"limit\" AS L FROM CONTENTS WHERE FOODNO = :F"));
        q.bind(QStringLiteral(":F"), food).exec();
        // A missing item has no row, so the stored mode is checked only for items that exist; a
        // refused item keeps the default LimitNone.
        if (q.next())
            QCOMPARE(q.text(QStringLiteral("L")), refusal.isEmpty() ? limit : u(texts::stock::LimitNone));
    }

    // Each row writes 2.5 of one movement kind for beer in store 2, with or without an existing
    // row, and gives the expected return value and the dayRow string afterwards.
    void dayStockWriters_data() {
        QTest::addColumn<int>("movement");
        QTest::addColumn<bool>("present"); // a row with JZSL = XCSL = 10 exists
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("after");

        // The enum values go into the data table as int because the column is typed int.
        const int purchase = int(StockMovement::Purchase), ret = int(StockMovement::Return),
                  sale = int(StockMovement::TableSale), use = int(StockMovement::Consumption),
                  out = int(StockMovement::TransferOut), in = int(StockMovement::TransferIn),
                  loss = int(StockMovement::WriteOff);
        // A purchase creates a missing row and adds to RKSL and XCSL.
        QTest::newRow("purchase, new row") << purchase << false << true << "0/2.5/0/0/0/0/0/0/0/2.5";
        // With a row present: JZSL 10 stays, RKSL 2.5 and XCSL 10 + 2.5 = 12.5.
        QTest::newRow("purchase, present") << purchase << true << true << "10/2.5/0/0/0/0/0/0/0/12.5";
        // A return on a new row goes into THSL and makes XCSL -2.5.
        QTest::newRow("return, new row") << ret << false << true << "0/0/0/0/0/0/0/2.5/0/-2.5";
        QTest::newRow("transfer out, present") << out << true << true << "10/0/0/0/0/0/2.5/0/0/7.5";
        QTest::newRow("transfer in, new row") << in << false << true << "0/0/2.5/0/0/0/0/0/0/2.5";
        QTest::newRow("write-off, present") << loss << true << true << "10/0/0/0/0/0/0/0/2.5/7.5";
        QTest::newRow("table sale, present") << sale << true << true << "10/0/0/2.5/0/0/0/0/0/7.5";
        // A table sale never creates a row: the call returns false and no row appears.
        QTest::newRow("table sale, no row") << sale << false << false << "-";
        QTest::newRow("consumption, present") << use << true << true << "10/0/0/0/2.5/0/0/0/0/7.5";
        // Consumption also needs an existing row.
        QTest::newRow("consumption, no row") << use << false << false << "-";
    }
    void dayStockWriters() {
        QFETCH(int, movement);
        QFETCH(bool, present);
        QFETCH(bool, written);
        QFETCH(QString, after);
        if (present)
            row(c(), QStringLiteral("2"), Today, QStringLiteral("1001"), QStringLiteral("JZSL, XCSL"),
                QStringLiteral("100000, 100000"));
        // The return value tells whether a row was written.
        QCOMPARE(AddDayStock(c(), StockMovement(movement), QStringLiteral("2"), QStringLiteral("1001"), Today,
                             *Money::parse(QStringLiteral("2.5"))),
                 written);
        QCOMPARE(dayRow(c(), QStringLiteral("2"), Today, QStringLiteral("1001")), after);
        // The write reaches only the given store; store 1 stays without a row.
        QCOMPARE(dayRow(c(), QStringLiteral("1"), Today, QStringLiteral("1001")), QStringLiteral("-"));
    }

    // Beer has rows in both stores and pork has a single row, to show how the history sums the
    // movements and takes carry-over and on-hand from the ends of the range.
    void stockHistory() {
        const QDate d1(2025, 3, 1), d2(2025, 3, 2), d3(2025, 3, 3), before(2025, 2, 28);
        const QString cols = QStringLiteral("JZSL, RKSL, YYSL, XCSL");
        // A row on 28 February lies outside the range, and its 99 must not reach any total.
        row(c(), QStringLiteral("1"), before, QStringLiteral("1001"), cols,
            QStringLiteral("0, 990000, 0, 990000"));
        row(c(), QStringLiteral("1"), d1, QStringLiteral("1001"), cols,
            QStringLiteral("100000, 50000, 0, 150000"));
        row(c(), QStringLiteral("1"), d2, QStringLiteral("1001"), cols,
            QStringLiteral("150000, 20000, 40000, 130000"));
        row(c(), QStringLiteral("1"), d3, QStringLiteral("1001"), cols,
            QStringLiteral("130000, 10000, 0, 140000"));
        row(c(), QStringLiteral("2"), d1, QStringLiteral("1001"), cols, QStringLiteral("30000, 0, 0, 30000"));
        row(c(), QStringLiteral("2"), d3, QStringLiteral("1001"), cols,
            QStringLiteral("30000, 0, 10000, 20000"));
        // Pork has a row on the middle day only: carry-over and on-hand show as 0.
        row(c(), QStringLiteral("1"), d2, QStringLiteral("9001"), cols, QStringLiteral("0, 60000, 0, 60000"));

        // With an empty filter and 1 to 3 March, lines come out one per item, beer before pork.
        const QList<StockLine> all = RunStockStatement(c(), StockHistoryStatement({}, d1, d3));
        QCOMPARE(all.size(), 2);
        const StockLine &beer = all[0];
        QCOMPARE(beer.FOODNO, QStringLiteral("1001"));
        QCOMPARE(beer.JZSL, Money::units(13)); // 10 + 3 on 1 March
        QCOMPARE(beer.XCSL, Money::units(16)); // 14 + 2 on 3 March
        QCOMPARE(beer.RKSL, Money::units(8));  // 5 + 2 + 1
        QCOMPARE(beer.YYSL, Money::units(5));  // 4 + 1
        // A history line never carries a purchase suggestion.
        QVERIFY(!beer.JHSL);
        // Pork has no row on 1 or 3 March, so both ends read 0, while its receipt of 6 still
        // counts.
        QCOMPARE(lines(c(), StockHistoryStatement({}, d1, d3))[1], QStringLiteral("9001 0 0"));
        QCOMPARE(all[1].RKSL, Money::units(6));

        StockFilter bar;
        bar.store = QStringLiteral("2");
        // Filtered to store 2: carry-over 3 from 1 March and on-hand 2 from 3 March.
        QCOMPARE(lines(c(), StockHistoryStatement(bar, d1, d3)), QStringList({QStringLiteral("1001 3 2")}));
        StockFilter ingredients;
        ingredients.bigCategory = QStringLiteral("9");
        // Big category 9 keeps pork only.
        QCOMPARE(lines(c(), StockHistoryStatement(ingredients, d1, d3)),
                 QStringList({QStringLiteral("9001 0 0")}));
        // On a one-day range, beer shows store 1's 15 and 13 (store 2 has no row that day), and
        // pork its own row, 0 and 6.
        QCOMPARE(lines(c(), StockHistoryStatement({}, d2, d2)),
                 QStringList({QStringLiteral("1001 15 13"), QStringLiteral("9001 0 6")}));
    }

    // Beer's MinStore is 10 in every row. The expected lines are "FOODNO JZSL XCSL JHSL", with
    // JHSL = 10 - on-hand summed over the chosen stores and '+' where a purchase is suggested.
    void purchaseSuggestion_data() {
        QTest::addColumn<QString>("main");  // on hand in store 1, empty: no row
        QTest::addColumn<QString>("bar");   // on hand in store 2
        QTest::addColumn<QString>("store"); // filter
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QStringList>("purchase");

        // At exactly the limit JHSL is 0 and is still flagged.
        QTest::newRow("at the limit") << "10"
                                      << ""
                                      << "" << QStringList{"1001 0 10 0+"} << QStringList{"1001 0 10 0+"};
        // 11 on hand gives JHSL -1, no flag and no line in the purchase-only list.
        QTest::newRow("above the limit") << "11"
                                         << ""
                                         << "" << QStringList{"1001 0 11 -1"} << QStringList{};
        // 6 + 6 = 12 across both stores gives -2, so neither store alone decides.
        QTest::newRow("below in one store, above in both")
            << "6"
            << "6"
            << "" << QStringList{"1001 0 12 -2"} << QStringList{};
        // Filtered to store 2, only its 6 counts: 10 - 6 = 4, flagged.
        QTest::newRow("one store chosen") << "6"
                                          << "6"
                                          << "2" << QStringList{"1001 0 6 4+"} << QStringList{"1001 0 6 4+"};
        QTest::newRow("below in both") << "4"
                                       << "5"
                                       << "" << QStringList{"1001 0 9 1+"} << QStringList{"1001 0 9 1+"};
    }
    // Writes today's on-hand per store, then runs the day statement without and with purchaseOnly.
    void purchaseSuggestion() {
        QFETCH(QString, main);
        QFETCH(QString, bar);
        QFETCH(QString, store);
        QFETCH(QStringList, all);
        QFETCH(QStringList, purchase);
        // 100000 is 10 units.
        run(c(), QStringLiteral("UPDATE CONTENTS SET MinStore = 100000 WHERE FOODNO = '1001'"));
        // An empty value leaves that store without a row; the others are scaled to stored units by
        // Money::Scale.
        for (const auto &[stno, onHand] :
             {std::pair{QStringLiteral("1"), main}, std::pair{QStringLiteral("2"), bar}})
            if (!onHand.isEmpty())
                row(c(), stno, Today, QStringLiteral("1001"), QStringLiteral("XCSL"),
                    QString::number(onHand.toLongLong() * Money::Scale));
        // Yesterday's rows do not count.
        row(c(), QStringLiteral("1"), Today.addDays(-1), QStringLiteral("1001"), QStringLiteral("XCSL"),
            QStringLiteral("1000000"));

        StockFilter f;
        f.store = store;
        QCOMPARE(lines(c(), StockOfDayStatement(f, Today)), all);
        f.purchaseOnly = true;
        // purchaseOnly keeps only the flagged lines.
        QCOMPARE(lines(c(), StockOfDayStatement(f, Today)), purchase);
    }

    // Filter values full of quotes and SQL text must reach the database as bound values, match
    // nothing, and leave the data as it was.
    void filterValuesAreBound() {
        row(c(), QStringLiteral("1"), Today, QStringLiteral("1001"), QStringLiteral("XCSL"),
            QStringLiteral("50000"));
        StockFilter f;
        f.store = QStringLiteral("1' OR '1'='1");
        f.bigCategory = QStringLiteral("x'); DELETE FROM DAYJZB; --");
        for (const StockStatement &s :
             {StockOfDayStatement(f, Today), StockHistoryStatement(f, Today, Today)}) {
            // Neither value appears in the generated SQL text.
            QVERIFY(!s.sql.contains(f.store));
            QVERIFY(!s.sql.contains(f.bigCategory));
            // No store or category has these literal codes, so no line comes back.
            QCOMPARE(RunStockStatement(c(), s).size(), 0);
        }
        // The row is still there. Beer has no MinStore here, so the suggestion is 0 - 5 = -5, not
        // flagged.
        QCOMPARE(lines(c(), StockOfDayStatement({}, Today)), QStringList({QStringLiteral("1001 0 5 -5")}));
    }

    // Sets stock for beer and pork, and marks cola as not supplied to see which items the
    // opening-stock list shows and how it prices them.
    void openingStockList() {
        run(c(), QStringLiteral("UPDATE CONTENTS SET STORECOUNT = 33000 WHERE FOODNO = '1001'"));
        run(c(),
            QStringLiteral("UPDATE CONTENTS SET STORECOUNT = 20000, COST = 187500 WHERE FOODNO = '9001'"));
        QVERIFY(SetStockLimit(c(), QStringLiteral("1002"), u(texts::stock::LimitNotSupplied), Op).ok);
        QVERIFY(SetStockLimit(c(), QStringLiteral("9001"), u(texts::stock::LimitKept), Op).ok);

        // Lines come ordered by item code here: beer, then pork.
        const QList<OpeningStockLine> list = LoadOpeningStockList(c());
        QCOMPARE(list.size(), 2); // no cola (not supplied), no composite, no set meal
        QCOMPARE(list[0].FOODNO, QStringLiteral("1001"));
        QCOMPARE(list[0].SSNAME, QStringLiteral("beer"));
        QCOMPARE(list[0].LIMIT, u(texts::stock::LimitNone));
        // COST 4.5 times STORECOUNT 3.3 gives 14.85; PRICE 12 times 3.3 gives 39.6.
        QCOMPARE(list[0].totalCost.toString(), QStringLiteral("14.85")); // 4.5 x 3.3
        QCOMPARE(list[0].totalMoney.toString(), QStringLiteral("39.6")); // 12 x 3.3
        QCOMPARE(list[1].FOODNO, QStringLiteral("9001"));
        QCOMPARE(list[1].LIMIT, u(texts::stock::LimitKept));
        // Pork's COST was raised to 18.75, so 18.75 x 2 = 37.5.
        QCOMPARE(list[1].totalCost.toString(), QStringLiteral("37.5"));
    }

    // The demo venue's stock: every row balances, every item with stock is kept and begun, and
    // the purchase suggestion has something to show.
    void demoStock() {
        // The connection is dropped before the database object it came from is replaced. No
        // createSchema here: CreateDemoDatabase builds the whole demo.
        m_c.reset();
        m_db = std::make_unique<test::TestDatabase>();
        m_c = m_db->connect();
        CreateDemoDatabase(c(), QStringLiteral("demo"), true);
        const QDate busiDate = CurrentBusiDate(c());
        // -1 stands for a query that returned no row, which no COUNT check here expects.
        auto count = [&](const QString &sql) {
            Query q(c(), sql);
            q.exec();
            return q.next() ? q.raw().value(0).toLongLong() : -1;
        };
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB")) > 0);
        // Every row must balance: on-hand equals carry-over plus receipts and transfers in, less
        // sales, consumption, WXSL, transfers out, returns and write-offs.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB WHERE XCSL <> JZSL + RKSL + DRSL - YYSL - XHSL "
                                 "- WXSL - DCSL - THSL - BSSL")),
            0);
        // Equal counts mean that every day row belongs to an item with BeginFlag 1 and the mode
        // '有限'.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB J, CONTENTS C WHERE J.FOODNO = C.FOODNO "
                                      "AND C.BeginFlag = 1 AND C.\"limit\" = '有限'")),
                 count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB")));
        StockFilter purchase;
        purchase.purchaseOnly = true;
        const QList<StockLine> low = RunStockStatement(c(), StockOfDayStatement(purchase, busiDate));
        QVERIFY(!low.isEmpty());
        // The purchase-only list is non-empty but shorter than the full day statement, so the demo
        // has both low and sufficient items.
        QVERIFY(low.size() < RunStockStatement(c(), StockOfDayStatement({}, busiDate)).size());
    }

    // The demo's month of documents: every day row of it balances, carries the day before and
    // holds what the documents moved; payables and the supplier ledger follow the documents and
    // payments; consumption is executed; everything is dated within the month.
    void demoMonth() {
        // As in demoStock, a fresh demo database replaces the one from init().
        m_c.reset();
        m_db = std::make_unique<test::TestDatabase>();
        m_c = m_db->connect();
        CreateDemoDatabase(c(), QStringLiteral("demo"), true);
        const QDate today = CurrentBusiDate(c());
        // The demo's business date is the machine's current date, and its month runs from 30 days
        // before up to yesterday.
        QCOMPARE(today, QDate::currentDate());
        const QDate first = today.addDays(-30), last = today.addDays(-1);
        auto count = [&](const QString &sql) {
            Query q(c(), sql);
            q.bind(QStringLiteral(":F"), first).bind(QStringLiteral(":L"), last).exec();
            return q.next() ? q.raw().value(0).toLongLong() : -1;
        };
        // Appended to queries that bind :F and :L; first to last covers 30 dates, which the
        // distinct-date count checks.
        const QString month = QStringLiteral(" BUSIDATE >= :F AND BUSIDATE <= :L");

        // Day rows: balanced, never below zero, each day carrying the one before into today.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT BUSIDATE) FROM DAYJZB WHERE") + month), 30);
        // The same balance rule as in demoStock, limited to the month.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB WHERE XCSL <> JZSL + RKSL + DRSL - YYSL - "
                                      "XHSL - WXSL - DCSL - THSL - BSSL AND") +
                       month),
                 0);
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB WHERE (JZSL < 0 OR XCSL < 0) AND") + month), 0);
        QStringList notCarried;
        // For each day from the second of the month up to today, every row must have a row for the
        // same store and item on the day before whose XCSL equals its JZSL; the LEFT JOIN turns a
        // missing row of the day before into a failure.
        for (QDate d = first.addDays(1); d <= today; d = d.addDays(1)) {
            Query q(c(),
                    QStringLiteral("SELECT N.STNO, N.FOODNO FROM DAYJZB N LEFT JOIN DAYJZB P ON P.STNO = "
                                   "N.STNO AND P.FOODNO = N.FOODNO AND P.BUSIDATE = :P WHERE N.BUSIDATE = :D "
                                   "AND (P.XCSL IS NULL OR P.XCSL <> N.JZSL)"));
            q.bind(QStringLiteral(":P"), d.addDays(-1)).bind(QStringLiteral(":D"), d).exec();
            while (q.next())
                notCarried << d.toString(Qt::ISODate) + QLatin1Char(' ') + q.text(QStringLiteral("STNO")) +
                                  QLatin1Char('/') + q.text(QStringLiteral("FOODNO"));
        }
        QCOMPARE(notCarried, QStringList());

        // Each movement column equals the documents that moved it, row by row.
        struct Moved {
            // The DAYJZB column that is checked.
            const char *column;
            const char *documents; // STNO, FOODNO, BUSIDATE, Q
        };
        // Each entry pairs a column with the document groups that should fill it, by DOCTYPENO: J
        // receipts, T returns, B write-offs, C transfers out of STNO and in to inSTNO, R transfers
        // in, and valid XSB lines for consumption. The WXSL query always returns no rows.
        const Moved moved[] = {
            {"RKSL", "SELECT F.STNO, M.FOODNO, F.BUSIDATE, SUM(M.SL) AS Q FROM FOODWLB F, FOODWLMXB M WHERE "
                     "F.WLNO = M.WLNO AND F.DOCTYPENO = 'J' GROUP BY F.STNO, M.FOODNO, F.BUSIDATE"},
            {"THSL", "SELECT F.STNO, M.FOODNO, F.BUSIDATE, SUM(M.SL) AS Q FROM FOODWLB F, FOODWLMXB M WHERE "
                     "F.WLNO = M.WLNO AND F.DOCTYPENO = 'T' GROUP BY F.STNO, M.FOODNO, F.BUSIDATE"},
            {"BSSL", "SELECT F.STNO, M.FOODNO, F.BUSIDATE, SUM(M.SL) AS Q FROM FOODWLB F, FOODWLMXB M WHERE "
                     "F.WLNO = M.WLNO AND F.DOCTYPENO = 'B' GROUP BY F.STNO, M.FOODNO, F.BUSIDATE"},
            {"DCSL", "SELECT F.STNO, M.FOODNO, F.BUSIDATE, SUM(M.SL) AS Q FROM FOODWLB F, FOODWLMXB M WHERE "
                     "F.WLNO = M.WLNO AND F.DOCTYPENO = 'C' GROUP BY F.STNO, M.FOODNO, F.BUSIDATE"},
            {"DRSL",
             "SELECT F.inSTNO AS STNO, M.FOODNO, F.BUSIDATE, SUM(M.SL) AS Q FROM FOODWLB F, FOODWLMXB M "
             "WHERE F.WLNO = M.WLNO AND F.DOCTYPENO = 'C' GROUP BY F.inSTNO, M.FOODNO, F.BUSIDATE"},
            {"DRSL", "SELECT F.STNO, M.FOODNO, F.BUSIDATE, SUM(M.SL) AS Q FROM FOODWLB F, FOODWLMXB M WHERE "
                     "F.WLNO = M.WLNO AND F.DOCTYPENO = 'R' GROUP BY F.STNO, M.FOODNO, F.BUSIDATE"},
            {"XHSL", "SELECT STNO, FOODNO, BUSIDATE, SUM(SL) AS Q FROM XSB WHERE valid = 1 "
                     "GROUP BY STNO, FOODNO, BUSIDATE"},
            {"WXSL",
             "SELECT STNO, FOODNO, BUSIDATE, SUM(SL) AS Q FROM XSB WHERE 1 = 0 GROUP BY STNO, FOODNO, "
             "BUSIDATE"},
        };
        // For each entry, the map of document sums is compared with the map of nonzero column
        // values in the month's day rows, both keyed by store, item and date.
        for (const Moved &m : moved) {
            QMap<QString, QString> fromDocuments, fromRows;
            Query docs(c(), QString::fromLatin1(m.documents));
            docs.exec();
            while (docs.next())
                fromDocuments.insert(q3(docs), docs.money(QStringLiteral("Q")).toString());
            Query rows(c(),
                       QStringLiteral("SELECT STNO, FOODNO, BUSIDATE, %1 AS Q FROM DAYJZB WHERE %1 <> 0 AND")
                               .arg(QLatin1String(m.column)) +
                           month);
            rows.bind(QStringLiteral(":F"), first).bind(QStringLiteral(":L"), last).exec();
            while (rows.next())
                fromRows.insert(q3(rows), rows.money(QStringLiteral("Q")).toString());
            // A day row with no document, or a document with no matching day value, makes the maps
            // differ.
            QCOMPARE(fromRows, fromDocuments);
            // Every column but WXSL must be filled on some day, so the comparison cannot pass on
            // two empty maps.
            if (QByteArray(m.column) != "WXSL")
                QVERIFY2(!fromRows.isEmpty(), m.column);
        }
        // Only yesterday's orders took stock at the tables.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DAYJZB WHERE YYSL <> 0 AND BUSIDATE <> :L AND") +
                       month),
                 0);

        // Documents: executed within the month, totals from their lines at sensible prices; every
        // consumption line executed, the staff meals among them.
        for (const char *table : {"FOODWLB", "XSB", "SUPPLYPAY"})
            QCOMPARE(
                count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BUSIDATE IS NULL OR BUSIDATE < :F OR "
                                     "BUSIDATE > :L")
                          .arg(QLatin1String(table))),
                0);
        // The supplier ledger is checked separately because its NULL dates are not tested.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM GYSJSWLB WHERE BUSIDATE < :F OR BUSIDATE > :L")),
                 0);
        // Every document kind occurs at least once among the month's valid documents.
        for (const char *kind : {"J", "T", "C", "R", "B"})
            QVERIFY2(
                count(QStringLiteral("SELECT COUNT(*) FROM FOODWLB WHERE VALIDFLAG = 1 AND DOCTYPENO = '%1' "
                                     "AND")
                          .arg(QLatin1String(kind)) +
                      month) > 0,
                kind);
        // Each document total equals the sum of its lines' JE; a document without lines has a NULL
        // sum, which the <> comparison does not count.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM FOODWLB F WHERE TOTALMONEY <> (SELECT SUM(JE) FROM "
                                 "FOODWLMXB M WHERE M.WLNO = F.WLNO)")),
            0);
        // Receipt and return prices lie within 10% of the item's COST: DJ*10 between COST*9 and
        // COST*11.
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM FOODWLB F, FOODWLMXB M, CONTENTS C WHERE F.WLNO = "
                     "M.WLNO AND M.FOODNO = C.FOODNO AND F.DOCTYPENO IN ('J', 'T') AND (M.DJ * 10 "
                     "< C.COST * 9 OR M.DJ * 10 > C.COST * 11)")),
                 0);
        // Every consumption line is valid and priced at COST with a positive quantity, and at
        // least 30 of them carry the staff-meal remark.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM XSB WHERE valid = 0")), 0);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM XSB WHERE REMARK = '员工餐'")) >= 30);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM XSB X, CONTENTS C WHERE X.FOODNO = C.FOODNO AND "
                                      "(X.DJ <> C.COST OR X.SL <= 0)")),
                 0);
        {
            // The time each document was entered falls on its business date.
            Query q(c(),
                    QStringLiteral("SELECT BUSIDATE, CZDATE FROM XSB UNION ALL SELECT BUSIDATE, CZDATE FROM "
                                   "FOODWLB UNION ALL SELECT BUSIDATE, CZDATE FROM SUPPLYPAY"));
            q.exec();
            while (q.next())
                QCOMPARE(q.dateTime(QStringLiteral("CZDATE")).date(), q.date(QStringLiteral("BUSIDATE")));
        }

        // Payables: the opening payable plus the documents less the payments, and the ledger's
        // balance line by line.
        Query suppliers(c(), QStringLiteral("SELECT UINO, BEGINNOPAY, NOPAY FROM UNITINFO ORDER BY UINO"));
        // For each supplier, NOPAY must equal BEGINNOPAY plus its valid receipts and returns less
        // its payments, and its ledger must replay to that same balance.
        suppliers.exec();
        int paidSuppliers = 0;
        while (suppliers.next()) {
            const QString uino = suppliers.text(QStringLiteral("UINO"));
            auto sum = [&](const QString &sql) {
                Query q(c(), sql);
                q.bind(QStringLiteral(":U"), uino).exec();
                return q.next() ? q.money(QStringLiteral("S")) : Money();
            };
            const Money documents =
                sum(QStringLiteral("SELECT SUM(TOTALMONEY) AS S FROM FOODWLB WHERE UINO = :U "
                                   "AND DOCTYPENO IN ('J', 'T') AND VALIDFLAG = 1"));
            const Money payments =
                sum(QStringLiteral("SELECT SUM(PAYMONEY) AS S FROM SUPPLYPAY WHERE UINO = :U"));
            Money balance = suppliers.money(QStringLiteral("BEGINNOPAY"));
            // Compared as strings so that Money values are checked the way they print.
            QCOMPARE(suppliers.money(QStringLiteral("NOPAY")).toString(),
                     (balance + documents - payments).toString());
            if (!payments.isZero())
                ++paidSuppliers;
            // A ledger line whose DJNO is a SUPPLYPAY number is a payment; lines are replayed in
            // JSNO order.
            Query ledger(c(),
                         QStringLiteral("SELECT L.JSNO, L.JF, L.DF, L.YE, P.SPNO FROM GYSJSWLB L LEFT JOIN "
                                        "SUPPLYPAY P ON P.SPNO = L.DJNO WHERE L.UINO = :U ORDER BY L.JSNO"));
            ledger.bind(QStringLiteral(":U"), uino).exec();
            while (ledger.next()) {
                const bool payment = !ledger.text(QStringLiteral("SPNO")).isEmpty();
                // A payment lowers the balance by DF; any other line raises it by JF + DF. After
                // each line the running balance must equal its YE.
                balance += payment ? -ledger.money(QStringLiteral("DF"))
                                   : ledger.money(QStringLiteral("JF")) + ledger.money(QStringLiteral("DF"));
                QCOMPARE(ledger.money(QStringLiteral("YE")).toString(), balance.toString());
            }
            // After the last line the balance must land on NOPAY.
            QCOMPARE(balance.toString(), suppliers.money(QStringLiteral("NOPAY")).toString());
        }
        // At least five suppliers have payments, so the payment path of the ledger is exercised.
        QVERIFY(paidSuppliers >= 5);
        // A settled document is paid whole and listed on its payment.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM FOODWLB F WHERE F.PAYMONEY <> 0 AND (F.PAYMONEY <> "
                                 "F.TOTALMONEY OR NOT EXISTS (SELECT 1 FROM PAYRETAIL P WHERE P.WLLSH = "
                                 "F.WLNO))")),
            0);
        // At least one receipt is still unpaid, so the demo has open payables as well as settled
        // ones.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM FOODWLB WHERE DOCTYPENO = 'J' AND PAYMONEY = 0")) >
                0);
    }
};

QTEST_GUILESS_MAIN(TestDbStock)
#include "tst_db_stock.moc"
