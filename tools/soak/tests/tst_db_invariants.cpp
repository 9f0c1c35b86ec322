// The soak's invariants on the demo venue, on the back end of VZ_TEST_BACKEND: the venue keeps
// them, each broken row is counted by its own rule, and the day close is checked whole.
#include "DayStore.h"
#include "DemoData.h"
#include "DeskBillStore.h"
#include "DeskStatusCodes.h"
#include "Invariants.h"
#include "Query.h"
#include "ShiftStore.h"
#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vz;
using namespace vz::soak;
using namespace vz::test;

namespace {

// Looks up a rule by its exact name and returns its count, or -1 when no rule has that name; a
// misspelt or renamed rule therefore fails both the `> 0` check and a comparison with 1.
qint64 violationsOf(const QList<InvariantCount> &counts, const QString &name) {
    for (const InvariantCount &c : counts)
        if (c.name == name)
            return c.violations;
    return -1;
}

// Builds the failure message from only the rules that count something, for example "card below
// zero: 2; line without its record: 1"; it is empty when every count is zero.
QString broken(const QList<InvariantCount> &counts) {
    QStringList out;
    for (const InvariantCount &c : counts)
        if (c.violations != 0)
            out << QStringLiteral("%1: %2").arg(c.name).arg(c.violations);
    return out.join(QStringLiteral("; "));
}

} // namespace

// One database, connection and Invariants object are shared by every slot and built once in
// initTestCase. Qt Test runs the slots in declaration order, so the fault rows run and roll back
// first, faultsLeaveNoTrace then checks the venue again, and dayCloseArchivesOnce, which changes
// the venue for good, comes last.
class TestInvariants : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Comes from m_db and must not outlive it.
    std::unique_ptr<Connection> m_c;
    // Built on *m_c, so it is released before the connection.
    std::unique_ptr<Invariants> m_inv;

    // Sent as they are: PostgreSQL prepares no DROP INDEX.
    void run(const QString &statements) {
        // The text is cut at every semicolon, so no statement in the data may hold one inside a
        // literal; empty pieces, such as one after a trailing semicolon, are skipped. A refused
        // statement throws DbError with the back end's text and the statement itself.
        for (const QString &sql : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QSqlQuery q(m_c->db());
            if (!q.exec(sql.trimmed()))
                throw DbError(q.lastError().text() + QLatin1Char('\n') + sql);
        }
    }

