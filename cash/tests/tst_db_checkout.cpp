// Checkout: the payment grid's questions, the receipt save, the screen's record changes and
// combined bills, on the back end of VZ_TEST_BACKEND.
#include "AccountMoves.h"
#include "ChangeSpy.h"
#include "CheckoutStore.h"
#include "CheckoutTexts.h"
#include "DemoData.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "PayGrid.h"
#include "Query.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"
#include "Texts.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QString Ws = QStringLiteral("CASHIER1");
const QString Op = QStringLiteral("001");
// A fixed clock handed to every CheckoutStore and BillCalc here, so time-based charges and stamped
// times come out the same on every run; it falls on the BusiDate that init stores.
const QDateTime Now(QDate(2026, 12, 13), QTime(20, 0));

// Answers every question with the next scripted answer (yes when none is left) and keeps what
// was asked ("?") and told ("!").
class Script : public CheckoutDialogue {
public:
    // Answers are used from the front, one per ask(); once the list runs out every later question
    // is answered yes, so a test scripts only the refusals it cares about.
    explicit Script(QList<bool> answers = {}) : m_answers(std::move(answers)) {}
    // Each question is recorded with a "?" prefix before it is answered, so a test's expected list
    // shows both that it was asked and the order it came in.
    bool ask(const QString &q) override {
        said << QStringLiteral("?") + q;
        return m_answers.isEmpty() ? true : m_answers.takeFirst();
    }
    // Messages that end the checkout without a choice are recorded with a "!" prefix, which keeps
    // them apart from questions in the same list.
    void tell(const QString &m) override { said << QStringLiteral("!") + m; }
    QStringList said;

private:
    QList<bool> m_answers;
};

// The order of these six rows is the order in which amounts() lists kinds and in which the receipt
// remark names them. That is why typed "03=30;01=70" reads back as "01=70;03=30".
PayGrid standardGrid() {
    PayGrid g;
    for (const auto &[no, name] : {std::pair{"01", "现金"},
                                   {"03", "微信支付"},
                                   {"04", "支付宝扫码付款"},
                                   {"10", "免单"},
                                   {"11", "挂帐"},
                                   {"12", "会员卡"}})
        g.rows << PayRow{QString::fromLatin1(no), u8(name), {}};
    return g;
}

// "12=50;01=" into the grid.
PayGrid gridWith(const QString &typed) {
    // Every call starts from a fresh standard grid, so only the kinds named in the typed text
    // carry an amount.
    PayGrid g = standardGrid();
    // SkipEmptyParts lets a trailing ';' or an empty text pass, giving a grid with no amounts.
    for (const QString &part : typed.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('='));
        // value(1) gives an empty amount for "01=", which leaves the row unused. The kind number
        // must be one of the standard grid's rows for rowOf to find it.
        g.rows[g.rowOf(kv[0])].amount = kv.value(1);
    }
    return g;
}

// Lists only the rows the grid reports as used, in grid order and joined with ';'. An empty result
// therefore means the plan cleared or never filled every row.
QString amounts(const PayGrid &g) {
    QStringList out;
    for (const PayRow &r : g.rows)
        if (r.used())
            out << r.psno + QLatin1Char('=') + r.amount;
    return out.join(QLatin1Char(';'));
}

} // namespace

