// Split bills: splitting a desk's bill by lines, by seat and into equal shares, taking the split
// back, and settling the parts, on the back end of VZ_TEST_BACKEND.
#include "AccountMoves.h"
#include "BillText.h"
#include "DemoData.h"
#include "DemoSplit.h"
#include "CheckoutStore.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "PayGrid.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SplitStore.h"
#include "SplitTexts.h"
#include "SysVariables.h"
#include "TestDb.h"
#include "TestHelpers.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Workstation, operator, clock, desk and party record shared by every test. Now is passed to
// SplitStore as its clock, so the times of splits and receipts are fixed.
const QString Ws = QStringLiteral("CASHIER1");
const QString Op = QStringLiteral("001");
const QDateTime Now(QDate(2026, 12, 13), QTime(20, 0));
const QString Desk = QStringLiteral("001");
const QString Party = QStringLiteral("Y20261213001001");

// How the party's record is charged: its consumption sort, discount, invoice and the settings.
struct Charging {
    const char *csno = "01";
    // An empty rebate is written as NULL through bindTextOrNull.
    const char *rebate = "";
    bool isScot = false;
    const char *scotType = "0";
    const char *scot = "0";
    const char *balaMoneyInt = "0";
};

// Lines moves chosen lines to parts. SeatsShared and SeatsFirst split by seat and differ only in
// the Unassigned mode passed. Equal cuts the bill into `parts` shares.
enum class How { Lines, SeatsShared, SeatsFirst, Equal };
struct SplitCase {
    How how = How::Equal;
    // The number of parts the split is expected to produce; for Lines it must match the 3 parts
    // that split() asks for.
    int parts = 2;
};

// Pays the whole amount in cash (kind 01). Kinds 11 and 12 are offered but left blank.
PayGrid cashGrid(Money amount) {
    PayGrid g;
    g.rows = {{QStringLiteral("01"), u8("现金"), amount.toString()},
              {QStringLiteral("11"), u8("挂帐"), {}},
              {QStringLiteral("12"), u8("会员卡"), {}}};
    return g;
}

} // namespace

// Lets QFETCH carry these types as test data.
Q_DECLARE_METATYPE(Charging)
Q_DECLARE_METATYPE(SplitCase)
Q_DECLARE_METATYPE(vz::BillLayout)

