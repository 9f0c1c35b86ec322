/*
 * Writes the checkout's changes to a desk's open bill: saving a receipt (with or without settling
 * the desk), discounts, member cards, credit accounts, service charges, invoice flags, consumption
 * sorts, guest fields, and combining two desks' bills. A bill is the desk's unsettled record plus
 * every unsettled record whose RELATIONNO names it, and BillRecords with bindBill selects that
 * set. Each writing step runs in one transaction and commits only on success; database errors pass
 * through BusyOrRethrow. Saving a receipt reads the facts, plans with PlanReceipt, then writes the
 * receipt rows and the account moves. On PostgreSQL the settle-and-read and the first receipt each
 * run as one statement.
 */
#include "CheckoutStore.h"

#include "AccountMoves.h"
#include "ChangeNotice.h"
#include "CheckoutTexts.h"
#include "DayLock.h"
#include "DaySummary.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "MemberCards.h"
#include "MemberTexts.h"
#include "PayKinds.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SplitStore.h"
#include "SplitTexts.h"
#include "SysVariables.h"
#include "Texts.h"

#include <QRegularExpression>
#include <QtDebug>
#include <tuple>

namespace vz {

namespace {

// Upper bound for SaveGuests' guest count; the accepted range is 0 to 9999 inclusive.
constexpr int MaxGuests = 9999;
// Payment kind codes as QString, written on the credit and card account moves that
// postReceiptMoves posts.
const QString CreditKind = QString::fromLatin1(paykind::Credit);
const QString CardKind = QString::fromLatin1(paykind::Card);

// A receipt result that carries only the refusal text; every other field keeps its default.
ReceiptResult refusedReceipt(const QString &why) {
    ReceiptResult r;
    r.message = why;
    return r;
}

// The unsettled record of a desk and the key of its bill.
struct BillKey {
    // Serial of the desk's own unsettled record, used as the bill's key when the record was never
    // combined.
    QString xflsh;
    // Trimmed on read, so a blank column counts as never combined.
    QString relationNo; // empty: the record was never combined
};

// Takes the first unsettled OPENDESK row of the desk and returns nullopt when there is none.
// Callers that change that record lock the desk status before calling, keeping the
// desk-then-record order.
std::optional<BillKey> billOf(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral("SELECT XFLSH, RELATIONNO FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f"));
    q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":f"), false).exec();
    if (!q.next())
        return std::nullopt;
    return BillKey{q.text(QStringLiteral("XFLSH")), q.text(QStringLiteral("RELATIONNO")).trimmed()};
}

// Every unsettled record of the bill; an empty RELATIONNO is bound as NULL and matches nothing.
const QString BillRecords = QStringLiteral("BALAFLAG = :bf AND (XFLSH = :bx OR RELATIONNO = :br)");

// Binds the three placeholders of BillRecords, so it works only on a query whose text contains
// BillRecords. It returns the query for chaining, so callers can go straight on to exec.
Query &bindBill(Query &q, const BillKey &k) {
    return q.bind(QStringLiteral(":bf"), false)
        .bind(QStringLiteral(":bx"), k.xflsh)
        .bindTextOrNull(QStringLiteral(":br"), k.relationNo);
}

// One column of every record of the bill; the column is always one of ours, never typed text.
void setOnBill(Connection &c, const BillKey &k, const QString &column, const QString &value) {
    // The column name is spliced into the SQL text and the value is bound. bindTextOrNull turns an
    // empty value into NULL, so clearing a column such as SKLSH or Rebate writes NULL.
    Query q(c, QStringLiteral("UPDATE OPENDESK SET %1 = :v WHERE ").arg(column) + BillRecords);
    q.bindTextOrNull(QStringLiteral(":v"), value);
    bindBill(q, k).exec();
}

// The discount column of the bill's lines for the discount now on its records; 100 leaves them.
void refreshRebateLines(Connection &c, const BillKey &k, int rebate) {
    // A subquery that picks every record serial of the bill. It keeps the :bf, :bx and :br
    // placeholders of BillRecords, so bindBill binds them in either update below.
    const QString ofBill = QStringLiteral("XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE %1)").arg(BillRecords);
    // Lines outside the discount carry none, whatever an earlier discount left on them.
    if (rebate < 100) {
        // Below 100 the figure is a percentage that applies only to lines whose food sits in a
        // special sort with isPERCENT set. For example, rebate 90 on a line of TOTALMONEY 200
        // writes 180. Every other line gets 0. A rebate of 0, which is what empty text parses to,
        // writes 0 on every line.
        Query q(c, QStringLiteral("UPDATE DAYCONSUME SET REBATEMONEY = CASE WHEN FOODNO IN (SELECT C.FOODNO "
                                  "FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO AND S.isPERCENT = :t) "
                                  "THEN TOTALMONEY * :pct / 100 ELSE 0 END WHERE %1")
                       .arg(ofBill));
        q.bind(QStringLiteral(":t"), true).bind(QStringLiteral(":pct"), rebate);
        bindBill(q, k).exec();
    } else if (rebate > 100) {
        Query q(c, QStringLiteral("UPDATE DAYCONSUME SET REBATEMONEY = COALESCE(TOTALMONEY * "
                                  "(SELECT T.REBATE FROM REBATEDETAIL T, CONTENTS C WHERE T.RBNO = :rb "
                                  "AND T.SSNO = C.SSNO AND C.FOODNO = DAYCONSUME.FOODNO) / 100, 0) WHERE %1")
                       .arg(ofBill));
        // RBNO is compared as text, so the scheme number is bound as its decimal string.
        q.bind(QStringLiteral(":rb"), QString::number(rebate));
        bindBill(q, k).exec();
    }
}

// Accepts 0 to 3 digits after trimming, so the range is 0 to 999. For example, "  85 " gives 85
// and empty text gives 0. A sign, a letter or a fourth digit ("1000") gives nullopt.
std::optional<int> parseRebate(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{0,3}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.isEmpty() ? 0 : t.toInt();
}

// Runs body in a transaction. A refusal returns before the commit, so nothing it wrote is kept. On
// success, notices of the desk's records are sent inside the same transaction just before the
// commit. A MoneyRangeError becomes a refusal with its message. A DbError is logged with the step
// name and desk, and its refusal text comes from BusyOrRethrow.
template <class F>
StepResult inTransaction(Connection &c, const char *what, const QString &deskNo, F &&body) {
    try {
        Transaction t(c);
        StepResult r = body();
        if (!r)
            return r;
        // The bill of the desk's record changed: a window showing it elsewhere follows.
        NotifyOpenRecords(c, deskNo);
        t.commit();
        return r;
    } catch (const MoneyRangeError &e) {
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << what << deskNo << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }
}

} // namespace

