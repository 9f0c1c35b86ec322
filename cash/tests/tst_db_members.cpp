// Member cards and credit accounts: balance steps with their movements, card details and
// passwords, guarded deletes, the password upgrade and the demo venue's balances.
#include "AccountMoves.h"
#include "DemoData.h"
#include "MemberCards.h"
#include "MemberStore.h"
#include "Operators.h"
#include "Query.h"
#include "Schema.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QTest>
#include <QThread>

using namespace vz;
using namespace vz::test;

namespace {

// Every card and account whose balance, consumption or visits differ from the sum of its
// movements, as "M:880001" lines; empty when all agree.
QStringList unbalanced(Connection &c) {
    QStringList out;
    // Two passes share one query shape. Cards come from BMEMBER, keyed by CARDNO, with RemainMoney
    // as the balance. Accounts come from VIPMEMBER, keyed by VIPNO, with OWEMONEY. The kind letter
    // both filters ACCOUNTMOVE.ACCKIND and prefixes each output line. Table and column names come
    // only from these literals and are formatted into the text; the kind is bound.
    for (const auto &[kind, table, key, balance] : {std::tuple{"M", "BMEMBER", "CARDNO", "RemainMoney"},
                                                    std::tuple{"V", "VIPMEMBER", "VIPNO", "OWEMONEY"}}) {
        // Movements are summed per ACCNO before the join. The LEFT JOIN keeps a card or account
        // that has no movements, and COALESCE turns its missing sums into 0. Such a row is
        // reported only when one of its stored figures is not zero. CONSUMEMONEY and BUYTIME are
        // compared with the summed CONSUMED and VISITS in both tables.
        Query q(c, QStringLiteral("SELECT A.%2 AS NO FROM %1 A LEFT JOIN (SELECT ACCNO, SUM(BALANCE) AS B, "
                                  "SUM(CONSUMED) AS C, SUM(VISITS) AS V FROM ACCOUNTMOVE WHERE ACCKIND = :k "
                                  "GROUP BY ACCNO) M ON M.ACCNO = A.%2 WHERE A.%3 <> COALESCE(M.B, 0) "
                                  "OR A.CONSUMEMONEY <> COALESCE(M.C, 0) OR A.BUYTIME <> COALESCE(M.V, 0)")
                       .arg(QLatin1String(table), QLatin1String(key), QLatin1String(balance)));
        q.bind(QStringLiteral(":k"), kind).exec();
        // Lines come in query order: all cards first, then all accounts.
        while (q.next())
            out << QStringLiteral("%1:%2").arg(QLatin1String(kind), q.text(QStringLiteral("NO")));
    }
    return out;
}

// Runs a count query whose result column is aliased N. :no is bound only when a number is given,
// so queries without that placeholder pass none. A missing row gives -1, which no COUNT(*)
// returns, so a failed query shows up as a mismatch rather than as zero.
qint64 count(Connection &c, const QString &sql, const QString &no = {}) {
    Query q(c, sql);
    if (!no.isEmpty())
        q.bind(QStringLiteral(":no"), no);
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : -1;
}

// Only the account kind, number and movement kind are set here. Callers fill in balance, consumed
// and visits as each case needs; other fields keep what AccountMove's default gives them.
AccountMove moveOf(const QString &kind, const QString &no, const QString &why) {
    AccountMove m;
    m.accKind = kind;
    m.accNo = no;
    m.moveKind = why;
    return m;
}

} // namespace

// Qt Test calls init before, and cleanup after, every test function and every data row. Each case
// therefore starts on a new schema with the same fixture, and each ends with the check that every
// balance still equals its movements.
class TestDbMembers : public QObject {
    Q_OBJECT

private:
    // m_db owns the database and m_c is the connection most cases use. Other connections and other
    // databases are opened locally where a case needs them.
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;

    // For fixture statements that bind nothing.
    void exec(const QString &sql) { Query(*m_c, sql).exec(); }

    // A card of type 01 (10 % off) with an opening balance and consumption as movements.
    void addCard(const QString &no, const QString &kind, const char *remaining, const char *consumed,
                 const QString &password = QStringLiteral("123456")) {
        // The empty original number makes this the save of a new card, as in the new-card rows of
        // cardDetails. Fields not named in the initializer keep their defaults.
        CardInfo card{.cardNo = no, .mtno = QStringLiteral("01"), .cardKind = kind, .cardName = u("王芳")};
        QVERIFY(SaveMemberCard(*m_c, {}, card, password, QStringLiteral("001")));
        // The opening figures never go into BMEMBER directly. They go in as one Opening movement,
        // so the card and its movements agree from the start, as cleanup's check needs.
        AccountMove m = moveOf(accountmove::Card, no, accountmove::Opening);
        m.balance = yuan(remaining);
        m.consumed = yuan(consumed);
        QCOMPARE(PostAccountMove(*m_c, m), MoveOutcome::Done);
    }

    void addAccount(const QString &no, const char *limit, const char *owe) {
        // The limit is set by a direct UPDATE, outside the movements. The unbalanced() check never
        // looks at MAXOWEMONEY, so this does not break the agreement.
        QVERIFY(SaveCreditAccount(*m_c, {}, {.vipNo = no, .vipName = u("骏业公司")}, QStringLiteral("001")));
        Query(*m_c, QStringLiteral("UPDATE VIPMEMBER SET MAXOWEMONEY = :m WHERE VIPNO = :no"))
            .bind(QStringLiteral(":m"), yuan(limit))
            .bind(QStringLiteral(":no"), no)
            .exec();
        // The debt goes in as an Opening movement of the credit kind, so OWEMONEY equals its
        // movements' sum.
        AccountMove m = moveOf(accountmove::Credit, no, accountmove::Opening);
        m.balance = yuan(owe);
        QCOMPARE(PostAccountMove(*m_c, m), MoveOutcome::Done);
    }