class TestSplit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_c;
    // ID of the last line written by addLine(). The tests count back from it, taking the party's
    // first line as m_lineId - 6 after addParty().
    qint64 m_lineId = 0;

    void exec(const QString &sql) { Query(*m_c, sql).exec(); }
    // Binds `:x` to the party and reads the first column of the first row as an integer; -1 when
    // there is no row.
    qint64 number(const QString &sql) {
        Query q(*m_c, sql);
        q.bind(QStringLiteral(":x"), Party).exec();
        return q.next() ? q.raw().value(0).toLongLong() : -1;
    }
    // Reads a raw money value, so money queries cast their SUM to BIGINT before it is taken as an
    // integer.
    Money money(const QString &sql) { return Money::fromRaw(number(sql)); }

    // Builds a SplitStore on the main connection or on `c`, as operator `op` at this workstation,
    // with the fixed clock.
    SplitStore store(Connection *c = nullptr, const QString &op = Op) {
        return SplitStore(c ? *c : *m_c, op, Ws, [] { return Now; });
    }

    // A line of the party: count and price give the amount; seat 0 is none.
    qint64 addLine(const char *food, const char *type, const char *count, const char *price, int seat = 0,
                   const QString &xflsh = Party) {
        // Amount is count times price, e.g. 3 x 33.3 = 99.9 and -1 x 33.3 = -33.3 for the return.
        // Cost is 40% and reward 3% of the amount.
        const Money total = yuan(count).times(yuan(price));
        Query q(*m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, FOODNO, NAME, TYPE, ORDERCOUNT, PRICE, "
                                     "TOTALMONEY, COST, REWARDMONEY, SEATNO, Valid) VALUES (:id, :x, :f, :f2, :t, "
                                     ":n, :p, :m, :c, :r, :s, :v)"));
        m_lineId = NextOrderID(*m_c);
        q.bind(QStringLiteral(":id"), m_lineId)
            .bind(QStringLiteral(":x"), xflsh)
            .bind(QStringLiteral(":f"), QString::fromLatin1(food))
            .bind(QStringLiteral(":f2"), QString::fromLatin1(food))
            .bind(QStringLiteral(":t"), u8(type))
            .bind(QStringLiteral(":n"), yuan(count))
            .bind(QStringLiteral(":p"), yuan(price))
            .bind(QStringLiteral(":m"), total)
            .bind(QStringLiteral(":c"), total.percent(Money::units(40)))
            .bind(QStringLiteral(":r"), total.percent(Money::units(3)));
        // Seat 0 is stored as NULL, a line with no seat.
        if (seat > 0)
            q.bind(QStringLiteral(":s"), seat);
        else
            q.bindNull(QStringLiteral(":s"));
        q.bind(QStringLiteral(":v"), true).exec();
        return m_lineId;
    }

    // Writes the charge settings before the record, so each test's bill is computed under them.
    // The record is unsettled, is the main desk, seats 4 guests and was opened an hour before Now.
    void addParty(const Charging &ch) {
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("ScotType"), QString::fromLatin1(ch.scotType)));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("Scot"), QString::fromLatin1(ch.scot)));
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BalaMoneyInt"), QString::fromLatin1(ch.balaMoneyInt)));
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, Rebate, "
                                   "ISSCOT, BALAFLAG, isMainDesk, CZDATE) VALUES (:x, :d, :desk, :cs, 4, :rb, :sc, "
                                   ":f, :t, :cz)"))
            .bind(QStringLiteral(":x"), Party)
            .bind(QStringLiteral(":d"), Now.date())
            .bind(QStringLiteral(":desk"), Desk)
            .bind(QStringLiteral(":cs"), QString::fromLatin1(ch.csno))
            .bindTextOrNull(QStringLiteral(":rb"), QString::fromLatin1(ch.rebate))
            .bind(QStringLiteral(":sc"), ch.isScot)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":t"), true)
            .bind(QStringLiteral(":cz"), Now.addSecs(-3600))
            .exec();
        // Four guests at seats 1..3 and lines for the table; a special line, a gift and a return.
        addLine("F1", "点单", "3", "33.3", 1);  // 1: 99.9
        addLine("F2", "点单", "1", "58", 2);    // 2
        addLine("F1", "点单", "2", "45.5", 3);  // 3: 91
        addLine("F2", "点单", "1", "25.55");    // 4: no seat
        // F3 belongs to special sort 03, the only sort with TSCONSUME set in init().
        addLine("F3", "点单", "1", "40", 2);    // 5: special consumption
        addLine("F1", "赠单", "1", "12", 1);    // 6
        addLine("F1", "退单", "-1", "33.3", 1); // 7
    }

    StepResult split(const SplitCase &s) {
        switch (s.how) {
        case How::Lines:
            return store().SplitByLines(Desk, 3, {{m_lineId - 5, 2, {}}, {m_lineId - 2, 2, {}}, {m_lineId - 4, 3, yuan("1")}});
        case How::SeatsShared:
            return store().SplitBySeat(Desk, Unassigned::Shared);
        case How::SeatsFirst:
            return store().SplitBySeat(Desk, Unassigned::FirstPart);
        case How::Equal:
            return store().SplitEqually(Desk, s.parts);
        }
        return {};
    }

    // Asks for the part's collect amount as the given view showed it and pays it all in cash. The
    // view's bill total and computedAt go along, so the store can compare them with what it reads
    // now.
    ReceiptResult settle(int partNo, const SplitView &v, Connection *c = nullptr, const QString &op = Op) {
        const Money collect = v.part(partNo)->figures.collect;
        return store(c, op).SettlePart(Desk, partNo, collect,
                                       {cashGrid(collect), collect, v.bill.BillTotal, {}, v.computedAt});
    }

    // The party's lines in the order they were written (1, 2, ...), each with its part, quantity
    // and amount: every line is on exactly one part.
    QString linesOnParts() {
        // Positions are counted from 1 in ID order, not taken from the IDs. "-" marks a line on no
        // part. Each entry reads position:part:quantity:amount.
        Query q(*m_c, QStringLiteral("SELECT ID, SPLITPART, ORDERCOUNT, TOTALMONEY FROM DAYCONSUME WHERE XFLSH = :x "
                                     "ORDER BY ID"));
        q.bind(QStringLiteral(":x"), Party).exec();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(out.size() + 1)
                       .arg(q.value(QStringLiteral("SPLITPART")).isNull() ? QStringLiteral("-")
                                                                          : q.text(QStringLiteral("SPLITPART")))
                       .arg(q.money(QStringLiteral("ORDERCOUNT")).toString(),
                            q.money(QStringLiteral("TOTALMONEY")).toString());
        return out.join(QLatin1Char(' '));
    }

    // Workstation one settles a part and holds its transaction while workstation two runs `other`;
    // two's result is what it found once one committed.
    template <class F> std::pair<ReceiptResult, StepResult> whileSettling(int partNo, const SplitView &v, F other) {
        auto first = m_db->connect();
        ReceiptResult one;
        StepResult two;
        Transaction held(*first);
        one = settle(partNo, v, first.get());
        QThread *t = QThread::create([&] {
            auto c = m_db->connect();
            two = other(*c);
        });
        t->start();
        waitUntilBlockedOrDone(*first, t);
        held.commit();
        t->wait();
        delete t;
        return {one, two};
    }