// Keeps a reference to the connection, so the connection must outlive the store. The clock goes to
// every BillCalc that works out the current bill.
CheckoutStore::CheckoutStore(Connection &c, QString operatorNo, QString workstation, BillCalc::Clock clock)
    : m_c(c), m_operatorNo(std::move(operatorNo)), m_workstation(std::move(workstation)),
      m_clock(std::move(clock)) {}

// Steps in order: check the entries, open a transaction, take the day and desk locks and read the
// facts, refuse a record that is split, plan the receipt, then write it. The commit happens only
// when the write reports ok. Any refusal, including one from the account moves, also undoes the
// desk's change to settled.
ReceiptResult CheckoutStore::SaveReceipt(const QString &deskNo, bool settle, const ReceiptEntries &e) {
    // What the cashier typed is checked before anything is read or written.
    const ReceiptEntryCheck check = CheckReceiptEntries(e, settle);
    if (!check.refusal.isEmpty())
        return refusedReceipt(check.refusal);

    try {
        Transaction t(m_c);
        // The day before the desk: a day run in progress finishes first, and the receipt carries
        // the date it left, never the day it has just closed.
        QDate busiDate;
        ReceiptFacts facts;
        // Settling on PostgreSQL locks the day, changes the desk status and reads its records in
        // one statement, and the bill is computed only when the desk was in use. Every other case
        // locks the business day shared, then reads the facts step by step.
        if (settle && m_c.isPostgres()) {
            busiDate = settleAndReadAtOnce(deskNo, facts);
            if (facts.deskInUse)
                completeReceiptFacts(deskNo, e, facts);
        } else {
            busiDate = LockBusinessDay(m_c, DayLockMode::Shared).busiDate;
            facts = readReceiptFacts(deskNo, settle, e);
        }
        // A split bill is refused only when the desk has exactly one record. Other record counts
        // are left for PlanReceipt to judge.
        if (facts.records == 1 && facts.split)
            return refusedReceipt(tr8(texts::split::IsSplit));
        const ReceiptPlan plan = PlanReceipt(e, check, facts);
        if (!plan.refusal.isEmpty()) {
            // A plan refusal still carries the new figures and the time-charge flag, so the screen
            // can show the bill as it now stands.
            ReceiptResult r = refusedReceipt(plan.refusal);
            r.timeChargeChanged = plan.timeChargeChanged;
            r.figures = plan.figures;
            return r;
        }
        // With the transaction still open, the write stamps the serial and writes the receipt rows
        // and moves. A result that is not ok leaves all of them uncommitted.
        const ReceiptResult done = writeReceipt(facts.record, plan, check, e, busiDate);
        if (done.ok)
            t.commit();
        return done;
    } catch (const MoneyRangeError &err) {
        return refusedReceipt(err.message());
    } catch (const SerialsUsedUp &err) {
        // No receipt number could be drawn for this operator; the refusal carries the exception's
        // message.
        return refusedReceipt(err.message());
    } catch (const DbError &err) {
        qWarning().noquote() << "SaveReceipt" << deskNo << err.message();
        return refusedReceipt(BusyOrRethrow(err));
    }
}

namespace {

// The record with its sort's commission rates and the setting the calculation needs.
const QString RecordColumns =
    QStringLiteral("SELECT O.XFLSH, O.RELATIONNO, O.CARDNO, O.ZYBH, O.REWARD, O.SKLSH, "
                   "C.MINMONEY, C.RATE, C.OVERRATE, "
                   "C.SPECRATE, C.SPECOVERRATE, C.MANARATE, C.MANAOVERRATE, "
                   "(SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :v2) AS BALAMONEYINT, "
                   "(SELECT COUNT(*) FROM SPLITPART P WHERE P.XFLSH = "
                   "COALESCE(NULLIF(TRIM(O.RELATIONNO), ''), O.XFLSH)) AS SPLITPARTS "
                   "FROM OPENDESK O LEFT JOIN CONSUMESORT C ON O.CSNO = C.CSNO ");

// A row of RecordColumns; a row without a record (an outer join's) counts none.
void readRecordRow(Query &q, ReceiptFacts &f) {
    // On PostgreSQL the final LEFT JOIN yields one row of NULL record columns when no record
    // matched. That row must not count as a record.
    if (q.value(QStringLiteral("XFLSH")).isNull())
        return;
    // Each row raises the count, and f.record keeps the last one read. Callers act on the record
    // only when exactly one was found.
    ++f.records;
    f.record = {
        q.text(QStringLiteral("XFLSH")),
        q.text(QStringLiteral("RELATIONNO")).trimmed(),
        q.text(QStringLiteral("CARDNO")).trimmed(),
        q.text(QStringLiteral("ZYBH")).trimmed(),
        q.text(QStringLiteral("REWARD")).trimmed(),
        q.text(QStringLiteral("SKLSH")).trimmed(),
        q.text(QStringLiteral("BALAMONEYINT")),
        {q.money(QStringLiteral("MINMONEY")), int(q.integer(QStringLiteral("RATE"))),
         int(q.integer(QStringLiteral("OVERRATE"))), int(q.integer(QStringLiteral("SPECRATE"))),
         int(q.integer(QStringLiteral("SPECOVERRATE"))), int(q.integer(QStringLiteral("MANARATE"))),
         int(q.integer(QStringLiteral("MANAOVERRATE")))}};
    // SPLITPARTS counts the split parts under the bill's key: the trimmed RELATIONNO when it is
    // not blank, otherwise the record's own XFLSH.
    f.split = q.integer(QStringLiteral("SPLITPARTS")) > 0;
}

} // namespace

