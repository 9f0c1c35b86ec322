// The notices the business steps send: each committed step is heard on another workstation's
// listener with the keys naming what it changed; a step rolled back or refused tells nobody.
#include "ChangeNotice.h"
#include "ChangeSpy.h"
#include "DayStore.h"
#include "DeskSetupStore.h"
#include "DeskStatusCodes.h"
#include "DeskTabStore.h"
#include "FoodStore.h"
#include "OpenDeskStore.h"
#include "OrderStore.h"
#include "Query.h"
#include "Schema.h"
#include "ShiftStore.h"
#include "StockStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "Workstation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace vz;
using namespace vz::test;

namespace {
// Number of the open record that init writes for desk A01; every row that changes A01's record
// expects the key "record:" followed by this number.
const QString Serial = QStringLiteral("Y20261213002001");
// Business day written as BusiDate in init and used for the day stock rows; a fresh opening draws
// a number that carries it, as the row "desk opened" shows with Y20261213001001.
const QDate Day(2026, 12, 13);

// Only the Net back end reports which keys changed; committedStepIsHeard uses this to choose
// between a row's own keys and the single AllChanged key.
bool postgres() {
    return backendUnderTest() == VerType::Net;
}

using Step = std::function<void(Connection &)>;
} // namespace
// Registers the step type with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before a data row can hold a std::function.
Q_DECLARE_METATYPE(Step)

class TestDbNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Connection whose change listener every spy watches. No step runs on it, so any notice it
    // hears must have been committed through m_other.
    std::unique_ptr<Connection> m_listening;
    // Connection that runs the setup and every step, acting as the other workstation.
    std::unique_ptr<Connection> m_other;

    // Runs fixed SQL on m_other with nothing bound; it is used only for setup rows.
    void run(const QString &sql) { Query(*m_other, sql).exec(); }

