/*
 * Stores and settles bill splits of a desk. A split is filed under the bill key (the relation
 * number of a combined bill, else the record's XFLSH) as SPLITPART rows, and each DAYCONSUME line
 * names its part. A line whose quantity was partly moved is cut into rows linked by SPLITFROM. The
 * split steps run inside splitStep's transaction, which first drops the unpaid parts of an earlier
 * split. ReadSplit computes the bill and allocates it over the parts. SettlePart writes one part's
 * receipt through CheckoutStore: an early part gets a closed record of its own, and the last part
 * settles the desk.
 */
#include "SplitStore.h"

#include "AccountMoves.h"
#include "BillKinds.h"
#include "ChangeNotice.h"
#include "CheckoutTexts.h"
#include "DayLock.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SplitTexts.h"
#include "SysVariables.h"

#include <QtDebug>
#include <optional>
#include <tuple>

namespace vz {

namespace {

using namespace texts::split;

// The desk's open record and the key its parts are filed under.
struct OpenBill {
    QString xflsh;
    QString relationNo; // empty: never combined
    QString sklsh;
    // The key every part and line query of the bill uses.
    QString key() const { return relationNo.isEmpty() ? xflsh : relationNo; }
};

// Takes the locking form so the record holds still while a step reads it. It returns nullopt when
// the desk has no unsettled record and reads only the first row when there are several.
std::optional<OpenBill> openBill(Connection &c, const QString &deskNo) {
    static const QString sql =
        QStringLiteral("SELECT XFLSH, RELATIONNO, SKLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f");
    Query q(c, SqlPair{sql + QStringLiteral(" FOR UPDATE"), sql});
    q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":f"), false).exec();
    if (!q.next())
        return std::nullopt;
    // Relation number and receipt are trimmed so a blank-padded value counts as empty.
    return OpenBill{q.text(QStringLiteral("XFLSH")), q.text(QStringLiteral("RELATIONNO")).trimmed(),
                    q.text(QStringLiteral("SKLSH")).trimmed()};
}

// The lines of every open record of the bill filed under :bk.
const QString BillLines = QStringLiteral(
    "XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE BALAFLAG = :bf AND (XFLSH = :bk OR RELATIONNO = :bk2))");

// The key is bound twice under two names because the condition compares it with both XFLSH and
// RELATIONNO.
Query &bindBillLines(Query &q, const QString &key) {
    return q.bind(QStringLiteral(":bf"), false)
        .bind(QStringLiteral(":bk"), key)
        .bind(QStringLiteral(":bk2"), key);
}

// shared true means lines on no part are shared equally among the parts; false keeps them on the
// first.
struct PartRow {
    int partNo = 0;
    SplitKind kind = SplitKind::Lines;
    int seatNo = 0;
    bool shared = true;
    bool paid = false;
    QString sklsh;
    Money collect;
};

// Ordered by part number, which gives the order of the views and of the allocation.
QList<PartRow> readParts(Connection &c, const QString &key) {
    Query q(c, QStringLiteral("SELECT PARTNO, KIND, SEATNO, SHARED, PAID, SKLSH, COLLECT FROM SPLITPART "
                              "WHERE XFLSH = :k ORDER BY PARTNO"));
    q.bind(QStringLiteral(":k"), key).exec();
    QList<PartRow> rows;
    while (q.next())
        rows << PartRow{int(q.integer(QStringLiteral("PARTNO"))),
                        SplitKind(q.integer(QStringLiteral("KIND"))),
                        int(q.integer(QStringLiteral("SEATNO"))),
                        q.flag(QStringLiteral("SHARED")),
                        q.flag(QStringLiteral("PAID")),
                        q.text(QStringLiteral("SKLSH")).trimmed(),
                        q.money(QStringLiteral("COLLECT"))};
    return rows;
}

// A paid part's figures as its receipt holds them.
SplitFigures paidFigures(Connection &c, const PartRow &p) {
    // Consume and topUp are not read from the receipt but rebuilt backwards from the derive rule.
    // For example, total 110.00, service 10.00 and rebate 0 give consume 100.00; food 80.00,
    // special 0 and room 15.00 then give topUp 5.00.
    Query q(c, QStringLiteral("SELECT FOOD, SPEC, LOW, ROOM, SECIVE, REBATE, SCOT, TOTALMONEY, COST, PRESENT, "
                              "OrderReward FROM RECEMONEY WHERE SKLSH = :s"));
    q.bind(QStringLiteral(":s"), p.sklsh).exec();
    SplitFigures f;
    // A part whose receipt row is not found counts as all zero.
    if (!q.next())
        return f;
    f.food = q.money(QStringLiteral("FOOD"));
    f.spec = q.money(QStringLiteral("SPEC"));
    f.low = q.money(QStringLiteral("LOW"));
    f.room = q.money(QStringLiteral("ROOM"));
    f.service = q.money(QStringLiteral("SECIVE"));
    f.rebate = q.money(QStringLiteral("REBATE"));
    f.scot = q.money(QStringLiteral("SCOT"));
    f.total = q.money(QStringLiteral("TOTALMONEY"));
    f.cost = q.money(QStringLiteral("COST"));
    f.present = q.money(QStringLiteral("PRESENT"));
    f.orderReward = q.money(QStringLiteral("OrderReward"));
    f.consume = f.total - f.service + f.rebate;
    f.topUp = f.consume - f.food - f.spec - f.room;
    // collect comes from the amount SPLITPART recorded when the part was claimed, not from the
    // receipt.
    f.collect = p.collect;
    return f;
}