// Each test gets a freshly built schema from init(), so no test sees rows another one wrote. m_c
// is the connection every helper below runs its SQL on.
class TestCheckout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Only demoReceipts fills this; cleanup drops it together with the main database.
    std::unique_ptr<TestDatabase> m_demo;
    std::unique_ptr<Connection> m_c;
    // The source of DAYCONSUME IDs, reset in init so line IDs start from 1 in each test.
    int m_lineId = 0;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    QString text(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        return q.next() ? q.value(q.raw().record().fieldName(0)).toString() : QStringLiteral("<none>");
    }
    // Returns raw -1 when the query yields no row, a value no test expects, so a missing row fails
    // a comparison instead of reading as zero.
    Money money(const QString &sql) {
        Query q(*m_c, sql);
        q.exec();
        return q.next() ? Money::fromSql(q.raw().value(0)) : Money::fromRaw(-1);
    }
    // The argument is spliced after FROM, so a caller can pass a table name alone or a table
    // followed by its own WHERE clause, as in "ACCOUNTMOVE WHERE SKLSH IS NOT NULL".
    qint64 count(const QString &tableAndWhere) {
        Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM ") + tableAndWhere);
        q.exec();
        q.next();
        return q.integer(QStringLiteral("N"));
    }
    QString status(const QString &desk) { return GetDeskStatus(*m_c, desk); }

    // New desks default to the occupied status, so a record added later can be settled without
    // first opening the desk.
    void addDesk(const QString &no, const QString &status = DeskStatusCode::Occupied) {
        Query(*m_c,
              QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES (:n, :m, '01', "
                             "'01', :s)"))
            .bind(QStringLiteral(":n"), no)
            .bind(QStringLiteral(":m"), QStringLiteral("A") + no)
            .bind(QStringLiteral(":s"), status)
            .exec();
    }
    // An open record of the desk, with its serial "Y" + desk.
    QString addRecord(const QString &desk, const QString &extra = {}) {
        // The serial ends in the desk's last two characters, so within one test each desk number
        // used ("001" to "004") gets its own record. Two desks sharing their last two characters
        // would collide.
        const QString x = QStringLiteral("Y202612130010") + desk.right(2);
        // Every record starts unsettled (BALAFLAG false), as the main desk of its own bill, with
        // category '01' and two guests, opened an hour before Now.
        Query(*m_c,
              QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, BALAFLAG, "
                             "isMainDesk, CZDATE) VALUES (:x, :d, :desk, '01', 2, :f, :t, :cz)"))
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":d"), Now.date())
            .bind(QStringLiteral(":desk"), desk)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .bind(QStringLiteral(":cz"), Now.addSecs(-3600))
            .exec();
        // extra is a raw SET clause applied after the insert, for example "CARDNO = 'C01'" or
        // "CSNO = '02', SKLSH = '...'". That lets one test put a card, a category or a receipt
        // number on the record.
        if (!extra.isEmpty())
            Query(*m_c, QStringLiteral("UPDATE OPENDESK SET %1 WHERE XFLSH = :x").arg(extra))
                .bind(QStringLiteral(":x"), x)
                .exec();
        return x;
    }
    // One line per call. PRICE and TOTALMONEY both take the given amount, and the line is valid
    // and of the ordered type, so it counts in the bill.
    void addLine(const QString &x, const QString &food, const char *total) {
        Query(*m_c,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, ORDERCOUNT, PRICE, "
                             "TOTALMONEY, Valid) VALUES (:id, :x, :f, :f2, :t, 10000, :m1, :m2, :v)"))
            .bind(QStringLiteral(":id"), ++m_lineId)
            .bind(QStringLiteral(":x"), x)
            .bind(QStringLiteral(":f"), food)
            .bind(QStringLiteral(":f2"), food)
            .bind(QStringLiteral(":t"), u8("点单"))
            .bind(QStringLiteral(":m1"), yuan(total))
            .bind(QStringLiteral(":m2"), yuan(total))
            .bind(QStringLiteral(":v"), true)
            .exec();
    }
    // A new store on the shared connection, acting as operator Op at workstation Ws, with the
    // clock fixed at Now.
    CheckoutStore store() {
        return CheckoutStore(*m_c, Op, Ws, [] { return Now; });
    }
    // Computes the desk's bill with the same fixed clock. The "1" argument is passed as the screen
    // passes it, and only the bill total is read back.
    Money billTotal(const QString &desk) {
        BillCalc calc(*m_c, [] { return Now; });
        calc.CalcBill(desk, QStringLiteral("1"));
        return calc.figures().BillTotal;
    }
    // The save as the screen makes it: the amount due as last computed.
    ReceiptResult save(const QString &desk, bool settle, const QString &typed, const char *trueMoney,
                       const QString &vipNo = {}) {
        // Passing the freshly computed bill total as the shown amount means no total-changed
        // refusal can arise here. Tests that need one build the ReceiptEntries themselves from a
        // total taken earlier.
        return store().SaveReceipt(desk, settle, {gridWith(typed), yuan(trueMoney), billTotal(desk), vipNo, {}});
    }
    // Balance, consumed and visits of a card or an account, and whether they equal their movements.
    QString account(const QString &kind, const QString &no) {
        // Cards live in BMEMBER with RemainMoney as their balance; credit accounts live in
        // VIPMEMBER with OWEMONEY. Both are read under the same aliases so the comparison below is
        // shared.
        const bool card = kind == accountmove::Card;
        Query q(*m_c,
                card ? QStringLiteral("SELECT RemainMoney AS B, CONSUMEMONEY AS C, BUYTIME AS V FROM BMEMBER "
                                      "WHERE CARDNO = :n")
                     : QStringLiteral("SELECT OWEMONEY AS B, CONSUMEMONEY AS C, BUYTIME AS V FROM VIPMEMBER "
                                      "WHERE VIPNO = :n"));
        q.bind(QStringLiteral(":n"), no).exec();
        q.next();
        const Money b = q.money(QStringLiteral("B")), c = q.money(QStringLiteral("C"));
        const qint64 v = q.integer(QStringLiteral("V"));
        // Sums every movement posted for this kind and number. The result reads "balance consumed
        // visits", with " (moves differ)" appended when any of the three stored columns disagrees
        // with its sum.
        Query m(*m_c, QStringLiteral(
                          "SELECT SUM(BALANCE) AS B, SUM(CONSUMED) AS C, SUM(VISITS) AS V FROM ACCOUNTMOVE "
                          "WHERE ACCKIND = :k AND ACCNO = :n"));
        m.bind(QStringLiteral(":k"), kind).bind(QStringLiteral(":n"), no).exec();
        m.next();
        const bool matches = m.money(QStringLiteral("B")) == b && m.money(QStringLiteral("C")) == c &&
                             m.integer(QStringLiteral("V")) == v;
        // For example, C01 after a 30.25 card payment reads "69.75 30.25 1": the 100 top-up less
        // the payment, the amount consumed, and one visit.
        return QStringLiteral("%1 %2 %3%4")
            .arg(b.toString(), c.toString())
            .arg(v)
            .arg(matches ? "" : " (moves differ)");
    }
    // Everything of a desk's records, lines and receipts, to compare before and after.
    QString deskRows(const QString &desk) {
        // Runs four queries: the desk's records, their lines, the receipts joined through SKLSH,
        // and the desk status. Fields are joined by ',' and rows by '|', so any changed value,
        // added row or removed row alters the string.
        QStringList out;
        for (const QString &sql :
             {QStringLiteral(
                  "SELECT XFLSH, SKLSH, CSNO, Rebate, ISSCOT, ServicePrecent, CARDNO, RELATIONNO, REMARK "
                  "FROM OPENDESK WHERE DESKNO = :d ORDER BY XFLSH"),
              QStringLiteral(
                  "SELECT L.ID, L.REBATEMONEY, L.SERVICE, L.TOTALMONEY FROM DAYCONSUME L, OPENDESK O "
                  "WHERE L.XFLSH = O.XFLSH AND O.DESKNO = :d ORDER BY L.ID"),
              QStringLiteral("SELECT R.SKLSH, R.VIPNO, R.TRUEMONEY FROM RECEMONEY R, OPENDESK O WHERE "
                             "R.SKLSH = O.SKLSH AND O.DESKNO = :d ORDER BY R.SKLSH"),
              QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = :d")}) {
            Query q(*m_c, sql);
            q.bind(QStringLiteral(":d"), desk).exec();
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.raw().record().count(); ++i)
                    row << q.raw().value(i).toString();
                out << row.join(QLatin1Char(','));
            }
        }
        return out.join(QLatin1Char('|'));
    }

    // Workstation one settles `mine` and holds its transaction while workstation two settles
    // `theirs`; two's result is what it found once one committed.
    std::pair<ReceiptResult, ReceiptResult> settleAtOnce(const QString &mine, const QString &theirs,
                                                         const ReceiptEntries &entries) {
        // A second connection that will hold its transaction open while the other workstation's
        // save runs on yet another connection.
        auto first = m_db->connect();
        ReceiptResult one, two;
        // The save below runs inside this held transaction, so its writes and row locks stay
        // uncommitted until held.commit().
        Transaction held(*first);
        // Both stores get the same entries. The other workstation uses operator "002", so its
        // receipt serial would not share the first one's number range.
        one = CheckoutStore(*first, Op, Ws, [] { return Now; }).SaveReceipt(mine, true, entries);
        // The second save must run on its own thread: on the main thread it would wait on the held
        // locks forever.
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            two = CheckoutStore(*c, QStringLiteral("002"), Ws, [] {
                      return Now;
                  }).SaveReceipt(theirs, true, entries);
        });
        t->start();
        // The commit comes only after the second save has blocked or finished, so the test
        // exercises it reading the committed state rather than running before the first save.
        waitUntilBlockedOrDone(*first, t);
        held.commit();
        // The lambda captures `two` by reference, so the thread must be joined before the pair is
        // returned.
        t->wait();
        delete t;
        return {one, two};
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // A new database per test: the schema is created, then the reference rows each test builds on
    // are inserted.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_lineId = 0;
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        // BalaMoneyInt 0 is set for every test so the amounts checked below keep their cents.
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BalaMoneyInt"), QStringLiteral("0")));
        // Money columns are stored with four decimal places, so 10000000 is 1000 and 5000000 is
        // 500. Category '01' carries the quota and the three rate pairs the commission rows use,
        // category '02' a 10 % service rate, scheme 101 a 20 % discount on food sort 02, and
        // member type T1 a 10 % rebate. Card C01 is stored-value, P01 is a points card ('1'), and
        // accounts V01 and V02 each have a 500 limit.
        for (const char *sql :
             {"INSERT INTO PAYSORT (PSNO, PSNAME) VALUES ('03', '微信支付')",
              "INSERT INTO SPECSORT (SSNO, SSName, isPERCENT, SEVICE, TSCONSUME) VALUES ('01', 'A', 1, 1, 0)",
              "INSERT INTO SPECSORT (SSNO, SSName, isPERCENT, SEVICE, TSCONSUME) VALUES ('02', 'B', 0, 0, 0)",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F1', 'F1', '01', 0)",
              "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F2', 'F2', '02', 0)",
              "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, SEVICERATE, MINMONEY, RATE, OVERRATE, "
              "SPECRATE, "
              "SPECOVERRATE, MANARATE, MANAOVERRATE) VALUES ('01', 'N', '01', 0, 10000000, 2, 3, 4, 5, 6, 7)",
              "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, SEVICERATE) VALUES ('02', 'S', '01', 10)",
              "INSERT INTO REBATE (RBNO, RBNAME) VALUES ('101', 'P')",
              "INSERT INTO REBATEDETAIL (ID, RBNO, SSNO, REBATE) VALUES ('1', '101', '02', 20)",
              "INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('CASHIER1', '02')",
              "INSERT INTO MEMBERTYPE (MTNO, CARDTYPE, REBATE) VALUES ('T1', 'Gold', 10)",
              "INSERT INTO BMEMBER (CARDNO, MTNO, ISMEMCard, CARDNAME) VALUES ('C01', 'T1', '0', 'Li')",
              "INSERT INTO BMEMBER (CARDNO, MTNO, ISMEMCard, CARDNAME) VALUES ('P01', 'T1', '1', 'Wu')",
              "INSERT INTO VIPMEMBER (VIPNO, VIPNAME, MAXOWEMONEY) VALUES ('V01', 'Co', 5000000)",
              "INSERT INTO VIPMEMBER (VIPNO, VIPNAME, MAXOWEMONEY) VALUES ('V02', 'Do', 5000000)"})
            exec(u8(sql));
        // The stored-value card starts with 100 through its movement, as every balance does.
        QCOMPARE(PostAccountMove(*m_c, {accountmove::Card,
                                        QStringLiteral("C01"),
                                        accountmove::TopUp,
                                        Money::units(100),
                                        {},
                                        0,
                                        QStringLiteral("01"),
                                        {},
                                        Op}),
                 MoveOutcome::Done);
        // Four occupied desks exist before any test body runs. A desk another test needs in a
        // different state is changed inside that test.
        for (const char *d : {"001", "002", "003", "004"})
            addDesk(QLatin1String(d));
    }
    void cleanup() {
        // The connection goes first, before the databases it was opened on.
        m_c.reset();
        m_demo.reset();
        m_db.reset();
    }

    // A valid amount is an optional run of digits, at most one '.', and at most two decimals. The
    // empty text is also valid and stands for an unused row.
    void amountText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        for (const char *ok : {"", "0", "12", "12.", "12.5", "99.50", "50.05"})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        // Refused: any sign, a second point, a third decimal, a comma as the decimal mark,
        // letters, and leading spaces.
        for (const char *bad : {"-5", "+5", "1.2.3", "1.234", "1,5", "a", " 5"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << false;
    }
    void amountText() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QCOMPARE(ValidPayAmountText(typed), valid);
    }

    // The questions of "F1 结帐" and the amounts the grid keeps for the receipt.
    void checkoutQuestions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trueMoney");
        QTest::addColumn<QString>("selected"); // the kind picked for a single kind
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("settle");
        QTest::addColumn<QString>("kept");
        const QString settle = u8("?确定要结帐吗？");
        // Nothing typed, cash picked as the single kind: one question names the kind and the
        // amount, and the plan fills the cash row with the whole 180.
        QTest::newRow("cash only") << ""
                                   << "180"
                                   << "01" << QList<bool>{} << QStringList{u8("?现金收款180,确定要结帐吗？")}
                                   << true << "01=180";
        // The amount due passed in is 100, and that is what gets asked and kept; the row's name
        // refers to a bill of 101 taken in as 100.
        QTest::newRow("101 collected as 100")
            << ""
            << "100"
            << "01" << QList<bool>{} << QStringList{u8("?现金收款100,确定要结帐吗？")} << true << "01=100";
        // Declining the only question leaves the grid empty and the plan unsettled.
        QTest::newRow("cash only, no")
            << ""
            << "180"
            << "01" << QList<bool>{false} << QStringList{u8("?现金收款180,确定要结帐吗？")} << false << "";
        // 120 due with 50 on the card leaves 70 to collect. The cash row is filled with it after
        // the collection question, and the general settle question follows.
        QTest::newRow("card and cash")
            << "12=50"
            << "120"
            << "" << QList<bool>{} << QStringList{u8("?请收款：70元"), settle} << true << "01=70;12=50";
        // The collection is accepted, so the cash row is not yet written, but the settle question
        // is declined and only the typed card amount remains.
        QTest::newRow("collect then no")
            << "12=50"
            << "120"
            << "" << QList<bool>{true, false} << QStringList{u8("?请收款：70元"), settle} << false << "12=50";
        // Cents carry through exactly: 99.50 − 50.05 = 49.45 to collect in cash.
        QTest::newRow("exact cents") << "12=50.05"
                                     << "99.50"
                                     << "" << QList<bool>{} << QStringList{u8("?请收款：49.45元"), settle}
                                     << true << "01=49.45;12=50.05";
        // 200 tendered on 180 gives 20 change, and the kept cash row is what stays in the till,
        // 180.
        QTest::newRow("change from cash")
            << "01=200"
            << "180"
            << "" << QList<bool>{} << QStringList{u8("?请找零：20元"), settle} << true << "01=180";
        // Declining after the change prompt keeps the 200 as typed.
        QTest::newRow("change, no") << "01=200"
                                    << "180"
                                    << "" << QList<bool>{true, false}
                                    << QStringList{u8("?请找零：20元"), settle} << false << "01=200";
        // Change is 10 + 100 − 100 = 10, which takes the whole 10 of cash, so the cash row
        // disappears from the kept amounts.
        QTest::newRow("change empties cash")
            << "01=10;12=100"
            << "100"
            << "" << QList<bool>{} << QStringList{u8("?请找零：10元"), settle} << true << "12=100";
        // The card alone covers 150 of a 120 bill and there is no cash to give 30 change from, so
        // the plan stops with one message and the grid is left as typed.
        QTest::newRow("overpaid on card")
            << "12=150"
            << "120"
            << "" << QList<bool>{} << QStringList{u8("!") + u8(texts::checkout::NoCashForChange)} << false
            << "12=150";
        // 160 against 120 is 40 over, but only 10 is in cash, so change cannot be given.
        QTest::newRow("overpaid beyond cash")
            << "01=10;03=150"
            << "120"
            << "" << QList<bool>{} << QStringList{u8("!") + u8(texts::checkout::NoCashForChange)} << false
            << "01=10;03=150";
        // The amounts match the bill exactly, so the only question is the settle one.
        QTest::newRow("exact split") << "03=30;01=70"
                                     << "100"
                                     << "" << QList<bool>{} << QStringList{settle} << true << "01=70;03=30";
        // Free of charge picked as the single kind is handled like cash only: one combined
        // question with the kind's name.
        QTest::newRow("free of charge")
            << ""
            << "100"
            << "10" << QList<bool>{} << QStringList{u8("?免单收款100,确定要结帐吗？")} << true << "10=100";
        QTest::newRow("card single") << ""
                                     << "60"
                                     << "12" << QList<bool>{}
                                     << QStringList{u8("?会员卡收款60,确定要结帐吗？")} << true << "12=60";
        // The single card row would need 120 from a card that holds 100. The plan tells, asks
        // nothing, and fills no row.
        QTest::newRow("card balance low")
            << ""
            << "120"
            << "12" << QList<bool>{} << QStringList{u8("!付款金额已超出可消费金额！")} << false << "";
        // 600 on credit exceeds the 500 limit. That takes a question of its own, and declining it
        // stops the checkout with nothing kept.
        QTest::newRow("credit over limit, no")
            << ""
            << "600"
            << "11" << QList<bool>{false} << QStringList{u8("?挂帐金额已超出挂帐上限，确定要挂帐吗？")}
            << false << "";
        // An amount past the limit is refused by a message before any question is asked.
        QTest::newRow("amount beyond the limit")
            << "03=999999999999999"
            << "180"
            << "" << QList<bool>{} << QStringList{u8("!付款金额不能超过99999999.99！")} << false << "";
        // Accepting the over-limit question leads on to the ordinary single-kind question, so two
        // questions are asked.
        QTest::newRow("credit over limit, yes")
            << ""
            << "600"
            << "11" << QList<bool>{}
            << QStringList{u8("?挂帐金额已超出挂帐上限，确定要挂帐吗？"), u8("?挂帐收款600,确定要结帐吗？")}
            << true << "11=600";
    }
    // Every row runs the same card (C01, stored-value, 100 left) and the same credit account (V01,
    // 500 limit), so the rows differ only in grid, amount due, picked kind and answers.
    void checkoutQuestions() {
        QFETCH(QString, typed);
        QFETCH(QString, trueMoney);
        QFETCH(QString, selected);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, said);
        QFETCH(bool, settle);
        QFETCH(QString, kept);
        PayGrid grid = gridWith(typed);
        MemberCard card;
        card.cardNo = QStringLiteral("C01");
        card.cardKind = cardkind::StoredValue;
        card.remaining = Money::units(100);
        CreditAccount credit;
        credit.vipNo = QStringLiteral("V01");
        credit.maxOwe = Money::units(500);
        const PayParties parties{card.cardNo, card, credit.vipNo, credit};
        Script script(answers);
        // -1 means no single kind was picked, so the plan works from the typed amounts.
        const CheckoutPlan plan =
            PlanCheckout(grid, Money::parse(trueMoney).value(),
                         selected.isEmpty() ? -1 : grid.rowOf(selected), parties, script);
        // The whole dialogue is compared, in order, which also shows that nothing beyond the
        // expected questions was asked.
        QCOMPARE(script.said, said);
        QCOMPARE(plan.settle, settle);
        QCOMPARE(amounts(grid), kept);
        // A settling plan always accounts for the full amount due, whatever mix of kinds and
        // change led to it.
        if (settle)
            QCOMPARE(plan.paidTotal, Money::parse(trueMoney).value());
    }

    // What the receipt prints as cash tendered and change, for the plans that settle.
    void cashTendered_data() {
        // The amount due is 180 throughout. tendered and change are the printed money strings,
        // which drop trailing zeros.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("tendered");
        QTest::addColumn<QString>("change");
        QTest::newRow("cash only") << "" << "01" << "180" << "0";
        QTest::newRow("change from cash") << "01=200" << "" << "200" << "20";
        // 100 typed on the second kind leaves 80, which the plan puts in cash, so 80 is tendered
        // and no change is due.
        QTest::newRow("rest in cash") << "03=100" << "" << "80" << "0";
        QTest::newRow("exact split") << "03=100;01=80" << "" << "80" << "0";
        // One non-cash kind picked for the whole bill: no cash tendered and no change.
        QTest::newRow("no cash") << "" << "03" << "0" << "0";
    }
    void cashTendered() {
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        QFETCH(QString, tendered);
        QFETCH(QString, change);
        PayGrid grid = gridWith(typed);
        Script script;
        // Empty parties are passed because no row here uses the card or the credit kind.
        const CheckoutPlan plan = PlanCheckout(grid, Money::units(180), selected.isEmpty() ? -1 : grid.rowOf(selected),
                                               PayParties{}, script);
        QVERIFY(plan.settle);
        QCOMPARE(plan.cashTendered.toString(), tendered);
        QCOMPARE(plan.change.toString(), change);
    }

    // An amount beyond the limit is refused while typed, whichever kind it is on.
    void amountBeyondLimit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inRange");
        // 99999999.99 is accepted and 100000000 is refused. The empty text counts as in range
        // because it stands for an unused row.
        QTest::newRow("the limit") << "99999999.99" << true;
        QTest::newRow("a cent more") << "100000000" << false;
        QTest::newRow("beyond what a number holds") << "999999999999999" << false;
        QTest::newRow("unused") << "" << true;
    }
    void amountBeyondLimit() {
        QFETCH(QString, typed);
        QFETCH(bool, inRange);
        QCOMPARE(PayAmountInRange(typed), inRange);
        // A second, valid amount on cash shows that only the offending row is affected.
        PayGrid grid = gridWith(QStringLiteral("01=5;03=") + typed);
        Script script;
        // Edit mode checks the row being edited (the '03' row) as it would while typing.
        const PayCheck check = CheckPayGrid(grid, PayCheckMode::Edit, grid.rowOf(QStringLiteral("03")), PayParties{}, script);
        QCOMPARE(check.ok, inRange);
        QCOMPARE(script.said, inRange ? QStringList{} : QStringList{u8("!付款金额不能超过99999999.99！")});
        // When refused, the bad amount is removed from the grid, so only "01=5" remains; the empty
        // case reads the same because an empty row is unused.
        QCOMPARE(amounts(grid), inRange && !typed.isEmpty() ? QStringLiteral("01=5;03=") + typed : QStringLiteral("01=5"));
    }

    // Each row types an amount on a kind whose party (card or account) is absent, while the other
    // party is present.
    void partiesMissing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("told");
        QTest::newRow("card amount, desk without card")
            << "12=10" << false << true << u8("!请先输入会员卡号！");
        QTest::newRow("credit amount, no account") << "11=10" << true << false << u8("!请先输入VIP编号！");
    }
    void partiesMissing() {
        QFETCH(QString, typed);
        QFETCH(bool, withCard);
        QFETCH(bool, withAccount);
        QFETCH(QString, told);
        PayGrid grid = gridWith(typed);
        PayParties p;
        if (withCard)
            p.cardNo = QStringLiteral("C01");
        if (withAccount)
            p.vipNo = QStringLiteral("V01");
        Script script;
        // With 100 due and only 10 typed, the missing party is reported before any collection
        // question, and the plan does not settle.
        QVERIFY(!PlanCheckout(grid, Money::units(100), -1, p, script).settle);
        QCOMPARE(script.said, QStringList{told});
        // The refusal leaves the grid exactly as typed.
        QCOMPARE(amounts(grid), typed);
    }

    // The results are percentages with two decimals, without trailing zeros.
    void collectedPercent() {
        // 100 / 101 = 0.990099…, printed as "99.01".
        QCOMPARE(CollectedPercent(Money::units(100), Money::units(101)), QStringLiteral("99.01"));
        // 399.05 / 400 = 0.997625, printed as "99.76".
        QCOMPARE(CollectedPercent(*Money::parse(QStringLiteral("399.05")), Money::units(400)), QStringLiteral("99.76"));
        QCOMPARE(CollectedPercent(Money::units(99), Money::units(100)), QStringLiteral("99"));
        // A full collection prints "100", not "100.00".
        QCOMPARE(CollectedPercent(Money::units(100), Money::units(100)), QStringLiteral("100"));
        // With nothing due the percentage is the empty string, not a number.
        QCOMPARE(CollectedPercent(Money::units(5), Money()), QString());
    }

    void commission_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("reward");
        // Quota 1000; rates 2/3, 4/5, 6/7: the plain rate up to the quota, the over rate beyond.
        QTest::newRow("001 above quota") << "001"
                                         << "1200"
                                         << "36";
        // The expected rewards come out as one rate on the whole collected amount: 1000 × 2 % =
        // 20, 99.50 × 2 % = 1.99, 1200 × 3 % = 36. Codes 002 and 003 apply 4/5 % and 6/7 % the
        // same way (800 × 4 % = 32, 1200 × 7 % = 84).
        QTest::newRow("001 at quota") << "001"
                                      << "1000"
                                      << "20";
        QTest::newRow("001 below, cents") << "001"
                                          << "99.50"
                                          << "1.99";
        QTest::newRow("002 above") << "002"
                                   << "1200"
                                   << "60";
        QTest::newRow("002 below") << "002"
                                   << "800"
                                   << "32";
        QTest::newRow("003 above") << "003"
                                   << "1200"
                                   << "84";
        QTest::newRow("003 below") << "003"
                                   << "800"
                                   << "48";
        // A reward code that matches no rate gives no reward rather than a refusal.
        QTest::newRow("unknown code") << "009"
                                      << "1200"
                                      << "0";
        // With no code the record gets neither a staff number nor a reward code, and the reward is
        // zero.
        QTest::newRow("no staff") << ""
                                  << "1200"
                                  << "0";
    }
    void commission() {
        QFETCH(QString, code);
        QFETCH(QString, collected);
        QFETCH(QString, reward);
        // ZYBH and REWARD are set together, so a row with a code always has a staff member.
        const QString x =
            addRecord(QStringLiteral("001"),
                      code.isEmpty() ? QString() : QStringLiteral("ZYBH = '0001', REWARD = '%1'").arg(code));
        // The bill is 1200 whatever is collected; the reward follows the collected amount passed
        // as the amount due.
        addLine(x, QStringLiteral("F2"), "1200");
        const ReceiptResult r = save(QStringLiteral("001"), true, QStringLiteral("01=") + collected,
                                     collected.toLatin1().constData());
        QVERIFY2(r.ok, qPrintable(r.message));
        // The reward is checked twice, once as computed and once as written to the receipt row.
        QCOMPARE(r.figures.BillReward, Money::parse(reward).value());
        QCOMPARE(money(QStringLiteral("SELECT REWARDMONEY FROM RECEMONEY")), Money::parse(reward).value());
    }

    // The receipt of a split payment: every column and one line per kind used.
    void receiptColumns() {
        // The points card P01 is put on the record before the save, so the receipt takes its
        // number and the card's visit is counted.
        const QString x = addRecord(QStringLiteral("001"), QStringLiteral("CARDNO = 'P01'"));
        addLine(x, QStringLiteral("F1"), "80");
        addLine(x, QStringLiteral("F2"), "21");
        // F1 80 + F2 21 = 101, paid 30.5 by the second kind and 70.5 in cash.
        const ReceiptResult r = save(QStringLiteral("001"), true, QStringLiteral("03=30.5;01=70.5"), "101");
        QVERIFY2(r.ok, qPrintable(r.message));
        // The receipt serial starts with "S", the business day and the operator number "001".
        QVERIFY(r.sklsh.startsWith(QStringLiteral("S20261213001")));
        // The record is linked to the receipt through its SKLSH column.
        QCOMPARE(text(QStringLiteral("SELECT SKLSH FROM OPENDESK")), r.sklsh);
        Query q(*m_c, QStringLiteral("SELECT * FROM RECEMONEY"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(QStringLiteral("SKLSH")), r.sklsh);
        QCOMPARE(q.date(QStringLiteral("BusiDate")), QDate(2026, 12, 13));
        QCOMPARE(q.text(QStringLiteral("CARDNO")), QStringLiteral("P01"));
        // No account was given, so VIPNO stays null rather than empty.
        QVERIFY(q.value(QStringLiteral("VIPNO")).isNull());
        QCOMPARE(q.money(QStringLiteral("TOTALMONEY")), Money::units(101));
        QCOMPARE(q.money(QStringLiteral("TRUEMONEY")), Money::units(101));
        QCOMPARE(q.money(QStringLiteral("FOOD")), Money::units(101));
        // The remark names the kinds in grid order, not typed order, each as "name:amount;".
        QCOMPARE(q.text(QStringLiteral("Remark")), u8("现金:70.5;微信支付:30.5;"));
        QCOMPARE(q.integer(QStringLiteral("PAYFLAG")), 0);
        // NMNO comes from the WORKSHIFT row of the workstation name Ws.
        QCOMPARE(q.text(QStringLiteral("NMNO")), QStringLiteral("02"));
        QCOMPARE(q.text(QStringLiteral("BNNO")), Op);
        QVERIFY(!q.value(QStringLiteral("CZDATE")).isNull());
        // One SKMXB row per kind actually used.
        QCOMPARE(count(QStringLiteral("SKMXB")), 2);
        QCOMPARE(money(QStringLiteral("SELECT SKMONEY FROM SKMXB WHERE PSNO = '01'")), yuan("70.5"));
        QCOMPARE(money(QStringLiteral("SELECT SKMONEY FROM SKMXB WHERE PSNO = '03'")), yuan("30.5"));
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Settled);
        // The points card on the desk counts its visit though it paid nothing.
        QCOMPARE(account(accountmove::Card, QStringLiteral("P01")), QStringLiteral("0 0 1"));
    }

    // A checkout tells the other workstations, when it commits, of the desk and its record; one
    // refused (the desk no longer in use) tells nobody.
    void checkoutIsHeardElsewhere_data() {
        // The refused row frees the desk before saving, so the save finds it no longer in use.
        QTest::addColumn<bool>("inUse");
        QTest::newRow("settled") << true;
        QTest::newRow("refused: desk freed meanwhile") << false;
    }
    void checkoutIsHeardElsewhere() {
        QFETCH(bool, inUse);
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F2"), "100");
        if (!inUse)
            QVERIFY(SetDeskStatus(*m_c, QStringLiteral("001"), DeskStatusCode::Free));
        // A second connection listens as another workstation would, so only the changes announced
        // on commit reach it.
        auto listening = m_db->connect();
        QSignalSpy spy(&ChangesOn(*listening), &ChangeListener::changed);
        QCOMPARE(save(QStringLiteral("001"), true, QStringLiteral("01=100"), "100").ok, inUse);
        if (!inUse) {
            // The wait covers three check periods and two gather periods, long enough for a stray
            // notice to have arrived.
            QTest::qWait(3 * ChangeListener::CheckMs + 2 * ChangeListener::GatherMs);
            QCOMPARE(spy.count(), 0);
            return;
        }
        // On the Net back end the notice names the desk and the record. Elsewhere a single signal
        // carrying AllChanged is expected instead.
        const bool postgres = backendUnderTest() == VerType::Net;
        QCOMPARE(OnlyChangeSignal(spy),
                 postgres ? QStringList({QStringLiteral("desk:001"), QStringLiteral("record:") + x})
                          : QStringList{AllChanged});
    }

    // The line is 101 but 100 is collected: the receipt keeps the bill total and the collected
    // amount apart, and the one kind line carries what was collected.
    void overriddenAmount() {
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F2"), "101");
        QVERIFY(save(QStringLiteral("001"), true, QStringLiteral("01=100"), "100").ok);
        QCOMPARE(money(QStringLiteral("SELECT TOTALMONEY FROM RECEMONEY")), Money::units(101));
        QCOMPARE(money(QStringLiteral("SELECT TRUEMONEY FROM RECEMONEY")), Money::units(100));
        QCOMPARE(count(QStringLiteral("SKMXB")), 1);
        QCOMPARE(money(QStringLiteral("SELECT SKMONEY FROM SKMXB")), Money::units(100));
    }

    // Two printed pre-bills and the checkout, the card paying part each time: one receipt, one set
    // of lines, the card charged once and one visit; the credit account likewise.
    void preBillsThenCheckout() {
        // The card on the record is C01, which starts with 100.
        const QString x = addRecord(QStringLiteral("001"), QStringLiteral("CARDNO = 'C01'"));
        addLine(x, QStringLiteral("F2"), "120");
        // 30.25 + 40 + 49.75 = 120, the full bill, split over card, credit and cash.
        const QString typed = QStringLiteral("12=30.25;11=40;01=49.75");
        // settle false is the pre-bill: it writes a receipt but leaves the desk occupied.
        const ReceiptResult first = save(QStringLiteral("001"), false, typed, "120", QStringLiteral("V01"));
        QVERIFY2(first.ok, qPrintable(first.message));
        QVERIFY(save(QStringLiteral("001"), false, typed, "120", QStringLiteral("V01")).ok);
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Occupied);
        const ReceiptResult last = save(QStringLiteral("001"), true, typed, "120", QStringLiteral("V01"));
        QVERIFY(last.ok);
        // Every save of the desk reuses the serial of the first pre-bill.
        QCOMPARE(last.sklsh, first.sklsh);
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 1);
        QCOMPARE(count(QStringLiteral("SKMXB")), 3);
        // Despite three saves, the card is charged 30.25 once: 100 − 30.25 = 69.75, with one
        // visit, and its movements still add up.
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("69.75 30.25 1"));
        QCOMPARE(account(accountmove::Credit, QStringLiteral("V01")), QStringLiteral("40 40 1"));
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Settled);

        // Settled: a second checkout is refused and changes nothing.
        const ReceiptResult again = save(QStringLiteral("001"), true, typed, "120", QStringLiteral("V01"));
        QVERIFY(!again.ok);
        QCOMPARE(again.message, u8(texts::deskstatus::StatusChanged));
        // The refused save leaves the card exactly as the settlement left it.
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("69.75 30.25 1"));
    }

    // A re-save after the cashier picked another account pays from the new one and gives the old
    // one back what the pre-bill charged.
    void accountChangedBetweenSaves() {
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F2"), "50");
        // The pre-bill charges 50 to V01.
        QVERIFY(save(QStringLiteral("001"), false, QStringLiteral("11=50"), "50", QStringLiteral("V01")).ok);
        // Picking V02 rewrites the receipt's account number right away.
        QVERIFY(store().PickCredit(QStringLiteral("001"), QStringLiteral("V02")).ok);
        QCOMPARE(text(QStringLiteral("SELECT VIPNO FROM RECEMONEY")), QStringLiteral("V02"));
        QVERIFY(save(QStringLiteral("001"), true, QStringLiteral("11=50"), "50", QStringLiteral("V02")).ok);
        // V01 ends at zero on all three figures, so the pre-bill's charge and visit were both
        // reversed through movements, and V02 carries the 50 and the visit.
        QCOMPARE(account(accountmove::Credit, QStringLiteral("V01")), QStringLiteral("0 0 0"));
        QCOMPARE(account(accountmove::Credit, QStringLiteral("V02")), QStringLiteral("50 50 1"));
    }

    // The member card and the credit account reach the bill only when they exist; a number typed or
    // scanned wrong is refused by name, the bill keeps what it had, and an empty account takes the
    // choice back.
    void cardAndAccountMustExist_data() {
        // onCard in the test below sends each row to ApplyMemberCard or PickCredit. A refusal
        // quotes the number as typed, quotes and wildcards included, and a long number is cut to
        // 20 characters followed by "…".
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no such card") << "C99"
                                      << "" << u8("没有会员卡“C99”！");
        QTest::newRow("quoted card") << "C01'"
                                     << "" << u8("没有会员卡“C01'”！");
        QTest::newRow("page of text as card")
            << QString(10000, QLatin1Char('C')) << "" << u8("没有会员卡“CCCCCCCCCCCCCCCCCCCC…”！");
        QTest::newRow("empty card") << ""
                                    << "" << u8("没有会员卡“”！");
        QTest::newRow("no such account") << ""
                                         << "V99" << u8("没有挂帐客户“V99”！");
        QTest::newRow("wildcard account") << ""
                                          << "V%" << u8("没有挂帐客户“V%”！");
        QTest::newRow("page of text as account")
            << "" << QString(10000, QLatin1Char('V')) << u8("没有挂帐客户“VVVVVVVVVVVVVVVVVVVV…”！");
        // This is the one row that succeeds: an empty account clears the receipt's account.
        QTest::newRow("empty account clears") << ""
                                              << ""
                                              << "";
    }
    void cardAndAccountMustExist() {
        QFETCH(QString, card);
        QFETCH(QString, account);
        QFETCH(QString, refusal);
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F1"), "50");
        // A pre-bill with V01 gives the desk a receipt, so there is an account to clear and a
        // state for refusals to leave alone.
        QVERIFY(save(QStringLiteral("001"), false, QStringLiteral("01=10"), "10", QStringLiteral("V01")).ok);
        const QString before = deskRows(QStringLiteral("001"));
        // Card rows have a card number. The empty-card row is told apart from the clearing row
        // because it expects a refusal, and so it also goes to ApplyMemberCard.
        const bool onCard = !card.isEmpty() || (account.isEmpty() && !refusal.isEmpty());
        // The 10 passed to ApplyMemberCard is the same value otherDesksUntouched passes.
        const StepResult r = onCard ? store().ApplyMemberCard(QStringLiteral("001"), card, 10)
                                    : store().PickCredit(QStringLiteral("001"), account);
        QCOMPARE(r.message, refusal);
        QCOMPARE(r.ok, refusal.isEmpty());
        if (r.ok)
            QCOMPARE(text(QStringLiteral("SELECT VIPNO FROM RECEMONEY")), QString());
        else
            QCOMPARE(deskRows(QStringLiteral("001")), before);
    }

    // Refusals of the save: nothing is written, the desk stays in use.
    void refusedSave_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trueMoney");
        QTest::addColumn<QString>("vipNo");
        QTest::addColumn<bool>("lineAddedElsewhere");
        QTest::addColumn<QString>("message");
        // 100.01 on a card holding 100.
        QTest::newRow("card overdrawn") << "12=100.01"
                                        << "100.01"
                                        << "" << false << u8(texts::checkout::CardBalanceLow);
        QTest::newRow("credit without account") << "11=10;01=90"
                                                << "100"
                                                << "" << false << u8(texts::checkout::NoCreditAccount);
        // A number that is not an account asks the cashier to pick one, a different text from
        // having no account at all.
        QTest::newRow("unknown account") << "11=10;01=90"
                                         << "100"
                                         << "V99" << false << u8(texts::checkout::PickCreditFirst);
        // A signed amount is refused by the save itself, even though the typed amounts add up to
        // 100.
        QTest::newRow("signed amount") << "01=-5;03=105"
                                       << "100"
                                       << "" << false << u8(texts::checkout::BadAmount);
        // The shown total is read before a 50 line is added elsewhere, so the save finds 150
        // against the 100 shown.
        QTest::newRow("total changed at another workstation")
            << "01=100"
            << "100"
            << "" << true
            << u8(texts::checkout::TotalChanged).arg(QStringLiteral("100"), QStringLiteral("150"));
        // All five kinds used, so the remark passes the 50-character limit in the message. The
        // message quotes its first 20 characters followed by "…".
        QTest::newRow("description too long")
            << "01=10.11;03=20.22;04=30.33;11=20.44;12=18.90"
            << "100"
            << "V01" << false
            << u8(texts::checkout::RemarkTooLong)
                   .arg(u8("现金:10.11;微信支付:20.22;支付宝扫码付款:30.33;挂帐:20.44;会员卡:18.90;")
                            .left(20) +
                        u8("…"))
                   .arg(50);
        QTest::newRow("amount beyond the limit")
            << "01=999999999999999"
            << "100"
            << "" << false << u8(texts::checkout::PayAmountTooLarge).arg(QStringLiteral("99999999.99"));
        // The kinds add up to 90 while 100 is collected.
        QTest::newRow("lines not what is collected")
            << "01=60;03=30"
            << "100"
            << "" << false
            << u8(texts::checkout::LinesNotCollected).arg(QStringLiteral("90"), QStringLiteral("100"));
    }
    void refusedSave() {
        QFETCH(QString, typed);
        QFETCH(QString, trueMoney);
        QFETCH(QString, vipNo);
        QFETCH(bool, lineAddedElsewhere);
        QFETCH(QString, message);
        // Every row starts from one record on desk 001 with card C01 and a 100 line.
        const QString x = addRecord(QStringLiteral("001"), QStringLiteral("CARDNO = 'C01'"));
        addLine(x, QStringLiteral("F2"), "100");
        // The shown total is taken before any line is added elsewhere, so the total-changed row
        // can be told from the rest.
        const Money shown = billTotal(QStringLiteral("001"));
        if (lineAddedElsewhere)
            addLine(x, QStringLiteral("F2"), "50");
        // SaveReceipt is called directly rather than through save(), which would recompute the
        // shown total after the added line.
        const ReceiptResult r = store().SaveReceipt(
            QStringLiteral("001"), true, {gridWith(typed), Money::parse(trueMoney).value(), shown, vipNo, {}});
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        // Each refusal is followed by the same checks: no receipt, no kind lines, no serial on the
        // record, the desk still occupied, and both accounts untouched.
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 0);
        QCOMPARE(count(QStringLiteral("SKMXB")), 0);
        QCOMPARE(text(QStringLiteral("SELECT SKLSH FROM OPENDESK")), QString());
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Occupied);
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("100 0 0"));
        QCOMPARE(account(accountmove::Credit, QStringLiteral("V01")), QStringLiteral("0 0 0"));
    }

    void failedSaveWritesNothing() {
        const QString x = addRecord(QStringLiteral("001"), QStringLiteral("CARDNO = 'C01'"));
        addLine(x, QStringLiteral("F2"), "100");
        const Money shown = billTotal(QStringLiteral("001"));
        // A plain QSqlQuery is used to drop VIPMEMBER directly, so the save fails partway with a
        // database error.
        QSqlQuery drop(m_c->db());
        // With the account table gone, the save cannot touch V01.
        QVERIFY(drop.exec(DropTableSql(QStringLiteral("VIPMEMBER"))));
        // A failure without a kind of its own goes on to the window, never read as busy.
        QVERIFY_THROWS_EXCEPTION(
            DbError, store().SaveReceipt(QStringLiteral("001"), true,
                                         {gridWith(QStringLiteral("12=40;01=60")), Money::units(100), shown,
                                          QStringLiteral("V01"), {}}));
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 0);
        // No movement linked to a receipt survives, so the card charge made before the failure was
        // rolled back with the rest.
        QCOMPARE(count(QStringLiteral("ACCOUNTMOVE WHERE SKLSH IS NOT NULL")), 0);
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Occupied);
    }

    void continuedDeskSettlesAgain() {
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F2"), "100");
        // The status is written straight as '5', bypassing the helpers, and the checkout still
        // reaches the settled status.
        exec(QStringLiteral("UPDATE DESK SET STATUS = '5' WHERE DESKNO = '001'"));
        QVERIFY(save(QStringLiteral("001"), true, QStringLiteral("01=100"), "100").ok);
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Settled);
    }

    // Two workstations settle one desk at once: one receipt, one set of lines, the card once.
    void concurrentCheckout() {
        const QString x = addRecord(QStringLiteral("001"), QStringLiteral("CARDNO = 'C01'"));
        addLine(x, QStringLiteral("F2"), "100");
        const Money shown = billTotal(QStringLiteral("001"));
        // Both workstations settle desk 001 with 60 on the card and 40 in cash.
        const ReceiptEntries entries{gridWith(QStringLiteral("12=60;01=40")), Money::units(100), shown, {}, {}};
        const auto [mine, other] = settleAtOnce(QStringLiteral("001"), QStringLiteral("001"), entries);
        QVERIFY2(mine.ok, qPrintable(mine.message));
        QVERIFY(!other.ok);
        // The second save finds the desk already settled by the first and gets the status-changed
        // refusal, not a busy error.
        QCOMPARE(other.message, u8(texts::deskstatus::StatusChanged));
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 1);
        QCOMPARE(count(QStringLiteral("SKMXB")), 2);
        // 100 − 60 = 40 left, 60 consumed, one visit: the card was charged once.
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("40 60 1"));
    }

    // One card paying at two desks at once is never overdrawn: the second finds the balance spent.
    void oneCardTwoDesks() {
        // Two desks, each with C01 on its record and a 70 bill.
        for (const char *d : {"001", "002"}) {
            const QString x = addRecord(QLatin1String(d), QStringLiteral("CARDNO = 'C01'"));
            addLine(x, QStringLiteral("F2"), "70");
        }
        // Both desks have the same 70 bill, so desk 001's total serves for the entries used at
        // both.
        const Money shown = billTotal(QStringLiteral("001"));
        const ReceiptEntries entries{gridWith(QStringLiteral("12=70")), Money::units(70), shown, {}, {}};
        const auto [mine, other] = settleAtOnce(QStringLiteral("001"), QStringLiteral("002"), entries);
        QVERIFY2(mine.ok, qPrintable(mine.message));
        QVERIFY(!other.ok);
        // After the first desk takes 70, the card holds 30, and the second desk's 70 is refused as
        // a low balance.
        QCOMPARE(other.message, u8(texts::checkout::CardBalanceLow));
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("30 70 1"));
        // The refused desk is left occupied with no receipt written.
        QCOMPARE(status(QStringLiteral("002")), DeskStatusCode::Occupied);
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 1);
    }

    // The discount column of the lines: a percentage on discountable categories, a scheme per
    // category, 100 leaves the lines; every record of the bill, no other desk.
    void discountLines_data() {
        // f1 and f2 are the expected discount amounts on the F1 (85) and F2 (30.05) lines.
        QTest::addColumn<QString>("rebate");
        QTest::addColumn<QString>("f1");
        QTest::addColumn<QString>("f2");
        // Sort 01 is discountable and sort 02 is not, so 85 × 10 % = 8.5 and the F2 line gets 0.
        QTest::newRow("10 %") << "10"
                              << "8.5"
                              << "0";
        // An empty rebate clears both discount amounts.
        QTest::newRow("none") << ""
                              << "0"
                              << "0";
        // Scheme 101 discounts only sort 02 at 20 %: 30.05 × 20 % = 6.01.
        QTest::newRow("scheme 101") << "101"
                                    << "0"
                                    << "6.01";
        // 100 leaves the discount amounts set below in place: 10000 and 20000 in raw form, which
        // read as 1 and 2.
        QTest::newRow("100 leaves the lines") << "100"
                                              << "1"
                                              << "2";
    }
    void discountLines() {
        QFETCH(QString, rebate);
        QFETCH(QString, f1);
        QFETCH(QString, f2);
        const QString main = addRecord(QStringLiteral("001"));
        const QString joined = addRecord(QStringLiteral("002"));
        const QString other = addRecord(QStringLiteral("003"));
        // Both the main and the joined record get RELATIONNO = main, which puts them on one bill.
        // The third record stays on its own.
        exec(QStringLiteral("UPDATE OPENDESK SET RELATIONNO = '%1' WHERE XFLSH IN ('%1', '%2')")
                 .arg(main, joined));
        for (const QString &x : {main, joined, other}) {
            addLine(x, QStringLiteral("F1"), "85");
            addLine(x, QStringLiteral("F2"), "30.05");
        }
        // Preset discount amounts that the "100" row must leave untouched and the other rows must
        // overwrite.
        exec(QStringLiteral("UPDATE DAYCONSUME SET REBATEMONEY = 10000 WHERE FOODNO = 'F1'"));
        exec(QStringLiteral("UPDATE DAYCONSUME SET REBATEMONEY = 20000 WHERE FOODNO = 'F2'"));
        const QString before = deskRows(QStringLiteral("003"));
        // Applied from the joined desk 002, yet both records of the bill must change.
        QVERIFY(store().ApplyDiscount(QStringLiteral("002"), rebate).ok);
        for (const QString &x : {main, joined}) {
            QCOMPARE(text(QStringLiteral("SELECT Rebate FROM OPENDESK WHERE XFLSH = '%1'").arg(x)), rebate);
            QCOMPARE(money(QStringLiteral(
                               "SELECT REBATEMONEY FROM DAYCONSUME WHERE XFLSH = '%1' AND FOODNO = 'F1'")
                               .arg(x)),
                     Money::parse(f1).value());
            QCOMPARE(money(QStringLiteral(
                               "SELECT REBATEMONEY FROM DAYCONSUME WHERE XFLSH = '%1' AND FOODNO = 'F2'")
                               .arg(x)),
                     Money::parse(f2).value());
        }
        QCOMPARE(deskRows(QStringLiteral("003")), before);
        // A rebate that is neither a number nor a known scheme is refused.
        QVERIFY(!store().ApplyDiscount(QStringLiteral("001"), QStringLiteral("1a")).ok);
    }

    // Whole-table traps: the screen's steps on one desk leave every other desk's rows alone.
    void otherDesksUntouched() {
        // Desk 001 is the one the steps act on. Desk 002 has already been pre-billed with its own
        // receipt and a 10 % service category, and desk 003's record is settled (BALAFLAG 1).
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F1"), "100");
        const QString y =
            addRecord(QStringLiteral("002"), QStringLiteral("CSNO = '02', SKLSH = 'S20261213001999'"));
        addLine(y, QStringLiteral("F1"), "40");
        exec(QStringLiteral(
            "INSERT INTO RECEMONEY (SKLSH, VIPNO, TRUEMONEY) VALUES ('S20261213001999', 'V02', 1)"));
        const QString z = addRecord(QStringLiteral("003"), QStringLiteral("BALAFLAG = 1"));
        addLine(z, QStringLiteral("F1"), "10");
        // A snapshot of desks 002 and 003, to prove none of the steps reaches them.
        const QString before = deskRows(QStringLiteral("002")) + deskRows(QStringLiteral("003"));

        CheckoutStore s = store();
        QVERIFY(s.ApplyDiscount(QStringLiteral("001"), QStringLiteral("20")).ok);
        // Changing desk 001 to category 02 sets its 10 % service rate, giving a service of 10 on
        // its 100 line.
        QVERIFY(s.ChangeConsumeSort(QStringLiteral("001"), QStringLiteral("02")).ok);
        QCOMPARE(money(QStringLiteral("SELECT SERVICE FROM DAYCONSUME WHERE XFLSH = '%1'").arg(x)),
                 Money::units(10));
        QCOMPARE(text(QStringLiteral("SELECT ServicePrecent FROM OPENDESK WHERE XFLSH = '%1'").arg(x)),
                 QStringLiteral("10"));
        QVERIFY(s.RefreshService(QStringLiteral("001")).ok);
        QVERIFY(s.SetInvoice(QStringLiteral("001"), true).ok);
        QVERIFY(s.SaveGuests(QStringLiteral("001"), {u8("王"), 4, u8("靠窗")}).ok);
        // With a card on the record, the line's discount becomes 10, which matches type T1's 10 %
        // of 100.
        QVERIFY(s.ApplyMemberCard(QStringLiteral("001"), QStringLiteral("C01"), 10).ok);
        QCOMPARE(text(QStringLiteral("SELECT CARDNO FROM OPENDESK WHERE XFLSH = '%1'").arg(x)),
                 QStringLiteral("C01"));
        QCOMPARE(money(QStringLiteral("SELECT REBATEMONEY FROM DAYCONSUME WHERE XFLSH = '%1'").arg(x)),
                 Money::units(10));
        QVERIFY(s.PickCredit(QStringLiteral("001"), QStringLiteral("V01")).ok);
        // The save passes the computed total as shown and 98 as the amount collected.
        const ReceiptResult r = save(QStringLiteral("001"), true, QStringLiteral("01=98"), "98");
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(deskRows(QStringLiteral("002")) + deskRows(QStringLiteral("003")), before);
        // The service refresh leaves a record of rate 0 alone and sets each to its own rate.
        exec(QStringLiteral("UPDATE DAYCONSUME SET SERVICE = 0"));
        QVERIFY(s.RefreshService(QStringLiteral("002")).ok);
        // Desk 002's category charges 10 %, so its 40 line gets 4 back.
        QCOMPARE(money(QStringLiteral("SELECT SERVICE FROM DAYCONSUME WHERE XFLSH = '%1'").arg(y)),
                 Money::units(4));
        // The settled record on desk 003 stays at zero.
        QCOMPARE(money(QStringLiteral("SELECT SERVICE FROM DAYCONSUME WHERE XFLSH = '%1'").arg(z)), Money());
    }

    // An hourly desk whose charge ticks on between "F3" and "F1" is not stopped as a bill with
    // lines ordered elsewhere is: the save hands back the new amount to confirm, and saved at it
    // the checkout goes through.
    void timeChargeTicked() {
        // Category 04 charges 10 per hour, 100000 in raw form.
        exec(QStringLiteral("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY) VALUES ('04', 'H', "
                            "'04', 100000)"));
        const QString x = addRecord(QStringLiteral("001"), QStringLiteral("CSNO = '04'"));
        addLine(x, QStringLiteral("F2"), "30");
        const Money shown = billTotal(QStringLiteral("001"));
        const QDateTime later = Now.addSecs(3600);
        // This store's clock runs an hour after Now, while the shown total was computed at Now.
        CheckoutStore s(*m_c, Op, Ws, [later] { return later; });
        const auto entries = [&](Money total, const QDateTime &at) {
            // The amount collected, the total shown and the single cash line are all the same
            // figure. The last field is the time the figure was shown.
            return ReceiptEntries{gridWith(QStringLiteral("01=") + total.toString()), total, total, {}, at};
        };
        const ReceiptResult ticked = s.SaveReceipt(QStringLiteral("001"), true, entries(shown, Now));
        QVERIFY(!ticked.ok);
        QVERIFY(ticked.timeChargeChanged);
        // One more hour at 10 an hour: the new figure is the shown total plus 10.
        QCOMPARE(ticked.figures.BillTotal, shown + Money::units(10));
        QCOMPARE(ticked.message,
                 u8(texts::checkout::TimeChargeChanged).arg(shown.toString(), ticked.figures.BillTotal.toString()));
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 0);
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Occupied);

        // Once a line has been added, the difference is no longer just the time charge, so the
        // save gives the ordinary total-changed refusal and timeChargeChanged stays false.
        addLine(x, QStringLiteral("F2"), "5");
        const ReceiptResult ordered = s.SaveReceipt(QStringLiteral("001"), true, entries(shown, Now));
        QVERIFY(!ordered.timeChargeChanged);
        QCOMPARE(ordered.message, u8(texts::checkout::TotalChanged)
                                      .arg(shown.toString(), ordered.figures.BillTotal.toString()));

        const ReceiptResult saved =
            s.SaveReceipt(QStringLiteral("001"), true, entries(ordered.figures.BillTotal, later));
        QVERIFY2(saved.ok, qPrintable(saved.message));
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Settled);
    }

    // A receipt number already archived (the demo's, rows from elsewhere) is passed over; the
    // cashier's numbers of the day used up are said in words, not as "busy", and nothing is kept.
    void receiptSerialPassesOverTaken() {
        const QString x = addRecord(QStringLiteral("001"));
        addLine(x, QStringLiteral("F2"), "10");
        // An archived receipt already holds the first serial, so the save must skip to the next
        // one.
        exec(QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH) VALUES ('S20261213001001')"));
        const ReceiptResult r = save(QStringLiteral("001"), true, QStringLiteral("01=10"), "10");
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.sklsh, QStringLiteral("S20261213001002"));

        const QString y = addRecord(QStringLiteral("002"));
        addLine(y, QStringLiteral("F2"), "10");
        // The serial counter is moved to 998 and 999 is already archived, so operator 001 has no
        // number left for the day.
        exec(QStringLiteral("UPDATE SERIAL SET SSERIAL = 'S20261213001998' WHERE SSERIALTYPE = 'S'"));
        exec(QStringLiteral("INSERT INTO ALLRECEMONEY (SKLSH) VALUES ('S20261213001999')"));
        const ReceiptResult used = save(QStringLiteral("002"), true, QStringLiteral("01=10"), "10");
        QVERIFY(!used.ok);
        // The message names the operator and the daily limit of 999 instead of reporting the
        // database as busy.
        QCOMPARE(used.message, u8("操作员001今天的结帐单号已用完（每人每天最多999个），请换一位操作员登录后再继续！"));
        // The earlier receipt is the only one; nothing was written for desk 002.
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 1);
        QCOMPARE(status(QStringLiteral("002")), DeskStatusCode::Occupied);
    }

    // A per-guest sort: each field saves alone, so the remark typed before the guests were ever
    // shown leaves the name, the count and with them the minimum as they were.
    void guestFieldsSaveAlone() {
        // Category 03 charges 50 per guest (500000 in raw form), so the bill follows the guest
        // count: 2 guests give 100 and 3 give 150.
        exec(u8("INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY) VALUES ('03', 'G', '03', "
                "500000)"));
        const QString x = addRecord(QStringLiteral("001"), u8("CSNO = '03', CLIENTNAME = '王'"));
        addLine(x, QStringLiteral("F2"), "30");
        QCOMPARE(billTotal(QStringLiteral("001")), Money::units(100));
        // Reads name/count/remark as one string, with COALESCE turning a null remark into an empty
        // one.
        const auto guests = [&] {
            return text(QStringLiteral("SELECT CLIENTNAME || '/' || CAST(CLIENTCOUNT AS VARCHAR(10)) || '/' || "
                                       "COALESCE(REMARK, '') FROM OPENDESK WHERE XFLSH = '%1'")
                            .arg(x));
        };
        // Fields left empty are not written, so saving only a remark keeps the name and the count
        // of 2, and with them the 100 minimum.
        QVERIFY(store().SaveGuests(QStringLiteral("001"), {{}, {}, u8("靠窗")}).ok);
        QCOMPARE(guests(), u8("王/2/靠窗"));
        QCOMPARE(billTotal(QStringLiteral("001")), Money::units(100));
        QVERIFY(store().SaveGuests(QStringLiteral("001"), {{}, 3, {}}).ok);
        QCOMPARE(guests(), u8("王/3/靠窗"));
        // Setting 3 guests raises the per-guest charge to 3 × 50 = 150.
        QCOMPARE(billTotal(QStringLiteral("001")), Money::units(150));
        QVERIFY(store().SaveGuests(QStringLiteral("001"), {u8("李"), {}, {}}).ok);
        QCOMPARE(guests(), u8("李/3/靠窗"));
        // A negative count is refused and leaves all three fields as they were.
        QVERIFY(!store().SaveGuests(QStringLiteral("001"), {{}, -1, {}}).ok);
        QCOMPARE(guests(), u8("李/3/靠窗"));
    }

    // The demo's settled desks: each receipt is its bill, its lines add up to what was collected,
    // and every card and account balance is the sum of its movements.
    void demoReceipts() {
        // The connection is closed before opening the demo database, so every helper now runs
        // against the demo.
        m_c.reset();
        m_demo = std::make_unique<TestDatabase>();
        m_c = m_demo->connect();
        CreateDemoDatabase(*m_c, QStringLiteral("demo"));
        QStringList desks;
        {
            // Picks the demo's desks whose record is unsettled, with desk status '2' and category
            // '00', in desk order.
            Query q(*m_c,
                    QStringLiteral("SELECT O.DESKNO FROM OPENDESK O, DESK D WHERE O.DESKNO = D.DESKNO AND "
                                   "O.BALAFLAG = 0 AND D.STATUS = '2' AND O.CSNO = '00' ORDER BY O.DESKNO"));
            q.exec();
            while (q.next())
                desks << q.text(QStringLiteral("DESKNO"));
        }
        // At least five such desks must exist, so the loop below checks enough receipts to mean
        // something.
        QVERIFY(desks.size() >= 5);
        for (const QString &desk : desks) {
            const Money total = billTotal(desk);
            // The receipt total of each desk equals its recomputed bill, and the sum of its kind
            // lines equals it too.
            QCOMPARE(money(QStringLiteral(
                               "SELECT R.TOTALMONEY FROM RECEMONEY R, OPENDESK O WHERE R.SKLSH = O.SKLSH "
                               "AND O.BALAFLAG = 0 AND O.DESKNO = '%1'")
                               .arg(desk)),
                     total);
            QCOMPARE(
                money(QStringLiteral("SELECT SUM(K.SKMONEY) FROM SKMXB K, OPENDESK O WHERE K.SKLSH = O.SKLSH "
                                     "AND O.BALAFLAG = 0 AND O.DESKNO = '%1'")
                          .arg(desk)),
                total);
        }
        // Every card and every credit account in the demo must pass account()'s check that its
        // balance, consumption and visits equal the sums of its movements.
        for (const auto &[kind, table, key] : {std::tuple{accountmove::Card, "BMEMBER", "CARDNO"},
                                               std::tuple{accountmove::Credit, "VIPMEMBER", "VIPNO"}}) {
            Query q(*m_c,
                    QStringLiteral("SELECT %1 AS NO FROM %2").arg(QLatin1String(key), QLatin1String(table)));
            q.exec();
            QStringList numbers;
            // Numbers are collected first and the query is finished before account() runs its own
            // queries on the same connection.
            while (q.next())
                numbers << q.text(QStringLiteral("NO"));
            for (const QString &no : numbers)
                QVERIFY2(!account(kind, no).contains(QStringLiteral("differ")), qPrintable(no));
        }
    }

    // Desk 002 merged into 001: one bill of both records, 002 settled with it, then one checkout.
    void combineBills() {
        // The main record carries rebate 10 and ISSCOT 1, which the joined record must take over.
        const QString main = addRecord(QStringLiteral("001"), QStringLiteral("Rebate = '10', ISSCOT = 1"));
        addLine(main, QStringLiteral("F2"), "100");
        const QString joined = addRecord(QStringLiteral("002"), QStringLiteral("CARDNO = 'C01'"));
        addLine(joined, QStringLiteral("F2"), "50");
        // A pre-bill of the desk merged in is taken back: it is paid with the bill it joins.
        QVERIFY(save(QStringLiteral("002"), false, QStringLiteral("12=50"), "50").ok);
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("50 50 1"));

        const CombineResult r =
            store().CombineBills(QStringLiteral("002"), QStringLiteral("001"), QTime(19, 5, 7));
        QVERIFY2(r.step, qPrintable(r.step.message));
        QCOMPARE(status(QStringLiteral("002")), DeskStatusCode::Settled);
        QCOMPARE(status(QStringLiteral("001")), DeskStatusCode::Occupied);
        // The merge reverses the pre-bill: the card is back to 100 with nothing consumed, and its
        // receipt is deleted.
        QCOMPARE(account(accountmove::Card, QStringLiteral("C01")), QStringLiteral("100 0 0"));
        QCOMPARE(count(QStringLiteral("RECEMONEY")), 0);
        Query q(*m_c,
                QStringLiteral(
                    "SELECT RELATIONNO, Rebate, ISSCOT, isMainDesk, SKLSH FROM OPENDESK WHERE XFLSH = :x"));
        q.bind(QStringLiteral(":x"), joined).exec();
        QVERIFY(q.next());
        // The joined record now points at the main record, copies its rebate and ISSCOT, is no
        // longer a main desk, and loses its receipt number.
        QCOMPARE(q.text(QStringLiteral("RELATIONNO")), main);
        QCOMPARE(q.text(QStringLiteral("Rebate")), QStringLiteral("10"));
        QCOMPARE(q.integer(QStringLiteral("ISSCOT")), 1);
        QCOMPARE(q.integer(QStringLiteral("isMainDesk")), 0);
        QVERIFY(q.value(QStringLiteral("SKLSH")).isNull());
        // The main record becomes the bill's relation number for itself.
        QCOMPARE(text(QStringLiteral("SELECT RELATIONNO FROM OPENDESK WHERE XFLSH = '%1'").arg(main)), main);
        // The remark names the merge time and the merged desk's name, "A002", which is the name
        // addDesk gives it.
        QCOMPARE(text(QStringLiteral("SELECT REMARK FROM OPENDESK WHERE XFLSH = '%1'").arg(main)),
                 u8("19:05:07由A002并入;"));
        // The bill of desk 001 now covers both records: 100 + 50.
        QCOMPARE(billTotal(QStringLiteral("001")), Money::units(150));

        // Refusals, nothing written.
        const QString before = deskRows(QStringLiteral("001")) + deskRows(QStringLiteral("002"));
        // Desk 003 gets a record so it is in use and can serve as a target the merge refuses for
        // other reasons.
        addRecord(QStringLiteral("003"));
        const struct {
            const char *oldDesk, *newDesk;
            CombineResult::Outcome outcome;
            QString message;
        } refusals[] = {
            {"001", "001", CombineResult::Outcome::SameDesk, {}},
            {"001", "999", CombineResult::Outcome::NoSuchDesk, u8("999台不存在，无法转台,请重新选择 ！")},
            {"003", "002", CombineResult::Outcome::NotInUse, u8("002台不在使用状态！")},
            {"001", "003", CombineResult::Outcome::Refused, u8(texts::combine::IsMainDesk)},
            {"002", "003", CombineResult::Outcome::Refused, u8(texts::combine::AlreadySettled)},
        };
        for (const auto &c : refusals) {
            const CombineResult no =
                store().CombineBills(QLatin1String(c.oldDesk), QLatin1String(c.newDesk), QTime(20, 0));
            QCOMPARE(no.outcome, c.outcome);
            QCOMPARE(no.step.message, c.message);
            // The step result converts to false on every refusal.
            QVERIFY(!no.step);
        }
        // None of the refusals changed desks 001 and 002.
        QCOMPARE(deskRows(QStringLiteral("001")) + deskRows(QStringLiteral("002")), before);
        QCOMPARE(status(QStringLiteral("003")), DeskStatusCode::Occupied);

        // The checkout of the main desk: one receipt on both records.
        const ReceiptResult paid = save(QStringLiteral("001"), true, QStringLiteral("01=150"), "150");
        QVERIFY2(paid.ok, qPrintable(paid.message));
        // Both records receive the same receipt number.
        QCOMPARE(count(QStringLiteral("OPENDESK WHERE SKLSH = '%1'").arg(paid.sklsh)), 2);
        QCOMPARE(money(QStringLiteral("SELECT TOTALMONEY FROM RECEMONEY")), Money::units(150));
    }
};

QTEST_GUILESS_MAIN(TestCheckout)
#include "tst_db_checkout.moc"
