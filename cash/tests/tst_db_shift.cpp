// Shift handover: floats, income of cleared receipts, the handover's writes and the shift it moves
// to, on the back end of VZ_TEST_BACKEND.
#include "Query.h"
#include "ShiftStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QString Op = QStringLiteral("001");
const QString Ws = QStringLiteral("CASHIER1");

} // namespace

// Each test slot gets a fresh schema from init(), with one operator, a workstation on shift 01 and
// shifts 01 to 03. The slots check what a handover reads and writes and what it refuses.
class TestDbShift : public QObject {
    Q_OBJECT

private:
    // Owns the test database; cleanup() releases m_c before it.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // Counter behind receipt serials. It is reset in init(), so the first receipt of every test is
    // S001.
    int m_receipts = 0;

    // Runs a statement that needs no binding and whose result is not read.
    void run(const QString &sql) { Query(*m_c, sql).exec(); }

    // A receipt of the operator with payment lines "01=50;11=20" on its own record; returns its serial.
    QString receipt(Connection &c, const QString &lines, bool cleared, const QString &op = Op) {
        // Serials count up with three digits: the third receipt is "S003", its record is "XS003"
        // and its desk number is "003", so no two receipts share a record or a desk.
        const QString sklsh = QStringLiteral("S%1").arg(++m_receipts, 3, 10, QLatin1Char('0'));
        Query(c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, BALAFLAG, isMainDesk) "
                                "VALUES (:x, '2026-12-13', :s, :d, :b, :m)"))
            .bind(QStringLiteral(":x"), QStringLiteral("X") + sklsh)
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":d"), sklsh.right(3))
            .bind(QStringLiteral(":b"), cleared)
            .bind(QStringLiteral(":m"), true)
            .exec();
        // The receipt's total is the sum of its payment lines: "01=50;11=20" writes lines of 50
        // and 20 and a total of 70. Each part must hold an "=", because kv[1] is read without a
        // check.
        Money sum;
        for (const QString &part : lines.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList kv = part.split(QLatin1Char('='));
            Query(c, QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES (:s, :p, :m)"))
                .bind(QStringLiteral(":s"), sklsh)
                .bind(QStringLiteral(":p"), kv[0])
                .bind(QStringLiteral(":m"), yuan(kv[1]))
                .exec();
            sum += yuan(kv[1]);
        }
        // BNNO ties the receipt to an operator. The handover test shows that a receipt of operator
        // "002" is left out of operator Op's handover.
        Query(c, QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, TOTALMONEY, TRUEMONEY, BNNO) "
                                "VALUES (:s, '2026-12-13', :t, :t, :b)"))
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":t"), sum)
            .bind(QStringLiteral(":b"), op)
            .exec();
        // The serial is what clear() and handedOver() take.
        return sklsh;
    }
    // Marks a receipt's record as cleared; only cleared records are counted, as
    // openDeskReceiptWaits shows.
    void clear(Connection &c, const QString &sklsh) {
        Query(c, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :yes WHERE SKLSH = :s"))
            .bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":s"), sklsh)
            .exec();
    }
    // PAYFLAG on the receipt's RECEMONEY row shows whether a handover took it. A missing row
    // counts as not handed over.
    bool handedOver(const QString &sklsh) {
        Query q(*m_c, QStringLiteral("SELECT PAYFLAG FROM RECEMONEY WHERE SKLSH = :s"));
        q.bind(QStringLiteral(":s"), sklsh).exec();
        return q.next() && q.flag(QStringLiteral("PAYFLAG"));
    }
    // Saves the float of one payment kind for the operator; a second save of the same kind
    // replaces the first (see floatsOnePerKind).
    void setFloat(const char *psno, const QString &amount) {
        SaveFloats(*m_c, Op, {{QString::fromLatin1(psno), yuan(amount)}});
    }
    // Loads the report just before handing over, so the figures passed in match the stored ones
    // and the handover is not refused as changed. An empty `counted` means the cash was not
    // counted.
    HandoverResult handOver(std::optional<Money> counted = {}) {
        return HandOver(*m_c, {Op, Ws, QStringLiteral("note"), counted, LoadShiftReport(*m_c, Op)});
    }
    // "start/count/income/total" of a kind.
    static QString figures(const ShiftReport &r, const char *psno) {
        for (const ShiftKindRow &k : r.rows)
            if (k.psno == QLatin1String(psno))
                return QStringLiteral("%1/%2/%3/%4")
                    .arg(k.startMoney.toString())
                    .arg(k.count)
                    .arg(k.income.toString())
                    .arg(k.total().toString());
        return QStringLiteral("<none>");
    }
    QString stored(const QString &sql, const QString &jklsh) {
        Query q(*m_c, sql);
        q.bind(QStringLiteral(":j"), jklsh).exec();
        if (!q.next())
            return QStringLiteral("<none>");
        QStringList out;
        for (const char *col : {"StartMoney", "RECCOUNT", "RECMONEY", "TOTALMONEY"}) {
            const QString c = QString::fromLatin1(col);
            out << (c == QLatin1String("RECCOUNT") ? q.text(c) : q.money(c).toString());
        }
        return out.join(QLatin1Char('/'));
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // The business date must match the receipts' '2026-12-13' and gives the "J20261213" prefix of
    // handover serials. The three shifts let shiftMoves wrap from 03 back to 01.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_receipts = 0;
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        run(QStringLiteral(
            "INSERT INTO NUMBERSHIFT (NMNO, NMNAME) VALUES ('01', 'a'), ('02', 'b'), ('03', 'c')"));
        run(QStringLiteral("INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('CASHIER1', '01')"));
        // Creates the operator's float rows before any test saves a float.
        EnsureFloats(*m_c, Op);
    }
    // Drops the connection before the database it belongs to.
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Calling EnsureFloats a second time and saving kind 01 twice still leaves four float rows for
    // the operator. Their sum is the last amount saved, so the first save is replaced and not
    // added.
    void floatsOnePerKind() {
        EnsureFloats(*m_c, Op);
        setFloat("01", QStringLiteral("200.5"));
        setFloat("01", QStringLiteral("150.25"));
        Query q(*m_c,
                QStringLiteral("SELECT COUNT(*) AS N, SUM(StartMoney) AS M FROM INITMONEY WHERE BNNO = :b"));
        q.bind(QStringLiteral(":b"), Op).exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("N")), 4);
        QCOMPARE(q.money(QStringLiteral("M")), yuan(QStringLiteral("150.25")));
        QCOMPARE(figures(LoadShiftReport(*m_c, Op), "01"), QStringLiteral("150.25/0/0/150.25"));
    }

    // Each row sets the cash float, lists one receipt per entry, and gives the cash figures and
    // the figures of the whole handover.
    void handover_data() {
        QTest::addColumn<QString>("cashFloat");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QString>("cash");   // start/count/income/total of cash
        QTest::addColumn<QString>("totals"); // of the whole handover
        QTest::newRow("whole") << "200" << QStringList{"01=50", "01=80"} << "200/2/130/330"
                               << "200/2/130/330";
        QTest::newRow("cents") << "200.5" << QStringList{"01=50.25", "01=80.1"} << "200.5/2/130.35/330.85"
                               << "200.5/2/130.35/330.85";
        // In "kinds" cash has one line of 50, while the whole handover counts three payment lines
        // (01, 11 and 12) over two receipts, with income 50 + 20.5 + 30 = 100.5 and a total of 200
        // + 100.5 = 300.5.
        QTest::newRow("kinds") << "200" << QStringList{"01=50;11=20.5", "12=30"} << "200/1/50/250"
                               << "200/3/100.5/300.5";
        // With no float set and no receipts, every figure is zero.
        QTest::newRow("nothing") << "" << QStringList{} << "0/0/0/0"
                                 << "0/0/0/0";
    }
    void handover() {
        QFETCH(QString, cashFloat);
        QFETCH(QStringList, receipts);
        QFETCH(QString, cash);
        QFETCH(QString, totals);
        if (!cashFloat.isEmpty())
            setFloat("01", cashFloat);
        QStringList serials;
        for (const QString &r : receipts)
            serials << receipt(*m_c, r, true);
        // A cleared receipt of another operator must stay out of the figures and must not be
        // marked.
        const QString other = receipt(*m_c, QStringLiteral("01=999"), true, QStringLiteral("002"));

        QCOMPARE(figures(LoadShiftReport(*m_c, Op), "01"), cash);
        const HandoverResult h = handOver();
        QCOMPARE(h.status, HandoverResult::Status::Done);
        // The handover serial starts with "J", the business date and the operator.
        QVERIFY(h.jklsh.startsWith(QStringLiteral("J20261213001")));
        QCOMPARE(stored(QStringLiteral("SELECT * FROM PAY WHERE JKLSH = :j"), h.jklsh), totals);
        QCOMPARE(stored(QStringLiteral("SELECT * FROM PAYLIST WHERE JKLSH = :j AND PSNO = '01'"), h.jklsh),
                 cash);
        for (const QString &s : serials)
            QVERIFY(handedOver(s));
        QVERIFY(!handedOver(other));
        // Floats reset, nothing left to hand over.
        QCOMPARE(figures(LoadShiftReport(*m_c, Op), "01"), QStringLiteral("0/0/0/0"));
    }

    // An uncleared receipt is left out of the handover and is not marked. Once cleared, it alone
    // is the next handover's income, 40.
    void openDeskReceiptWaits() {
        const QString open = receipt(*m_c, QStringLiteral("01=40"), false);
        receipt(*m_c, QStringLiteral("01=10"), true);
        QCOMPARE(handOver().report.income(), yuan(QStringLiteral("10")));
        QVERIFY(!handedOver(open));
        clear(*m_c, open);
        const HandoverResult next = handOver();
        QCOMPARE(next.report.income(), yuan(QStringLiteral("40")));
        QVERIFY(handedOver(open));
    }

    // The report is taken before a late receipt is written, so the handover sees different figures
    // and refuses. It returns the fresh report (10 + 5 = 15), writes no PAY row and marks nothing.
    void changedFiguresRefused() {
        receipt(*m_c, QStringLiteral("01=10"), true);
        const ShiftReport shown = LoadShiftReport(*m_c, Op);
        const QString late = receipt(*m_c, QStringLiteral("01=5"), true);
        // No note and no counted cash; the stale report `shown` is what is checked.
        const HandoverResult h = HandOver(*m_c, {Op, Ws, {}, {}, shown});
        QCOMPARE(h.status, HandoverResult::Status::Changed);
        QCOMPARE(h.report.income(), yuan(QStringLiteral("15")));
        Query n(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM PAY"));
        n.exec();
        QVERIFY(n.next());
        QCOMPARE(n.integer(QStringLiteral("N")), 0);
        QVERIFY(!handedOver(late));
    }

    // Another workstation clears a desk while the handover runs: the handover either leaves that
    // receipt out entirely or refuses; the receipt is never marked without being counted.
    void deskClearedDuringHandover() {
        receipt(*m_c, QStringLiteral("01=50"), true);
        const QString racing = receipt(*m_c, QStringLiteral("01=7"), false);
        const ShiftReport shown = LoadShiftReport(*m_c, Op);

        auto other = m_db->connect();
        // The second connection clears the racing desk inside an open transaction, so its change
        // is not yet committed when the handover starts.
        Transaction clearing(*other);
        clear(*other, racing);
        HandoverResult h;
        // The handover runs on its own thread and its own connection, so it can block on the other
        // transaction's locks without stopping the test.
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            h = HandOver(*c, {Op, Ws, {}, {}, shown});
        });
        t->start();
        // Commits only once the handover thread is blocked or finished. This tests both orders in
        // which the clear and the handover can meet.
        waitUntilBlockedOrDone(*m_c, t);
        clearing.commit();
        t->wait();
        delete t;

        // Either outcome is allowed. When done, the handover counts only the 50 that was cleared
        // before it began.
        if (h.status == HandoverResult::Status::Done)
            QCOMPARE(h.report.income(), yuan(QStringLiteral("50")));
        else
            QCOMPARE(h.status, HandoverResult::Status::Changed);
        QVERIFY(!handedOver(racing));
        const HandoverResult next = handOver();
        QCOMPARE(next.status, HandoverResult::Status::Done);
        // The follow-up handover takes 7 if the first one took 50, or all 57 if the first one was
        // refused.
        QCOMPARE(next.report.income(),
                 yuan(h.status == HandoverResult::Status::Done ? QStringLiteral("7") : QStringLiteral("57")));
        QVERIFY(handedOver(racing));
    }

    // The counted cash is compared with the expected cash, 330 (float 200, plus cash lines of 50
    // and 80; the kind-12 line of 9 is not cash). The variance is counted minus expected: 325.5
    // gives -4.5.
    void countedCash_data() {
        QTest::addColumn<QString>("counted"); // empty: not counted
        QTest::addColumn<QString>("variance");
        QTest::newRow("not counted") << ""
                                     << "";
        QTest::newRow("exact") << "330"
                               << "0";
        QTest::newRow("short") << "325.5"
                               << "-4.5";
        QTest::newRow("over") << "340.05"
                              << "10.05";
    }
    void countedCash() {
        QFETCH(QString, counted);
        QFETCH(QString, variance);
        setFloat("01", QStringLiteral("200"));
        receipt(*m_c, QStringLiteral("01=50"), true);
        receipt(*m_c, QStringLiteral("01=80;12=9"), true);
        std::optional<Money> c;
        if (!counted.isEmpty())
            c = yuan(counted);
        const HandoverResult h = handOver(c);
        // Only kind 01 adds to the expected cash.
        QCOMPARE(h.report.expectedCash(), yuan(QStringLiteral("330")));
        if (c)
            QCOMPARE(CashVariance(h.report, *c).toString(), variance);
        Query q(*m_c, QStringLiteral("SELECT COUNTMONEY FROM PAY WHERE JKLSH = :j"));
        q.bind(QStringLiteral(":j"), h.jklsh).exec();
        QVERIFY(q.next());
        // COUNTMONEY is NULL exactly when no counted amount was given, and otherwise holds that
        // amount.
        QCOMPARE(q.value(QStringLiteral("COUNTMONEY")).isNull(), !c.has_value());
        if (c)
            QCOMPARE(q.money(QStringLiteral("COUNTMONEY")), *c);
    }

    // Shifts move to the next number; after the last shift, and after a number above all known
    // shifts, they go back to 01.
    void shiftMoves_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::newRow("first") << "01"
                               << "02";
        QTest::newRow("middle") << "02"
                                << "03";
        QTest::newRow("last wraps") << "03"
                                    << "01";
        QTest::newRow("unknown above all wraps") << "09"
                                                 << "01";
    }
    void shiftMoves() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        // Has no WHERE clause: it sets the workstation's current shift on the one WORKSHIFT row
        // that init() writes.
        Query(*m_c, QStringLiteral("UPDATE WORKSHIFT SET NMNO = :n"))
            .bind(QStringLiteral(":n"), current)
            .exec();
        const HandoverResult h = handOver();
        QCOMPARE(h.shift, current);
        QCOMPARE(h.nextShift, next);
        // Joins the single WORKSHIFT row with the handover's PAY row. PAY keeps the shift that was
        // handed over, while WORKSHIFT has moved on to the next one.
        Query q(*m_c, QStringLiteral(
                          "SELECT W.NMNO, P.NMNO AS PAYSHIFT FROM WORKSHIFT W, PAY P WHERE P.JKLSH = :j"));
        q.bind(QStringLiteral(":j"), h.jklsh).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("NMNO")), next);
        QCOMPARE(q.text(QStringLiteral("PAYSHIFT")), current);
    }

    // Only the two uncleared receipts count as open desks.
    void openDesksCounted() {
        receipt(*m_c, QStringLiteral("01=1"), false);
        receipt(*m_c, QStringLiteral("01=1"), false);
        receipt(*m_c, QStringLiteral("01=1"), true);
        QCOMPARE(OpenDeskCount(*m_c), 2);
    }
};

QTEST_GUILESS_MAIN(TestDbShift)
#include "tst_db_shift.moc"