// What the confirmed lines on each part add up to, grouped as the bill groups them.
QMap<int, PartLines> ownLines(Connection &c, const QString &key) {
    // Only ordered and returned lines add to food or special, and gift lines add to gifts. Cost
    // and line commission add whatever the line kind.
    Query q(c, QStringLiteral(
                   "SELECT D.SPLITPART, S.TSCONSUME, "
                   "CAST(SUM(CASE WHEN D.TYPE = :ordered OR D.TYPE = :returned THEN D.TOTALMONEY ELSE 0 END) "
                   "AS BIGINT) AS TOTAL, CAST(SUM(D.COST) AS BIGINT) AS TOTALCOST, "
                   "CAST(SUM(CASE WHEN D.TYPE = :gift OR D.TYPE = :giftReturned THEN D.TOTALMONEY ELSE 0 END) "
                   "AS BIGINT) AS PRESENT, CAST(SUM(D.REWARDMONEY) AS BIGINT) AS TOTALREWARDMONEY "
                   "FROM DAYCONSUME D LEFT JOIN CONTENTS C ON D.FOODNO = C.FOODNO "
                   "LEFT JOIN SPECSORT S ON C.SSNO = S.SSNO WHERE D.") +
                   BillLines +
                   QStringLiteral(" AND D.Valid = :valid AND D.SPLITPART IS NOT NULL "
                                  "GROUP BY D.SPLITPART, S.TSCONSUME"));
    q.bind(QStringLiteral(":ordered"), tr8(linekind::Ordered))
        .bind(QStringLiteral(":returned"), tr8(linekind::Returned))
        .bind(QStringLiteral(":gift"), tr8(linekind::Gift))
        .bind(QStringLiteral(":giftReturned"), tr8(linekind::ReturnedGift))
        .bind(QStringLiteral(":valid"), true);
    bindBillLines(q, key).exec();
    QMap<int, PartLines> parts;
    while (q.next()) {
        // operator[] creates an empty part the first time its number appears.
        PartLines &p = parts[int(q.integer(QStringLiteral("SPLITPART")))];
        p.cost += q.money(QStringLiteral("TOTALCOST"));
        p.present += q.money(QStringLiteral("PRESENT"));
        p.orderReward += q.money(QStringLiteral("TOTALREWARDMONEY"));
        // A line whose food has no special sort adds to cost, gifts and commission but to neither
        // food nor special.
        if (q.value(QStringLiteral("TSCONSUME")).isNull())
            continue;
        (q.flag(QStringLiteral("TSCONSUME")) ? p.spec : p.food) += q.money(QStringLiteral("TOTAL"));
    }
    return parts;
}

// The parts of the bill filed under key with their figures out of the whole bill.
QList<SplitPartView> allocate(Connection &c, const QString &key, const BillFigures &bill,
                              const QString &balaMoneyInt, SplitKind *kind = nullptr) {
    const QList<PartRow> rows = readParts(c, key);
    const QMap<int, PartLines> own = ownLines(c, key);
    QList<PartLines> lines;
    QList<std::optional<SplitFigures>> paid;
    Unassigned rest = Unassigned::Shared;
    bool restSet = false;
    for (const PartRow &r : rows) {
        // A part holding no line gets zero own lines.
        lines << own.value(r.partNo);
        paid << (r.paid ? std::optional<SplitFigures>(paidFigures(c, r)) : std::nullopt);
        // The open parts were made by the latest split: its rule shares what no part holds.
        if (!r.paid && !restSet) {
            rest = r.shared ? Unassigned::Shared : Unassigned::FirstPart;
            restSet = true;
            if (kind)
                *kind = r.kind;
        }
    }
    const QList<SplitFigures> figures =
        AllocateOpenParts(WholeBill(bill), lines, paid, rest, CollectStep(balaMoneyInt));
    QList<SplitPartView> parts;
    for (int i = 0; i < rows.size(); ++i)
        parts << SplitPartView{rows[i].partNo, rows[i].seatNo, rows[i].paid, rows[i].sklsh, figures[i]};
    return parts;
}

// The first number a new part may take, after the unpaid parts of an earlier split are dropped
// and their lines are on no part again. Numbers are never taken twice, so a window still showing
// a dropped part finds it gone instead of paying a new one under its number (until the split
// is taken back whole).
int dropOpenParts(Connection &c, const QString &key) {
    // The highest number is read before the unpaid parts are deleted, so their numbers are not
    // reused. For example, parts 1 to 3 are followed by parts 4 onward.
    int next = 1;
    {
        Query q(c, QStringLiteral("SELECT MAX(PARTNO) AS N FROM SPLITPART WHERE XFLSH = :k"));
        q.bind(QStringLiteral(":k"), key).exec();
        if (q.next())
            next = int(q.integer(QStringLiteral("N"))) + 1;
    }
    // Lines are released while their unpaid parts still exist, since the subquery finds them
    // through SPLITPART; the delete comes next.
    Query lines(c, QStringLiteral("UPDATE DAYCONSUME SET SPLITPART = NULL WHERE ") + BillLines +
                       QStringLiteral(" AND SPLITPART IN (SELECT PARTNO FROM SPLITPART WHERE XFLSH = :k AND "
                                      "PAID = :no)"));
    lines.bind(QStringLiteral(":k"), key).bind(QStringLiteral(":no"), false);
    bindBillLines(lines, key).exec();
    Query(c, QStringLiteral("DELETE FROM SPLITPART WHERE XFLSH = :k AND PAID = :no"))
        .bind(QStringLiteral(":k"), key)
        .bind(QStringLiteral(":no"), false)
        .exec();
    return next;
}