private slots:
    // Builds a fresh database for each test function. Desk A01 is in use ('1') with an unbalanced
    // main open record numbered Serial, and desk A02 is free ('0') with none; both are in
    // department 01. The rows rely on this split: A01 has a record to name and A02 does not.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_listening = m_db->connect();
        m_other = m_db->connect();
        // Opening a desk and the day's stock read this date; if it cannot be set, the test
        // function stops here.
        QVERIFY(SetSysVariable(*m_other, QStringLiteral("BusiDate"), Day.toString(Qt::ISODate)));
        run(QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName) VALUES ('01', 'Hall')"));
        run(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A01', 'A01', "
                           "'01', '01', '1')"));
        run(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('A02', 'A02', "
                           "'01', '01', '0')"));
        Query(*m_other, QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, "
                                       "isMainDesk, CZDATE) VALUES (:x, 'A01', '00', 4, :f, :t, "
                                       "'2026-12-13 17:50:00')"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
    }

    // Connections are released before the database they were made from.
    void cleanup() {
        m_listening.reset();
        m_other.reset();
        m_db.reset();
    }

    // Each row pairs a step, run on m_other, with the keys that the listener must report for it on
    // the Net back end.
    void committedStepIsHeard_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QStringList>("keys");
        // Key naming desk A01's open record, shared by every row that changes that record.
        const QString record = QStringLiteral("record:") + Serial;
        QTest::newRow("desk held: the desk and its open record") << Step([](Connection &c) {
            // As a step changing the desk's record does.
            Transaction t(c);
            // Holding the desk's status inside the transaction is what makes the notice name the
            // desk as well as the record, even though only OPENDESK is updated.
            LockDeskStatus(c, QStringLiteral("A01"));
            Query(c, QStringLiteral("UPDATE OPENDESK SET CLIENTCOUNT = 6 WHERE DESKNO = 'A01'")).exec();
            t.commit();
        }) << QStringList{QStringLiteral("desk:A01"), record};
        // A02 has no open record, so a status change from Free to Occupied can name only the desk.
        QTest::newRow("status change of a free desk: no record to name") << Step([](Connection &c) {
            Transaction t(c);
            QVERIFY(
                ChangeDeskStatus(c, QStringLiteral("A02"), {DeskStatusCode::Free}, DeskStatusCode::Occupied));
            t.commit();
        }) << QStringList{QStringLiteral("desk:A02")};
        // OpenDesk commits by itself, with no Transaction here; the new record's number is checked
        // so that the expected key can name it.
        QTest::newRow("desk opened: the desk and its new record") << Step([](Connection &c) {
            OpenDeskInput in;
            in.deskNo = QStringLiteral("A02");
            in.csno = QStringLiteral("00");
            QCOMPARE(OpenDeskStore(c, QStringLiteral("001"), QStringLiteral("CASHIER1")).OpenDesk(in).xflsh,
                     QStringLiteral("Y20261213001001"));
        }) << QStringList{QStringLiteral("desk:A02"), QStringLiteral("record:Y20261213001001")};
        // Sets up a limited dish with day stock, a scratch store in a temporary folder and one
        // pending line, then confirms it. Confirmation touches the desk, the stock and A01's
        // record, which is why three keys are expected.
        QTest::newRow("order confirmed: the desk, its record and the stock left") << Step([](Connection &c) {
            Query(c, QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO, \"limit\") "
                                    "VALUES ('1003', 'Tea', '101', '1', 80000, '02', :l)"))
                .bind(QStringLiteral(":l"), QString::fromUtf8("有限"))
                .exec();
            Query(c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, XCSL) VALUES ('1', :d, '1003', 50000)"))
                .bind(QStringLiteral(":d"), Day)
                .exec();
            // Declared before local and orders, so it is destroyed after them and the scratch file
            // goes only once its connection is closed.
            QTemporaryDir dir;
            auto local = Connection::openSqlite(dir.filePath(QStringLiteral("local.db")));
            Schema::openLocal(*local);
            OrderStore orders(c, *local, QStringLiteral("CASHIER1"), LocalOutMode::All);
            QVERIFY(orders.AddPendingLine(Serial, QStringLiteral("1003")));
            QVERIFY(orders.ConfirmOrder(Serial).ok);
        }) << QStringList{QStringLiteral("desk:A01"), QStringLiteral("master:stock"), record};
        // The remark belongs to A01's open record, so only the record key is expected.
        QTest::newRow("record's remark saved") << Step([](Connection &c) {
            QVERIFY(DeskTabStore(c).SaveRemark(QStringLiteral("A01"), QStringLiteral("VIP")));
        }) << QStringList{record};
        // AddDayStock runs inside a transaction that is committed here; the notice follows the
        // commit.
        QTest::newRow("day stock moved") << Step([](Connection &c) {
            Transaction t(c);
            AddDayStock(c, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1001"), Day,
                        Money::units(5));
            t.commit();
        }) << QStringList{QStringLiteral("master:stock")};
        // A new dish, saved with an empty second argument, is expected to be announced only under
        // master:food.
        QTest::newRow("dish saved") << Step([](Connection &c) {
            MenuDishRow dish;
            dish.FOODNO = QStringLiteral("1001");
            dish.NAME = QStringLiteral("Pork ribs");
            dish.SSNO = QStringLiteral("101");
            dish.UNIT = QStringLiteral("1");
            dish.FTNO = QStringLiteral("02");
            dish.PRICE = Money::units(38);
            QVERIFY(SaveDish(c, {}, dish, QStringLiteral("001")));
        }) << QStringList{QStringLiteral("master:food")};
        // Dish 1002 is inserted first so that SetStockLimit has a row to change.
        QTest::newRow("stock limit set") << Step([](Connection &c) {
            Query(c, QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO) "
                                    "VALUES ('1002', 'Rice', '101', '1', 20000, '02')"))
                .exec();
            QVERIFY(
                SetStockLimit(c, QStringLiteral("1002"), QString::fromUtf8("有限"), QStringLiteral("001")));
        }) << QStringList{QStringLiteral("master:stock")};
        // A new desk, A03, in department 01; only the desk list key is expected, not a desk:A03
        // key.
        QTest::newRow("desk saved") << Step([](Connection &c) {
            DeskRow desk{QStringLiteral("A03"), QStringLiteral("A03"), QStringLiteral("01"),
                         QStringLiteral("01"), 3};
            QVERIFY(SaveDesk(c, {}, desk, QStringLiteral("001")));
        }) << QStringList{QStringLiteral("master:desk")};
        QTest::newRow("department saved") << Step([](Connection &c) {
            QVERIFY(SaveDepartment(c, {}, DepartmentRow{QStringLiteral("02"), QStringLiteral("Upstairs")},
                                   QStringLiteral("001")));
        }) << QStringList{QStringLiteral("master:department")};
        // A workstation's status report is expected to be heard as a change to the workstation
        // list.
        QTest::newRow("workstation reported") << Step([](Connection &c) {
            LoginContext ctx;
            ctx.ComputerName = QStringLiteral("BAR1");
            ctx.OperatorNo = QStringLiteral("001");
            ReportWorkstationStatus(c, ctx, QStringLiteral("frmDeskTab"));
        }) << QStringList{QStringLiteral("master:workstation")};
        // The shift report is loaded first and passed in as what the operator was shown; the
        // handover must end Done for its key to be heard.
        QTest::newRow("handover") << Step([](Connection &c) {
            HandoverRequest req;
            req.operatorNo = QStringLiteral("001");
            req.workstation = QStringLiteral("CASHIER1");
            req.shown = LoadShiftReport(c, req.operatorNo);
            QCOMPARE(HandOver(c, req).status, HandoverResult::Status::Done);
        }) << QStringList{QStringLiteral("master:handover")};
        // For the day end, even the Net back end is expected to report the single AllChanged key
        // rather than named keys.
        QTest::newRow("day close") << Step([](Connection &c) {
            // The open record would keep the day from closing.
            Query(c, QStringLiteral("DELETE FROM OPENDESK")).exec();
            DayRunRequest req;
            req.operatorName = QStringLiteral("001");
            QCOMPARE(DayEnd(c, req), DayRunStatus::Done);
        }) << QStringList{AllChanged};
    }
    // Runs one row's step on m_other and compares what the listener reports with the row's keys,
    // or with AllChanged on SQLite.
    void committedStepIsHeard() {
        QFETCH(Step, step);
        QFETCH(QStringList, keys);
        // The spy is attached before the step runs, so a notice that arrives while the step
        // commits, or after, is still caught.
        QSignalSpy spy(&ChangesOn(*m_listening), &ChangeListener::changed);
        step(*m_other);
        // SQLite tells only that another connection committed.
        QCOMPARE(OnlyChangeSignal(spy), postgres() ? keys : QStringList{AllChanged});
    }

    // A step rolled back by its caller, or refused, tells nobody.
    void nothingHeard_data() {
        // Only a step column: every row expects the listener to stay silent.
        QTest::addColumn<Step>("step");
        QTest::newRow("remark saved in a transaction rolled back") << Step([](Connection &c) {
            // outer is never committed, so when it ends the remark saved inside it must send
            // nothing.
            Transaction outer(c);
            QVERIFY(DeskTabStore(c).SaveRemark(QStringLiteral("A01"), QStringLiteral("VIP")));
        });
        // Department 01 holds both desks written in init, so deleting it is refused.
        QTest::newRow("department in use: delete refused") << Step([](Connection &c) {
            QVERIFY(!DeleteDepartment(c, QStringLiteral("01"), QStringLiteral("001")));
        });
        // A01 is in use and has an open record, so this opening must fail.
        QTest::newRow("opening refused: the desk is in use") << Step([](Connection &c) {
            OpenDeskInput in;
            in.deskNo = QStringLiteral("A01");
            in.csno = QStringLiteral("00");
            QVERIFY(!OpenDeskStore(c, QStringLiteral("001"), QStringLiteral("CASHIER1")).OpenDesk(in).ok);
        });
        // No open record carries this number, so confirming with a fresh, empty scratch store must
        // fail.
        QTest::newRow("order refused: the desk has no open record") << Step([](Connection &c) {
            QTemporaryDir dir;
            auto local = Connection::openSqlite(dir.filePath(QStringLiteral("local.db")));
            Schema::openLocal(*local);
            OrderStore orders(c, *local, QStringLiteral("CASHIER1"), LocalOutMode::All);
            QVERIFY(!orders.ConfirmOrder(QStringLiteral("Y20261213002999")).ok);
        });
        // A02 was given no open record in init, so there is no record to hold a remark.
        QTest::newRow("remark refused: no open record") << Step([](Connection &c) {
            QVERIFY(!DeskTabStore(c).SaveRemark(QStringLiteral("A02"), QStringLiteral("VIP")));
        });
    }
    // Silence can only be shown by waiting: the spy is read only after a late notice would have
    // had time to arrive.
    void nothingHeard() {
        QFETCH(Step, step);
        QSignalSpy spy(&ChangesOn(*m_listening), &ChangeListener::changed);
        step(*m_other);
        // Waits three of the listener's check periods plus two gather windows, the span this test
        // allows for a late notice before it counts the signals.
        QTest::qWait(3 * ChangeListener::CheckMs + 2 * ChangeListener::GatherMs);
        QCOMPARE(spy.count(), 0);
    }
};

// Runs the tests under a QCoreApplication with no GUI; qWait and the spies still get an event
// loop.
QTEST_GUILESS_MAIN(TestDbNotices)
#include "tst_db_notices.moc"