private slots:
    // The baseline is taken once on the freshly created demo venue, before any slot changes it.
    void initTestCase() {
        qInfo("back end: %s", qPrintable(backendName()));
        m_db = std::make_unique<TestDatabase>();
        m_c = m_db->connect();
        CreateDemoDatabase(*m_c, QStringLiteral("demo"));
        m_inv = std::make_unique<Invariants>(*m_c);
        m_inv->takeBaseline();
    }
    // Teardown runs in the reverse order of construction, because each object was made from the
    // one before it.
    void cleanupTestCase() {
        m_inv.reset();
        m_c.reset();
        m_db.reset();
    }

    // The demo venue, an evening in progress after a closed yesterday, breaks no rule.
    void demoVenueKeepsEveryRule() {
        // Requiring at least 14 counts makes sure the rules actually ran; an empty list would
        // otherwise total zero and pass.
        const QList<InvariantCount> counts = m_inv->check();
        QVERIFY(counts.size() >= 14);
        QVERIFY2(Invariants::total(counts) == 0, qPrintable(broken(counts)));
    }

    // One broken fact at a time, inside a transaction that is rolled back: its rule counts it.
    void eachRuleCountsItsFault_data() {
        // A row holds one or more statements separated by semicolons, and the exact name of the
        // rule that must count their fault.
        QTest::addColumn<QString>("statements");
        QTest::addColumn<QString>("rule");
        // The index is dropped inside the same rolled-back transaction, so the duplicate open row
        // can go in and nothing lasts beyond the row.
        QTest::newRow("second open record")
            << "DROP INDEX UX_OPENDESK_ONE_OPEN; INSERT INTO OPENDESK (XFLSH, DESKNO, BALAFLAG) SELECT "
               "'DUP', "
               "DESKNO, 0 FROM OPENDESK WHERE XFLSH = (SELECT MIN(XFLSH) FROM OPENDESK WHERE BALAFLAG = 0)"
            << "desk with two open records";
        QTest::newRow("occupied desk shown free") << "UPDATE DESK SET STATUS = '0' WHERE DESKNO = (SELECT "
                                                     "MIN(DESKNO) FROM OPENDESK WHERE BALAFLAG = 0)"
                                                  << "desk status not its records";
        // Clearing the receipt link on desk 106's open record leaves its receipt and payment rows
        // unreferenced. Deleting them leaves the desk marked settled with nothing behind it.
        QTest::newRow("settled desk without receipt")
            << "UPDATE OPENDESK SET SKLSH = NULL WHERE DESKNO = '106' AND BALAFLAG = 0; DELETE FROM SKMXB "
               "WHERE "
               "SKLSH NOT IN (SELECT SKLSH FROM OPENDESK WHERE SKLSH IS NOT NULL); DELETE FROM RECEMONEY "
               "WHERE "
               "SKLSH NOT IN (SELECT SKLSH FROM OPENDESK WHERE SKLSH IS NOT NULL)"
            << "desk status not its records";
        QTest::newRow("record archived while at work")
            << "INSERT INTO ALLOPENDESK (XFLSH, DESKNO, BALAFLAG) SELECT XFLSH, DESKNO, 1 FROM OPENDESK "
               "WHERE XFLSH = (SELECT MIN(XFLSH) FROM OPENDESK)"
            << "serial both at work and archived";
        // With the counter at 0, every existing line number is beyond it.
        QTest::newRow("line counter behind") << "UPDATE ORDERID SET ID = 0"
                                             << "line number beyond the line counter";
        // The record owning the lowest-serial line is deleted, and that line is left in place.
        QTest::newRow("line of a deleted record")
            << "DELETE FROM OPENDESK WHERE XFLSH = (SELECT MIN(XFLSH) FROM DAYCONSUME)"
            << "line without its record";
        QTest::newRow("line archived twice") << "INSERT INTO CONSUME (ID, XFLSH) SELECT ID, XFLSH FROM "
                                                "DAYCONSUME WHERE ID = (SELECT MIN(ID) FROM "
                                                "DAYCONSUME)"
                                             << "confirmed line both at work and archived";
        QTest::newRow("settled receipt overpaid") << "UPDATE SKMXB SET SKMONEY = SKMONEY + 100 WHERE SKLSH = "
                                                     "(SELECT SKLSH FROM OPENDESK WHERE DESKNO "
                                                     "= '106' AND BALAFLAG = 0)"
                                                  << "settled receipt not its payment lines";
        QTest::newRow("archived receipt short")
            << "UPDATE ALLSKMXB SET SKMONEY = SKMONEY - 100 WHERE SKLSH = (SELECT MIN(SKLSH) FROM ALLSKMXB)"
            << "settled receipt not its payment lines";
        QTest::newRow("archived receipt without record")
            << "DELETE FROM ALLOPENDESK WHERE SKLSH = (SELECT MIN(SKLSH) FROM ALLRECEMONEY)"
            << "receipt or payment line without its record";
        QTest::newRow("card topped up without movement")
            << "UPDATE BMEMBER SET RemainMoney = RemainMoney + 1 WHERE CARDNO = '880001'"
            << "card or account not its movements";
        QTest::newRow("account charged without movement")
            << "UPDATE VIPMEMBER SET OWEMONEY = OWEMONEY + 1 WHERE VIPNO = 'GZ001'"
            << "card or account not its movements";
        QTest::newRow("card overdrawn") << "UPDATE BMEMBER SET RemainMoney = -10000 WHERE CARDNO = '880001'"
                                        << "card below zero";
        QTest::newRow("stock row unbalanced") << "UPDATE DAYJZB SET XCSL = XCSL + 1 WHERE FOODNO = '9001'"
                                              << "stock row not opening + in - out";
        QTest::newRow("purchase without document")
            << "UPDATE DAYJZB SET RKSL = RKSL + 10000, XCSL = XCSL + 10000 WHERE FOODNO = '9001'"
            << "stock row not its movements";
        QTest::newRow("sale without its line") << "UPDATE DAYJZB SET YYSL = YYSL + 10000, XCSL = XCSL - "
                                                  "10000 WHERE FOODNO = '5001' AND STNO = '1'"
                                               << "stock row not its movements";
        // A valid document dated on the latest stock day adds 10000 of item 9001, while DAYJZB is
        // left unchanged.
        QTest::newRow("document that moved no stock")
            << "INSERT INTO FOODWLB (WLNO, BUSIDATE, STNO, DOCTYPENO, VALIDFLAG) SELECT 'J-TEST', BUSIDATE, "
               "'1', "
               "'J', 1 FROM DAYJZB WHERE FOODNO = '9001' AND BUSIDATE = (SELECT MAX(BUSIDATE) FROM DAYJZB); "
               "INSERT INTO FOODWLMXB (ID, WLNO, FOODNO, SL) VALUES "
               "('T1', 'J-TEST', '9001', 10000)"
            << "stock row not its movements";
        QTest::newRow("handover above its lines") << "UPDATE PAY SET RECMONEY = RECMONEY + 1"
                                                  << "handover not the sum of its lines";
        QTest::newRow("receipt handed over by nobody")
            << "UPDATE ALLRECEMONEY SET BNNO = '005' WHERE SKLSH = (SELECT MIN(SKLSH) FROM ALLRECEMONEY)"
            << "handovers not the receipts they marked";
    }
    // The transaction ends when the slot returns, including through QFAIL. A statement the back
    // end refuses therefore fails the row with its SQL, instead of aborting the whole run.
    void eachRuleCountsItsFault() {
        QFETCH(QString, statements);
        QFETCH(QString, rule);
        Transaction t(*m_c);
        try {
            run(statements);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        // The check runs on the same connection, so it sees the uncommitted fault.
        const QList<InvariantCount> counts = m_inv->check();
        QVERIFY2(violationsOf(counts, rule) > 0,
                 qPrintable(rule + QStringLiteral(" not counted; ") + broken(counts)));
    }

    // Rolled back: the venue keeps every rule again.
    void faultsLeaveNoTrace() { QCOMPARE(Invariants::total(m_inv->check()), 0); }

    // The day close of the demo evening archives its finished parties once; an open record in
    // the archive is counted.
    void dayCloseArchivesOnce() {
        // The evening ends: settled desks cleared, the others cleared by force, every cashier
        // hands over.
        QStringList desks, cashiers;
        {
            // The open desks are collected before any is cleared, because clearing changes the
            // rows this query reads.
            Query q(*m_c, QStringLiteral("SELECT DESKNO FROM OPENDESK WHERE BALAFLAG = 0 ORDER BY DESKNO"));
            q.exec();
            while (q.next())
                desks << q.text(QStringLiteral("DESKNO"));
        }
        DeskBillStore bills(*m_c, QStringLiteral("001"));
        for (const QString &desk : desks) {
            // Settled desks take the normal clear and all others the forced one; either must
            // report ok.
            const bool settled = GetDeskStatus(*m_c, desk) == DeskStatusCode::Settled;
            QVERIFY((settled ? bills.ClearDesk(desk) : bills.ForceClearDesk(desk)).ok);
        }
        {
            // Each operator with a receipt row whose PAYFLAG is 0 is collected once, through
            // DISTINCT.
            Query q(*m_c, QStringLiteral("SELECT DISTINCT BNNO FROM RECEMONEY WHERE PAYFLAG = 0"));
            q.exec();
            while (q.next())
                cashiers << q.text(QStringLiteral("BNNO"));
        }
        // Without at least one such cashier, the handover part would prove nothing.
        QVERIFY(!cashiers.isEmpty());
        for (const QString &cashier : cashiers) {
            HandoverRequest handover;
            handover.operatorNo = cashier;
            handover.workstation = QStringLiteral("TEST");
            // The handover carries the shift report as loaded for that cashier just before it.
            handover.shown = LoadShiftReport(*m_c, cashier);
            QCOMPARE(HandOver(*m_c, handover).status, HandoverResult::Status::Done);
        }
        // Every rule must still hold before the close starts.
        QCOMPARE(Invariants::total(m_inv->check()), 0);

        // Counts are taken before DayEnd; their day becomes the business day that is closed, and
        // at least one record must be there to archive.
        const CloseCounts before = m_inv->beforeClose();
        QVERIFY(before.records > 0);
        DayRunRequest req;
        req.operatorName = QStringLiteral("test");
        req.busiDate = before.day;
        QCOMPARE(DayEnd(*m_c, req), DayRunStatus::Done);
        // The archive is judged against the counts taken before, and then the working tables are
        // checked through check(false).
        const QList<InvariantCount> after = m_inv->afterClose(before);
        QVERIFY2(Invariants::total(after) == 0, qPrintable(broken(after)));
        const QList<InvariantCount> working = m_inv->check(false);
        QVERIFY2(Invariants::total(working) == 0, qPrintable(broken(working)));

        // This transaction starts after the committed close, so only the planted archive row is
        // rolled back when the slot ends.
        Transaction t(*m_c);
        run(QStringLiteral(
            "INSERT INTO ALLOPENDESK (XFLSH, DESKNO, BALAFLAG) VALUES ('OPEN-TEST', '101', 0)"));
        // An open record (BALAFLAG 0) placed straight into the archive must be counted exactly
        // once by each of two rules: as an open record archived, and as breaking "archived once".
        QCOMPARE(violationsOf(m_inv->afterClose(before), QStringLiteral("open record archived")), 1);
        QCOMPARE(
            violationsOf(m_inv->afterClose(before), QStringLiteral("finished records not archived once")), 1);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestInvariants)
#include "tst_db_invariants.moc"