// The amounts a line's quantity carries, in the order moveLine shares them.
const QString LineAmounts[] = {QStringLiteral("TOTALMONEY"), QStringLiteral("COST"), QStringLiteral("SERVICE"),
                               QStringLiteral("REBATEMONEY"), QStringLiteral("REWARDMONEY")};

// The rows a line was cut into by moving part of its quantity, back to one row each, wherever
// they are on no part: the first row takes the quantity and the amounts of the others, which go.
// A row still on a paid part stays as it is, being on that part's receipt.
void joinCutLines(Connection &c, const QString &key) {
    // One row of a cut line: its quantity and its amounts in LineAmounts order.
    struct Row {
        qint64 id = 0;
        Money count;
        QList<Money> amounts;
    };
    // Rows are grouped by the line first cut, their kind and their raw price.
    QMap<std::tuple<qint64, QString, qint64>, QList<Row>> cut;
    {
        // An uncut row has no SPLITFROM and groups under its own ID.
        Query q(c, QStringLiteral("SELECT ID, COALESCE(SPLITFROM, ID) AS ORIGIN, TYPE, PRICE, ORDERCOUNT, "
                                  "TOTALMONEY, COST, SERVICE, REBATEMONEY, REWARDMONEY FROM DAYCONSUME WHERE ") +
                       BillLines +
                       QStringLiteral(" AND SPLITPART IS NULL AND Valid = :v ORDER BY ID"));
        q.bind(QStringLiteral(":v"), true);
        bindBillLines(q, key).exec();
        while (q.next()) {
            Row r{q.integer(QStringLiteral("ID")), q.money(QStringLiteral("ORDERCOUNT")), {}};
            for (const QString &a : LineAmounts)
                r.amounts << q.money(a);
            // A row whose kind or price changed since the cut is a line of its own now.
            cut[{q.integer(QStringLiteral("ORIGIN")), q.text(QStringLiteral("TYPE")).trimmed(),
                 q.money(QStringLiteral("PRICE")).raw()}]
                << r;
        }
    }
    // A group with one row was not cut, or its other pieces are still on a paid part, and is left
    // alone.
    for (const QList<Row> &rows : std::as_const(cut)) {
        if (rows.size() < 2)
            continue;
        // The lowest ID keeps the line and the other rows are summed into it and deleted. For
        // example, a line of 4 cut into 3 and 1 becomes one row of 4 with both rows' amounts.
        Row whole = rows.first();
        for (qsizetype i = 1; i < rows.size(); ++i) {
            whole.count += rows[i].count;
            for (qsizetype a = 0; a < whole.amounts.size(); ++a)
                whole.amounts[a] += rows[i].amounts[a];
            Query(c, QStringLiteral("DELETE FROM DAYCONSUME WHERE ID = :id")).bind(QStringLiteral(":id"), rows[i].id).exec();
        }
        Query upd(c, QStringLiteral("UPDATE DAYCONSUME SET ORDERCOUNT = :n, TOTALMONEY = :a0, COST = :a1, "
                                    "SERVICE = :a2, REBATEMONEY = :a3, REWARDMONEY = :a4 WHERE ID = :id"));
        upd.bind(QStringLiteral(":n"), whole.count);
        for (qsizetype a = 0; a < whole.amounts.size(); ++a)
            upd.bind(QStringLiteral(":a%1").arg(a), whole.amounts[a]);
        upd.bind(QStringLiteral(":id"), whole.id).exec();
    }
}

bool anyPaid(Connection &c, const QString &key) {
    Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM SPLITPART WHERE XFLSH = :k AND PAID = :yes"));
    q.bind(QStringLiteral(":k"), key).bind(QStringLiteral(":yes"), true).exec();
    return q.next() && q.integer(QStringLiteral("N")) > 0;
}

// amount x part / whole, rounded half away from zero: the part of a line's money that goes with
// part of its quantity.
Money shareOf(Money amount, Money part, Money whole) {
    // For example, 10.00 with part 1 of a whole of 3 gives 3.33. moveLine calls this only with a
    // whole above zero.
    return Money::fromRaw(
        divRoundHalfAway(static_cast<__int128>(amount.raw()) * part.raw(), static_cast<__int128>(whole.raw())));
}

// Puts the part's figures under the bill names WriteReceipt expects. The commission comes in
// separately because SplitFigures carries none.
BillFigures receiptFigures(const SplitFigures &p, Money reward) {
    BillFigures f;
    f.BillFood = p.food;
    f.BillSpec = p.spec;
    f.BillLow = p.low;
    f.BillRoom = p.room;
    f.BillService = p.service;
    f.BillRebate = p.rebate;
    f.BillScot = p.scot;
    f.BillConsume = p.consume;
    f.BillTotal = p.total;
    f.BillTrue = p.collect;
    f.BillCost = p.cost;
    f.BillPresent = p.present;
    f.BillOrderReward = p.orderReward;
    f.BillReward = reward;
    return f;
}

