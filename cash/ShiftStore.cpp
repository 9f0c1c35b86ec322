/*
 * Builds the cashier's shift handover from the database and performs it. readFloats starts a
 * report with one row per payment kind holding the operator's float, and addIncome folds in the
 * payment lines of the receipts that the HandoverTakes condition selects. LoadShiftReport gives
 * the figures the screen shows. HandOver reads them again under lock in one transaction and
 * returns Changed when they differ from what the cashier saw. Otherwise it writes PAY and PAYLIST,
 * zeroes the floats, marks exactly the receipts it summed and moves the workstation to its next
 * shift. Any statement that embeds HandoverTakes must bind its values through BindHandoverTakes.
 */
#include "ShiftStore.h"

#include "ChangeNotice.h"
#include "DayLock.h"
#include "PayKinds.h"
#include "Query.h"
#include "SerialNumbers.h"

#include <QMap>
#include <QSet>

namespace vz {

namespace {

// The placeholder for the operator number, used by every statement below so each binds it the same
// way.
const QString BNNO = QStringLiteral(":BNNO");

// Every payment kind with the operator's float; a kind without a float row reads 0.
QList<ShiftKindRow> readFloats(Connection &c, const QString &operatorNo) {
    // The operator condition sits in the join rather than in WHERE, so kinds the operator has no
    // row for still come back. Ordering by PSNO fixes the row order, and HandOver depends on that
    // because it compares whole reports row by row.
    Query q(c, QStringLiteral("SELECT P.PSNO, P.PSNAME, I.StartMoney FROM PAYSORT P "
                              "LEFT JOIN INITMONEY I ON I.PSNO = P.PSNO AND I.BNNO = :BNNO ORDER BY P.PSNO"));
    q.bind(BNNO, operatorNo).exec();
    QList<ShiftKindRow> rows;
    while (q.next())
        rows << ShiftKindRow{q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME")),
                             q.money(QStringLiteral("StartMoney")), 0, Money()};
    return rows;
}

// Receipts of the operator that the handover takes. A receipt covering combined records has one
// payment line per kind, counted once whatever the number of records.
const QString PendingReceipts = QStringLiteral("FROM RECEMONEY R LEFT JOIN SKMXB S ON S.SKLSH = R.SKLSH "
                                               "WHERE R.BNNO = :BNNO AND ") +
                                HandoverTakes();

// Finds the row of the kind by linear search and adds to it. For example, a row with count 2 and
// income 50.00 that receives count 1 and 20.00 becomes count 3 and 70.00.
void addIncome(QList<ShiftKindRow> &rows, const QString &psno, qint64 count, Money amount) {
    for (ShiftKindRow &r : rows)
        if (r.psno == psno) {
            r.count += count;
            r.income += amount;
            return;
        }
    // A line of a kind no longer in the code table still belongs to the handover.
    rows << ShiftKindRow{psno, psno, Money(), count, amount};
}

} // namespace

// A part of a split bill paid before the others waits for its party's record: until that is
// cleared, 续单 or a forced clear may still take the part's payment back.
QString HandoverTakes() {
    // The receipt is not yet handed over (PAYFLAG false). At least one record naming it is settled
    // and none naming it is still open. No split part carrying it belongs to a bill whose record
    // is still open. Each false value has its own placeholder name, and HandoverTakes binds none
    // of them itself.
    return QStringLiteral("R.PAYFLAG = :hoNo AND EXISTS (SELECT 1 FROM OPENDESK O WHERE O.SKLSH = R.SKLSH "
                          "AND O.BALAFLAG = :hoYes) AND NOT EXISTS (SELECT 1 FROM OPENDESK O2 WHERE "
                          "O2.SKLSH = R.SKLSH AND O2.BALAFLAG = :hoNo2) AND NOT EXISTS (SELECT 1 FROM "
                          "SPLITPART P, OPENDESK P2 WHERE P.SKLSH = R.SKLSH AND P2.XFLSH = P.XFLSH AND "
                          "P2.BALAFLAG = :hoNo3)");
}

// Binds false to the three "not" placeholders and true to the settled one, returning the query so
// the call can be chained before exec.
Query &BindHandoverTakes(Query &q) {
    return q.bind(QStringLiteral(":hoNo"), false)
        .bind(QStringLiteral(":hoYes"), true)
        .bind(QStringLiteral(":hoNo2"), false)
        .bind(QStringLiteral(":hoNo3"), false);
}

// The sum of the floats over all rows; count and income below are summed the same way.
Money ShiftReport::startMoney() const {
    Money m;
    for (const auto &r : rows)
        m += r.startMoney;
    return m;
}

qint64 ShiftReport::count() const {
    qint64 n = 0;
    for (const auto &r : rows)
        n += r.count;
    return n;
}

Money ShiftReport::income() const {
    Money m;
    for (const auto &r : rows)
        m += r.income;
    return m;
}

// Equals the sum of every row's total, since each row's total is its float plus its income.
Money ShiftReport::total() const {
    return startMoney() + income();
}

// Only the row of the cash kind counts; with no such row the drawer is expected to hold zero. For
// example, a cash float of 200.00 and cash income of 1350.00 give 1550.00.
Money ShiftReport::expectedCash() const {
    for (const auto &r : rows)
        if (r.psno == QLatin1String(paykind::Cash))
            return r.total();
    return Money();
}

// For example, an expected 1550.00 and a counted 1540.00 give -10.00, a short drawer.
Money CashVariance(const ShiftReport &r, Money counted) {
    return counted - r.expectedCash();
}

// The insert-select adds a zero float only for kinds without a row, so existing floats are kept
// and a second call adds nothing. The subquery needs its own placeholder name for the same
// operator.
void EnsureFloats(Connection &c, const QString &operatorNo) {
    Query(c, QStringLiteral(
                 "INSERT INTO INITMONEY (BNNO, PSNO, StartMoney) SELECT :BNNO, P.PSNO, 0 FROM PAYSORT P "
                 "WHERE NOT EXISTS (SELECT 1 FROM INITMONEY I WHERE I.BNNO = :BNNO2 AND I.PSNO = P.PSNO)"))
        .bind(BNNO, operatorNo)
        .bind(QStringLiteral(":BNNO2"), operatorNo)
        .exec();
}

// Opens no transaction and locks nothing; HandOver repeats this reading under lock and compares it
// with what was shown. COUNT counts payment lines. The PSNO IS NOT NULL condition drops receipts
// that the left join returns without any line.
ShiftReport LoadShiftReport(Connection &c, const QString &operatorNo) {
    ShiftReport r;
    r.rows = readFloats(c, operatorNo);
    Query q(c, QStringLiteral("SELECT S.PSNO, COUNT(*) AS CNT, SUM(S.SKMONEY) AS SKMONEY ") +
                   PendingReceipts + QStringLiteral(" AND S.PSNO IS NOT NULL GROUP BY S.PSNO"));
    BindHandoverTakes(q.bind(BNNO, operatorNo)).exec();
    while (q.next())
        addIncome(r.rows, q.text(QStringLiteral("PSNO")), q.integer(QStringLiteral("CNT")),
                  q.money(QStringLiteral("SKMONEY")));
    return r;
}

// For each kind it tries an update first and inserts when no row matched, so a kind without a
// float row still gets one. The commit comes only after every kind.
void SaveFloats(Connection &c, const QString &operatorNo, const QList<std::pair<QString, Money>> &floats) {
    Transaction t(c);
    for (const auto &[psno, amount] : floats) {
        Query up(c,
                 QStringLiteral("UPDATE INITMONEY SET StartMoney = :m WHERE BNNO = :BNNO AND PSNO = :PSNO"));
        up.bind(QStringLiteral(":m"), amount)
            .bind(BNNO, operatorNo)
            .bind(QStringLiteral(":PSNO"), psno)
            .exec();
        // No row changed means the operator has no row for this kind yet.
        if (up.rowsAffected() == 0)
            Query(c,
                  QStringLiteral("INSERT INTO INITMONEY (BNNO, PSNO, StartMoney) VALUES (:BNNO, :PSNO, :m)"))
                .bind(BNNO, operatorNo)
                .bind(QStringLiteral(":PSNO"), psno)
                .bind(QStringLiteral(":m"), amount)
                .exec();
    }
    t.commit();
}

// Counts unsettled records of every desk and every operator, not only the caller's.
int OpenDeskCount(Connection &c) {
    Query q(c, QStringLiteral("SELECT COUNT(*) AS CNT FROM OPENDESK WHERE BALAFLAG = :no"));
    q.bind(QStringLiteral(":no"), false).exec();
    return q.next() ? int(q.integer(QStringLiteral("CNT"))) : 0;
}

// MIN over no rows still returns one row holding null, so the null test decides the wrap. For
// example, with shifts 01, 02 and 03 and current 03, the first query finds null and the second
// returns 01.
QString NextShift(Connection &c, const QString &current) {
    Query q(c, QStringLiteral("SELECT MIN(NMNO) AS NMNO FROM NUMBERSHIFT WHERE NMNO > :NMNO"));
    q.bind(QStringLiteral(":NMNO"), current).exec();
    if (q.next() && !q.value(QStringLiteral("NMNO")).isNull())
        return q.text(QStringLiteral("NMNO"));
    Query first(c, QStringLiteral("SELECT MIN(NMNO) AS NMNO FROM NUMBERSHIFT"));
    first.exec();
    return first.next() ? first.text(QStringLiteral("NMNO")) : QString();
}

HandoverResult HandOver(Connection &c, const HandoverRequest &req) {
    HandoverResult out;
    Transaction t(c);
    // Never during the day run: the receipts it marks must not be archived under it.
    const QString busiDate = LockBusinessDay(c).busiDate.toString(QStringLiteral("yyyy-MM-dd"));

    // The floats are locked so that a float saved at another workstation waits for the handover.
    Query(c, SqlPair{QStringLiteral("SELECT PSNO FROM INITMONEY WHERE BNNO = :BNNO FOR UPDATE"),
                     QStringLiteral("SELECT PSNO FROM INITMONEY WHERE BNNO = :BNNO")})
        .bind(BNNO, req.operatorNo)
        .exec();
    // Read after the lock, so these floats stay as read until the reset below.
    out.report.rows = readFloats(c, req.operatorNo);

    // One statement reads and locks the receipts: a desk cleared after it started is neither
    // counted nor marked and goes to the next handover.
    const QString lines = QStringLiteral("SELECT R.SKLSH, S.PSNO, S.SKMONEY ") + PendingReceipts;
    // FOR UPDATE OF R locks only the receipt rows, not the payment lines joined to them.
    Query q(c, SqlPair{lines + QStringLiteral(" FOR UPDATE OF R"), lines});
    BindHandoverTakes(q.bind(BNNO, req.operatorNo)).exec();
    // A receipt with several payment lines comes back once per line, so the set keeps each receipt
    // once, in first-seen order.
    QList<QString> receipts;
    QSet<QString> seen;
    while (q.next()) {
        const QString sklsh = q.text(QStringLiteral("SKLSH"));
        if (!seen.contains(sklsh)) {
            seen.insert(sklsh);
            receipts << sklsh;
        }
        // A receipt without payment lines comes through the left join with a null kind; it is
        // still marked but adds no income.
        if (!q.value(QStringLiteral("PSNO")).isNull())
            addIncome(out.report.rows, q.text(QStringLiteral("PSNO")), 1, q.money(QStringLiteral("SKMONEY")));
    }
    // The comparison covers every row, floats included. Any difference returns the fresh figures
    // before anything is written or committed.
    if (!(out.report == req.shown)) {
        out.status = HandoverResult::Status::Changed;
        return out;
    }

    // The serial is taken only after the comparison, so a Changed attempt does not call
    // NextSerial.
    out.jklsh = NextSerial(c, req.operatorNo, QLatin1Char('J'), busiDate);

    Query shift(c, SqlPair{QStringLiteral("SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME FOR UPDATE"),
                           QStringLiteral("SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME")});
    shift.bind(QStringLiteral(":WSNAME"), req.workstation).exec();
    // A workstation without a WORKSHIFT row hands over with a null shift and is not moved
    // afterwards.
    const bool haveShift = shift.next();
    out.shift = haveShift ? shift.text(QStringLiteral("NMNO")) : QString();

    const ShiftReport &r = out.report;
    // CZDATE is filled by the dialect's own current-time expression placed into the text rather
    // than bound.
    Query pay(c, QStringLiteral(
                     "INSERT INTO PAY (JKLSH, BUSIDATE, NMNO, StartMoney, RECCOUNT, RECMONEY, TOTALMONEY, "
                     "REMARK, BNNO, CZDATE, COUNTMONEY) VALUES (:JKLSH, :BUSIDATE, :NMNO, :StartMoney, "
                     ":RECCOUNT, :RECMONEY, :TOTALMONEY, :REMARK, :BNNO, %1, :COUNTMONEY)")
                     .arg(c.dialect().now()));
    pay.bind(QStringLiteral(":JKLSH"), out.jklsh)
        .bind(QStringLiteral(":BUSIDATE"), QDate::fromString(busiDate, Qt::ISODate))
        .bindTextOrNull(QStringLiteral(":NMNO"), out.shift)
        .bind(QStringLiteral(":StartMoney"), r.startMoney())
        .bind(QStringLiteral(":RECCOUNT"), r.count())
        .bind(QStringLiteral(":RECMONEY"), r.income())
        .bind(QStringLiteral(":TOTALMONEY"), r.total())
        .bindTextOrNull(QStringLiteral(":REMARK"), req.remark)
        .bind(BNNO, req.operatorNo);
    // Without a counted amount COUNTMONEY stays null, which differs from a count of zero.
    if (req.countedCash)
        pay.bind(QStringLiteral(":COUNTMONEY"), *req.countedCash);
    else
        pay.bindNull(QStringLiteral(":COUNTMONEY"));
    pay.exec();

    // One PAYLIST row per report row, including kinds with neither float nor income and kinds
    // addIncome appended because they are missing from PAYSORT.
    for (const ShiftKindRow &k : r.rows)
        Query(c,
              QStringLiteral("INSERT INTO PAYLIST (JKLSH, PSNO, StartMoney, RECCOUNT, RECMONEY, TOTALMONEY) "
                             "VALUES (:JKLSH, :PSNO, :StartMoney, :RECCOUNT, :RECMONEY, :TOTALMONEY)"))
            .bind(QStringLiteral(":JKLSH"), out.jklsh)
            .bind(QStringLiteral(":PSNO"), k.psno)
            .bind(QStringLiteral(":StartMoney"), k.startMoney)
            .bind(QStringLiteral(":RECCOUNT"), k.count)
            .bind(QStringLiteral(":RECMONEY"), k.income)
            .bind(QStringLiteral(":TOTALMONEY"), k.total())
            .exec();

    // Every float of the operator returns to zero once written to PAY.
    Query(c, QStringLiteral("UPDATE INITMONEY SET StartMoney = 0 WHERE BNNO = :BNNO"))
        .bind(BNNO, req.operatorNo)
        .exec();

    // The PAYFLAG = :no guard means a receipt already marked changes no row. Anything other than
    // one changed row throws, so nothing of this handover is committed.
    for (const QString &sklsh : receipts) {
        Query mark(
            c, QStringLiteral("UPDATE RECEMONEY SET PAYFLAG = :yes WHERE SKLSH = :SKLSH AND PAYFLAG = :no"));
        mark.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":SKLSH"), sklsh)
            .bind(QStringLiteral(":no"), false)
            .exec();
        if (mark.rowsAffected() != 1)
            throw DbError(QStringLiteral("receipt %1 was handed over meanwhile").arg(sklsh));
    }

    // With no shift handed over, NextShift starts from the empty code.
    out.nextShift = NextShift(c, out.shift);
    // The workstation moves only when it has a shift row and some shift exists to move to.
    if (haveShift && !out.nextShift.isEmpty())
        Query(c, QStringLiteral("UPDATE WORKSHIFT SET NMNO = :NMNO WHERE WSNAME = :WSNAME"))
            .bind(QStringLiteral(":NMNO"), out.nextShift)
            .bind(QStringLiteral(":WSNAME"), req.workstation)
            .exec();
    // The notice is sent inside the transaction, before the commit.
    NotifyChange(c, ChangeKind::Master, MasterKey::Handover);
    t.commit();
    return out;
}

} // namespace vz