// The checkout's hold on PostgreSQL in one statement, in the order the steps apart keep: the day
// rows shared (LockBusinessDay), the desk from in use to settled (one row or nothing) with the
// notices of the desk and its records, then its open records held and read.
QDate CheckoutStore::settleAndReadAtOnce(const QString &deskNo, ReceiptFacts &f) {
    // day locks the DayOver and BusiDate rows FOR SHARE. The always-true COUNT test makes changed
    // depend on day, so those rows are locked before the desk update. changed moves the desk from
    // occupied or continued to settled, and rec locks and reads only that desk's open records.
    // told sends one pg_notify per changed desk and per record. The dummy row H makes the result
    // always have at least one row, carrying BUSIDATE and CHANGED even when no record exists.
    Query q(m_c, QStringLiteral("WITH day AS MATERIALIZED (SELECT vrname, vrvalue FROM SYSVARIABLE "
                                "WHERE vrname IN ('DayOver', 'BusiDate') ORDER BY vrname FOR SHARE), "
                                "changed AS (UPDATE DESK SET STATUS = :to WHERE DESKNO = :desk "
                                "AND STATUS IN (:occupied, :continued) AND (SELECT COUNT(*) FROM day) >= 0 "
                                "RETURNING DESKNO), rec AS MATERIALIZED (") +
                     RecordColumns +
                     QStringLiteral("WHERE O.DESKNO IN (SELECT DESKNO FROM changed) AND O.BALAFLAG = 0 "
                                    "FOR UPDATE OF O), "
                                    "told AS (SELECT COUNT(pg_notify(:channel, P)) AS N FROM "
                                    "(SELECT CAST(:deskkind AS VARCHAR) || DESKNO AS P FROM changed UNION ALL "
                                    "SELECT CAST(:recordkind AS VARCHAR) || XFLSH FROM rec) T) "
                                    "SELECT (SELECT vrvalue FROM day WHERE vrname = 'BusiDate') AS BUSIDATE, "
                                    "(SELECT COUNT(*) FROM changed) AS CHANGED, (SELECT N FROM told) AS TOLD, "
                                    "R.* FROM (SELECT 1 AS ONE) H LEFT JOIN rec R ON TRUE"));
    // :v2 belongs to RecordColumns' subquery on SYSVARIABLE, and the two kind prefixes become the
    // notice payloads, such as the desk kind, a colon, then the desk number.
    q.bind(QStringLiteral(":to"), DeskStatusCode::Settled)
        .bind(QStringLiteral(":desk"), deskNo)
        .bind(QStringLiteral(":occupied"), DeskStatusCode::Occupied)
        .bind(QStringLiteral(":continued"), DeskStatusCode::Continued)
        .bind(QStringLiteral(":channel"), QLatin1String(ChangeListener::Channel))
        .bind(QStringLiteral(":deskkind"), ChangeKind::Desk + QLatin1Char(':'))
        .bind(QStringLiteral(":recordkind"), ChangeKind::Record + QLatin1Char(':'))
        .bind(QStringLiteral(":v2"), QStringLiteral("BalaMoneyInt"))
        .exec();
    // No row leaves f untouched and returns an invalid date.
    if (!q.next())
        return {};
    // BusiDate is stored as text; a value not in yyyy-MM-dd form gives an invalid date, which
    // later writes NULL.
    const QDate busiDate = QDate::fromString(q.text(QStringLiteral("BUSIDATE")), QStringLiteral("yyyy-MM-dd"));
    // CHANGED is 1 only when the update hit the desk row, that is, the desk was occupied or
    // continued and is now settled.
    f.deskInUse = q.integer(QStringLiteral("CHANGED")) == 1;
    // A desk not in use returns with no records read, so records stays at its default.
    if (!f.deskInUse)
        return busiDate;
    // The first row is already current after next(), so the loop reads it before advancing. The
    // NULL row of an empty rec is skipped inside readRecordRow.
    do
        readRecordRow(q, f);
    while (q.next());
    return busiDate;
}

// When settling, ChangeDeskStatus moves the desk to settled and reports whether it was in use.
// Otherwise the desk status is only locked and checked against the in-use codes. A desk not in use
// returns with no records and no bill.
ReceiptFacts CheckoutStore::readReceiptFacts(const QString &deskNo, bool settle, const ReceiptEntries &e) {
    ReceiptFacts f;
    // The desk, then its record: the order every step of the desk keeps. The checkout's status
    // change holds the desk row as the lock does; a refusal later rolls it back.
    // (PostgreSQL's checkout takes settleAndReadAtOnce.)
    const QStringList inUse{DeskStatusCode::Occupied, DeskStatusCode::Continued};
    f.deskInUse = settle ? ChangeDeskStatus(m_c, deskNo, inUse, DeskStatusCode::Settled)
                         : inUse.contains(LockDeskStatus(m_c, deskNo));
    if (!f.deskInUse)
        return f;
    {
        // The pair carries the same query with and without the row lock on OPENDESK; SqlPair picks
        // the form for the connection.
        Query q(m_c, SqlPair{RecordColumns + QStringLiteral("WHERE O.DESKNO = :d AND O.BALAFLAG = 0 FOR UPDATE OF O"),
                             RecordColumns + QStringLiteral("WHERE O.DESKNO = :d AND O.BALAFLAG = 0")});
        q.bind(QStringLiteral(":v2"), QStringLiteral("BalaMoneyInt"));
        q.bind(QStringLiteral(":d"), deskNo).exec();
        while (q.next())
            readRecordRow(q, f);
    }
    // Computes the bill only after the desk and its records are held, so the figures match what
    // the write will stamp.
    completeReceiptFacts(deskNo, e, f);
    return f;
}

void CheckoutStore::completeReceiptFacts(const QString &deskNo, const ReceiptEntries &e, ReceiptFacts &f) {
    // No record or several records leave the facts without a bill; PlanReceipt judges those
    // counts.
    if (f.records != 1)
        return;
    const ReceiptRecord &rec = f.record;
    // The records combined into this bill are held too (SQLite's write transaction holds all).
    if (m_c.isPostgres() && !rec.relationNo.isEmpty()) {
        // Only the lock matters here. finish() drops the result set, whose rows are not used.
        Query q(m_c, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE RELATIONNO = :r AND BALAFLAG = :f "
                                    "FOR UPDATE"));
        q.bind(QStringLiteral(":r"), rec.relationNo).bind(QStringLiteral(":f"), false).exec();
        q.raw().finish();
    }

    // The bill as it is now: lines ordered elsewhere since "F3 计算" stop the save.
    BillCalc calc(m_c, m_clock);
    // A failed calculation stores its message in billRefused and leaves the figures unset.
    if (const BillCalcResult r = calc.CalcBillOfRecord(deskNo, rec.xflsh, rec.relationNo, rec.balaMoneyInt);
        !r) {
        f.billRefused = r.message;
        return;
    }
    f.figures = calc.figures();
    // When the total differs from the one the cashier saw, the bill is worked out again with the
    // clock fixed at the time it was shown. The only thing that changes in that second run is the
    // moment the bill is priced at. For example, if 120 was shown and the bill is now 130, a
    // result of 120 is kept in totalAtShownTime for PlanReceipt to compare.
    if (f.figures.BillTotal != e.shownTotal && e.shownAt.isValid()) {
        BillCalc shown(m_c, [&e] { return e.shownAt; });
        if (shown.CalcBillOfRecord(deskNo, rec.xflsh, rec.relationNo, rec.balaMoneyInt))
            f.totalAtShownTime = shown.figures().BillTotal;
    }
}