SplitView refusedView(const QString &why) {
    SplitView v;
    v.ok = false;
    v.message = why;
    return v;
}

ReceiptResult refusedReceipt(const QString &why) {
    ReceiptResult r;
    r.message = why;
    return r;
}

} // namespace

// The pointer points into parts and is good only while parts is unchanged.
const SplitPartView *SplitView::part(int partNo) const {
    for (const SplitPartView &p : parts)
        if (p.partNo == partNo)
            return &p;
    return nullptr;
}

// The mark uses the part's position and the count of parts, not its number. For example, parts 4
// and 5 after a second split read as 1 of 2 and 2 of 2.
QString SplitView::mark(int partNo) const {
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].partNo == partNo)
            return tr8(PartMark).arg(i + 1).arg(parts.size());
    return {};
}

// Joins through M, the desk's open record, to every open record sharing its XFLSH or its relation
// number. It opens no transaction and locks nothing.
QList<SplitLine> ReadSplitLines(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral("SELECT D.ID, D.NAME, D.TYPE, D.ORDERCOUNT, D.TOTALMONEY, D.SEATNO, D.SPLITPART "
                              "FROM DAYCONSUME D, OPENDESK O, OPENDESK M WHERE M.DESKNO = :d AND M.BALAFLAG = :f "
                              "AND O.BALAFLAG = :f2 AND (O.XFLSH = M.XFLSH OR O.RELATIONNO = M.RELATIONNO) "
                              "AND D.XFLSH = O.XFLSH AND D.Valid = :v ORDER BY D.ID"));
    q.bind(QStringLiteral(":d"), deskNo)
        .bind(QStringLiteral(":f"), false)
        .bind(QStringLiteral(":f2"), false)
        .bind(QStringLiteral(":v"), true)
        .exec();
    QList<SplitLine> lines;
    while (q.next())
        lines << SplitLine{q.integer(QStringLiteral("ID")),
                           q.text(QStringLiteral("NAME")).trimmed(),
                           q.text(QStringLiteral("TYPE")).trimmed(),
                           q.money(QStringLiteral("ORDERCOUNT")),
                           q.money(QStringLiteral("TOTALMONEY")),
                           int(q.integer(QStringLiteral("SEATNO"))),
                           int(q.integer(QStringLiteral("SPLITPART")))};
    return lines;
}

// Opens no transaction of its own. It returns false when the desk has no open record or the bill
// has no parts, and true once every part is removed.
bool TakeBackSplit(Connection &c, const QString &deskNo, const QString &operatorNo) {
    const std::optional<OpenBill> bill = openBill(c, deskNo);
    if (!bill)
        return false;
    const QString key = bill->key();
    const QList<PartRow> parts = readParts(c, key);
    if (parts.isEmpty())
        return false;
    for (const PartRow &p : parts) {
        // A part without a receipt has no account moves or rows to undo.
        if (p.sklsh.isEmpty())
            continue;
        // The account moves are reversed first, then the payment lines and the receipt go. Then
        // the early part's own closed record is deleted and the bill's record no longer names the
        // receipt.
        ReverseReceiptMoves(c, p.sklsh, operatorNo);
        for (const QString &sql :
             {QStringLiteral("DELETE FROM SKMXB WHERE SKLSH = :s"), QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH = :s"),
              // The record of a part paid before the others; the last part's receipt is the bill's own.
              QStringLiteral("DELETE FROM OPENDESK WHERE SKLSH = :s AND BALAFLAG = 1"),
              QStringLiteral("UPDATE OPENDESK SET SKLSH = NULL WHERE SKLSH = :s")})
            Query(c, sql).bind(QStringLiteral(":s"), p.sklsh).exec();
    }
    // Unpaid parts go with their lines released, then the paid ones. Every line of the bill is put
    // on no part, so joinCutLines can rejoin all the pieces of each cut line.
    dropOpenParts(c, key);
    Query(c, QStringLiteral("DELETE FROM SPLITPART WHERE XFLSH = :k")).bind(QStringLiteral(":k"), key).exec();
    Query lines(c, QStringLiteral("UPDATE DAYCONSUME SET SPLITPART = NULL WHERE ") + BillLines);
    bindBillLines(lines, key).exec();
    joinCutLines(c, key);
    return true;
}

SplitStore::SplitStore(Connection &c, QString operatorNo, QString workstation, BillCalc::Clock clock)
    : m_c(c), m_operatorNo(std::move(operatorNo)), m_workstation(std::move(workstation)),
      m_clock(std::move(clock)) {}

