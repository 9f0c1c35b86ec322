// A split bill at the desk bill window's steps: cleared once every part is paid (the parts'
// receipts waiting for the clearing before a handover takes them), continued (续单) or cleared by
// force with every paid part's payments taken back once, on the back end of VZ_TEST_BACKEND.
#include "AccountMoves.h"
#include "DeskBillStore.h"
#include "DayStore.h"
#include "DeskMapStore.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "PayGrid.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "ShiftStore.h"
#include "SplitStore.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QString Desk = QStringLiteral("001");
const QString Party = QStringLiteral("Y20261213001001");
const QString Op = QStringLiteral("001");
const QDateTime Now(QDate(2026, 12, 13), QTime(20, 0));

} // namespace

class TestSplitClear : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    qint64 number(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        return q.next() ? q.raw().value(0).toLongLong() : -1;
    }
    DeskBillStore bills() { return DeskBillStore(*m_c, Op); }
    SplitStore store() { return SplitStore(*m_c, Op, QStringLiteral("CASHIER1"), [] { return Now; }); }
    // The card's balance, consumed and visits, and whether they equal its movements.
    QString card() {
        Query q(*m_c, QStringLiteral("SELECT RemainMoney, CONSUMEMONEY, BUYTIME FROM BMEMBER WHERE CARDNO = 'C01'"));
        q.exec();
        q.next();
        Query m(*m_c, QStringLiteral("SELECT SUM(BALANCE) AS B FROM ACCOUNTMOVE WHERE ACCKIND = :k AND ACCNO = 'C01'"));
        m.bind(QStringLiteral(":k"), accountmove::Card).exec();
        m.next();
        return QStringLiteral("%1 %2 %3%4")
            .arg(q.money(QStringLiteral("RemainMoney")).toString(), q.money(QStringLiteral("CONSUMEMONEY")).toString())
            .arg(q.integer(QStringLiteral("BUYTIME")))
            .arg(m.money(QStringLiteral("B")) == q.money(QStringLiteral("RemainMoney")) ? "" : " (moves differ)");
    }
    // Part partNo paid: by member card when byCard, else in cash.
    void pay(int partNo, bool byCard) {
        const SplitView v = store().ReadSplit(Desk);
        QVERIFY(v.ok);
        const Money due = v.part(partNo)->figures.collect;
        PayGrid g;
        g.rows = {{QStringLiteral("01"), u8("现金"), byCard ? QString() : due.toString()},
                  {QStringLiteral("12"), u8("会员卡"), byCard ? due.toString() : QString()}};
        const ReceiptResult r = store().SettlePart(Desk, partNo, due, {g, due, v.bill.BillTotal, {}, v.computedAt});
        QVERIFY2(r.ok, qPrintable(r.message));
    }
    // What a handover of operator 001 would take now.
    qint64 handoverTakes() {
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM RECEMONEY R WHERE R.BNNO = :b AND ") +
                          HandoverTakes());
        BindHandoverTakes(q.bind(QStringLiteral(":b"), Op)).exec();
        q.next();
        return q.integer(QStringLiteral("N"));
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        for (const char *sql : {
                 "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('001', 'A1', '01', '01', '1')",
                 "INSERT INTO SPECSORT (SSNO, SSName) VALUES ('01', 'A')",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F1', 'F1', '01', 0)",
                 "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO) VALUES ('01', 'N', '01')",
                 "INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, REBATE) VALUES ('T1', 'Gold', 0)",
                 "INSERT INTO BMEMBER (CARDNO, MTNO, ISMEMCard, CARDNAME) VALUES ('C01', 'T1', '0', 'Li')",
             })
            exec(u8(sql));
        QCOMPARE(PostAccountMove(*m_c, {accountmove::Card, QStringLiteral("C01"), accountmove::TopUp,
                                        Money::units(500), {}, 0, QStringLiteral("01"), {}, Op}),
                 MoveOutcome::Done);
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, CARDNO, "
                                   "BALAFLAG, isMainDesk, CZDATE) VALUES (:x, :d, '001', '01', 6, 'C01', :f, :t, :cz)"))
            .bind(QStringLiteral(":x"), Party)
            .bind(QStringLiteral(":d"), Now.date())
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .bind(QStringLiteral(":cz"), Now.addSecs(-3600))
            .exec();
        Query(*m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, ORDERCOUNT, PRICE, "
                                   "TOTALMONEY, Valid) VALUES (:id, :x, 'F1', 'F1', :t, 10000, 3000000, 3000000, :v)"))
            .bind(QStringLiteral(":id"), NextOrderID(*m_c))
            .bind(QStringLiteral(":x"), Party)
            .bind(QStringLiteral(":t"), u8("点单"))
            .bind(QStringLiteral(":v"), true)
            .exec();
        QVERIFY(store().SplitEqually(Desk, 3).ok);
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Every part paid: the desk is settled, no handover takes the parts' receipts before the
    // party is cleared, and the clearing frees the desk and hands all three on together.
    void clearedOnceEveryPartIsPaid() {
        pay(1, true);
        pay(2, false);
        QCOMPARE(handoverTakes(), qint64(0));
        QCOMPARE(bills().ClearDesk(Desk).message, u8(texts::deskstatus::StatusChanged));
        pay(3, false);
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Settled);
        QCOMPARE(handoverTakes(), qint64(0));
        QVERIFY(bills().ClearDesk(Desk).ok);
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Free);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM OPENDESK WHERE BALAFLAG = 0")), qint64(0));
        QCOMPARE(handoverTakes(), qint64(3));
        QCOMPARE(number(QStringLiteral("SELECT SUM(TRUEMONEY) FROM RECEMONEY")), qint64(3000000));
        QCOMPARE(number(QStringLiteral("SELECT SUM(O.CLIENTCOUNT) FROM OPENDESK O, RECEMONEY R WHERE O.SKLSH = R.SKLSH")),
                 qint64(6));
    }

    // Handover and day close count each part as a receipt and the party's guests once.
    void handoverAndDayClose() {
        pay(1, true);
        pay(2, false);
        pay(3, false);
        QVERIFY(bills().ClearDesk(Desk).ok);
        const HandoverResult h =
            HandOver(*m_c, {Op, QStringLiteral("CASHIER1"), {}, {}, LoadShiftReport(*m_c, Op)});
        QCOMPARE(h.status, HandoverResult::Status::Done);
        QCOMPARE(h.report.income(), Money::units(300));
        DayRunRequest close;
        close.operatorName = QStringLiteral("001");
        QCOMPARE(DayEnd(*m_c, close), DayRunStatus::Done);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ALLRECEMONEY")), qint64(3));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SUMSETTLED")), qint64(3));
        QCOMPARE(number(QStringLiteral("SELECT SUM(CLIENTCOUNT) FROM SUMSETTLED")), qint64(6));
        QCOMPARE(number(QStringLiteral("SELECT SUM(TRUEMONEY) FROM SUMSETTLED")), qint64(3000000));
    }

    // The desk map tells a desk whose split bill has parts still to pay, and how many.
    void deskMapShowsOpenParts() {
        const auto openParts = [this] {
            for (const TDeskStatus &d : DeskMapStore(*m_c).Build(QStringLiteral("01")).desks)
                if (d.DeskNo.trimmed() == Desk)
                    return d.OpenParts;
            return -1;
        };
        QCOMPARE(openParts(), 3);
        pay(2, false);
        QCOMPARE(openParts(), 2);
        pay(1, false);
        pay(3, false);
        QCOMPARE(openParts(), 0);
    }

    // 续单 of a settled split bill and a forced clear of a partly paid one: every part's payment
    // goes back once, the card as before, no receipt, part record or part left, the lines on no part.
    void partsTakenBack_data() {
        QTest::addColumn<bool>("continued");
        QTest::newRow("续单") << true;
        QTest::newRow("forced clear") << false;
    }
    void partsTakenBack() {
        QFETCH(bool, continued);
        const QString before = card();
        pay(1, true);
        pay(2, false);
        if (continued)
            pay(3, true);
        QVERIFY(card() != before);
        const StepResult r = continued ? bills().ContinueBill(Desk) : bills().ForceClearDesk(Desk);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(card(), before);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM RECEMONEY")), qint64(0));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SKMXB")), qint64(0));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SPLITPART")), qint64(0));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM OPENDESK")), qint64(continued ? 1 : 0));
        QCOMPARE(GetDeskStatus(*m_c, Desk), continued ? DeskStatusCode::Continued : DeskStatusCode::Free);
        if (continued) {
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM DAYCONSUME WHERE SPLITPART IS NOT NULL")), qint64(0));
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM OPENDESK WHERE SKLSH IS NOT NULL")), qint64(0));
            // Once: a second 续单 finds the desk no longer settled, a forced clear nothing to give back.
            QVERIFY(!bills().ContinueBill(Desk).ok);
            QVERIFY(bills().ForceClearDesk(Desk).ok);
            QCOMPARE(card(), before);
        }
    }
};

QTEST_MAIN(TestSplitClear)
#include "tst_db_splitclear.moc"
