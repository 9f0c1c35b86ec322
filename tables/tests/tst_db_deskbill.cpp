// Desk bill steps: continuing a settled bill, clearing and forced clearing, on the back end of
// VZ_TEST_BACKEND.
#include "AccountMoves.h"
#include "ChangeNotice.h"
#include "ChangeSpy.h"
#include "CheckoutStore.h"
#include "DeskBillStore.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "OrderStore.h"
#include "Query.h"
#include "ShiftStore.h"
#include "StockStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Desk, record serial, receipt and business day shared by the fixtures and checks below; init
// opens Serial on Desk for Day.
const QString Desk = QStringLiteral("001");
const QString Serial = QStringLiteral("Y20261213001001");
const QString Receipt = QStringLiteral("S20261213001001");
const QDate Day(2026, 12, 13);

// In raw Money, one unit is 10000: raw 380000 is 38, raw 2000000 is 200.
Money units(int n) {
    return Money::units(n);
}

} // namespace

// Each test gets a new database from init, so no rows carry over between tests or data rows.
class TestDeskBill : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // Second connection; only the OrderStore built in the station stock test uses it.
    std::unique_ptr<Connection> m_local;
    // The store under test, built on the main connection.
    std::unique_ptr<DeskBillStore> m_store;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    // Returns column N of the first row. With no row it returns raw -1, so a missing row is never
    // mistaken for a zero value.
    Money value(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        return q.next() ? q.money(QStringLiteral("N")) : Money::fromRaw(-1);
    }
    // The argument follows FROM directly, so callers can append a WHERE clause, as in "OPENDESK
    // WHERE BALAFLAG = 0".
    qint64 count(const QString &table) {
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(table));
        q.exec();
        q.next();
        return q.integer(QStringLiteral("N"));
    }
    // Adds a dish in category 01, priced at 38, with a store count of 5 (raw 50000). The name is
    // the dish number, and the limit flag goes through u8.
    void addDish(const QString &no, const QString &kind, const char *limit) {
        Query(*m_c, QStringLiteral("INSERT INTO CONTENTS (FOODNO, NAME, SSNO, UNIT, PRICE, FTNO, \"limit\", "
                                   "STORECOUNT) VALUES (:no, :no2, '01', 'U', 380000, :kind, :limit, 50000)"))
            .bind(QStringLiteral(":no"), no)
            .bind(QStringLiteral(":no2"), no)
            .bind(QStringLiteral(":kind"), kind)
            .bind(QStringLiteral(":limit"), u8(limit))
            .exec();
    }
    // Adds a line on Serial at 38 each for n units. A false valid marks a line that was never
    // confirmed.
    void addLine(int id, const QString &foodNo, int n, bool valid = true) {
        Query(*m_c,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                             "TYPE, Valid) VALUES (:id, :x, :f, 'N', 'U', 380000, :n, :t, :v)"))
            .bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":f"), foodNo)
            .bind(QStringLiteral(":n"), units(n))
            .bind(QStringLiteral(":t"), u8("点单"))
            .bind(QStringLiteral(":v"), valid)
            .exec();
    }
    // A receipt paid 100 by credit account, 60 by member card and 40 in cash; the accounts carry
    // what the checkout moved on them.
    void addPaidReceipt() {
        // Every open record now points at Receipt.
        exec(QStringLiteral("UPDATE OPENDESK SET SKLSH = '%1'").arg(Receipt));
        // The receipt totals 200 and names credit account V01 and card C01.
        exec(QStringLiteral("INSERT INTO RECEMONEY (SKLSH, VIPNO, CARDNO, TOTALMONEY, TRUEMONEY, PAYFLAG) "
                            "VALUES ('%1', 'V01', 'C01', 2000000, 2000000, 1)")
                 .arg(Receipt));
        exec(QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ('%1', '11', 1000000), "
                            "('%1', '12', 600000), ('%1', '01', 400000)")
                 .arg(Receipt));
        // Starting points: V01 owes 0, has consumed 0 and has 2 visits. C01 holds 100, has
        // consumed 0 and has 4 visits.
        exec(QStringLiteral("INSERT INTO VIPMEMBER (VIPNO, OWEMONEY, CONSUMEMONEY, BUYTIME) "
                            "VALUES ('V01', 0, 0, 2)"));
        exec(QStringLiteral("INSERT INTO BMEMBER (CARDNO, RemainMoney, CONSUMEMONEY, BUYTIME) "
                            "VALUES ('C01', 1000000, 0, 4)"));
        // The first amount changes the balance and the second the consumption, and each move adds
        // one visit. After both moves, accounts() reads "100 100 3 | 40 60 5 | 3": V01 owes 100,
        // C01 has 100 - 60 = 40 left.
        QCOMPARE(PostAccountMove(*m_c, {accountmove::Credit, QStringLiteral("V01"), accountmove::Payment,
                                        units(100), units(100), 1, QStringLiteral("11"), Receipt,
                                        QStringLiteral("001")}),
                 MoveOutcome::Done);
        QCOMPARE(
            PostAccountMove(*m_c, {accountmove::Card, QStringLiteral("C01"), accountmove::Payment, -units(60),
                                   units(60), 1, QStringLiteral("12"), Receipt, QStringLiteral("001")}),
            MoveOutcome::Done);
    }
    // A failed check inside a helper returns only from the helper; the test is still marked
    // failed.
    void setStatus(const QString &s) { QVERIFY(SetDeskStatus(*m_c, Desk, s)); }
    QString status() { return GetDeskStatus(*m_c, Desk); }
    // What a reversal changes: owed, card balance and the visit counters, and the account payments.
    QString accounts() {
        // V01 is joined with every BMEMBER row, and the fixtures hold only C01. Without V01 the
        // result is empty.
        Query q(
            *m_c,
            QStringLiteral(
                "SELECT V.OWEMONEY, V.CONSUMEMONEY AS VC, V.BUYTIME AS VB, B.RemainMoney, "
                "B.CONSUMEMONEY AS BC, B.BUYTIME AS BB FROM VIPMEMBER V, BMEMBER B WHERE V.VIPNO = 'V01'"));
        q.exec();
        if (!q.next())
            return QString();
        // Layout: V01 owed, consumed, visits | C01 balance, consumed, visits | payment line count.
        return QStringLiteral("%1 %2 %3 | %4 %5 %6 | %7")
            .arg(q.money(QStringLiteral("OWEMONEY")).toString(), q.money(QStringLiteral("VC")).toString())
            .arg(q.integer(QStringLiteral("VB")))
            .arg(q.money(QStringLiteral("RemainMoney")).toString(), q.money(QStringLiteral("BC")).toString())
            .arg(q.integer(QStringLiteral("BB")))
            .arg(count(QStringLiteral("SKMXB")));
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // Creates a fresh schema and both connections, then sets the business day to Day.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_local = m_db->connectLocal();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), Day.toString(Qt::ISODate)));
        m_store = std::make_unique<DeskBillStore>(*m_c);
        // Status '1' is the code that later checks compare as DeskStatusCode::Occupied when no
        // test sets a status.
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                            "VALUES ('001', 'A1', '01', '01', '1', 1)"));
        // Opens Serial on desk 001 as the main desk and not yet settled.
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk) "
                                   "VALUES (:x, :d, '001', :f, :t)"))
            .bind(QStringLiteral(":x"), Serial)
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .exec();
    }
    // Releases in reverse order: the store first, since it was built on the main connection, then
    // the connections, then the database they came from.
    void cleanup() {
        m_store.reset();
        m_local.reset();
        m_c.reset();
        m_db.reset();
    }

    // Each row is a status from which continuing must be refused.
    void continueOnlyWhenSettled_data() {
        QTest::addColumn<QString>("from");
        for (const char *s : {"0", "1", "3", "5"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void continueOnlyWhenSettled() {
        QFETCH(QString, from);
        addPaidReceipt();
        setStatus(from);
        // A snapshot taken before the refused continue. Comparing it afterwards shows that nothing
        // was reversed.
        const QString before = accounts();
        const StepResult r = m_store->ContinueBill(Desk);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, u8("只有结帐时才能续单！"));
        QCOMPARE(status(), from);
        QCOMPARE(accounts(), before);
    }

    void continueReversesAccountPayments() {
        addPaidReceipt();
        setStatus(DeskStatusCode::Settled);
        QVERIFY(m_store->ContinueBill(Desk).ok);
        QCOMPARE(status(), DeskStatusCode::Continued);
        // Only the cash line stays; the receipt and the record's link to it stay too.
        QCOMPARE(accounts(), QStringLiteral("0 0 2 | 100 0 4 | 1"));
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 1);
        // The cash line keeps its 40.
        QCOMPARE(value(QStringLiteral("SELECT SKMONEY AS N FROM SKMXB WHERE PSNO = '01'")), units(40));
    }

    // Two workstations continue the same bill at once: the second waits for the first and then
    // finds the bill continued, so the accounts are credited once.
    void twoContinuesReverseOnce() {
        addPaidReceipt();
        setStatus(DeskStatusCode::Settled);
        QSemaphore locked, done;
        StepResult other;
        // The lambda captures by reference. other is read only after wait(), so the thread's write
        // is visible by then.
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            DeskBillStore s(*c);
            // Opened before the continue, so that continue's writes stay uncommitted until
            // commit() about 400 ms later.
            Transaction held(*c); // keeps the first continue uncommitted for a while
            other = s.ContinueBill(Desk);
            locked.release();
            QThread::msleep(400);
            held.commit();
            done.release();
        });
        t->start();
        // The main continue starts only after the other thread's continue has run inside its open
        // transaction.
        locked.acquire();
        const StepResult mine = m_store->ContinueBill(Desk);
        t->wait();
        // QThread::create gives a thread that no parent owns, so it is deleted here.
        delete t;
        QVERIFY(other.ok);
        QCOMPARE(done.available(), 1);
        // Once the other commit is visible, the bill is no longer settled, so this continue is
        // refused.
        QCOMPARE(mine.message, u8("只有结帐时才能续单！"));
        QCOMPARE(accounts(), QStringLiteral("0 0 2 | 100 0 4 | 1"));
    }

    void clearSettledDesk() {
        addPaidReceipt();
        // An unconfirmed line. Clearing turns its Valid to 1, as checked below.
        addLine(1, QStringLiteral("1001"), 1, false);
        exec(QStringLiteral("UPDATE RECEMONEY SET PAYFLAG = 1"));
        setStatus(DeskStatusCode::Settled);
        // Clearing a settled desk frees it, marks the record settled and keeps the receipt.
        QVERIFY(m_store->ClearDesk(Desk).ok);
        QCOMPARE(status(), DeskStatusCode::Free);
        // Handed over already: it stays so and is never counted in a second handover.
        QCOMPARE(value(QStringLiteral("SELECT PAYFLAG AS N FROM RECEMONEY")), Money::fromRaw(1));
        QCOMPARE(value(QStringLiteral("SELECT Valid AS N FROM DAYCONSUME")), Money::fromRaw(1));
        QCOMPARE(value(QStringLiteral("SELECT BALAFLAG AS N FROM OPENDESK")), Money::fromRaw(1));
        // Accounts untouched: the bill stays paid.
        QCOMPARE(accounts(), QStringLiteral("100 100 3 | 40 60 5 | 3"));

        // Not settled any more: refused, nothing written.
        const StepResult again = m_store->ClearDesk(Desk);
        QVERIFY(!again.ok);
        QCOMPARE(again.message, u8(texts::deskstatus::StatusChanged));
    }

    // Desk 002 combined into 001: the partner cannot be cleared before the bill is paid; then
    // either desk clears both, every line stays on the bill and its receipt goes into one handover.
    void combinedBillClearsAsOne_data() {
        QTest::addColumn<QString>("clearedFrom");
        QTest::newRow("partner") << QStringLiteral("002");
        QTest::newRow("main") << QStringLiteral("001");
    }
    void combinedBillClearsAsOne() {
        QFETCH(QString, clearedFrom);
        const QString partner = QStringLiteral("Y20261213001002");
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('002', 'A2', '01', "
                            "'01', '1')"));
        // The partner record on 002 starts as a main desk of its own.
        exec(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG, isMainDesk) VALUES ('%1', '002', 0, 1)")
                 .arg(partner));
        addLine(1, QStringLiteral("1001"), 1);
        exec(QStringLiteral("UPDATE DAYCONSUME SET XFLSH = '%1'").arg(partner));
        addLine(2, QStringLiteral("1001"), 1);
        const CombineResult c =
            CheckoutStore(*m_c, QStringLiteral("001"), QStringLiteral("WS")).CombineBills("002", Desk, QTime(19, 0));
        // QVERIFY2 prints the combine's message if it fails.
        QVERIFY2(c.step, qPrintable(c.step.message));
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("002")), DeskStatusCode::Settled);

        const StepResult early = m_store->ClearDesk(QStringLiteral("002"));
        // The refusal names the main desk 001, whose bill is still open, and both records stay
        // unsettled.
        QCOMPARE(early.message, u8(texts::deskstatus::CombinedNotSettled).arg(Desk));
        QCOMPARE(count(QStringLiteral("OPENDESK WHERE BALAFLAG = 0")), 2);
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("002")), DeskStatusCode::Settled);

        // The checkout of the main desk: one receipt on both records.
        exec(QStringLiteral("UPDATE OPENDESK SET SKLSH = '%1'").arg(Receipt));
        exec(QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, BNNO) VALUES ('%1', "
                            "'2026-12-13', 760000, 760000, '001')")
                 .arg(Receipt));
        exec(QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ('%1', '01', 760000)").arg(Receipt));
        setStatus(DeskStatusCode::Settled);

        // The data row decides which desk the clearing starts from; the outcome must not depend on
        // it.
        QVERIFY(m_store->ClearDesk(clearedFrom).ok);
        QCOMPARE(status(), DeskStatusCode::Free);
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("002")), DeskStatusCode::Free);
        QCOMPARE(count(QStringLiteral("OPENDESK WHERE BALAFLAG = 0")), 0);
        // Both lines stay valid on the cleared bill.
        QCOMPARE(count(QStringLiteral("DAYCONSUME WHERE Valid = 1")), 2);

        const ShiftReport shown = LoadShiftReport(*m_c, QStringLiteral("001"));
        QCOMPARE(shown.count(), 1);
        // The shift report for 001 holds the one shared receipt of 76, not one receipt per record.
        QCOMPARE(shown.income(), units(76));
        const HandoverResult h = HandOver(*m_c, {QStringLiteral("001"), QStringLiteral("WS"), {}, {}, shown});
        QCOMPARE(h.status, HandoverResult::Status::Done);
        // After the handover, nothing of this bill is left to hand over again.
        QCOMPARE(LoadShiftReport(*m_c, QStringLiteral("001")).count(), 0);
    }

    // Clearing a combined bill tells the other workstations, when it commits, of every desk of the
    // bill and of their records; a clearing refused because a partner is not settled tells nobody.
    void clearingIsHeardElsewhere_data() {
        QTest::addColumn<bool>("partnerSettled");
        QTest::newRow("cleared") << true;
        QTest::newRow("refused: partner still in use") << false;
    }
    void clearingIsHeardElsewhere() {
        QFETCH(bool, partnerSettled);
        const QString own = Serial, partner = QStringLiteral("Y20261213001002");
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('002', 'A2', '01', "
                            "'01', '%1')")
                 .arg(partnerSettled ? DeskStatusCode::Settled : DeskStatusCode::Occupied));
        exec(QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG) VALUES ('%1', '002', 0)").arg(partner));
        // No WHERE clause, so both records, own and partner, point to own as their bill.
        exec(QStringLiteral("UPDATE OPENDESK SET RELATIONNO = '%1'").arg(own));
        setStatus(DeskStatusCode::Settled);
        // A separate connection stands in for another workstation; the spy records what it hears.
        auto listening = m_db->connect();
        QSignalSpy spy(&ChangesOn(*listening), &ChangeListener::changed);
        const StepResult r = m_store->ClearDesk(Desk);
        QCOMPARE(r.ok, partnerSettled);
        if (!partnerSettled) {
            QCOMPARE(r.message, u8(texts::deskstatus::CombinedNotSettled).arg(QStringLiteral("002")));
            QCOMPARE(status(), DeskStatusCode::Settled);
            QCOMPARE(count(QStringLiteral("OPENDESK WHERE BALAFLAG = 0")), 2);
            // Waits three check periods and two gather periods, giving any notice time to arrive
            // before concluding that none came.
            QTest::qWait(3 * ChangeListener::CheckMs + 2 * ChangeListener::GatherMs);
            QCOMPARE(spy.count(), 0);
            return;
        }
        QCOMPARE(GetDeskStatus(*m_c, QStringLiteral("002")), DeskStatusCode::Free);
        QCOMPARE(count(QStringLiteral("OPENDESK WHERE BALAFLAG = 0")), 0);
        // The Net back end names each desk and each record. The others send the single AllChanged
        // key.
        QCOMPARE(OnlyChangeSignal(spy), backendUnderTest() == VerType::Net
                                            ? QStringList({QStringLiteral("desk:001"), QStringLiteral("desk:002"),
                                                           QStringLiteral("record:") + own,
                                                           QStringLiteral("record:") + partner})
                                            : QStringList{AllChanged});
    }

    void forcedClearGivesStockBack() {
        // Every dish starts with a store count of 5. 1002 is marked unlimited; the others are
        // limited.
        addDish(QStringLiteral("1001"), QStringLiteral("02"), "有限");
        addDish(QStringLiteral("1002"), QStringLiteral("02"), "不限");
        addDish(QStringLiteral("2001"), QStringLiteral("01"), "有限");
        addDish(QStringLiteral("3001"), QStringLiteral("03"), "有限");
        // 3001 is composed of 3 units of 2001 per portion.
        Query(*m_c, QStringLiteral("INSERT INTO FOODMAKEUP (ID, MAINFOODNO, FOODNO, FOODCOUNT) "
                                   "VALUES ('30012001', '3001', '2001', 30000)"))
            .exec();
        // Confirming the order took 2 of 1001 off the day stock of 10.
        AddDayStock(*m_c, StockMovement::Opening, QStringLiteral("1"), QStringLiteral("1001"), Day,
                    units(10));
        AddDayStock(*m_c, StockMovement::TableSale, QStringLiteral("1"), QStringLiteral("1001"), Day,
                    units(2));
        addLine(1, QStringLiteral("1001"), 2);
        Query(*m_c, QStringLiteral("UPDATE DAYCONSUME SET STOCKSTNO = '1', STOCKDATE = :d WHERE ID = 1"))
            .bind(QStringLiteral(":d"), Day)
            .exec();
        addLine(2, QStringLiteral("1002"), 4);
        addLine(3, QStringLiteral("2001"), 1);
        addLine(4, QStringLiteral("3001"), 2);
        addLine(5, QStringLiteral("1001"), 7, false); // never confirmed: nothing taken
        addPaidReceipt();                             // a printed pre-bill already charged the accounts
        setStatus(DeskStatusCode::Occupied);

        QVERIFY(m_store->ForceClearDesk(Desk).ok);
        QCOMPARE(status(), DeskStatusCode::Free);
        const auto store = [&](const char *no) {
            return value(QStringLiteral("SELECT STORECOUNT AS N FROM CONTENTS WHERE FOODNO = '%1'")
                             .arg(QLatin1String(no)));
        };
        // The 2 confirmed portions come back. The unconfirmed line of 7 adds nothing: 5 + 2 = 7.
        QCOMPARE(store("1001"), units(5 + 2));
        // Marked unlimited, 1002 gets nothing back for its 4 portions.
        QCOMPARE(store("1002"), units(5));
        // The 2 portions of 3001 return 2 × 3 = 6 to 2001. The line of 1 ordered directly on 2001
        // returns nothing.
        QCOMPARE(store("2001"), units(5 + 2 * 3)); // component of the composed dish
        // The day sale of 2 is undone: this column equals a default Money, and the stock column
        // returns to the opening 10.
        QCOMPARE(value(QStringLiteral("SELECT YYSL AS N FROM DAYJZB WHERE FOODNO = '1001'")), Money());
        QCOMPARE(value(QStringLiteral("SELECT XCSL AS N FROM DAYJZB WHERE FOODNO = '1001'")), units(10));
        // A forced clear deletes the records, lines and receipt instead of settling them. It also
        // reverses the pre-bill's account moves and removes all payment lines.
        QCOMPARE(count(QStringLiteral("OPENDESK")), 0);
        QCOMPARE(count(QStringLiteral("DAYCONSUME")), 0);
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 0);
        QCOMPARE(accounts(), QStringLiteral("0 0 2 | 100 0 4 | 0"));
    }

    // Stock taken per station: the order is confirmed at a workstation whose station draws on
    // store 3, the desk cleared by force elsewhere. The portions go back to store 3's day row, not
    // to the main store; a day row gone meanwhile stops the clearing instead of losing them.
    void forcedClearGivesStockBackWhereTaken_data() {
        QTest::addColumn<bool>("rowGone");
        QTest::newRow("row there") << false;
        QTest::newRow("row gone") << true;
    }
    void forcedClearGivesStockBackWhereTaken() {
        QFETCH(bool, rowGone);
        addDish(QStringLiteral("1001"), QStringLiteral("02"), "有限");
        // Category 01 sends to outlet 02. Outlet room 01 serves outlet 02 from store 3, and
        // workstation CASHIER1 uses outlet room 01.
        exec(
            QStringLiteral("INSERT INTO SPECSORT (SSNO, BSNO, SSName, OUTNO) VALUES ('01', '1', 'A', '02')"));
        exec(QStringLiteral(
            "INSERT INTO OUTROOMSET (OSNO, OSNAME, OUTNO, STNO) VALUES ('01', 'K', '02', '3')"));
        exec(QStringLiteral("INSERT INTO LOCALOUTROOMSET (ID, OSNO, WSNAME) VALUES ('1', '01', 'CASHIER1')"));
        for (const char *store : {"1", "3"})
            AddDayStock(*m_c, StockMovement::Opening, QLatin1String(store), QStringLiteral("1001"), Day,
                        units(10));

        // Confirms as workstation CASHIER1, so the portions are taken from store 3 rather than
        // store 1.
        OrderStore cashier(*m_c, *m_local, QStringLiteral("CASHIER1"), LocalOutMode::Part);
        const auto id = cashier.AddPendingLine(Serial, QStringLiteral("1001"));
        QVERIFY(id);
        // Sets the pending line to 2 portions, the amount by which store 3 then drops from 10 to
        // 8.
        QVERIFY(cashier.UpdatePendingLine(*id, PendingEdit{units(2), units(38), u8("点单"), {}, {}, {}}).ok);
        QVERIFY(cashier.ConfirmOrder(Serial).ok);
        const auto stock = [&](const char *store) {
            return value(QStringLiteral("SELECT XCSL AS N FROM DAYJZB WHERE FOODNO = '1001' AND STNO = '%1'")
                             .arg(QLatin1String(store)));
        };
        QCOMPARE(stock("3"), units(8));
        if (rowGone)
            exec(QStringLiteral("DELETE FROM DAYJZB WHERE STNO = '3'"));

        // A store with no workstation of its own, standing in for the other desk that clears by
        // force.
        DeskBillStore bar(*m_c);
        const StepResult r = bar.ForceClearDesk(Desk);
        // Store 1 was never drawn on, so it stays at its opening 10 in both rows.
        QCOMPARE(stock("1"), units(10));
        if (rowGone) {
            QVERIFY(!r.ok);
            QCOMPARE(r.message,
                     u8(texts::deskbill::NoDayStockRow)
                         .arg(QStringLiteral("1001"), QStringLiteral("3"), Day.toString(Qt::ISODate)));
            // The refusal keeps everything: the desk stays occupied, and its record, its line and
            // the dish's starting store count remain.
            QCOMPARE(status(), DeskStatusCode::Occupied);
            QCOMPARE(count(QStringLiteral("OPENDESK")), 1);
            QCOMPARE(count(QStringLiteral("DAYCONSUME")), 1);
            QCOMPARE(value(QStringLiteral("SELECT STORECOUNT AS N FROM CONTENTS")), units(5));
        } else {
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(stock("3"), units(10));
            QCOMPARE(count(QStringLiteral("OPENDESK")), 0);
        }
    }

    void forcedClearRefusesSettledDesk() {
        addPaidReceipt();
        setStatus(DeskStatusCode::Settled);
        // A forced clear is refused on a settled desk, so the record stays and the accounts still
        // carry the charges.
        QVERIFY(!m_store->ForceClearDesk(Desk).ok);
        QCOMPARE(count(QStringLiteral("OPENDESK")), 1);
        QCOMPARE(accounts(), QStringLiteral("100 100 3 | 40 60 5 | 3"));
    }

    // A desk number that names no desk is refused as such, not as a busy system, and the desk that
    // exists is left alone.
    void forcedClearOfNoDesk_data() {
        QTest::addColumn<QString>("deskNo");
        QTest::newRow("unknown") << "999";
        // A quote, a wildcard, an empty string and a very long number must all be read as plain
        // desk numbers that match nothing.
        QTest::newRow("quote") << "001'";
        QTest::newRow("wildcard") << "%";
        QTest::newRow("empty") << "";
        QTest::newRow("page of text") << QString(10000, QLatin1Char('0'));
    }
    void forcedClearOfNoDesk() {
        QFETCH(QString, deskNo);
        const StepResult r = m_store->ForceClearDesk(deskNo);
        QVERIFY(!r.ok);
        // This is the same text as texts::reserve::UnknownDesk.
        QCOMPARE(r.message, u8("该台号不存在！"));
        QCOMPARE(status(), DeskStatusCode::Occupied);
        QCOMPARE(count(QStringLiteral("OPENDESK")), 1);
    }

    // The reversal goes to the account that was charged, even after the cashier picked another
    // one for the receipt; a record combined into the bill shares the receipt and gives nothing
    // back a second time.
    void reversalOnceOnAccountCharged_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("continue") << "continue";
        QTest::newRow("forced clear") << "force";
    }
    void reversalOnceOnAccountCharged() {
        QFETCH(QString, step);
        addPaidReceipt();
        exec(QStringLiteral(
            "INSERT INTO VIPMEMBER (VIPNO, OWEMONEY, CONSUMEMONEY, BUYTIME) VALUES ('V02', 0, 0, 0)"));
        // The receipt now names V02, although the charge was posted to V01.
        exec(QStringLiteral("UPDATE RECEMONEY SET VIPNO = 'V02'"));
        // Status '2' is what lets the later continue of 002 succeed.
        exec(QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                            "VALUES ('002', 'A2', '01', '01', '2', 2)"));
        // 002's record is combined into Serial and shares Receipt, but it is not the main desk.
        Query(*m_c, QStringLiteral(
                        "INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, BALAFLAG, isMainDesk, RELATIONNO, "
                        "SKLSH) VALUES ('Y20261213001002', :d, '002', :f, :f2, :r, :s)"))
            .bind(QStringLiteral(":d"), Day)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":f2"), false)
            .bind(QStringLiteral(":r"), Serial)
            .bind(QStringLiteral(":s"), Receipt)
            .exec();
        // The main record points to itself, so both records carry Serial as their bill.
        exec(QStringLiteral("UPDATE OPENDESK SET RELATIONNO = '%1' WHERE XFLSH = '%1'").arg(Serial));
        const bool force = step == QLatin1String("force");
        // A forced clear starts from Continued, since a settled desk is refused by force.
        setStatus(force ? DeskStatusCode::Continued : DeskStatusCode::Settled);
        QVERIFY(force ? m_store->ForceClearDesk(Desk).ok : m_store->ContinueBill(Desk).ok);
        // Keeps the first two parts only. The payment line count differs between rows, because a
        // forced clear deletes the receipt.
        QCOMPARE(accounts().section(QLatin1Char('|'), 0, 1), QStringLiteral("0 0 2 | 100 0 4 "));
        // V02 was picked after the charge and gets no reversal: its owed amount plus visits still
        // sum to zero.
        QCOMPARE(value(QStringLiteral("SELECT OWEMONEY + BUYTIME AS N FROM VIPMEMBER WHERE VIPNO = 'V02'")),
                 Money());
        // The desk combined into the bill continues too: nothing more goes back.
        QVERIFY(m_store->ContinueBill(QStringLiteral("002")).ok);
        QCOMPARE(accounts().section(QLatin1Char('|'), 0, 1), QStringLiteral("0 0 2 | 100 0 4 "));
        // The -60 charge and one +60 reversal cancel out. A second reversal from 002 would leave
        // +60.
        QCOMPARE(value(QStringLiteral("SELECT SUM(BALANCE) AS N FROM ACCOUNTMOVE WHERE ACCNO = 'C01'")),
                 Money());
    }

    // A card on the desk that paid nothing still counted the visit; continuing gives it back.
    void continueGivesVisitBack() {
        addPaidReceipt();
        // A move with no amounts that still adds one visit: C01 goes from 5 visits to 6.
        QCOMPARE(PostAccountMove(*m_c, {accountmove::Card,
                                        QStringLiteral("C01"),
                                        accountmove::Payment,
                                        {},
                                        {},
                                        1,
                                        QStringLiteral("12"),
                                        Receipt,
                                        QStringLiteral("001")}),
                 MoveOutcome::Done);
        setStatus(DeskStatusCode::Settled);
        QVERIFY(m_store->ContinueBill(Desk).ok);
        // Both visits are given back, so C01 returns to 4, and its 60 returns as well.
        QCOMPARE(accounts(), QStringLiteral("0 0 2 | 100 0 4 | 1"));
    }

    void failurePartWayWritesNothing_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("continue") << "continue"
                                  << "VIPMEMBER";
        QTest::newRow("clear") << "clear"
                               << "DAYCONSUME";
        // Stock is given back before the receipt is read.
        QTest::newRow("forced clear") << "force"
                                      << "RECEMONEY";
    }
    void failurePartWayWritesNothing() {
        QFETCH(QString, step);
        QFETCH(QString, dropped);
        addDish(QStringLiteral("1001"), QStringLiteral("02"), "有限");
        addLine(1, QStringLiteral("1001"), 2);
        addPaidReceipt();
        setStatus(step == QLatin1String("force") ? DeskStatusCode::Occupied : DeskStatusCode::Settled);
        // Status and accounts before the failure. The status code is the single first character.
        const QString before = status() + accounts();
        // Drops the table through a plain QSqlQuery on the same database as the store.
        QSqlQuery drop(m_c->db());
        QVERIFY(drop.exec(DropTableSql(dropped)));
        // A failure without a kind of its own goes on to the window, never read as busy.
        const auto run = [&] {
            if (step == QLatin1String("continue"))
                return m_store->ContinueBill(Desk);
            if (step == QLatin1String("clear"))
                return m_store->ClearDesk(Desk);
            return m_store->ForceClearDesk(Desk);
        };
        // The step must throw DbError rather than return a refusal.
        QVERIFY_THROWS_EXCEPTION(DbError, run());
        QCOMPARE(status(), before.left(1));
        QCOMPARE(count(QStringLiteral("SKMXB")), 3);
        if (dropped != QLatin1String("VIPMEMBER"))
            QCOMPARE(status() + accounts(), before);
        // A store count still at 5 shows that the stock given back was rolled back with everything
        // else.
        QCOMPARE(value(QStringLiteral("SELECT STORECOUNT AS N FROM CONTENTS")), units(5));
        QCOMPARE(count(QStringLiteral("OPENDESK")), 1);
        if (dropped != QLatin1String("DAYCONSUME"))
            QCOMPARE(count(QStringLiteral("DAYCONSUME")), 1);
        if (dropped != QLatin1String("RECEMONEY"))
            QCOMPARE(value(QStringLiteral("SELECT PAYFLAG AS N FROM RECEMONEY")), Money::fromRaw(1));
    }
};

// Runs the tests under a QCoreApplication, whose event loop qWait and QSignalSpy rely on.
QTEST_GUILESS_MAIN(TestDeskBill)
#include "tst_db_deskbill.moc"