// The frame of every split step: the day, the desk, the open record without a receipt, the open
// parts of an earlier split dropped; body(bill, first new part number) does the rest.
template <class F>
StepResult SplitStore::splitStep(const char *what, const QString &deskNo, F &&body) {
    try {
        Transaction t(m_c);
        // A shared hold on the business day, so split steps on different desks do not wait for
        // each other.
        LockBusinessDay(m_c, DayLockMode::Shared);
        const QString status = LockDeskStatus(m_c, deskNo);
        if (status != DeskStatusCode::Occupied && status != DeskStatusCode::Continued)
            return StepResult::refused(tr8(NotInUse));
        const std::optional<OpenBill> bill = openBill(m_c, deskNo);
        if (!bill)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        // A record that already has a receipt can no longer be split.
        if (!bill->sklsh.isEmpty())
            return StepResult::refused(tr8(HasReceipt));
        StepResult r = body(*bill);
        // A refused body returns before commit and sends no notice.
        if (!r)
            return r;
        NotifyChange(m_c, ChangeKind::Desk, deskNo);
        t.commit();
        return r;
    } catch (const MoneyRangeError &e) {
        // An amount out of range becomes a refusal carrying its message.
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << what << deskNo << e.message();
        // Logs the step name, the desk and the error, then answers through BusyOrRethrow.
        return StepResult::refused(BusyOrRethrow(e));
    }
}

void SplitStore::insertParts(const QString &key, int first, int count, SplitKind kind, Unassigned rest,
                             const QList<int> &seats) {
    // Parts are numbered first to first + count - 1. The first seats.size() of them get a seat,
    // the rest a null seat, and none is paid.
    for (int i = 0; i < count; ++i) {
        Query q(m_c, QStringLiteral("INSERT INTO SPLITPART (XFLSH, PARTNO, KIND, SEATNO, SHARED, PAID) "
                                    "VALUES (:k, :p, :kind, :seat, :shared, :paid)"));
        q.bind(QStringLiteral(":k"), key)
            .bind(QStringLiteral(":p"), first + i)
            .bind(QStringLiteral(":kind"), int(kind));
        if (i < seats.size())
            q.bind(QStringLiteral(":seat"), seats[i]);
        else
            q.bindNull(QStringLiteral(":seat"));
        q.bind(QStringLiteral(":shared"), rest == Unassigned::Shared).bind(QStringLiteral(":paid"), false).exec();
    }
}

StepResult SplitStore::SplitByLines(const QString &deskNo, int parts, const QList<LineMove> &moves) {
    // The count is checked before any transaction is opened, as are the moves below.
    if (parts < 2 || parts > MostParts)
        return StepResult::refused(tr8(TooFewParts).arg(MostParts));
    for (const LineMove &m : moves)
        if (m.part < 1 || m.part > parts || m.count < Money())
            return StepResult::refused(tr8(BadQuantity));
    return splitStep("SplitByLines", deskNo, [&](const OpenBill &bill) {
        const QString key = bill.key();
        const int first = dropOpenParts(m_c, key);
        // Every line on no part goes to the first; the moves take theirs from there.
        Query all(m_c, QStringLiteral("UPDATE DAYCONSUME SET SPLITPART = :p WHERE ") + BillLines +
                           QStringLiteral(" AND SPLITPART IS NULL"));
        // Every free line goes on the first new part first.
        all.bind(QStringLiteral(":p"), first);
        bindBillLines(all, key).exec();
        for (const LineMove &m : moves)
            if (StepResult r = moveLine(key, first, m); !r)
                return r;
        // Each part must hold at least one line. For example, three parts with moves only to part
        // 2 leave part 3 empty, and the step is refused naming part 3.
        for (int part = 1; part <= parts; ++part) {
            Query q(m_c, QStringLiteral("SELECT COUNT(*) AS N FROM DAYCONSUME WHERE ") + BillLines +
                             QStringLiteral(" AND SPLITPART = :p"));
            q.bind(QStringLiteral(":p"), first + part - 1);
            bindBillLines(q, key).exec();
            if (!q.next() || q.integer(QStringLiteral("N")) == 0)
                return StepResult::refused(tr8(EmptyPart).arg(part));
        }
        // Every line is on a part here, so the FirstPart rule only decides where lines ordered
        // later go.
        insertParts(key, first, parts, SplitKind::Lines, Unassigned::FirstPart);
        return StepResult::done();
    });
}