private slots:
    void initTestCase() { qInfo("back end: %s", qPrintable(backendName())); }
    // Each test gets a fresh schema and catalogue. F1, F2 and F3 fall in sorts 01, 02 and 03, the
    // sorts differ in their percent and service flags, discount scheme 101 covers sort 01 only,
    // and desks 001 and 002 have status '1'.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_db->createSchema();
        m_c = m_db->connect();
        m_lineId = 0;
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13")));
        // u8() turns each statement into a QString, keeping its Chinese names.
        for (const char *sql : {
                 "INSERT INTO BRANDSORT (BSNO, BSName) VALUES ('01', '热菜')",
                 "INSERT INTO SPECSORT (SSNO, BSNO, SSName, isPERCENT, SEVICE, TSCONSUME) VALUES "
                 "('01', '01', 'A', 1, 1, 0), ('02', '01', 'B', 0, 0, 0), ('03', '01', 'S', 1, 1, 1)",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F1', 'F1', '01', 0)",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F2', 'F2', '02', 0)",
                 "INSERT INTO CONTENTS (FOODNO, NAME, SSNO, PRICE) VALUES ('F3', 'F3', '03', 0)",
                 "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY, SEVICERATE, MINMONEY, RATE, "
                 "OVERRATE) VALUES ('01', 'N', '01', 0, 0, 1000000, 2, 3)",
                 "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY, SEVICERATE) VALUES "
                 "('02', 'S', '01', 0, 10), ('M', 'M', '02', 5000000, 10), ('P', 'P', '03', 880000, 0), "
                 "('H', 'H', '04', 300000, 0), ('R', 'R', '07', 2880000, 10), ('T', 'T', '08', 50000, 0)",
                 "INSERT INTO REBATE (RBNO, RBNAME) VALUES ('101', 'P')",
                 "INSERT INTO REBATEDETAIL (ID, RBNO, SSNO, REBATE) VALUES ('1', '101', '01', 20)",
                 "INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES ('CASHIER1', '02')",
                 "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('001', 'A1', '01', '01', '1')",
                 "INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES ('002', 'A2', '01', '01', '1')",
             })
            exec(u8(sql));
    }
    void cleanup() {
        m_c.reset();
        m_db.reset();
    }

    // Every charge rule, split every way and every part settled: the parts add up to the whole bill,
    // the receipts add up to it figure by figure, each receipt equals its payment lines, the
    // party's guests are counted once, and the desk is settled with the last part only.
    void partsSettleTheWholeBill_data() {
        QTest::addColumn<Charging>("charging");
        QTest::addColumn<SplitCase>("how");
        const QList<std::pair<const char *, Charging>> charges{
            {"普通消费", {}},
            {"service 10%", {.csno = "02"}},
            {"最低消费 500", {.csno = "M"}},
            {"每人消费 4 x 88", {.csno = "P"}},
            {"小时消费", {.csno = "H"}},
            {"房间消费 with discount 10", {.csno = "R", .rebate = "10"}},
            {"茶位消费, discount scheme", {.csno = "T", .rebate = "101"}},
            {"tax 6%, whole units", {.csno = "02", .isScot = true, .scotType = "0", .scot = "6", .balaMoneyInt = "1"}},
            {"tax per guest, decimals dropped", {.isScot = true, .scotType = "1", .scot = "2.5", .balaMoneyInt = "2"}},
            {"next whole unit", {.csno = "M", .balaMoneyInt = "3"}},
        };
        const QList<std::pair<const char *, SplitCase>> splits{
            {"by lines", {How::Lines, 3}},      {"by seat, shared", {How::SeatsShared, 3}},
            {"by seat, first", {How::SeatsFirst, 3}}, {"2 shares", {How::Equal, 2}},
            {"3 shares", {How::Equal, 3}},      {"7 shares", {How::Equal, 7}},
        };
        for (const auto &[c, charging] : charges)
            for (const auto &[s, how] : splits)
                QTest::addRow("%s, %s", c, s) << charging << how;
    }
    // Splits the party, settles every part in turn, then checks the receipts against WholeBill()
    // of the bill read before any part was paid.
    void partsSettleTheWholeBill() {
        QFETCH(Charging, charging);
        QFETCH(SplitCase, how);
        addParty(charging);
        const StepResult r = split(how);
        QVERIFY2(r.ok, qPrintable(r.message));

        const SplitView before = store().ReadSplit(Desk);
        QVERIFY2(before.ok, qPrintable(before.message));
        // For Lines the count is 3, fixed by split(); for the other cases it is the number asked
        // for.
        QCOMPARE(before.parts.size(), how.parts);
        const SplitFigures whole = WholeBill(before.bill);

        for (const SplitPartView &p : before.parts) {
            // The desk stays occupied until the last part is paid.
            QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Occupied);
            const SplitView now = store().ReadSplit(Desk);
            // Nothing changed in between: each part is asked for what it was shown first.
            QCOMPARE(now.part(p.partNo)->figures, p.figures);
            const ReceiptResult done = settle(p.partNo, now);
            QVERIFY2(done.ok, qPrintable(done.message));
        }
        // Settling the last part settles the desk.
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Settled);

        // Receipts of the party's paid parts, the set each sum below is taken over.
        const QString receipts = QStringLiteral("FROM RECEMONEY WHERE SKLSH IN (SELECT SKLSH FROM SPLITPART "
                                                "WHERE XFLSH = :x AND PAID = 1)");
        // One receipt per part.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) ") + receipts), qint64(how.parts));
        const QList<std::pair<const char *, Money>> sums{
            {"FOOD", whole.food},     {"SPEC", whole.spec},         {"LOW", whole.low},
            {"ROOM", whole.room},     {"SECIVE", whole.service},    {"REBATE", whole.rebate},
            {"SCOT", whole.scot},     {"TOTALMONEY", whole.total},  {"TRUEMONEY", whole.collect},
            {"COST", whole.cost},     {"PRESENT", whole.present},   {"OrderReward", whole.orderReward}};
        // Every receipt column summed over the parts must equal the matching figure of the whole
        // bill, so no rounding in a part is lost or counted twice.
        for (const auto &[column, expected] : sums)
            QCOMPARE(money(QStringLiteral("SELECT CAST(SUM(%1) AS BIGINT) ").arg(QLatin1String(column)) + receipts)
                         .toString(),
                     expected.toString());
        // Each receipt is its payment lines.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM RECEMONEY R WHERE R.SKLSH IN (SELECT SKLSH FROM "
                                       "SPLITPART WHERE XFLSH = :x) AND R.TRUEMONEY <> (SELECT COALESCE(SUM(S.SKMONEY), "
                                       "0) FROM SKMXB S WHERE S.SKLSH = R.SKLSH)")),
                 qint64(0));
        // Every receipt is named by a record, and the party's four guests are counted once.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT O.SKLSH) FROM OPENDESK O, SPLITPART P WHERE "
                                       "P.XFLSH = :x AND O.SKLSH = P.SKLSH")),
                 qint64(how.parts));
        // The guests, 4, are summed over the part records and must be counted once, not once per
        // part.
        QCOMPARE(number(QStringLiteral("SELECT SUM(O.CLIENTCOUNT) FROM OPENDESK O WHERE O.SKLSH IN (SELECT "
                                       "SKLSH FROM SPLITPART WHERE XFLSH = :x)")),
                 qint64(4));
    }

    // A line moved in part: two rows whose quantities and amounts add up to the line; every line on
    // exactly one part; taken back, the lines are on no part and the parts are gone.
    void splitByLinesAndUndo() {
        addParty({.csno = "02"});
        const SplitView whole = store().ReadSplit(Desk);
        const qint64 first = m_lineId - 6;
        QVERIFY(store().SplitByLines(Desk, 3, {{first + 1, 2, {}}, {first + 2, 3, yuan("1")}, {first + 2, 2, yuan("1")}}).ok);
        QCOMPARE(linesOnParts(), QStringLiteral("1:1:3:99.9 2:2:1:58 3:2:1:45.5 4:1:1:25.55 5:1:1:40 6:1:1:12 "
                                                "7:1:-1:-33.3 8:3:1:45.5"));
        const SplitView v = store().ReadSplit(Desk);
        // Splitting moves lines without changing the bill's total.
        QCOMPARE(v.bill.BillTotal, whole.bill.BillTotal);
        QCOMPARE(v.parts[1].figures.food, yuan("103.5")); // 58 + 45.5
        QCOMPARE(v.parts[2].figures.food, yuan("45.5"));

        // Undoing drops every part and clears the part of every line. A second undo is refused as
        // not split.
        QVERIFY(store().UndoSplit(Desk).ok);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SPLITPART WHERE XFLSH = :x")), qint64(0));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM DAYCONSUME WHERE SPLITPART IS NOT NULL")), qint64(0));
        QCOMPARE(store().ReadSplit(Desk).bill.BillTotal, whole.bill.BillTotal);
        QCOMPARE(store().UndoSplit(Desk).message, u8(texts::split::NotSplit));
    }

    // A line cut over parts (part of its quantity moved, once, twice, or again in a second split)
    // is one row again once the split is undone or taken back (续单, forced clear, after a part is
    // paid too): its quantity and every amount whole, no empty or extra rows. The next split
    // numbers its parts from 1 and its parts add up to the whole bill.
    void undoJoinsCutLines_data() {
        // `cuts` selects the moves below, `takeBack` chooses TakeBackSplit over UndoSplit, and
        // `paidPart` is the position of a part settled before the split is taken back (0: none).
        QTest::addColumn<int>("cuts"); // 1: one cut; 2: two cuts of one line; 3: cut again in a second split
        QTest::addColumn<bool>("takeBack");
        QTest::addColumn<int>("paidPart"); // settled before the split is taken back; 0: none
        QTest::newRow("one cut, undone") << 1 << false << 0;
        QTest::newRow("two cuts of a line, undone") << 2 << false << 0;
        QTest::newRow("cut again in a second split, undone") << 3 << false << 0;
        QTest::newRow("one cut, taken back") << 1 << true << 0;
        QTest::newRow("cut part paid, taken back") << 2 << true << 3;
        QTest::newRow("cut again, first part paid, taken back") << 3 << true << 1;
    }
    void undoJoinsCutLines() {
        QFETCH(int, cuts);
        QFETCH(bool, takeBack);
        QFETCH(int, paidPart);
        addParty({.csno = "02", .rebate = "10"});
        // The line's amounts: quantity, money, cost, service, discount, commission.
        exec(QStringLiteral("UPDATE DAYCONSUME SET SERVICE = TOTALMONEY / 10, REBATEMONEY = TOTALMONEY / 7"));
        const QString amounts = QStringLiteral("SELECT ID, SPLITPART, ORDERCOUNT, TOTALMONEY, COST, SERVICE, "
                                               "REBATEMONEY, REWARDMONEY FROM DAYCONSUME WHERE XFLSH = :x ORDER BY ID");
        // Every column of every party line, joined as text, so the rows before and after compare
        // exactly.
        const auto rows = [&] {
            Query q(*m_c, amounts);
            q.bind(QStringLiteral(":x"), Party).exec();
            QStringList out;
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.raw().record().count(); ++i)
                    row << q.raw().value(i).toString();
                out << row.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList whole = rows();
        const Money wholeTotal = store().ReadSplit(Desk).bill.BillTotal;
        const qint64 first = m_lineId - 6;
        // Line 3 is 2 x 45.5, line 1 is 3 x 33.3.
        const QList<LineMove> moves = cuts == 1   ? QList<LineMove>{{first + 1, 2, {}}, {first + 2, 3, yuan("1")}}
                                      : cuts == 2 ? QList<LineMove>{{first + 2, 3, yuan("0.5")}, {first + 2, 2, yuan("0.7")}}
                                                  : QList<LineMove>{{first, 2, yuan("1")}, {first + 2, 3, yuan("1")}};
        QVERIFY(store().SplitByLines(Desk, 3, moves).ok);
        if (cuts == 3) // the rest split again: line 1 cut a second time, line 3 cut as before
            QVERIFY(store().SplitByLines(Desk, 3, {{first, 3, yuan("1.5")}, {first + 2, 2, yuan("0.5")}}).ok);
        // More rows than before shows that lines were really cut.
        QVERIFY(rows().size() > whole.size());
        if (paidPart > 0) {
            const SplitView v = store().ReadSplit(Desk);
            QVERIFY(settle(v.parts[paidPart - 1].partNo, v).ok);
        }

        // TakeBackSplit works in the caller's transaction, so the test opens and commits one
        // around it. UndoSplit goes through the store.
        if (takeBack) {
            Transaction t(*m_c);
            QVERIFY(TakeBackSplit(*m_c, Desk, Op));
            t.commit();
        } else {
            QVERIFY(store().UndoSplit(Desk).ok);
        }
        // The same rows with the same IDs and amounts: the cut rows are joined back and the extra
        // rows are gone.
        QCOMPARE(rows(), whole);
        QCOMPARE(store().ReadSplit(Desk).bill.BillTotal, wholeTotal);

        QVERIFY(store().SplitByLines(Desk, 3, {{first + 1, 2, {}}, {first + 2, 3, yuan("1")}}).ok);
        const SplitView again = store().ReadSplit(Desk);
        QStringList numbers;
        SplitFigures sum;
        for (const SplitPartView &p : again.parts) {
            numbers << QString::number(p.partNo);
            sum = sum + p.figures;
        }
        QCOMPARE(numbers.join(QLatin1Char(' ')), QStringLiteral("1 2 3"));
        QCOMPARE(sum, WholeBill(again.bill));
        QCOMPARE(again.bill.BillTotal, wholeTotal);
        QCOMPARE(linesOnParts(), QStringLiteral("1:1:3:99.9 2:2:1:58 3:1:1:45.5 4:1:1:25.55 5:1:1:40 6:1:1:12 "
                                                "7:1:-1:-33.3 8:3:1:45.5"));
    }

    // A part paid in several kinds, a part on a credit account, either of them the last: each
    // receipt is its payment lines, the receipts add up to the whole bill, and the account's debt
    // moves once, by the credit line, on the credit part's receipt only.
    void partsPaidInSeveralKinds_data() {
        // `creditPart` is the part paid on the account; `creditCash` is cash paid beside its
        // credit line, and empty means none.
        QTest::addColumn<int>("creditPart");
        QTest::addColumn<QString>("creditCash"); // cash beside the credit line on that part
        QTest::newRow("credit first, two kinds last") << 1 << QString();
        QTest::newRow("two kinds first, credit and cash last") << 2 << QStringLiteral("5");
    }
    void partsPaidInSeveralKinds() {
        QFETCH(int, creditPart);
        QFETCH(QString, creditCash);
        addParty({.csno = "02"});
        // An account with a credit limit, so credit lines can be charged to it.
        exec(u8("INSERT INTO VIPMEMBER (VIPNO, VIPNAME, MAXOWEMONEY) VALUES ('V01', '某公司', 5000000)"));
        QVERIFY(store().SplitEqually(Desk, 2).ok);
        const SplitView before = store().ReadSplit(Desk);
        // Starts from four blank kinds and fills the named ones. rowOf finds each kind's row by
        // its code.
        const auto grid = [](const QList<std::pair<const char *, Money>> &amounts) {
            PayGrid g;
            g.rows = {{QStringLiteral("01"), u8("现金"), {}},
                      {QStringLiteral("03"), u8("微信支付"), {}},
                      {QStringLiteral("11"), u8("挂帐"), {}},
                      {QStringLiteral("12"), u8("会员卡"), {}}};
            for (const auto &[psno, amount] : amounts)
                g.rows[g.rowOf(QLatin1String(psno))].amount = amount.toString();
            return g;
        };
        Money credit;
        for (int partNo : {1, 2}) {
            const SplitView v = store().ReadSplit(Desk);
            const Money collect = v.part(partNo)->figures.collect;
            ReceiptEntries e{{}, collect, v.bill.BillTotal, {}, v.computedAt};
            if (partNo == creditPart) {
                const Money cash = creditCash.isEmpty() ? Money() : yuan(creditCash);
                // The credit line takes what the cash leaves: with cash 5, credit is the part's
                // collect amount minus 5.
                credit = collect - cash;
                e.grid = cash.isZero() ? grid({{"11", credit}}) : grid({{"11", credit}, {"01", cash}});
                e.vipNo = QStringLiteral("V01");
            } else {
                // The other part pays 10 in cash and the rest under kind 03.
                e.grid = grid({{"01", yuan("10")}, {"03", collect - yuan("10")}});
            }
            const ReceiptResult done = store().SettlePart(Desk, partNo, collect, e);
            QVERIFY2(done.ok, qPrintable(done.message));
        }
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Settled);

        const QString receipts = QStringLiteral(" FROM RECEMONEY R WHERE R.SKLSH IN (SELECT SKLSH FROM SPLITPART "
                                                "WHERE XFLSH = :x)");
        QCOMPARE(money(QStringLiteral("SELECT CAST(SUM(R.TRUEMONEY) AS BIGINT)") + receipts),
                 WholeBill(before.bill).collect);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*)") + receipts +
                        QStringLiteral(" AND R.TRUEMONEY <> (SELECT SUM(S.SKMONEY) FROM SKMXB S WHERE S.SKLSH = "
                                       "R.SKLSH)")),
                 qint64(0));
        // Payment lines: the other part's 2, plus 1 credit line, plus 1 more when cash is paid
        // beside it, giving 3 or 4.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SKMXB S WHERE S.SKLSH IN (SELECT SKLSH FROM "
                                       "SPLITPART WHERE XFLSH = :x)")),
                 qint64(creditCash.isEmpty() ? 3 : 4));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*)") + receipts + QStringLiteral(" AND R.VIPNO = 'V01'")),
                 qint64(1));
        // The account's debt grows by exactly the credit line.
        QCOMPARE(money(QStringLiteral("SELECT OWEMONEY FROM VIPMEMBER WHERE VIPNO = 'V01'")), credit);
        // One account move of kind 'V' is tied to the credit part's receipt, and there is only one
        // in all.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTMOVE WHERE ACCKIND = 'V' AND SKLSH = (SELECT "
                                       "SKLSH FROM SPLITPART WHERE XFLSH = :x AND PARTNO = %1)")
                            .arg(creditPart)),
                 qint64(1));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTMOVE WHERE ACCKIND = 'V'")), qint64(1));
    }

    // Seats typed in the split window before a split by seat: written with the split, a seat
    // taken off leaves the line to be shared.
    void seatsTypedWithTheSplit() {
        addParty({});
        const qint64 first = m_lineId - 6;
        QVERIFY(store().SplitBySeat(Desk, Unassigned::Shared, {{first + 3, 3}, {first, 0}}).ok);
        QCOMPARE(linesOnParts(), QStringLiteral("1:-:3:99.9 2:2:1:58 3:3:2:91 4:3:1:25.55 5:2:1:40 6:1:1:12 "
                                                "7:1:-1:-33.3"));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM DAYCONSUME WHERE SEATNO IS NULL")), qint64(1));
    }

    // After a part is paid the split cannot be taken back; the rest split again leaves the paid
    // part and its lines as they are, and the new parts settle what is left.
    void resplitAfterAPartIsPaid() {
        // Splits by seat and pays part 1. The undo is then refused because a part is paid.
        addParty({.csno = "02"});
        QVERIFY(store().SplitBySeat(Desk, Unassigned::Shared).ok);
        const SplitView first = store().ReadSplit(Desk);
        QVERIFY(settle(1, first).ok);
        const QString seat1 = linesOnParts();
        QCOMPARE(store().UndoSplit(Desk).message, u8(texts::split::PartPaid));

        QVERIFY(store().SplitEqually(Desk, 3).ok);
        // The expected lines are the earlier ones with every line of parts 2 and 3 put on no part:
        // "n:2:" and "n:3:" become "n:-:", while part 1's lines keep their part.
        QCOMPARE(linesOnParts(), seat1.split(QLatin1Char(' '))
                                     .replaceInStrings(QRegularExpression(QStringLiteral("^(\\d+):[23]:")),
                                                       QStringLiteral("\\1:-:"))
                                     .join(QLatin1Char(' ')));
        const SplitView rest = store().ReadSplit(Desk);
        // The paid part plus three new ones. The new parts are numbered on from 4, not from 1.
        QCOMPARE(rest.parts.size(), 4);
        QCOMPARE(rest.parts[0].figures, first.parts[0].figures);
        QCOMPARE(rest.parts[1].partNo, 4);
        // Part 6 is the fourth of four parts, so its mark counts places, not part numbers.
        QCOMPARE(rest.mark(6), u8("分单 4/4"));
        for (int part : {4, 5, 6})
            QVERIFY(settle(part, store().ReadSplit(Desk)).ok);
        // The receipts of the paid part and the three new parts together equal the original bill
        // total.
        QCOMPARE(money(QStringLiteral("SELECT CAST(SUM(TOTALMONEY) AS BIGINT) FROM RECEMONEY")), first.bill.BillTotal);
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Settled);
    }

    // A combined desk's bill splits like any other: a line of the desk combined in goes to a part,
    // the parts settle the whole bill of both records, both records name the last receipt and
    // their guests are counted once.
    void combinedBill() {
        // A second record Y2 at desk 002 is tied to the party through RELATIONNO. The party's own
        // RELATIONNO is set to itself, and desk 002 gets status '2'.
        addParty({.csno = "02"});
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, CLIENTCOUNT, RELATIONNO, "
                                   "BALAFLAG, isMainDesk, CZDATE) VALUES ('Y2', :d, '002', '02', 3, :x, :f, :m, :cz)"))
            .bind(QStringLiteral(":d"), Now.date())
            .bind(QStringLiteral(":x"), Party)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":m"), false)
            .bind(QStringLiteral(":cz"), Now.addSecs(-3600))
            .exec();
        exec(QStringLiteral("UPDATE OPENDESK SET RELATIONNO = XFLSH WHERE XFLSH = '%1'").arg(Party));
        exec(QStringLiteral("UPDATE DESK SET STATUS = '2' WHERE DESKNO = '002'"));
        // A line of 2 x 12.5 = 25 on the combined-in record, moved below to part 2.
        const qint64 partnerLine = addLine("F1", "点单", "2", "12.5", 0, QStringLiteral("Y2"));
        const SplitView whole = store().ReadSplit(Desk);

        QVERIFY(store().SplitByLines(Desk, 2, {{partnerLine, 2, {}}}).ok);
        const SplitView v = store().ReadSplit(Desk);
        QCOMPARE(v.bill.BillTotal, whole.bill.BillTotal);
        QCOMPARE(v.parts[1].figures.food, yuan("25"));
        QVERIFY(settle(v.parts[0].partNo, v).ok);
        QVERIFY(settle(v.parts[1].partNo, store().ReadSplit(Desk)).ok);
        QCOMPARE(money(QStringLiteral("SELECT CAST(SUM(TOTALMONEY) AS BIGINT) FROM RECEMONEY")), whole.bill.BillTotal);
        // Both records carry the receipt serial of part 2, the last part paid.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM OPENDESK WHERE BALAFLAG = 0 AND SKLSH = (SELECT SKLSH "
                                       "FROM SPLITPART WHERE XFLSH = :x AND PARTNO = 2)")),
                 qint64(2));
        // The guests on records with a receipt add up to 4 + 3 = 7, each record counted once.
        QCOMPARE(number(QStringLiteral("SELECT SUM(CLIENTCOUNT) FROM OPENDESK WHERE SKLSH IS NOT NULL")), qint64(7));
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Settled);
    }

    // The demo's birthday party pays AA: four shares, two paid, two open, adding up to its bill.
    void demoParty() {
        // The split demo is registered before the demo database is created, and the demo gets its
        // own TestDatabase apart from m_db.
        RegisterSplitDemo();
        TestDatabase demo;
        auto c = demo.connect();
        CreateDemoDatabase(*c, QStringLiteral("demo"));
        const SplitView v = SplitStore(*c, Op, Ws).ReadSplit(QStringLiteral("401"));
        QVERIFY2(v.ok, qPrintable(v.message));
        QCOMPARE(v.parts.size(), 4);
        QCOMPARE(v.parts[0].paid && v.parts[1].paid && !v.parts[2].paid && !v.parts[3].paid, true);
        SplitFigures sum;
        for (const SplitPartView &p : v.parts)
            sum = sum + p.figures;
        QCOMPARE(sum.total, v.bill.BillTotal);
        QCOMPARE(GetDeskStatus(*c, QStringLiteral("401")), DeskStatusCode::Occupied);
        Query q(*c, QStringLiteral("SELECT COUNT(*) AS N FROM RECEMONEY R, SPLITPART P WHERE P.SKLSH = R.SKLSH AND "
                                   "R.TRUEMONEY = (SELECT SUM(S.SKMONEY) FROM SKMXB S WHERE S.SKLSH = R.SKLSH)"));
        q.exec();
        QVERIFY(q.next());
        // Only the two paid parts have receipts, and each equals its payment lines.
        QCOMPARE(q.integer(QStringLiteral("N")), qint64(2));
    }

    // A part's printed bill: marked "分单 k/n" under the title, with the part's receipt and the
    // part's own lines, in every layout.
    void partBill_data() {
        QTest::addColumn<BillLayout>("layout");
        QTest::newRow("A4") << BillLayout::A4;
        QTest::newRow("58 mm") << BillLayout::Roll58;
        QTest::newRow("80 mm") << BillLayout::Roll80;
    }
    void partBill() {
        QFETCH(BillLayout, layout);
        addParty({.csno = "02"});
        // Marks every bill section as printed, so the part's figures appear in each layout.
        exec(QStringLiteral("UPDATE BILLCONTENTS SET isPrint = 1"));
        QVERIFY(split({How::Lines, 3}).ok);
        const SplitView v = store().ReadSplit(Desk);
        const ReceiptResult paid = settle(2, v);
        QVERIFY(paid.ok);

        // BillPart limits the bill to part 2's receipt, part number and mark.
        const QString text = BuildBillText(*m_c, Desk, layout, Now.date(), BillStage::Final, {},
                                           BillPart{paid.sklsh, 2, v.mark(2)})
                                 .lines.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(u8("分单 2/3")), qPrintable(text));
        QVERIFY(text.contains(v.part(2)->figures.collect.toString()));
        QVERIFY(text.contains(QStringLiteral("F2")));
        QVERIFY(text.contains(QStringLiteral("F3")));
        // Part 1's own dish is not on part 2's bill; the record's bill still has every line.
        QVERIFY(!text.contains(QStringLiteral("F1")));
        // Without a BillPart the bill shows the whole record, F1 included.
        QVERIFY(BuildBillText(*m_c, Desk, layout, Now.date()).lines.join(QLatin1Char('\n')).contains(QStringLiteral("F1")));
    }

    // What the steps refuse, with nothing written.
    void refusals_data() {
        // `step` chooses the setup and the call in refusals(); `message` is the text expected
        // back.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        // One part and 21 parts get the same message, filled with SplitStore::MostParts.
        QTest::newRow("one part") << 0 << u8(texts::split::TooFewParts).arg(SplitStore::MostParts);
        QTest::newRow("21 parts") << 1 << u8(texts::split::TooFewParts).arg(SplitStore::MostParts);
        QTest::newRow("a part without lines") << 2 << u8(texts::split::EmptyPart).arg(2);
        QTest::newRow("another desk's line") << 3 << u8(texts::split::NoSuchLine);
        QTest::newRow("more than the line has") << 4 << u8(texts::split::BadQuantity);
        QTest::newRow("no seats") << 5 << u8(texts::split::NoSeats);
        QTest::newRow("desk not in use") << 6 << u8(texts::split::NotInUse);
        QTest::newRow("pre-billed") << 7 << u8(texts::split::HasReceipt);
        QTest::newRow("the whole bill of a split desk") << 8 << u8(texts::split::IsSplit);
        QTest::newRow("a part settled twice") << 9 << u8(texts::split::PartGone);
        QTest::newRow("a part's amount changed") << 10 << u8(texts::split::PartChanged);
        QTest::newRow("seat 100") << 11 << u8(texts::split::BadSeat).arg(SplitStore::MostSeats);
        QTest::newRow("a seat on another desk's line") << 12 << u8(texts::split::NoSuchLine);
    }
    // Every step starts from the party plus a second record Y2 at desk 002 with a line of its own.
    // Steps 5 to 7 spoil the party's seats, desk status or receipt, and steps 8 and up split it in
    // two first.
    void refusals() {
        QFETCH(int, step);
        QFETCH(QString, message);
        addParty({});
        const qint64 firstLine = m_lineId - 6;
        Query(*m_c, QStringLiteral("INSERT INTO OPENDESK (XFLSH, DESKNO, CSNO, BALAFLAG) VALUES ('Y2', '002', "
                                   "'01', 0)"))
            .exec();
        const qint64 other = addLine("F1", "点单", "1", "10", 1, QStringLiteral("Y2"));
        if (step == 5)
            exec(QStringLiteral("UPDATE DAYCONSUME SET SEATNO = NULL"));
        if (step == 6)
            exec(QStringLiteral("UPDATE DESK SET STATUS = '2' WHERE DESKNO = '001'"));
        if (step == 7)
            exec(QStringLiteral("UPDATE OPENDESK SET SKLSH = 'S1' WHERE DESKNO = '001'"));
        if (step >= 8)
            QVERIFY(store().SplitEqually(Desk, 2).ok);
        // Takes the lines and the part count before the refused call, to show it wrote nothing.
        const QString rows = linesOnParts();
        const qint64 parts = number(QStringLiteral("SELECT COUNT(*) FROM SPLITPART"));
        // Only a split desk has parts to read; earlier steps use an empty view.
        const SplitView v = step >= 8 ? store().ReadSplit(Desk) : SplitView{};
        if (step == 9)
            QVERIFY(settle(1, v).ok);

        QString got;
        switch (step) {
        case 0: got = store().SplitEqually(Desk, 1).message; break;
        case 1: got = store().SplitEqually(Desk, 21).message; break;
        case 2: got = store().SplitByLines(Desk, 3, {{firstLine, 3, {}}}).message; break;
        case 3: got = store().SplitByLines(Desk, 2, {{other, 2, {}}}).message; break;
        case 4: got = store().SplitByLines(Desk, 2, {{firstLine, 2, yuan("4")}}).message; break;
        case 5: got = store().SplitBySeat(Desk, Unassigned::Shared).message; break;
        case 6: got = store().SplitEqually(Desk, 2).message; break;
        case 7: got = store().SplitEqually(Desk, 2).message; break;
        // The whole bill of a split desk, saved as one receipt through CheckoutStore, must be
        // refused.
        case 8: {
            const PayGrid g = cashGrid(v.bill.BillTrue);
            got = CheckoutStore(*m_c, Op, Ws, [] { return Now; })
                      .SaveReceipt(Desk, true, {g, v.bill.BillTrue, v.bill.BillTotal, {}, {}})
                      .message;
            break;
        }
        case 9: got = settle(1, v).message; break;
        case 11: got = store().SplitBySeat(Desk, Unassigned::Shared, {{firstLine, 100}}).message; break;
        case 12: got = store().SplitBySeat(Desk, Unassigned::Shared, {{other, 2}}).message; break;
        // Asking 1 for part 2 differs from its shown amount. The message is then filled with 1 and
        // the part's real collect amount.
        case 10:
            got = store()
                      .SettlePart(Desk, 2, yuan("1"), {cashGrid(yuan("1")), yuan("1"), v.bill.BillTotal, {}, {}})
                      .message;
            break;
        }
        if (step == 10)
            message = message.arg(QStringLiteral("1"), v.part(2)->figures.collect.toString());
        QCOMPARE(got, message);
        // Step 9's first settle is a real write, so the unchanged-state checks are skipped there
        // and one receipt is expected.
        if (step != 9) {
            QCOMPARE(linesOnParts(), rows);
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SPLITPART")), parts);
        }
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM RECEMONEY")), qint64(step == 9 ? 1 : 0));
    }

    // Two workstations at one split bill: one settles a part while the other settles the same part,
    // another part, or splits the rest again. No part is paid twice, no line is lost, and the parts
    // still add up to the whole bill.
    void twoWorkstations_data() {
        // A part number settles that part on workstation two; 0 splits the rest again instead.
        QTest::addColumn<int>("other");
        QTest::newRow("the same part") << 1;
        QTest::newRow("another part") << 2;
        QTest::newRow("splitting the rest again") << 0;
    }
    void twoWorkstations() {
        QFETCH(int, other);
        addParty({.csno = "02"});
        QVERIFY(store().SplitBySeat(Desk, Unassigned::Shared).ok);
        const SplitView v = store().ReadSplit(Desk);
        const QString lines = linesOnParts();

        // Workstation two works as operator "002" on its own connection and uses the view read
        // before either settle.
        const auto [one, two] = whileSettling(1, v, [&](Connection &c) -> StepResult {
            if (other == 0)
                return store(&c, QStringLiteral("002")).SplitEqually(Desk, 2);
            const ReceiptResult r = settle(other, v, &c, QStringLiteral("002"));
            return {r.ok, r.message};
        });
        QVERIFY2(one.ok, qPrintable(one.message));
        // Settling the same part again finds it already paid.
        if (other == 1)
            QCOMPARE(two.message, u8(texts::split::PartGone));
        else
            QVERIFY2(two.ok, qPrintable(two.message));

        // Only "another part" ends with two paid parts and two receipts.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM SPLITPART WHERE PAID = 1")), qint64(other == 2 ? 2 : 1));
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM RECEMONEY")), qint64(other == 2 ? 2 : 1));
        // Lines of the paid part stay on it; a new split took only the open parts' lines.
        const QString after = linesOnParts();
        // The number of ":1:" matches and the number of lines are unchanged, so no line was lost,
        // added, or moved onto or off the paid part's position.
        QCOMPARE(after.count(QStringLiteral(":1:")), lines.count(QStringLiteral(":1:")));
        QCOMPARE(after.split(QLatin1Char(' ')).size(), lines.split(QLatin1Char(' ')).size());

        const SplitView rest = store().ReadSplit(Desk);
        SplitFigures sum;
        for (const SplitPartView &p : rest.parts)
            sum = sum + p.figures;
        // Whatever the second workstation did, the parts still add up to the whole bill.
        QCOMPARE(sum, WholeBill(rest.bill));
        for (const SplitPartView &p : rest.parts)
            if (!p.paid)
                QVERIFY(settle(p.partNo, store().ReadSplit(Desk)).ok);
        // Settling the open parts brings the receipts to the original bill total and settles the
        // desk.
        QCOMPARE(money(QStringLiteral("SELECT CAST(SUM(TOTALMONEY) AS BIGINT) FROM RECEMONEY")), v.bill.BillTotal);
        QCOMPARE(GetDeskStatus(*m_c, Desk), DeskStatusCode::Settled);
    }
};

QTEST_MAIN(TestSplit)
#include "tst_db_split.moc"