    // Reads the single column aliased V from the row bound to :no. An absent row gives -999999
    // units, a figure no case expects, so a missing card fails its comparison instead of reading
    // as zero.
    Money column(const QString &sql, const QString &no) {
        Query q(*m_c, sql);
        q.bind(QStringLiteral(":no"), no).exec();
        return q.next() ? q.money(QStringLiteral("V")) : Money::units(-999999);
    }
    Money remaining(const QString &no) {
        return column(QStringLiteral("SELECT RemainMoney AS V FROM BMEMBER WHERE CARDNO = :no"), no);
    }
    Money consumed(const QString &no) {
        return column(QStringLiteral("SELECT CONSUMEMONEY AS V FROM BMEMBER WHERE CARDNO = :no"), no);
    }
    Money owe(const QString &no) {
        return column(QStringLiteral("SELECT OWEMONEY AS V FROM VIPMEMBER WHERE VIPNO = :no"), no);
    }
    Money limit(const QString &no) {
        return column(QStringLiteral("SELECT MAXOWEMONEY AS V FROM VIPMEMBER WHERE VIPNO = :no"), no);
    }
    // Counts by ACCNO alone, across both kinds. That is enough here because the card numbers
    // (8800xx) and account numbers (GZxxx) used in this file never coincide.
    qint64 moves(const QString &no) {
        return count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM ACCOUNTMOVE WHERE ACCNO = :no"), no);
    }

private slots:
    void init() {
        m_db = std::make_unique<test::TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        // Member type 01 supplies the card type name and the rebate of 10 that cardDetails and
        // passwords expect. Neither value comes from CardInfo.
        exec(QStringLiteral(
            "INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, SELLPRICE, TOTALCONSUME, TIMELIMIT, REBATE) "
            "VALUES ('01', '金卡', 10000000, 0, 365, 10)"));
        // The venue's own payment kinds beside cash.
        exec(QStringLiteral("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('02', '银行卡')"));
        exec(QStringLiteral("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('03', '微信支付')"));
        // The fixture every case builds on: stored-value card 880001 with 50 remaining, points
        // card 880002 with 300 consumed, and account GZ001 owing 500 against a limit of 1000.
        addCard(QStringLiteral("880001"), cardkind::StoredValue, "50", "0");
        addCard(QStringLiteral("880002"), cardkind::Points, "0", "300");
        addAccount(QStringLiteral("GZ001"), "1000", "500");
    }
    // Any step that changed a figure without writing its movement, or wrote a movement without the
    // figure, fails here, even when the case itself passed. The list of offending numbers becomes
    // the failure message.
    void cleanup() {
        if (m_c)
            QVERIFY2(unbalanced(*m_c).isEmpty(), qPrintable(unbalanced(*m_c).join(QLatin1Char(' '))));
        // The connection is dropped before the database it was opened on.
        m_c.reset();
        m_db.reset();
    }