StepResult SplitStore::moveLine(const QString &key, int first, const LineMove &m) {
    const int to = first + m.part - 1;
    // A move to the first part changes nothing, since every free line is already there.
    if (to == first)
        return StepResult::done();
    Money count;
    {
        // The line must be on the first new part and belong to the bill. A line on a paid part, or
        // one moved earlier in the same step, is not found.
        Query q(m_c, QStringLiteral("SELECT ORDERCOUNT FROM DAYCONSUME WHERE ID = :id AND SPLITPART = :p AND ") +
                         BillLines);
        q.bind(QStringLiteral(":id"), m.lineId).bind(QStringLiteral(":p"), first);
        bindBillLines(q, key).exec();
        if (!q.next())
            return StepResult::refused(tr8(NoSuchLine));
        count = q.money(QStringLiteral("ORDERCOUNT"));
    }
    // A zero count moves the whole line, as does its full quantity.
    if (m.count.isZero() || m.count == count) {
        Query(m_c, QStringLiteral("UPDATE DAYCONSUME SET SPLITPART = :to WHERE ID = :id"))
            .bind(QStringLiteral(":to"), to)
            .bind(QStringLiteral(":id"), m.lineId)
            .exec();
        return StepResult::done();
    }
    // A line with no positive quantity cannot be cut, and no more than its quantity can be taken.
    if (count <= Money() || m.count > count)
        return StepResult::refused(tr8(BadQuantity));
    // Part of the quantity: a second row with that quantity and its share of every amount; the
    // first row keeps the rest, so the two add up to the line exactly.
    const qint64 newId = NextOrderID(m_c);
    QList<Money> moved;
    {
        Query q(m_c, QStringLiteral("SELECT TOTALMONEY, COST, SERVICE, REBATEMONEY, REWARDMONEY FROM DAYCONSUME "
                                    "WHERE ID = :id"));
        q.bind(QStringLiteral(":id"), m.lineId).exec();
        q.next();
        for (const QString &a : LineAmounts)
            moved << shareOf(q.money(a), m.count, count);
    }
    // The columns the new row copies unchanged from the line it is cut from.
    static const QString copied = QStringLiteral(
        "XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, TYPE, REMARK, REMARK1, ZYNO, TC, Valid, OldXFLSH, "
        "SendFlag, PrintFlag, DisplayFlag, OutFlag, STOCKSTNO, STOCKDATE, SEATNO");
    // The new row names the line first cut, so undoing the split joins every piece of it.
    Query ins(m_c, QStringLiteral("INSERT INTO DAYCONSUME (ID, ORDERCOUNT, TOTALMONEY, COST, SERVICE, "
                                  "REBATEMONEY, REWARDMONEY, SPLITPART, SPLITFROM, %1) SELECT :nid, :n, :a0, :a1, "
                                  ":a2, :a3, :a4, :to, COALESCE(SPLITFROM, ID), %1 FROM DAYCONSUME WHERE ID = :id")
                       .arg(copied));
    ins.bind(QStringLiteral(":nid"), newId).bind(QStringLiteral(":n"), m.count);
    for (int i = 0; i < moved.size(); ++i)
        ins.bind(QStringLiteral(":a%1").arg(i), moved[i]);
    ins.bind(QStringLiteral(":to"), to).bind(QStringLiteral(":id"), m.lineId).exec();
    // The original row loses exactly what the new row took: in the example it keeps 6.67 for 2, so
    // the two still add up to 10.00.
    Query upd(m_c, QStringLiteral("UPDATE DAYCONSUME SET ORDERCOUNT = ORDERCOUNT - :n, TOTALMONEY = TOTALMONEY - "
                                  ":a0, COST = COST - :a1, SERVICE = SERVICE - :a2, REBATEMONEY = REBATEMONEY - "
                                  ":a3, REWARDMONEY = REWARDMONEY - :a4 WHERE ID = :id"));
    upd.bind(QStringLiteral(":n"), m.count);
    for (int i = 0; i < moved.size(); ++i)
        upd.bind(QStringLiteral(":a%1").arg(i), moved[i]);
    upd.bind(QStringLiteral(":id"), m.lineId).exec();
    return StepResult::done();
}

StepResult SplitStore::SplitBySeat(const QString &deskNo, Unassigned unseated, const QList<LineSeat> &typed) {
    // Seat 0 is allowed and clears the line's seat.
    for (const LineSeat &s : typed)
        if (s.seatNo < 0 || s.seatNo > MostSeats)
            return StepResult::refused(tr8(BadSeat).arg(MostSeats));
    return splitStep("SplitBySeat", deskNo, [&](const OpenBill &bill) {
        const QString key = bill.key();
        const int first = dropOpenParts(m_c, key);
        // A line of a paid part keeps its seat: it is on its receipt.
        for (const LineSeat &s : typed) {
            // Only lines on no part are reseated. Exactly one row must change, so a line on a paid
            // part or from another bill refuses the step.
            Query q(m_c, QStringLiteral("UPDATE DAYCONSUME SET SEATNO = :s WHERE ID = :id AND SPLITPART IS NULL AND ") +
                             BillLines);
            if (s.seatNo > 0)
                q.bind(QStringLiteral(":s"), s.seatNo);
            else
                q.bindNull(QStringLiteral(":s"));
            q.bind(QStringLiteral(":id"), s.lineId);
            bindBillLines(q, key).exec();
            if (q.rowsAffected() != 1)
                return StepResult::refused(tr8(NoSuchLine));
        }
        QList<int> seats;
        {
            // The seats of the free lines, in ascending order, decide the parts.
            Query q(m_c, QStringLiteral("SELECT DISTINCT SEATNO FROM DAYCONSUME WHERE ") + BillLines +
                             QStringLiteral(" AND SPLITPART IS NULL AND SEATNO IS NOT NULL ORDER BY SEATNO"));
            bindBillLines(q, key).exec();
            while (q.next())
                seats << int(q.integer(QStringLiteral("SEATNO")));
        }
        if (seats.isEmpty())
            return StepResult::refused(tr8(NoSeats));
        // Between 2 and MostParts distinct seats are needed.
        if (seats.size() < 2 || seats.size() > MostParts)
            return StepResult::refused(tr8(TooFewParts).arg(MostParts));
        // Each seat becomes a part in seat order. For example, seats 2, 5 and 7 become parts
        // first, first + 1 and first + 2. Unseated lines stay on no part and follow the unseated
        // rule.
        for (int i = 0; i < seats.size(); ++i) {
            Query q(m_c, QStringLiteral("UPDATE DAYCONSUME SET SPLITPART = :p WHERE ") + BillLines +
                             QStringLiteral(" AND SPLITPART IS NULL AND SEATNO = :s"));
            q.bind(QStringLiteral(":p"), first + i).bind(QStringLiteral(":s"), seats[i]);
            bindBillLines(q, key).exec();
        }
        insertParts(key, first, int(seats.size()), SplitKind::Seats, unseated, seats);
        return StepResult::done();
    });
}