namespace {

// The values of a receipt row but its serial, date and cashier.
Query &bindReceiptValues(Query &q, const QString &cardNo, const ReceiptEntries &e, const BillFigures &fig,
                         const QString &remark, const QString &workstation) {
    // An empty card, credit account or remark is written as NULL. The credit account number is
    // trimmed the same way postReceiptMoves trims it.
    return q.bindTextOrNull(QStringLiteral(":CARDNO"), cardNo)
        .bindTextOrNull(QStringLiteral(":VIPNO"), e.vipNo.trimmed())
        .bind(QStringLiteral(":TOTALMONEY"), fig.BillTotal)
        .bind(QStringLiteral(":TRUEMONEY"), e.trueMoney)
        .bind(QStringLiteral(":FOOD"), fig.BillFood)
        .bind(QStringLiteral(":SPEC"), fig.BillSpec)
        .bind(QStringLiteral(":LOW"), fig.BillLow)
        .bind(QStringLiteral(":ROOM"), fig.BillRoom)
        .bind(QStringLiteral(":SECIVE"), fig.BillService)
        .bind(QStringLiteral(":REBATE"), fig.BillRebate)
        .bind(QStringLiteral(":SCOT"), fig.BillScot)
        .bind(QStringLiteral(":PRESENT"), fig.BillPresent)
        .bind(QStringLiteral(":REWARDMONEY"), fig.BillReward)
        .bind(QStringLiteral(":COST"), fig.BillCost)
        .bind(QStringLiteral(":OrderReward"), fig.BillOrderReward)
        .bindTextOrNull(QStringLiteral(":Remark"), remark)
        .bind(QStringLiteral(":WSNAME"), workstation);
}

// The receipt row (RECEMONEY) of the plan's figures.
void insertReceiptRow(Connection &c, const QString &sklsh, const QDate &busiDate, const QString &cardNo,
                      const ReceiptEntries &e, const BillFigures &fig, const QString &remark,
                      const QString &workstation, const QString &operatorNo) {
    // The SQL is built once, with the dialect's current-time expression for CZDATE. NMNO comes
    // from the shift named for this workstation, and the scalar subquery gives NULL when no shift
    // has that name.
    static const SqlPair insert = SqlPair::build([](const Dialect &d) {
        return QStringLiteral("INSERT INTO RECEMONEY (SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, "
                              "FOOD, SPEC, "
                              "LOW, ROOM, SECIVE, REBATE, SCOT, PRESENT, REWARDMONEY, COST, OrderReward, "
                              "Remark, NMNO, "
                              "BNNO, CZDATE) VALUES (:SKLSH, :BusiDate, :CARDNO, :VIPNO, :TOTALMONEY, "
                              ":TRUEMONEY, :FOOD, "
                              ":SPEC, :LOW, :ROOM, :SECIVE, :REBATE, :SCOT, :PRESENT, :REWARDMONEY, :COST, "
                              ":OrderReward, "
                              ":Remark, (SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME), :BNNO, %1)")
            .arg(d.now());
    });
    Query q(c, insert);
    q.bind(QStringLiteral(":SKLSH"), sklsh);
    // A receipt with no business date gets a NULL BusiDate.
    if (busiDate.isValid())
        q.bind(QStringLiteral(":BusiDate"), busiDate);
    else
        q.bindNull(QStringLiteral(":BusiDate"));
    bindReceiptValues(q, cardNo, e, fig, remark, workstation).bind(QStringLiteral(":BNNO"), operatorNo).exec();
}

// The payment lines (SKMXB) in one statement.
void insertReceiptLines(Connection &c, const QString &sklsh, const QList<ReceiptLine> &lines) {
    // No payment lines means no statement, since an INSERT with an empty VALUES list would not
    // parse.
    if (lines.isEmpty())
        return;
    QStringList values;
    // One placeholder triple per line, indexed by position. For example, two lines give "(:s0,
    // :p0, :m0), (:s1, :p1, :m1)".
    for (int i = 0; i < lines.size(); ++i)
        values << QStringLiteral("(:s%1, :p%1, :m%1)").arg(i);
    Query q(c, QStringLiteral("INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) VALUES ") +
                   values.join(QStringLiteral(", ")));
    for (int i = 0; i < lines.size(); ++i)
        q.bind(QStringLiteral(":s%1").arg(i), sklsh)
            .bind(QStringLiteral(":p%1").arg(i), lines[i].psno)
            .bind(QStringLiteral(":m%1").arg(i), lines[i].amount);
    q.exec();
}

// Everything a receipt moved on cards and accounts goes back, and its rows go; the serial stays.
void takeBackReceipt(Connection &c, const QString &sklsh, const QString &operatorNo) {
    // The card and account moves are reversed while the receipt rows still exist. The payment
    // lines are then deleted before the receipt row they belong to.
    ReverseReceiptMoves(c, sklsh, operatorNo);
    for (const QString &sql : {QStringLiteral("DELETE FROM SKMXB WHERE SKLSH = :s"),
                               QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH = :s")})
        Query(c, sql).bind(QStringLiteral(":s"), sklsh).exec();
}

} // namespace

ReceiptResult CheckoutStore::writeReceipt(const ReceiptRecord &rec, const ReceiptPlan &plan,
                                          const ReceiptEntryCheck &check, const ReceiptEntries &e,
                                          const QDate &busiDate) {
    // The record's current SKLSH is non-empty when a pre-bill already wrote a receipt for it.
    QString sklsh = rec.sklsh;
    // PostgreSQL's first receipt for a bill with a known business date takes the one-statement
    // path. A receipt being re-saved, or any receipt on the other dialect, takes the steps below.
    if (sklsh.isEmpty() && m_c.isPostgres() && busiDate.isValid())
        return writeNewReceiptAtOnce(rec, plan, check, e, busiDate);
    // A re-save takes back the earlier receipt's moves and rows and reuses its number, so the
    // records keep the same SKLSH.
    if (!sklsh.isEmpty())
        takeBackReceipt(m_c, sklsh, m_operatorNo); // a pre-bill before
    else
        sklsh = NextSerial(m_c, m_operatorNo, QLatin1Char('S'),
                           busiDate.isValid() ? busiDate.toString(Qt::ISODate) : QString());

    // A record never combined is stamped by its own serial. A combined bill stamps the number on
    // every unsettled record of the bill.
    if (rec.relationNo.isEmpty()) {
        Query(m_c, QStringLiteral("UPDATE OPENDESK SET SKLSH = :s WHERE XFLSH = :x"))
            .bind(QStringLiteral(":s"), sklsh)
            .bind(QStringLiteral(":x"), rec.xflsh)
            .exec();
    } else {
        setOnBill(m_c, {rec.xflsh, rec.relationNo}, QStringLiteral("SKLSH"), sklsh);
    }
    return WriteReceiptRows(sklsh, rec, plan, check, e, busiDate);
}

// A bill's first receipt on PostgreSQL in one statement: the number drawn, and unless a receipt
// has it already (then the next is drawn) the bill's records stamped with it, the receipt and its
// payment lines written and a summed day of the receipt's date marked as reopened.
ReceiptResult CheckoutStore::writeNewReceiptAtOnce(const ReceiptRecord &rec, const ReceiptPlan &plan,
                                                   const ReceiptEntryCheck &check, const ReceiptEntries &e,
                                                   const QDate &busiDate) {
    // The drawn number is re-drawn until it is unused. Payment lines ride in a VALUES list cast to
    // VARCHAR and BIGINT, so the typed columns accept the bound values. With no lines the pays
    // part is empty, so %4 adds nothing to the statement.
    const QChar receipt = QLatin1Char('S');
    QStringList values;
    for (int i = 0; i < plan.lines.size(); ++i)
        values << QStringLiteral("(CAST(:p%1 AS VARCHAR), CAST(:m%1 AS BIGINT))").arg(i);
    const QString pays =
        values.isEmpty() ? QString()
                         : QStringLiteral("pays AS (INSERT INTO SKMXB (SKLSH, PSNO, SKMONEY) SELECT F.SSERIAL, "
                                          "V.PSNO, V.SKMONEY FROM fresh F, (VALUES %1) V (PSNO, SKMONEY)), ")
                               .arg(values.join(QStringLiteral(", ")));
    // Every write in the statement reads fresh, and fresh holds the drawn serial only when
    // SerialUnusedSql finds no receipt with it. A taken number therefore writes nothing, not even
    // on the records. reopened marks a day whose PENDING is 0 as 2 for the receipt's date. The
    // final row returns the drawn serial and the counts of written and reopened rows.
    const QString sql =
        QStringLiteral(
            "WITH drawn AS (%1), fresh AS (SELECT SSERIAL FROM drawn WHERE %2), "
            "stamped AS (UPDATE OPENDESK SET SKLSH = (SELECT SSERIAL FROM fresh) WHERE BALAFLAG = :bf "
            "AND (XFLSH = :bx OR RELATIONNO = :br) AND EXISTS (SELECT 1 FROM fresh)), "
            "bill AS (INSERT INTO RECEMONEY (SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, FOOD, SPEC, "
            "LOW, ROOM, SECIVE, REBATE, SCOT, PRESENT, REWARDMONEY, COST, OrderReward, Remark, NMNO, BNNO, CZDATE) "
            "SELECT SSERIAL, CAST(:rday AS DATE), CAST(:CARDNO AS VARCHAR), CAST(:VIPNO AS VARCHAR), "
            "CAST(:TOTALMONEY AS BIGINT), CAST(:TRUEMONEY AS BIGINT), CAST(:FOOD AS BIGINT), "
            "CAST(:SPEC AS BIGINT), CAST(:LOW AS BIGINT), CAST(:ROOM AS BIGINT), CAST(:SECIVE AS BIGINT), "
            "CAST(:REBATE AS BIGINT), CAST(:SCOT AS BIGINT), CAST(:PRESENT AS BIGINT), "
            "CAST(:REWARDMONEY AS BIGINT), CAST(:COST AS BIGINT), CAST(:OrderReward AS BIGINT), "
            "CAST(:Remark AS VARCHAR), (SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME), "
            "CAST(:cashier AS VARCHAR), %3 FROM fresh), %4"
            "reopened AS (UPDATE SUMDAY SET PENDING = 2 WHERE BusiDate = :sday AND PENDING = 0 "
            "AND EXISTS (SELECT 1 FROM fresh) RETURNING BusiDate) "
            "SELECT D.SSERIAL, (SELECT COUNT(*) FROM fresh) AS WRITTEN, "
            "(SELECT COUNT(*) FROM reopened) AS REOPENED FROM drawn D")
            .arg(SerialDrawSql(m_c.dialect()), SerialUnusedSql(receipt, QStringLiteral("drawn.SSERIAL")),
                 m_c.dialect().now(), pays);
    // Each pass draws the next serial. A pass ends the loop only when its number was written,
    // returning the result of the card and account moves.
    for (;;) {
        Query q(m_c, sql);
        // Binds the serial draw's own placeholders for this operator, the 'S' receipt kind and the
        // business date.
        BindSerialDraw(q, m_operatorNo, receipt, busiDate);
        q.bind(QStringLiteral(":bf"), false)
            .bind(QStringLiteral(":bx"), rec.xflsh)
            .bindTextOrNull(QStringLiteral(":br"), rec.relationNo)
            .bind(QStringLiteral(":rday"), busiDate)
            .bind(QStringLiteral(":cashier"), m_operatorNo);
        // The business date is bound twice: :rday for the receipt row and :sday for the summed-day
        // match.
        bindReceiptValues(q, rec.cardNo, e, plan.figures, check.remark, m_workstation)
            .bind(QStringLiteral(":sday"), busiDate);
        for (int i = 0; i < plan.lines.size(); ++i)
            q.bind(QStringLiteral(":p%1").arg(i), plan.lines[i].psno)
                .bind(QStringLiteral(":m%1").arg(i), plan.lines[i].amount);
        q.exec();
        // No row from the draw means no number could be drawn for this operator, and
        // ThrowSerialsUsedUp handles that case.
        if (!q.next())
            ThrowSerialsUsedUp(m_c, m_operatorNo, receipt);
        // The number was on a receipt already: nothing was written, the next one is drawn.
        if (q.integer(QStringLiteral("WRITTEN")) == 0)
            continue;
        const QString sklsh = q.text(QStringLiteral("SSERIAL"));
        // A day that had already been summed and was reopened by this receipt also has its sums
        // dropped, as ReopenSummedDay does on the other path.
        if (q.integer(QStringLiteral("REOPENED")) > 0)
            DropDaySums(m_c, busiDate);
        return postReceiptMoves(sklsh, rec, plan, check, e);
    }
}

ReceiptResult CheckoutStore::WriteReceiptRows(const QString &sklsh, const ReceiptRecord &rec,
                                              const ReceiptPlan &plan, const ReceiptEntryCheck &check,
                                              const ReceiptEntries &e, const QDate &busiDate) {
    using namespace texts::checkout;
    // The receipt row, then its payment lines, then the reopened day, and only then the account
    // moves. A move refusal returns a result that is not ok, so SaveReceipt leaves all of these
    // uncommitted.
    insertReceiptRow(m_c, sklsh, busiDate, rec.cardNo, e, plan.figures, check.remark, m_workstation,
                     m_operatorNo);
    insertReceiptLines(m_c, sklsh, plan.lines);
    // A receipt on a day already summed (a second close of the day, a re-save) takes the day
    // back to its rows until the next close sums it again.
    if (busiDate.isValid())
        ReopenSummedDay(m_c, busiDate);
    return postReceiptMoves(sklsh, rec, plan, check, e);
}

ReceiptResult CheckoutStore::postReceiptMoves(const QString &sklsh, const ReceiptRecord &rec,
                                              const ReceiptPlan &plan, const ReceiptEntryCheck &check,
                                              const ReceiptEntries &e) {
    using namespace texts::checkout;
    // One visit per receipt on the desk's card and on the chosen account, even when they pay
    // nothing: a re-save takes the previous visit back with the rest.
    if (!rec.cardNo.isEmpty()) {
        // The card move lowers the balance by the card amount under NoOverdraw, so a balance that
        // cannot cover it is refused.
        const MoveOutcome o =
            PostAccountMove(m_c,
                            {accountmove::Card, rec.cardNo, accountmove::Payment, -check.cardAmount,
                             check.cardAmount, 1, CardKind, sklsh, m_operatorNo},
                            MoveGuard::NoOverdraw);
        if (o == MoveOutcome::NotEnough)
            return refusedReceipt(tr8(CardBalanceLow));
        // A missing card account is refused only when the card pays a positive amount. A card that
        // pays nothing and has no account passes.
        if (o == MoveOutcome::NoAccount && check.cardAmount > Money())
            return refusedReceipt(tr8(PickCardFirst));
    }
    if (!e.vipNo.trimmed().isEmpty()) {
        // No guard: the cashier's Yes to the limit question allows a debt beyond it.
        const MoveOutcome o = PostAccountMove(m_c, {accountmove::Credit, e.vipNo.trimmed(),
                                                    accountmove::Payment, check.creditAmount,
                                                    check.creditAmount, 1, CreditKind, sklsh, m_operatorNo});
        // Likewise, a missing credit account stops the save only when credit pays a positive
        // amount.
        if (o == MoveOutcome::NoAccount && check.creditAmount > Money())
            return refusedReceipt(tr8(PickCreditFirst));
    }
    // Reached only when every move posted. The figures returned are the plan's, which are what the
    // receipt row holds.
    ReceiptResult done;
    done.ok = true;
    done.sklsh = sklsh;
    done.figures = plan.figures;
    return done;
}

StepResult CheckoutStore::ApplyDiscount(const QString &deskNo, const QString &rebate) {
    // The text is checked before any transaction starts, so input that is not a number never
    // touches the database.
    const std::optional<int> value = parseRebate(rebate);
    if (!value)
        return StepResult::refused(tr8(texts::checkout::RebateNotNumber));
    return inTransaction(m_c, "ApplyDiscount", deskNo, [&] {
        // The desk status row is locked before its record, the order every desk step keeps.
        LockDeskStatus(m_c, deskNo);
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        if (!key)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        // The trimmed text is written on every record of the bill; empty text writes NULL. The
        // lines are then refreshed with the parsed value, 0 for empty text, which clears every
        // line's discount.
        setOnBill(m_c, *key, QStringLiteral("Rebate"), rebate.trimmed());
        refreshRebateLines(m_c, *key, *value);
        return StepResult::done();
    });
}

StepResult CheckoutStore::ApplyMemberCard(const QString &deskNo, const QString &cardNo, int rebate) {
    // The same range parseRebate allows: 0 to 99 are percentages, 100 leaves the lines, and 101 to
    // 999 are scheme numbers.
    if (rebate < 0 || rebate > 999)
        return StepResult::refused(tr8(texts::checkout::RebateNotNumber));
    return inTransaction(m_c, "ApplyMemberCard", deskNo, [&] {
        LockDeskStatus(m_c, deskNo);
        if (!FindMemberCard(m_c, cardNo.trimmed()))
            return StepResult::refused(tr8(membertexts::NoCard).arg(QuotedTyped(cardNo)));
        // Writes the card and rebate on the desk's own unsettled record.
        Query u(m_c, QStringLiteral("UPDATE OPENDESK SET CARDNO = :c, Rebate = :rb WHERE DESKNO = :d AND "
                                    "BALAFLAG = :f"));
        u.bindTextOrNull(QStringLiteral(":c"), cardNo.trimmed())
            .bind(QStringLiteral(":rb"), QString::number(rebate))
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":f"), false)
            .exec();
        // Anything but exactly one row means the record is gone or the desk has several open
        // records; the refusal rolls back the update.
        if (u.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        // The record was just updated inside this transaction, so billOf finds it. The rebate is
        // then copied to every record of the bill, and the lines are refreshed with it.
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        setOnBill(m_c, *key, QStringLiteral("Rebate"), QString::number(rebate));
        refreshRebateLines(m_c, *key, rebate);
        return StepResult::done();
    });
}

StepResult CheckoutStore::PickCredit(const QString &deskNo, const QString &vipNo) {
    return inTransaction(m_c, "PickCredit", deskNo, [&] {
        // Empty takes the choice back; anything else must be an account.
        if (!vipNo.trimmed().isEmpty() && !FindCreditAccount(m_c, vipNo.trimmed()))
            return StepResult::refused(tr8(membertexts::NoAccount).arg(QuotedTyped(vipNo)));
        // Changes only the receipt already stamped on the desk's open record. With no receipt yet,
        // nothing is updated and the step still succeeds. Empty text writes NULL.
        Query(m_c, QStringLiteral("UPDATE RECEMONEY SET VIPNO = :v WHERE SKLSH IN "
                                  "(SELECT SKLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :f)"))
            .bindTextOrNull(QStringLiteral(":v"), vipNo.trimmed())
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":f"), false)
            .exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::RefreshService(const QString &deskNo) {
    return inTransaction(m_c, "RefreshService", deskNo, [&] {
        // A desk with no open record has nothing to refresh, which counts as done, not as a
        // refusal.
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        if (!key)
            return StepResult::done();
        // Each record at its own sort's rate; records whose rate is 0 keep their lines.
        Query q(m_c,
                QStringLiteral(
                    "UPDATE DAYCONSUME SET SERVICE = TOTALMONEY * (SELECT CS.SEVICERATE FROM OPENDESK O, "
                    "CONSUMESORT CS WHERE O.XFLSH = DAYCONSUME.XFLSH AND O.CSNO = CS.CSNO) / 100 "
                    "WHERE XFLSH IN (SELECT O.XFLSH FROM OPENDESK O, CONSUMESORT CS WHERE O.CSNO = CS.CSNO "
                    "AND CS.SEVICERATE <> 0 AND O.BALAFLAG = :bf AND (O.XFLSH = :bx OR O.RELATIONNO = :br)) "
                    "AND FOODNO IN (SELECT C.FOODNO FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO "
                    "AND S.SEVICE = :t)"));
        q.bind(QStringLiteral(":t"), true);
        bindBill(q, *key).exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::SetInvoice(const QString &deskNo, bool issued) {
    return inTransaction(m_c, "SetInvoice", deskNo, [&] {
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        if (!key)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        // Flags the desk's own record and every unsettled record whose RELATIONNO is that record's
        // XFLSH.
        Query(m_c, QStringLiteral("UPDATE OPENDESK SET ISSCOT = :s WHERE BALAFLAG = :f AND "
                                  "(RELATIONNO = :x1 OR XFLSH = :x2)"))
            .bind(QStringLiteral(":s"), issued)
            .bind(QStringLiteral(":f"), false)
            .bind(QStringLiteral(":x1"), key->xflsh)
            .bind(QStringLiteral(":x2"), key->xflsh)
            .exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::ChangeConsumeSort(const QString &deskNo, const QString &csno) {
    return inTransaction(m_c, "ChangeConsumeSort", deskNo, [&] {
        LockDeskStatus(m_c, deskNo);
        int rate = 0;
        {
            // The sort must exist before the record changes. Its service rate is then used for
            // both the record column and the lines.
            Query q(m_c, QStringLiteral("SELECT SEVICERATE FROM CONSUMESORT WHERE CSNO = :cs"));
            q.bind(QStringLiteral(":cs"), csno.trimmed()).exec();
            if (!q.next())
                return StepResult::refused(RowMissingRefusal(QStringLiteral("消费方式"), csno).message);
            rate = int(q.integer(QStringLiteral("SEVICERATE")));
        }
        // Only the desk's own record changes sort, and exactly one row must change.
        Query u(m_c, QStringLiteral("UPDATE OPENDESK SET CSNO = :cs WHERE DESKNO = :d AND BALAFLAG = :f"));
        u.bind(QStringLiteral(":cs"), csno.trimmed())
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":f"), false)
            .exec();
        if (u.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        const std::optional<BillKey> key = billOf(m_c, deskNo);
        // The rate is written as text on every record of the bill. Then every service line of the
        // bill is repriced at that one rate; a rate of 0 writes 0, unlike RefreshService, which
        // skips such records.
        setOnBill(m_c, *key, QStringLiteral("ServicePrecent"), QString::number(rate));
        Query l(m_c, QStringLiteral("UPDATE DAYCONSUME SET SERVICE = TOTALMONEY * :rate / 100 WHERE XFLSH IN "
                                    "(SELECT XFLSH FROM OPENDESK WHERE %1) AND FOODNO IN (SELECT C.FOODNO "
                                    "FROM CONTENTS C, SPECSORT S WHERE C.SSNO = S.SSNO AND S.SEVICE = :t)")
                         .arg(BillRecords));
        l.bind(QStringLiteral(":rate"), rate).bind(QStringLiteral(":t"), true);
        bindBill(l, *key).exec();
        return StepResult::done();
    });
}

StepResult CheckoutStore::SaveGuests(const QString &deskNo, const GuestChanges &changes) {
    // Every field is checked before any transaction starts, and each field is checked only when
    // the cashier gave it.
    if (changes.clientCount && (*changes.clientCount < 0 || *changes.clientCount > MaxGuests))
        return StepResult::refused(
            tr8(texts::deskstatus::GuestsOutOfRange).arg(*changes.clientCount).arg(MaxGuests));
    if (changes.clientName)
        if (StepResult r =
                CheckLength(QString::fromUtf8(texts::ColGuestName), *changes.clientName, GuestNameLength);
            !r)
            return r;
    if (changes.remark)
        if (StepResult r = CheckLength(QString::fromUtf8(texts::checkout::OpenRemarkCaption), *changes.remark,
                                       OpenRemarkLength);
            !r)
            return r;
    // With no changed field, the database is not touched and the step succeeds.
    if (!changes.clientName && !changes.clientCount && !changes.remark)
        return StepResult::done();
    return inTransaction(m_c, "SaveGuests", deskNo, [&] {
        // Only the fields the cashier changed: a page never shown must not write its empty fields.
        QStringList sets;
        if (changes.clientName)
            sets << QStringLiteral("CLIENTNAME = :n");
        if (changes.clientCount)
            sets << QStringLiteral("CLIENTCOUNT = :c");
        if (changes.remark)
            sets << QStringLiteral("REMARK = :r");
        // The SET list holds only the present fields, and they are bound in the same order. An
        // empty name or remark is written as NULL.
        Query u(m_c, QStringLiteral("UPDATE OPENDESK SET %1 WHERE DESKNO = :d AND BALAFLAG = :f")
                         .arg(sets.join(QStringLiteral(", "))));
        if (changes.clientName)
            u.bindTextOrNull(QStringLiteral(":n"), *changes.clientName);
        if (changes.clientCount)
            u.bind(QStringLiteral(":c"), *changes.clientCount);
        if (changes.remark)
            u.bindTextOrNull(QStringLiteral(":r"), *changes.remark);
        u.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":f"), false).exec();
        // The update must hit exactly the desk's one open record; anything else refuses and rolls
        // back.
        if (u.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::deskstatus::RecordClosed));
        return StepResult::done();
    });
}

// Desk numbers are compared trimmed. The same desk is refused with an empty message, and an
// unknown desk is refused with the desk number and a notice. fits decides which status is
// acceptable, and wrong builds the refusal for any other status. Passing returns a default result,
// which CombineBills reads as success.
CombineResult CheckDeskTarget(Connection &c, const QString &oldDesk, const QString &newDesk,
                              bool (*fits)(const QString &), CombineResult (*wrong)(const QString &)) {
    if (newDesk.trimmed() == oldDesk.trimmed())
        return CombineResult::refused(CombineResult::Outcome::SameDesk, {});
    const QString status = GetDeskStatus(c, newDesk.trimmed());
    if (status == DeskStatusCode::Unknown)
        return CombineResult::refused(CombineResult::Outcome::NoSuchDesk,
                                      newDesk.trimmed() + tr8(texts::combine::NoSuchDesk));
    if (!fits(status))
        return wrong(newDesk.trimmed());
    return {};
}

CombineResult CheckoutStore::CheckCombineTarget(const QString &oldDesk, const QString &newDesk) {
    // Only an occupied target desk is accepted; a continued one is refused as not in use.
    return CheckDeskTarget(
        m_c, oldDesk, newDesk, [](const QString &s) { return s == DeskStatusCode::Occupied; },
        [](const QString &desk) {
            return CombineResult::refused(CombineResult::Outcome::NotInUse, desk + tr8(texts::combine::NotInUse));
        });
}

CombineResult CheckoutStore::CombineBills(const QString &oldDeskIn, const QString &newDeskIn,
                                          const QTime &at) {
    const QString oldDesk = oldDeskIn.trimmed();
    const QString newDesk = newDeskIn.trimmed();
    // The target is checked before the transaction. The check is repeated under the locks through
    // JudgeCombine, since the status can change in between.
    if (CombineResult r = CheckCombineTarget(oldDesk, newDesk); !r.step)
        return r;
    const auto refused = [](const QString &why) {
        return CombineResult::refused(CombineResult::Outcome::Refused, why);
    };
    try {
        Transaction t(m_c);
        // Reads under the desk locks taken inside, and JudgeCombine then refuses on those facts.
        // The commit happens only when writeCombine reports success.
        const CombineFacts facts = readCombineFacts(oldDesk, newDesk);
        if (const std::optional<CombineResult> no = JudgeCombine(facts))
            return *no;
        const CombineResult r = writeCombine(facts, at);
        if (r.step)
            t.commit();
        return r;
    } catch (const DbError &err) {
        qWarning().noquote() << "CombineBills" << oldDesk << newDesk << err.message();
        return refused(BusyOrRethrow(err));
    }
}

CombineFacts CheckoutStore::readCombineFacts(const QString &oldDesk, const QString &newDesk) {
    CombineFacts f;
    f.oldDesk = oldDesk;
    f.newDesk = newDesk;
    // Both desk statuses are locked together. A refusal already possible from the statuses returns
    // before any record is read, leaving records empty.
    std::tie(f.oldStatus, f.newStatus) = LockDeskPair(m_c, oldDesk, newDesk);
    if (JudgeCombine(f))
        return f;
    CombineRecords &rec = f.records.emplace();
    {
        // Reads the open records of both desks under a row lock where the dialect has one. Counts
        // per desk let JudgeCombine refuse a desk with no open record or with several.
        Query q(m_c, SqlPair{QStringLiteral("SELECT O.DESKNO, O.XFLSH, O.SKLSH, O.Rebate, O.ISSCOT, D.NAME "
                                            "FROM OPENDESK O, DESK D WHERE O.DESKNO = D.DESKNO AND "
                                            "O.DESKNO IN (:o, :n) AND O.BALAFLAG = :f FOR UPDATE OF O"),
                             QStringLiteral("SELECT O.DESKNO, O.XFLSH, O.SKLSH, O.Rebate, O.ISSCOT, D.NAME "
                                            "FROM OPENDESK O, DESK D WHERE O.DESKNO = D.DESKNO AND "
                                            "O.DESKNO IN (:o, :n) AND O.BALAFLAG = :f")});
        q.bind(QStringLiteral(":o"), oldDesk)
            .bind(QStringLiteral(":n"), newDesk)
            .bind(QStringLiteral(":f"), false);
        q.exec();
        while (q.next()) {
            // Rows are told apart by the trimmed desk number. From the old desk come its serial,
            // receipt and name; from the new desk come its serial, rebate and invoice flag.
            if (q.text(QStringLiteral("DESKNO")).trimmed() == oldDesk) {
                ++rec.oldCount;
                rec.oldXflsh = q.text(QStringLiteral("XFLSH"));
                rec.oldSklsh = q.text(QStringLiteral("SKLSH")).trimmed();
                rec.oldName = q.text(QStringLiteral("NAME")).trimmed();
            } else {
                ++rec.newCount;
                rec.newXflsh = q.text(QStringLiteral("XFLSH"));
                rec.newRebate = q.text(QStringLiteral("Rebate")).trimmed();
                rec.newScot = q.flag(QStringLiteral("ISSCOT"));
            }
        }
    }
    if (JudgeCombine(f))
        return f;
    // Counts records already combined into the old desk's record, other than itself. othersJoined
    // lets JudgeCombine see a desk that is itself the head of a bill.
    Query q(m_c, QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK WHERE RELATIONNO = :x1 "
                                "AND XFLSH <> :x2 AND BALAFLAG = :f"));
    q.bind(QStringLiteral(":x1"), rec.oldXflsh)
        .bind(QStringLiteral(":x2"), rec.oldXflsh)
        .bind(QStringLiteral(":f"), false);
    q.exec();
    f.othersJoined = q.next() && q.integer(QStringLiteral("N")) > 0;
    return f;
}

CombineResult CheckoutStore::writeCombine(const CombineFacts &f, const QTime &at) {
    const auto refused = [](const char *why) {
        return CombineResult::refused(CombineResult::Outcome::Refused, tr8(why));
    };
    const CombineRecords &rec = *f.records;
    // A pre-bill of the desk merged in: its card and credit movements go back, the bill is paid
    // with the one it joins.
    if (!rec.oldSklsh.isEmpty())
        takeBackReceipt(m_c, rec.oldSklsh, m_operatorNo);
    {
        static const SqlPair link = SqlPair::build([](const Dialect &d) {
            // Both desks' records get RELATIONNO set to the new desk's serial, so the new record
            // points at itself. Both also get the combine time and the new desk's rebate and
            // invoice flag. Only the old desk loses its receipt number and its main-desk flag.
            return QStringLiteral("UPDATE OPENDESK SET RELATIONNO = :nx, CombineTime = %1, Rebate = :rb, "
                                  "ISSCOT = :sc, SKLSH = CASE WHEN DESKNO = :o1 THEN NULL ELSE SKLSH END, "
                                  "isMainDesk = CASE WHEN DESKNO = :o2 THEN 0 ELSE isMainDesk END "
                                  "WHERE (DESKNO = :n OR DESKNO = :o3) AND BALAFLAG = :f")
                .arg(d.now());
        });
        Query u(m_c, link);
        u.bind(QStringLiteral(":nx"), rec.newXflsh)
            .bindTextOrNull(QStringLiteral(":rb"), rec.newRebate)
            .bind(QStringLiteral(":sc"), rec.newScot)
            .bind(QStringLiteral(":o1"), f.oldDesk)
            .bind(QStringLiteral(":o2"), f.oldDesk)
            .bind(QStringLiteral(":n"), f.newDesk)
            .bind(QStringLiteral(":o3"), f.oldDesk)
            .bind(QStringLiteral(":f"), false)
            .exec();
        // Exactly two rows, one per desk, must change; anything else refuses and rolls back the
        // whole combine.
        if (u.rowsAffected() != 2)
            return refused(texts::deskstatus::RecordClosed);
    }
    // The old desk must still be occupied, and it moves to settled; a changed status refuses.
    if (!ChangeDeskStatus(m_c, f.oldDesk, {DeskStatusCode::Occupied}, DeskStatusCode::Settled))
        return refused(texts::deskstatus::StatusChanged);
    // The new desk's remark is replaced, not appended to, with the combine note built from the
    // time and the old desk's name.
    Query(m_c, QStringLiteral("UPDATE OPENDESK SET REMARK = :r WHERE DESKNO = :n AND BALAFLAG = :f"))
        .bind(QStringLiteral(":r"), CombinedRemark(at, rec.oldName))
        .bind(QStringLiteral(":n"), f.newDesk)
        .bind(QStringLiteral(":f"), false)
        .exec();
    return {};
}

} // namespace vz