    void balanceSteps_data() {
        QTest::addColumn<QString>("step"); // T top-up, D deduction, R repayment
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("psno");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("after"); // balance (card), consumed (points card), debt (account)
        QTest::addColumn<QString>("refusal");

        const QString sv = QStringLiteral("880001"), pts = QStringLiteral("880002"),
                      acc = QStringLiteral("GZ001");
        // Amounts are decimal text, parsed in the body. A top-up of -20 takes 50 to 30. An empty
        // psno stands for cash: the body expects 01 in the written movement.
        QTest::newRow("top-up 200 on 50") << "T" << sv << "200"
                                          << "01" << true << "250"
                                          << "";
        QTest::newRow("top-up -20 on 50") << "T" << sv << "-20"
                                          << "" << true << "30"
                                          << "";
        // Reaching exactly 0 is allowed. One hundredth more, -50.01, is the refused overdraw in
        // the next row, and the balance stays at 50.
        QTest::newRow("top-up to exactly 0") << "T" << sv << "-50"
                                             << "01" << true << "0"
                                             << "";
        QTest::newRow("overdraw") << "T" << sv << "-50.01"
                                  << "01" << false << "50"
                                  << u("储值卡880001的剩余金额只有50.00元，不能减少50.01元！");
        // 50 + 0.05 gives 50.05, paid by kind 02. This checks that hundredths survive the round
        // trip.
        QTest::newRow("cents exact") << "T" << sv << "0.05"
                                     << "02" << true << "50.05"
                                     << "";
        // after stays 300 because, for 880002, the body reads consumed, not remaining.
        QTest::newRow("top-up a points card")
            << "T" << pts << "10"
            << "01" << false << "300" << u("会员卡880002不是储值卡，不能续钱！");
        // Kinds 12, 10, 11 and 99 are refused for a top-up. Rows with an empty refusal check only
        // ok, the unchanged balance and that no movement was written; the message is not compared.
        QTest::newRow("top-up paid by card")
            << "T" << sv << "10"
            << "12" << false << "50" << u("付款方式“12”不能用于续钱、扣减或归还！");
        QTest::newRow("top-up as free") << "T" << sv << "10"
                                        << "10" << false << "50"
                                        << "";
        QTest::newRow("top-up on credit") << "T" << sv << "10"
                                          << "11" << false << "50"
                                          << "";
        // A kind that is no payment kind would put the money where no handover counts it.
        QTest::newRow("top-up of an unknown kind")
            << "T" << sv << "10"
            << "99" << false << "50" << u("付款方式“99”不能用于续钱、扣减或归还！");
        // psno is passed through as given. A single quote or a 10000-character code must be
        // refused like any unknown kind. For the long code, the message shows a shortened form
        // ending in an ellipsis.
        QTest::newRow("deduct of a quoted kind")
            << "D" << pts << "10"
            << "'" << false << "300" << u("付款方式“'”不能用于续钱、扣减或归还！");
        QTest::newRow("repay of a page of text")
            << "R" << acc << "10" << QString(10000, QLatin1Char('1')) << false << "500"
            << u("付款方式“11111111111111111111…”不能用于续钱、扣减或归还！");
        // A zero amount is refused before any account is touched.
        QTest::newRow("top-up zero") << "T" << sv << "0"
                                     << "01" << false << "50" << u("金额不能为0！");
        // after is empty for a missing card or account, so no figure is read. moves() is still 0
        // both before and after.
        QTest::newRow("top-up no card") << "T"
                                        << "889999"
                                        << "10"
                                        << "01" << false << "" << u("没有会员卡“889999”！");
        // On a points card the D step lowers consumed: 300 - 100 gives 200. The negative deduction
        // in the next row raises it to 350.
        QTest::newRow("deduct 100 of 300") << "D" << pts << "100"
                                           << "01" << true << "200"
                                           << "";
        QTest::newRow("deduct -50") << "D" << pts << "-50"
                                    << "01" << true << "350"
                                    << "";
        // after is 0 because any D step reads CONSUMEMONEY, and 880001 opened with 0 consumed.
        QTest::newRow("deduct a stored-value card")
            << "D" << sv << "10"
            << "01" << false << "0" << u("会员卡880001不是积分卡，不能扣减！");
        // The debt goes 500 - 300 = 200. Repaying all 500 by kind 03 leaves 0.
        QTest::newRow("repay 300 of 500") << "R" << acc << "300"
                                          << "01" << true << "200"
                                          << "";
        QTest::newRow("repay all") << "R" << acc << "500"
                                   << "03" << true << "0"
                                   << "";
        // One hundredth over the debt is refused. Negative and zero repayments share one refusal
        // message.
        QTest::newRow("repay more than owed")
            << "R" << acc << "500.01"
            << "01" << false << "500" << u("挂帐人GZ001只欠500.00元，不能归还500.01元！");
        QTest::newRow("repay negative") << "R" << acc << "-10"
                                        << "01" << false << "500" << u("归还金额必须大于0！");
        QTest::newRow("repay zero") << "R" << acc << "0"
                                    << "01" << false << "500" << u("归还金额必须大于0！");
        QTest::newRow("repay no account") << "R"
                                          << "GZ999"
                                          << "10"
                                          << "01" << false << "" << u("没有挂帐客户“GZ999”！");
    }

    // Each step done writes exactly one movement naming its payment kind and operator and keeps
    // every balance equal to its movements (checked after each test); a refused one writes nothing.
    void balanceSteps() {
        QFETCH(QString, step);
        QFETCH(QString, no);
        QFETCH(QString, amount);
        QFETCH(QString, psno);
        QFETCH(bool, done);
        QFETCH(QString, after);
        QFETCH(QString, refusal);

        // Counted before the step, so a refusal can be shown to write nothing and a done step to
        // write exactly one movement.
        const qint64 before = moves(no);
        // Every amount text in this table must parse. The amounts case covers which texts
        // ParseAmount accepts.
        const Money a = ParseAmount(amount).value();
        const QString op = QStringLiteral("002");
        // Any step letter other than T or D is taken as a repayment.
        const StepResult r = step == QLatin1String("T")   ? TopUpCard(*m_c, no, a, psno, op)
                             : step == QLatin1String("D") ? DeductCard(*m_c, no, a, psno, op)
                                                          : RepayCredit(*m_c, no, a, psno, op);
        QCOMPARE(r.ok, done);
        if (!refusal.isEmpty())
            QCOMPARE(r.message, refusal);
        QCOMPARE(moves(no), before + (done ? 1 : 0));
        // R reads the debt. The points card, or any D step, reads consumed. Everything else reads
        // the stored balance. Both sides are compared as two-decimal text, so 50.05 meets 50.05.
        if (!after.isEmpty()) {
            const Money now = step == QLatin1String("R")                                    ? owe(no)
                              : no == QLatin1String("880002") || step == QLatin1String("D") ? consumed(no)
                                                                                            : remaining(no);
            QCOMPARE(now.toString(2), yuan(after.toLatin1().constData()).toString(2));
        }
        if (no == QLatin1String("GZ001"))
            QCOMPARE(limit(no), yuan("1000")); // the limit never moves with a repayment
        // The newest movement by MOVEID is the one this step wrote. Its MOVEKIND is the step
        // letter itself, and BNNO is the operator passed in.
        if (done) {
            Query q(*m_c, QStringLiteral("SELECT MOVEKIND, PSNO, BNNO, BALANCE, CONSUMED FROM ACCOUNTMOVE "
                                         "WHERE ACCNO = :no ORDER BY MOVEID DESC"));
            q.bind(QStringLiteral(":no"), no).exec();
            QVERIFY(q.next());
            QCOMPARE(q.text(QStringLiteral("MOVEKIND")), step);
            QCOMPARE(q.text(QStringLiteral("PSNO")), psno.isEmpty() ? QStringLiteral("01") : psno);
            QCOMPARE(q.text(QStringLiteral("BNNO")), op);
        }
    }