// No line is assigned. Every line stays on no part, and with no own lines the Shared rule splits
// every figure equally.
StepResult SplitStore::SplitEqually(const QString &deskNo, int parts) {
    if (parts < 2 || parts > MostParts)
        return StepResult::refused(tr8(TooFewParts).arg(MostParts));
    return splitStep("SplitEqually", deskNo, [&](const OpenBill &bill) {
        const int first = dropOpenParts(m_c, bill.key());
        insertParts(bill.key(), first, parts, SplitKind::Equal, Unassigned::Shared);
        return StepResult::done();
    });
}

StepResult SplitStore::UndoSplit(const QString &deskNo) {
    return splitStep("UndoSplit", deskNo, [&](const OpenBill &bill) {
        const QString key = bill.key();
        // Once a part is paid, only TakeBackSplit, which reverses the receipts, can remove the
        // split.
        if (anyPaid(m_c, key))
            return StepResult::refused(tr8(PartPaid));
        if (readParts(m_c, key).isEmpty())
            return StepResult::refused(tr8(NotSplit));
        // The lines of the dropped parts are on no part again, so the cut lines can rejoin.
        dropOpenParts(m_c, key);
        joinCutLines(m_c, key);
        return StepResult::done();
    });
}

// Reads the record without a lock and opens no transaction; the figures are checked again when a
// part is settled.
SplitView SplitStore::ReadSplit(const QString &deskNo) {
    SplitView v;
    const std::optional<OpenBill> bill = [&]() -> std::optional<OpenBill> {
        Query q(m_c, QStringLiteral("SELECT XFLSH, RELATIONNO, SKLSH FROM OPENDESK WHERE DESKNO = :d AND "
                                    "BALAFLAG = :f"));
        q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":f"), false).exec();
        if (!q.next())
            return std::nullopt;
        return OpenBill{q.text(QStringLiteral("XFLSH")), q.text(QStringLiteral("RELATIONNO")).trimmed(),
                        q.text(QStringLiteral("SKLSH")).trimmed()};
    }();
    if (!bill)
        return refusedView(tr8(texts::deskstatus::RecordClosed));
    BillCalc calc(m_c, m_clock);
    // The moment the bill is computed to, so the screen can show what time it charged to.
    v.computedAt = calc.now();
    const QString balaMoneyInt = ReadSysVariable(m_c, QStringLiteral("BalaMoneyInt"));
    // A refusal without words is shown as the record not being found as one open record.
    if (const BillCalcResult r =
            calc.CalcBillOfRecord(deskNo, bill->xflsh, bill->relationNo, balaMoneyInt);
        !r)
        return refusedView(r.message.isEmpty() ? tr8(texts::checkout::NotOneOpenRecord) : r.message);
    v.key = bill->key();
    v.bill = calc.figures();
    // The kind stays at its default when every part is paid.
    v.parts = allocate(m_c, v.key, v.bill, balaMoneyInt, &v.kind);
    return v;
}