    // Two workstations take 30 off a card holding 50 at once: the second waits for the first and
    // is refused, the card never goes below 0.
    void concurrentTopUpsNeverOverdraw() {
        const QString no = QStringLiteral("880001");
        // The first -30 runs inside a transaction that stays open, so its write is not committed
        // while the second workstation starts.
        Transaction held(*m_c);
        QVERIFY(TopUpCard(*m_c, no, yuan("-30"), {}, QStringLiteral("002")));
        StepResult second;
        // The lambda captures by reference. second is written on the other thread and read here
        // only after wait() has returned.
        QThread *other = QThread::create([&] {
            auto c = m_db->connect(); // a connection belongs to the thread that opened it
            second = TopUpCard(*c, no, yuan("-30"), {}, QStringLiteral("003"));
        });
        other->start();
        // The commit comes only after this returns. Committing earlier could let the second read
        // 20 without ever having waited on the first.
        test::waitUntilBlockedOrDone(*m_c, other);
        held.commit();
        other->wait();
        delete other;
        // 50 - 30 leaves 20, which cannot give another 30, so the second is refused with 20.00 in
        // its message. The two movements are the opening and the first top-up.
        QCOMPARE(second.message, u("储值卡880001的剩余金额只有20.00元，不能减少30.00元！"));
        QCOMPARE(remaining(no), yuan("20"));
        QCOMPARE(moves(no), 2);
    }

    // Up to two decimals are accepted and surrounding spaces are trimmed. Three or four decimals
    // are refused rather than rounded, and so are an exponent, a comma, a second point, full-width
    // digits and empty text.
    void amounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // empty: refused
        QTest::newRow("whole") << "200"
                               << "200.00";
        QTest::newRow("one decimal") << "99.5"
                                     << "99.50";
        QTest::newRow("two decimals") << "50.05"
                                      << "50.05";
        QTest::newRow("negative") << "-20"
                                  << "-20.00";
        QTest::newRow("spaces") << " 12 "
                                << "12.00";
        QTest::newRow("three decimals") << "1.005"
                                        << "";
        QTest::newRow("four decimals") << "1.0001"
                                       << "";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("exponent") << "1e3"
                                  << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
        QTest::newRow("comma") << "1,5"
                               << "";
        QTest::newRow("full-width digits") << u("１２") << "";
    }
    void amounts() {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // value holds the expected figure as two-decimal text, e.g. "99.5" must come back as
        // "99.50".
        const std::optional<Money> m = ParseAmount(text);
        QCOMPARE(m.has_value(), !value.isEmpty());
        if (m)
            QCOMPARE(m->toString(2), value);
    }

    // PAYSORT is emptied and refilled with 01, 02, 10, 11, 12 and 13. Only 01, 02 and 13 are
    // offered for a top-up, in that order. Kinds 10, 11 and 12 are left out, the same kinds
    // balanceSteps refuses.
    void payKindsOffered() {
        exec(QStringLiteral("DELETE FROM PAYSORT"));
        for (const char *k : {"01", "02", "10", "11", "12", "13"})
            Query(*m_c, QStringLiteral("INSERT INTO PAYSORT (PSNO, PSNAME) VALUES (:k, :k)"))
                .bind(QStringLiteral(":k"), k)
                .exec();
        QStringList codes;
        for (const CodeName &k : TopUpPaymentKinds(*m_c))
            codes << k.code;
        QCOMPARE(codes, QStringList({"01", "02", "13"}));
    }

    void passwords_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("found");
        QTest::newRow("right") << "880001"
                               << "123456" << true;
        QTest::newRow("wrong") << "880001"
                               << "123457" << false;
        QTest::newRow("empty password") << "880001"
                                        << "" << false;
        QTest::newRow("no such card") << "889999"
                                      << "123456" << false;
        QTest::newRow("empty card") << ""
                                    << "123456" << false;
        // 880003 is added in the body with no password. It opens with an empty password and with
        // nothing else.
        QTest::newRow("card without password, empty") << "880003"
                                                      << "" << true;
        QTest::newRow("card without password, any") << "880003"
                                                    << "123456" << false;
    }
    void passwords() {
        QFETCH(QString, card);
        QFETCH(QString, password);
        QFETCH(bool, found);
        // Added for every row so each data row starts from the same cards.
        addCard(QStringLiteral("880003"), cardkind::StoredValue, "0", "0", QString());
        const std::optional<MemberCard> m = VerifyMemberCard(*m_c, card, password);
        QCOMPARE(m.has_value(), found);
        if (m)
            QCOMPARE(m->cardNo, card);
        if (m && card == QLatin1String("880001")) {
            QCOMPARE(m->rebate, 10);
            QCOMPARE(m->cardType, u("金卡"));
            QCOMPARE(m->remaining, yuan("50"));
        }
        // Never stored in clear.
        QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER WHERE Pwd IS NOT NULL "
                                            "OR PWDHASH = '123456'")),
                 0);
    }

    // An edit of the details with the password box left empty keeps the password; a typed one replaces it.
    void passwordChange() {
        const QString no = QStringLiteral("880001");
        CardInfo card{.cardNo = no, .mtno = QStringLiteral("01"), .cardName = u("王芳芳")};
        // An empty password argument keeps the stored one, so 123456 still opens after the details
        // are saved.
        QVERIFY(SaveMemberCard(*m_c, no, card, {}, QStringLiteral("001")));
        QVERIFY(VerifyMemberCard(*m_c, no, QStringLiteral("123456")));
        QVERIFY(SaveMemberCard(*m_c, no, card, QStringLiteral("654321"), QStringLiteral("001")));
        QVERIFY(!VerifyMemberCard(*m_c, no, QStringLiteral("123456")));
        QVERIFY(VerifyMemberCard(*m_c, no, QStringLiteral("654321")));
        // Nine characters exceed the eight allowed. The refused save leaves 654321 as the
        // password.
        const StepResult longer =
            SaveMemberCard(*m_c, no, card, QStringLiteral("123456789"), QStringLiteral("001"));
        QCOMPARE(longer.message, u("密码不能超过8个字符！"));
        QVERIFY(VerifyMemberCard(*m_c, no, QStringLiteral("654321")));
    }

    // Tries of one card's password, each "<minute><connection a|b><r right|w wrong>", and what
    // each came to: c the card, x refused as wrong, L refused as locked. A lock lasts 15 minutes
    // from the try that set it; every workstation honours it.
    void cardLock_data() {
        // tries is split on spaces. Each token's last character is the result, the one before it
        // the connection, and the rest the minute.
        QTest::addColumn<QString>("tries");
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("locksLogged");
        // Five wrong tries across both connections lock the card at minute 0. The right password
        // at minutes 1 and 14 is still refused, on either connection, because the lock runs to
        // minute 15.
        QTest::newRow("five wrong lock, the right one refused elsewhere")
            << "0aw 0aw 0bw 0aw 0bw 1br 14ar" << "x x x x L L L" << 1;
        // A lock set at minute 0 ends at minute 15 exactly. The right password then opens the card
        // on both connections.
        QTest::newRow("the lock ends after 15 minutes") << "0aw 0aw 0aw 0aw 0aw 15br 15ar" << "x x x x L c c" << 1;
        // A right password after four wrong ones sets the count back to zero. Four more wrong
        // tries then stay short of a lock, and nothing is logged.
        QTest::newRow("the right password sets the count back")
            << "0aw 0aw 0aw 0aw 0br 0aw 0aw 0aw 0aw 1ar" << "x x x x c x x x x c" << 0;
        // Wrong tries at minutes 10 and 14 return L without counting or moving the end. After
        // minute 15, four wrong tries make only four, and the right one opens.
        QTest::newRow("tries during the lock neither extend it nor count after it")
            << "0aw 0aw 0aw 0aw 0aw 10aw 14bw 15bw 15aw 15aw 15aw 15ar" << "x x x x L L L x x x x c" << 1;
        // The second lock comes at minute 16 from the fifth wrong try after the first lock ended.
        // The right password at 17 is refused, and at 31 (16 + 15) it opens. Two locks are logged.
        QTest::newRow("the count starts again after a lock")
            << "0aw 0aw 0aw 0aw 0aw 15aw 15aw 15aw 15aw 16bw 17ar 31ar"
            << "x x x x L x x x x L L c" << 2;
    }
    void cardLock() {
        QFETCH(QString, tries);
        QFETCH(QString, outcomes);
        QFETCH(int, locksLogged);
        const QString no = QStringLiteral("880001");
        auto other = m_db->connect();
        // A fixed start keeps the expected lockedUntil computable. Each try happens at start plus
        // its minute times 60 seconds.
        const QDateTime start(QDate(2026, 12, 13), QTime(19, 58));
        QDateTime lockSetAt;
        QStringList got;
        for (const QString &t : tries.split(QLatin1Char(' '))) {
            // chopped(2) drops the connection and result letters, leaving the minute: "14ar" gives
            // 14.
            const QDateTime now = start.addSecs(t.chopped(2).toInt() * 60);
            Connection &c = t.at(t.size() - 2) == QLatin1Char('a') ? *m_c : *other;
            // r gives the card's password 123456, and anything else a wrong one.
            const QString password = t.endsWith(QLatin1Char('r')) ? QStringLiteral("123456") : QStringLiteral("654321");
            const CardCheck r = CheckMemberCard(c, no, password, QStringLiteral("002"), now);
            // Remembers the try that set the lock, so every later L is checked to end exactly 15
            // minutes from it. In the last row it moves from minute 0 to minute 16.
            if (r.lockedNow)
                lockSetAt = now;
            if (r.card) {
                got << QStringLiteral("c");
                QCOMPARE(r.card->cardNo, no);
                QCOMPARE(r.refusal(), QString());
            } else if (r.lockedUntil.isValid()) {
                got << QStringLiteral("L");
                QCOMPARE(r.lockedUntil, lockSetAt.addSecs(15 * 60));
                QCOMPARE(r.refusal(), u("该会员卡密码已连续输错5次，锁定至%1，请届时再试！")
                                          .arg(r.lockedUntil.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
            } else {
                got << QStringLiteral("x");
                QCOMPARE(r.refusal(), u("没有该卡号信息或密码错误！"));
            }
        }
        QCOMPARE(got.join(QLatin1Char(' ')), outcomes);
        // One log row is expected per lock set, never per refused try. Each names operator 002,
        // the card in CS2 and a non-empty CS3.
        Query log(*m_c, QStringLiteral("SELECT GH, CS1, CS2, CS3 FROM RZ WHERE CZDZ = :a ORDER BY ID"));
        log.bind(QStringLiteral(":a"), u("锁卡")).exec();
        int logged = 0;
        while (log.next()) {
            ++logged;
            QCOMPARE(log.text(QStringLiteral("GH")), QStringLiteral("002"));
            QCOMPARE(log.text(QStringLiteral("CS2")), no);
            QVERIFY(!log.text(QStringLiteral("CS3")).isEmpty());
        }
        QCOMPARE(logged, locksLogged);
    }

    // Two workstations give wrong passwords at once: the second waits for the first's update and
    // counts on top of it, so the fifth wrong try locks although both read four less.
    void concurrentWrongTriesBothCount() {
        const QString no = QStringLiteral("880001");
        const QDateTime now(QDate(2026, 12, 13), QTime(20, 0));
        const QString wrong = QStringLiteral("111111");
        // Three wrong tries first, so the fourth and fifth are the ones that race.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!CheckMemberCard(*m_c, no, wrong, QStringLiteral("002"), now).card);
        Transaction held(*m_c);
        // The fourth wrong try runs inside the held transaction and does not lock.
        QVERIFY(!CheckMemberCard(*m_c, no, wrong, QStringLiteral("002"), now).lockedNow);
        CardCheck second;
        QThread *other = QThread::create([&] {
            auto c = m_db->connect();
            second = CheckMemberCard(*c, no, wrong, QStringLiteral("003"), now);
        });
        other->start();
        test::waitUntilBlockedOrDone(*m_c, other);
        held.commit();
        other->wait();
        delete other;
        // The second read four wrong tries too, yet its try is counted as the fifth and sets a
        // lock ending 15 minutes from now.
        QVERIFY(second.lockedNow);
        QCOMPARE(second.lockedUntil, now.addSecs(15 * 60));
        // The right password is refused while the lock holds.
        QVERIFY(!CheckMemberCard(*m_c, no, QStringLiteral("123456"), QStringLiteral("002"), now).card);
    }

    // The guest who forgot the password gets a new one at the card desk, which lifts the lock.
    void newPasswordLiftsTheLock() {
        const QString no = QStringLiteral("880001");
        const QDateTime now = QDateTime::currentDateTime();
        // Five wrong tries at one moment set the lock. The right password is then refused as
        // locked.
        for (int i = 0; i < 5; ++i)
            CheckMemberCard(*m_c, no, QStringLiteral("000000"), QStringLiteral("002"), now);
        QVERIFY(CheckMemberCard(*m_c, no, QStringLiteral("123456"), QStringLiteral("002"), now).lockedUntil.isValid());
        CardInfo card{.cardNo = no, .mtno = QStringLiteral("01"), .cardName = u("王芳")};
        // Saving a new password at the card desk lifts the lock, so the new password opens the
        // card at the same moment.
        QVERIFY(SaveMemberCard(*m_c, no, card, QStringLiteral("778899"), QStringLiteral("001")));
        QVERIFY(CheckMemberCard(*m_c, no, QStringLiteral("778899"), QStringLiteral("002"), now).card);
    }

    // A hash stored at the cost operators' passwords once had for cards still opens the card, and
    // the right password brings it to the card's cost; a wrong one leaves it. A right password
    // with nothing to set back sends only the read.
    void olderHashRehashed() {
        const QString no = QStringLiteral("880001");
        const QString old = QStringLiteral(
            "$argon2id$v=19$m=65536,t=2,p=1$xXzi2SqAUWrR+mqLcqxtlA$vPoNc62cB0owwp8UTDW6AJFBdi4sZ3iEWzjDe6k8yrQ");
        Query(*m_c, QStringLiteral("UPDATE BMEMBER SET PWDHASH = :h WHERE CARDNO = :no"))
            .bind(QStringLiteral(":h"), old)
            .bind(QStringLiteral(":no"), no)
            .exec();
        const auto storedHash = [&] {
            Query q(*m_c, QStringLiteral("SELECT PWDHASH FROM BMEMBER WHERE CARDNO = :no"));
            q.bind(QStringLiteral(":no"), no).exec();
            return q.next() ? q.text(QStringLiteral("PWDHASH")) : QString();
        };
        // A wrong password leaves the stored hash exactly as it was; a failed try rewrites
        // nothing.
        QVERIFY(!VerifyMemberCard(*m_c, no, QStringLiteral("123456")));
        QCOMPARE(storedHash(), old);
        // The right password opens the card and rewrites the hash at the card's cost, which
        // PasswordNeedsRehash then accepts.
        QVERIFY(VerifyMemberCard(*m_c, no, QStringLiteral("246810")));
        const QString renewed = storedHash();
        QVERIFY(renewed != old);
        QVERIFY(!PasswordNeedsRehash(renewed, PasswordUse::Card));
        // With nothing left to rehash, a second success sends exactly one statement, the read, and
        // leaves the hash as it is.
        const qint64 before = m_c->statementsSent();
        QVERIFY(VerifyMemberCard(*m_c, no, QStringLiteral("246810")));
        QCOMPARE(m_c->statementsSent() - before, 1);
        QCOMPARE(storedHash(), renewed);
    }

    // A database from before hashed card passwords: its clear passwords become hashes on open, the
    // balances become opening movements.
    void upgradeHashesClearPasswords() {
        test::TestDatabase old;
        auto c = old.connect();
        QList<SchemaStep> steps;
        // Only the schema steps up to version 4 are applied, building a database whose cards still
        // hold clear passwords in Pwd.
        for (const SchemaStep &s : Schema::steps())
            if (s.version <= 4)
                steps << s;
        Schema::create(*c, FirstOperator{.password = QStringLiteral("x")}, steps);
        QCOMPARE(Schema::storedVersion(*c), 4);
        Query(*c, QStringLiteral("INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, REBATE) VALUES ('01', 'G', 10)"))
            .exec();
        Query(*c, QStringLiteral("INSERT INTO BMEMBER (CARDNO, MTNO, ISMEMCard, Pwd, RemainMoney) VALUES "
                                 "('880001', '01', '0', '1234', 500000), ('880002', '01', '0', NULL, 0)"))
            .exec();
        Query(*c,
              QStringLiteral("INSERT INTO VIPMEMBER (VIPNO, OWEMONEY, BUYTIME) VALUES ('GZ001', 1230000, 2)"))
            .exec();

        // Opening runs the later steps, and the stored version must move past 4.
        QVERIFY(Schema::open(*c) > 4);
        QVERIFY(VerifyMemberCard(*c, QStringLiteral("880001"), QStringLiteral("1234")));
        QVERIFY(!VerifyMemberCard(*c, QStringLiteral("880001"), QStringLiteral("12345")));
        // Saved without a password: presented without one, never with one.
        QVERIFY(VerifyMemberCard(*c, QStringLiteral("880002"), QString()));
        QVERIFY(!VerifyMemberCard(*c, QStringLiteral("880002"), QStringLiteral("1234")));
        // Each clear password has been replaced by a hash.
        QCOMPARE(count(*c, QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER WHERE Pwd IS NOT NULL")), 0);
        QCOMPARE(unbalanced(*c), QStringList());
        // Two movements in all. The nonzero RemainMoney of 880001 and GZ001's debt with its 2
        // visits each need one for unbalanced() to come back empty. 880002, with no money, gets
        // none.
        QCOMPARE(count(*c, QStringLiteral("SELECT COUNT(*) AS N FROM ACCOUNTMOVE")), 2);
    }

    void deletes_data() {
        QTest::addColumn<QString>("kind"); // M card, V account
        QTest::addColumn<QString>("no");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("refusal");
        // A stored-value card with money left is refused. The points card 880002, with 300
        // consumed but no money, can be deleted.
        QTest::newRow("card with money")
            << "M"
            << "880001" << false << u("会员卡880001还有剩余金额50.00元，不能删除！");
        QTest::newRow("points card") << "M"
                                     << "880002" << true << "";
        // The body takes 880004's 20 back down to 0 before the delete.
        QTest::newRow("card emptied") << "M"
                                      << "880004" << true << "";
        // The body puts 880005 on an OPENDESK row, and GZ003 on a RECEMONEY row, so both get the
        // in-use refusal.
        QTest::newRow("card at an open desk") << "M"
                                              << "880005" << false << u("不能删除记录，数据已被使用");
        // A number that never existed is refused with the other-workstation message.
        QTest::newRow("card gone") << "M"
                                   << "889999" << false << u("卡号“889999”不存在，可能已被其它工作站删除！");
        QTest::newRow("account owing") << "V"
                                       << "GZ001" << false << u("挂帐人GZ001还欠500.00元，不能删除！");
        QTest::newRow("account repaid") << "V"
                                        << "GZ002" << true << "";
        QTest::newRow("account on a receipt") << "V"
                                              << "GZ003" << false << u("不能删除记录，数据已被使用");
    }
    void deletes() {
        QFETCH(QString, kind);
        QFETCH(QString, no);
        QFETCH(bool, deleted);
        QFETCH(QString, refusal);
        // The extra cards and accounts are created for every row, so each row finds the same set.
        addCard(QStringLiteral("880004"), cardkind::StoredValue, "20", "0");
        QVERIFY(TopUpCard(*m_c, QStringLiteral("880004"), yuan("-20"), {}, QStringLiteral("001")));
        addCard(QStringLiteral("880005"), cardkind::StoredValue, "0", "0");
        exec(QStringLiteral(
            "INSERT INTO OPENDESK (XFLSH, DESKNO, CARDNO, BALAFLAG) VALUES ('Y1', '101', '880005', 0)"));
        addAccount(QStringLiteral("GZ002"), "100", "0");
        addAccount(QStringLiteral("GZ003"), "100", "0");
        exec(QStringLiteral("INSERT INTO RECEMONEY (SKLSH, VIPNO) VALUES ('S1', 'GZ003')"));

        const StepResult r = kind == QLatin1String("M")
                                 ? DeleteMemberCard(*m_c, no, QStringLiteral("001"))
                                 : DeleteCreditAccount(*m_c, no, QStringLiteral("001"));
        QCOMPARE(r.ok, deleted);
        QCOMPARE(r.message, refusal);
        const QString sql = kind == QLatin1String("M")
                                ? QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER WHERE CARDNO = :no")
                                : QStringLiteral("SELECT COUNT(*) AS N FROM VIPMEMBER WHERE VIPNO = :no");
        // A refused delete leaves one row. A deleted number, or one that never existed, leaves
        // none.
        QCOMPARE(count(*m_c, sql, no), deleted || no == QLatin1String("889999") ? 0 : 1);
    }

    // Saving a card's or an account's details writes them only: a checkout's movement made while
    // the screen showed the old figures stays.
    void detailsNeverTouchBalances() {
        const QString no = QStringLiteral("880001");
        AccountMove pay = moveOf(accountmove::Card, no, accountmove::Payment);
        pay.balance = -yuan("30.5");
        pay.consumed = yuan("30.5");
        pay.visits = 1;
        // A checkout movement takes 30.5 from 50 (leaving 19.5), adds 30.5 to consumed and one
        // visit, and is guarded against overdrawing.
        QCOMPARE(PostAccountMove(*m_c, pay, MoveGuard::NoOverdraw), MoveOutcome::Done);
        CardInfo card{
            .cardNo = no, .mtno = QStringLiteral("01"), .cardName = u("王芳"), .telephone = QString()};
        // Details and terms saved afterwards leave the figures the movement made.
        QVERIFY(SaveMemberCard(*m_c, no, card, {}, QStringLiteral("001")));
        QVERIFY(SaveCardTerms(*m_c, no, 15, cardkind::StoredValue, QStringLiteral("001")));
        QCOMPARE(remaining(no), yuan("19.5"));
        QCOMPARE(consumed(no), yuan("30.5"));

        AccountMove sign = moveOf(accountmove::Credit, QStringLiteral("GZ001"), accountmove::Payment);
        sign.balance = yuan("100");
        // A signed bill adds 100 to the 500 owed. The details save after it must keep 600.
        QCOMPARE(PostAccountMove(*m_c, sign), MoveOutcome::Done);
        QVERIFY(SaveCreditAccount(*m_c, QStringLiteral("GZ001"),
                                  {.vipNo = QStringLiteral("GZ001"), .vipName = u("新名")},
                                  QStringLiteral("001")));
        QCOMPARE(owe(QStringLiteral("GZ001")), yuan("600"));
    }

    void cardDetails_data() {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("cardNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("mtno");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new card") << ""
                                  << "880010" << u("张三") << ""
                                  << "01"
                                  << "";
        QTest::newRow("new card taken") << ""
                                        << "880001" << u("张三") << ""
                                        << "01" << u("卡号“880001”已存在！");
        QTest::newRow("new card without type") << ""
                                               << "880010" << u("张三") << ""
                                               << "" << u("请先在“会员类别”中选中一个类别！");
        // A number of only a space counts as empty.
        QTest::newRow("no number") << ""
                                   << " " << u("张三") << ""
                                   << "01" << u("卡号不能为空！");
        // Sixteen characters exceed the 15 allowed. In the next row, 13 characters of name exceed
        // the 12 allowed.
        QTest::newRow("number too long") << ""
                                         << "8800000000000001" << u("张三") << ""
                                         << "01" << u("卡号“8800000000000001”不能超过15个字符！");
        QTest::newRow("name too long")
            << "880001"
            << "880001" << QString(13, QChar(0x738B)) << ""
            << "01" << u("姓名“%1”不能超过12个字符！").arg(QString(13, QChar(0x738B)));
        // A unit of 40 characters is accepted.
        QTest::newRow("unit of 40") << "880001"
                                    << "880001" << u("王") << QString(40, QChar(0x5355)) << "01"
                                    << "";
        // Saving under another number than the original is refused.
        QTest::newRow("renumbered") << "880001"
                                    << "880011" << u("王") << ""
                                    << "01" << u("卡号不能修改！");
    }
    void cardDetails() {
        QFETCH(QString, original);
        QFETCH(QString, cardNo);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, mtno);
        QFETCH(QString, refusal);
        const qint64 before = count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER"));
        const StepResult r = SaveMemberCard(
            *m_c, original, {.cardNo = cardNo, .mtno = mtno, .cardName = name, .memUnit = unit}, {},
            QStringLiteral("001"));
        QCOMPARE(r.message, refusal);
        // A refused save adds no row.
        if (!r) {
            QCOMPARE(count(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER")), before);
            return;
        }
        Query q(*m_c,
                QStringLiteral("SELECT CARDNAME, MEMUNIT, IDCARD, CARDTYPE, REBATE, ISMEMCard FROM BMEMBER "
                               "WHERE CARDNO = :no"));
        q.bind(QStringLiteral(":no"), cardNo).exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("CARDNAME")), name);
        QCOMPARE(q.value(QStringLiteral("MEMUNIT")).isNull(), unit.isEmpty()); // empty is NULL
        QVERIFY(q.value(QStringLiteral("IDCARD")).isNull());
        // Card type and rebate are taken from member type 01, not from the CardInfo passed in.
        QCOMPARE(q.text(QStringLiteral("CARDTYPE")), u("金卡"));
        QCOMPARE(q.integer(QStringLiteral("REBATE")), 10);
    }

    void cardTerms_data() {
        QTest::addColumn<QString>("no");
        QTest::addColumn<int>("rebate");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rate") << "880001" << 20 << "0"
                              << "";
        // Rates above 100 are refused.
        QTest::newRow("rate over 100") << "880001" << 101 << "0" << u("折扣率必须在0到100之间！");
        // A stored-value card with money left cannot become a points card. A points card with none
        // left can become stored value.
        QTest::newRow("stored value with money to points")
            << "880001" << 10 << "1" << u("储值卡880001还有剩余金额50.00元，不能改为积分卡！");
        QTest::newRow("points to stored value") << "880002" << 10 << "0"
                                                << "";
    }
    void cardTerms() {
        QFETCH(QString, no);
        QFETCH(int, rebate);
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QCOMPARE(SaveCardTerms(*m_c, no, rebate, kind, QStringLiteral("001")).message, refusal);
        if (refusal.isEmpty()) {
            const std::optional<MemberCard> m = FindMemberCard(*m_c, no);
            QCOMPARE(m->cardKind, kind);
        }
    }

    // The demo venue's cards and accounts: each balance is the sum of its movements, and every card
    // opens with the demo password.
    void demoVenue() {
        // A separate database from the fixture's, filled only by CreateDemoDatabase.
        test::TestDatabase demo;
        auto c = demo.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        QCOMPARE(unbalanced(*c), QStringList());
        QVERIFY(count(*c, QStringLiteral("SELECT COUNT(*) AS N FROM BMEMBER")) >= 12);
        QVERIFY(count(*c, QStringLiteral("SELECT COUNT(*) AS N FROM VIPMEMBER WHERE OWEMONEY > 0")) >= 2);
        // Every demo card has a hash and no clear password.
        QCOMPARE(count(*c, QStringLiteral(
                               "SELECT COUNT(*) AS N FROM BMEMBER WHERE PWDHASH IS NULL OR Pwd IS NOT NULL")),
                 0);
        for (const char *no : {"880001", "880012"})
            QVERIFY(VerifyMemberCard(*c, QString::fromLatin1(no), QStringLiteral("123456")));
    }
};

QTEST_GUILESS_MAIN(TestDbMembers)
#include "tst_db_members.moc"