ReceiptResult SplitStore::SettlePart(const QString &deskNo, int partNo, Money shownCollect,
                                     const ReceiptEntries &e) {
    // The entries are checked as a settlement before any transaction is opened.
    const ReceiptEntryCheck check = CheckReceiptEntries(e, true);
    if (!check.refusal.isEmpty())
        return refusedReceipt(check.refusal);
    try {
        Transaction t(m_c);
        const QDate busiDate = LockBusinessDay(m_c, DayLockMode::Shared).busiDate;
        CheckoutStore checkout(m_c, m_operatorNo, m_workstation, m_clock);
        // The desk and its record held, the whole bill computed now, as the checkout does.
        const ReceiptFacts facts = checkout.ReadReceiptFacts(deskNo, e);
        // The checks of a normal checkout run on the whole bill first.
        ReceiptPlan plan = PlanReceipt(e, check, facts);
        if (!plan.refusal.isEmpty()) {
            // The refusal carries the time-charge flag and the current figures so the screen can
            // show the bill again.
            ReceiptResult r = refusedReceipt(plan.refusal);
            r.timeChargeChanged = plan.timeChargeChanged;
            r.figures = plan.figures;
            return r;
        }
        const ReceiptRecord &rec = facts.record;
        // The same key rule as OpenBill::key, applied to the record the checkout holds.
        const QString key = rec.relationNo.isEmpty() ? rec.xflsh : rec.relationNo;
        // The parts are allocated again from the bill as it is now, under the held desk.
        const QList<SplitPartView> parts = allocate(m_c, key, facts.figures, rec.balaMoneyInt);
        const auto part = std::find_if(parts.cbegin(), parts.cend(),
                                       [&](const SplitPartView &p) { return p.partNo == partNo; });
        // A part missing or already paid means another step got there first.
        if (part == parts.cend() || part->paid)
            return refusedReceipt(tr8(PartGone));
        // The part's amount to collect must still be what the cashier saw; otherwise the refusal
        // names both amounts.
        if (part->figures.collect != shownCollect)
            return refusedReceipt(tr8(PartChanged).arg(shownCollect.toString(), part->figures.collect.toString()));
        // The claim: of two workstations settling this part, the second changes nothing here.
        Query claim(m_c, QStringLiteral("UPDATE SPLITPART SET PAID = :yes, COLLECT = :c WHERE XFLSH = :k AND "
                                        "PARTNO = :p AND PAID = :no"));
        // The claim records the amount collected, which paidFigures reads back later.
        claim.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":c"), part->figures.collect)
            .bind(QStringLiteral(":k"), key)
            .bind(QStringLiteral(":p"), partNo)
            .bind(QStringLiteral(":no"), false)
            .exec();
        if (claim.rowsAffected() != 1)
            return refusedReceipt(tr8(PartGone));
        // The part is the last when every other part of the allocation was already paid.
        const bool last = std::none_of(parts.cbegin(), parts.cend(),
                                       [&](const SplitPartView &p) { return !p.paid && p.partNo != partNo; });

        // The receipt takes the part's figures but keeps the staff commission the plan worked out
        // on the whole bill.
        plan.figures = receiptFigures(part->figures, plan.figures.BillReward);
        ReceiptResult done;
        QString sklsh;
        if (last) {
            // The last part settles the desk and names its receipt on the bill's records, which
            // carry the party's guests: every part's receipt is counted, the guests once.
            if (!ChangeDeskStatus(m_c, deskNo, {DeskStatusCode::Occupied, DeskStatusCode::Continued},
                                  DeskStatusCode::Settled))
                return refusedReceipt(tr8(texts::deskstatus::StatusChanged));
            // The last part writes its receipt as a normal checkout of the bill's own record.
            done = checkout.WriteReceipt(rec, plan, check, e, busiDate);
            sklsh = done.sklsh;
        } else {
            // Every receipt is named by a record: a part paid before the others gets a record of
            // its own, closed at once, without guests or lines, so handover, day close and the
            // analyses count it as they count any settled bill.
            const QString dateText = busiDate.isValid() ? busiDate.toString(Qt::ISODate) : QString();
            // The part's receipt gets its number under the operator's S serial of the day.
            sklsh = NextSerial(m_c, m_operatorNo, QLatin1Char('S'), dateText);
            // The receipt rows are written under that number without settling the desk.
            done = checkout.WriteReceiptRows(sklsh, rec, plan, check, e, busiDate);
            if (done.ok) {
                SplitView marks;
                marks.parts = parts;
                // The new record copies the desk's fields from the bill's record. It has no
                // guests, is closed at once, and carries the part's position mark as its remark.
                Query q(m_c, QStringLiteral(
                                 "INSERT INTO OPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, "
                                 "CLIENTNAME, REMARK, CARDNO, BALAFLAG, ZYBH, REWARD, ServicePrecent, Rebate, "
                                 "ISSCOT, isMainDesk, ORDERNO, NMNO, BNNO, CZDATE) SELECT :nx, :bd, :s, DESKNO, "
                                 "CSNO, DOCNO, 0, CLIENTNAME, :remark, CARDNO, :closed, ZYBH, REWARD, "
                                 "ServicePrecent, Rebate, ISSCOT, isMainDesk, ORDERNO, NMNO, BNNO, CZDATE "
                                 "FROM OPENDESK WHERE XFLSH = :x"));
                q.bind(QStringLiteral(":nx"), NextSerial(m_c, m_operatorNo, QLatin1Char('Y'), dateText));
                // An unknown business date is stored as null.
                if (busiDate.isValid())
                    q.bind(QStringLiteral(":bd"), busiDate);
                else
                    q.bindNull(QStringLiteral(":bd"));
                q.bind(QStringLiteral(":s"), sklsh)
                    .bind(QStringLiteral(":remark"), marks.mark(partNo))
                    .bind(QStringLiteral(":closed"), true)
                    .bind(QStringLiteral(":x"), rec.xflsh)
                    .exec();
            }
        }
        // A failed write returns before commit, so the claim is not committed either.
        if (!done.ok)
            return done;
        // Names the receipt on the part; TakeBackSplit later finds the receipt through it.
        Query(m_c, QStringLiteral("UPDATE SPLITPART SET SKLSH = :s WHERE XFLSH = :k AND PARTNO = :p"))
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":k"), key)
            .bind(QStringLiteral(":p"), partNo)
            .exec();
        NotifyChange(m_c, ChangeKind::Desk, deskNo);
        t.commit();
        return done;
    } catch (const MoneyRangeError &err) {
        return refusedReceipt(err.message());
    } catch (const SerialsUsedUp &err) {
        // Running out of the day's receipt or record numbers becomes a refusal carrying its
        // message.
        return refusedReceipt(err.message());
    } catch (const DbError &err) {
        // Logs the desk and part, then answers through BusyOrRethrow.
        qWarning().noquote() << "SettlePart" << deskNo << partNo << err.message();
        return refusedReceipt(BusyOrRethrow(err));
    }
}

} // namespace vz
