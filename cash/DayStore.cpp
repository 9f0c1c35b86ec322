/*
 * Closes and opens the business day. DayEnd moves finished receipts, their payment lines, cleared
 * records and their valid lines into the archive tables, then sums the days those rows finished
 * and checks the sums. DayBegin frees desks, carries other income and stock rows to the next date
 * and moves BusiDate on. AutoDayRun does both in one transaction once the business date is behind
 * today. Each run first takes the day lock and stops, writing nothing, while another run is marked
 * running or when the date the caller expected has moved; it stamps DayOver, DayTime and DayOper
 * before its commit. The rest loads the day's state and other income and names what stops a close.
 */
#include "DayStore.h"

#include "ChangeNotice.h"
#include "DayLock.h"
#include "DeskStatusCodes.h"
#include "DaySummary.h"
#include "DayTexts.h"
#include "FigureCheck.h"
#include "Query.h"
#include "ShiftStore.h"
#include "SysVariables.h"

#include <QDateTime>

namespace vz {

namespace {

// Placeholder names the statements below share; they are always bound to true and false.
const QString YES = QStringLiteral(":yes");
const QString NO = QStringLiteral(":no");

// The archive copies these columns; the working tables' flags for the dispatch and the stock
// source stay behind.
const QString DeskCols = QStringLiteral(
    "XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, CLIENTNAME, REMARK, RELATIONNO, CombineTime, "
    "CARDNO, BALAFLAG, ZYBH, REWARD, ServicePrecent, Rebate, ISSCOT, isMainDesk, ORDERNO, NMNO, BNNO, CZDATE");
// The same list names the columns on both sides of each copy, so both tables must have every name.
const QString LineCols =
    QStringLiteral("ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, SERVICE, "
                   "REBATEMONEY, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, OldXFLSH");
const QString ReceiptCols = QStringLiteral(
    "SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, FOOD, SPEC, LOW, ROOM, SECIVE, REBATE, PRESENT, "
    "SCOT, REWARDMONEY, ORDERREWARD, Cost, Remark, PAYFLAG, NMNO, BNNO, CZDATE");
const QString PayCols = QStringLiteral("SKLSH, PSNO, SKMONEY");

// Finished receipts: handed over, and no record they pay for is still open.
const QString ReceiptDone = QStringLiteral(
    "R.PAYFLAG = :yes AND NOT EXISTS (SELECT 1 FROM OPENDESK O WHERE O.SKLSH = R.SKLSH AND O.BALAFLAG = :no)");
// Finished records: cleared, and their receipt is not waiting for a handover (a record archived
// before its receipt would keep that receipt out of every handover).
const QString DeskDone = QStringLiteral(
    "O.BALAFLAG = :yes AND NOT EXISTS (SELECT 1 FROM RECEMONEY R WHERE R.SKLSH = O.SKLSH AND R.PAYFLAG = :no)");

// Puts an alias before each column: "SKLSH, PSNO" with "S" gives "S.SKLSH, S.PSNO". Only ", "
// separates, so the lists above must keep that exact spacing.
QString prefixed(const QString &cols, const QString &alias) {
    QStringList out;
    for (const QString &c : cols.split(QStringLiteral(", ")))
        out << alias + QLatin1Char('.') + c;
    return out.join(QStringLiteral(", "));
}

// Copy and delete under the same predicate. On PostgreSQL one statement deletes the finished
// receipts and records and feeds the archive from what it deleted, so a row finished by another
// workstation meanwhile is neither copied nor deleted; SQLite's immediate transaction keeps every
// other writer out. The two predicates do not touch each other's rows (a finished receipt is
// handed over, a finished record cleared), so one snapshot serves both. PostgreSQL's statement
// also reads the days to sum (UnsummedDays) from that snapshot, as it was before the move.
QList<QString> archiveSteps(const Dialect &d) {
    // One statement on PostgreSQL. The chain ends with UnsummedDaysSql, which binds :through and
    // whose query sees the rows as they were before the deletes.
    if (d.isNet())
        return {QStringLiteral("WITH bills AS (DELETE FROM RECEMONEY R WHERE %1 RETURNING %2), "
                               "bills_kept AS (INSERT INTO ALLRECEMONEY (%3) SELECT %3 FROM bills), "
                               "pays AS (DELETE FROM SKMXB S WHERE S.SKLSH IN (SELECT SKLSH FROM bills) RETURNING %4), "
                               "pays_kept AS (INSERT INTO ALLSKMXB (%5) SELECT %5 FROM pays), ")
                        .arg(ReceiptDone, prefixed(ReceiptCols, QStringLiteral("R")), ReceiptCols,
                             prefixed(PayCols, QStringLiteral("S")), PayCols) +
                QStringLiteral("desks AS (DELETE FROM OPENDESK O WHERE %1 RETURNING %2), "
                               "desks_kept AS (INSERT INTO ALLOPENDESK (%3) SELECT %3 FROM desks), "
                               "lines AS (DELETE FROM DAYCONSUME D WHERE D.Valid = :yes2 "
                               "AND D.XFLSH IN (SELECT XFLSH FROM desks) RETURNING %4), "
                               "lines_kept AS (INSERT INTO CONSUME (%5) SELECT %5 FROM lines) ")
                    .arg(DeskDone, prefixed(DeskCols, QStringLiteral("O")), DeskCols,
                         prefixed(LineCols, QStringLiteral("D")), LineCols) +
                UnsummedDaysSql};
    // The subqueries are read again by each statement, so the order matters: payment lines are
    // copied and deleted while their receipts still exist, and lines while their records still
    // exist; deleting RECEMONEY or OPENDESK first would empty the subquery and leave those rows
    // behind.
    const QString bills = QStringLiteral("(SELECT R.SKLSH FROM RECEMONEY R WHERE %1)").arg(ReceiptDone);
    const QString desks = QStringLiteral("(SELECT O.XFLSH FROM OPENDESK O WHERE %1)").arg(DeskDone);
    return {QStringLiteral("INSERT INTO ALLSKMXB (%1) SELECT %1 FROM SKMXB WHERE SKLSH IN %2").arg(PayCols, bills),
            QStringLiteral("INSERT INTO ALLRECEMONEY (%1) SELECT %2 FROM RECEMONEY R WHERE %3")
                .arg(ReceiptCols, prefixed(ReceiptCols, QStringLiteral("R")), ReceiptDone),
            QStringLiteral("DELETE FROM SKMXB WHERE SKLSH IN %1").arg(bills),
            QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH IN %1").arg(bills),
            QStringLiteral("INSERT INTO CONSUME (%1) SELECT %1 FROM DAYCONSUME WHERE Valid = :yes2 AND XFLSH IN %2")
                .arg(LineCols, desks),
            QStringLiteral("INSERT INTO ALLOPENDESK (%1) SELECT %2 FROM OPENDESK O WHERE %3")
                .arg(DeskCols, prefixed(DeskCols, QStringLiteral("O")), DeskDone),
            QStringLiteral("DELETE FROM DAYCONSUME WHERE Valid = :yes2 AND XFLSH IN %1").arg(desks),
            QStringLiteral("DELETE FROM OPENDESK WHERE XFLSH IN %1").arg(desks)};
}

// The day lock, refusing a business date that is not a date.
LockedDay lockDay(Connection &c) {
    const LockedDay day = LockBusinessDay(c);
    // Throws DbError before anything is written, so no run works from a date it cannot advance.
    if (!day.busiDate.isValid())
        throw DbError(tr8(texts::day::BadBusiDate));
    return day;
}

// A false return from SetSysVariable becomes a DbError naming the variable.
void setVariable(Connection &c, const QString &name, const QString &value) {
    if (!SetSysVariable(c, name, value))
        throw DbError(QStringLiteral("无法写入系统变量 %1").arg(name));
}

// The run's mark, time and operator in one statement; with tellAll (PostgreSQL) the notice that
// everything changed goes in the same statement.
void stampRun(Connection &c, const QString &dayOver, const QString &operatorName, bool tellAll = false) {
    // ON CONFLICT on vrname creates whichever of the three variables is missing and overwrites the
    // others.
    const QString upsert = QStringLiteral("INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES (:n1, :v1), "
                                          "(:n2, :v2), (:n3, :v3) ON CONFLICT (vrname) DO UPDATE "
                                          "SET vrvalue = excluded.vrvalue");
    // pg_notify goes in the same statement only on PostgreSQL; every other database gets
    // NotifyAllChanged afterwards.
    const bool told = tellAll && c.isPostgres();
    Query q(c, told ? QStringLiteral("WITH stamped AS (%1 RETURNING vrname) SELECT (SELECT COUNT(*) FROM "
                                     "stamped) AS N, pg_notify(:channel, :all) AS T")
                          .arg(upsert)
                    : upsert);
    q.bind(QStringLiteral(":n1"), QStringLiteral("DayOver"))
        .bind(QStringLiteral(":v1"), dayOver)
        .bind(QStringLiteral(":n2"), QStringLiteral("DayTime"))
        .bind(QStringLiteral(":v2"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .bind(QStringLiteral(":n3"), QStringLiteral("DayOper"))
        .bind(QStringLiteral(":v3"), operatorName);
    if (told)
        q.bind(QStringLiteral(":channel"), QLatin1String(ChangeListener::Channel)).bind(QStringLiteral(":all"), AllChanged);
    q.exec();
    if (tellAll && !told)
        NotifyAllChanged(c);
}

// Reads the blockers in three queries: open records of the date, receipts a handover would take,
// and those receipts summed per cashier.
DayBlockers listBlockers(Connection &c, const QDate &busiDate, bool desksToo) {
    DayBlockers b;
    if (desksToo) {
        Query q(c, QStringLiteral("SELECT O.DESKNO, D.NAME, P.DSName, D.STATUS, B.BNNAME FROM OPENDESK O "
                                  "LEFT JOIN DESK D ON D.DESKNO = O.DESKNO "
                                  "LEFT JOIN DEPARTSORT P ON P.DEPARTNO = D.DEPARTNO "
                                  "LEFT JOIN RECEMONEY R ON R.SKLSH = O.SKLSH LEFT JOIN BMAN B ON B.BNNO = R.BNNO "
                                  "WHERE O.BALAFLAG = :no AND O.BusiDate = :d ORDER BY D.DEPARTNO, O.DESKNO"));
        q.bind(NO, false).bind(QStringLiteral(":d"), busiDate).exec();
        while (q.next()) {
            // A record still open on a desk whose status is settled counts as a settled desk,
            // named with the cashier of its receipt.
            OpenDeskBlocker d{q.text(QStringLiteral("DESKNO")).trimmed(), q.text(QStringLiteral("NAME")).trimmed(),
                              q.text(QStringLiteral("DSName")).trimmed(),
                              q.text(QStringLiteral("STATUS")).trimmed() == DeskStatusCode::Settled, QString()};
            if (d.settled)
                d.cashier = q.text(QStringLiteral("BNNAME")).trimmed();
            // A desk with several open records is listed once, with its first row; ordering by
            // department and then desk keeps those rows next to each other.
            if (b.openDesks.isEmpty() || b.openDesks.last().deskNo != d.deskNo)
                b.openDesks << d;
        }
    }
    // The same receipts a handover takes: the run never waits for one no handover marks.
    {
        // DESKNO is the lowest desk among the records that name the receipt, and is null when no
        // record names it.
        Query q(c, QStringLiteral("SELECT R.SKLSH, R.BNNO, (SELECT MIN(M.DESKNO) FROM OPENDESK M WHERE "
                                  "M.SKLSH = R.SKLSH) AS DESKNO FROM RECEMONEY R WHERE R.BusiDate = :d AND ") +
                       HandoverTakes() + QStringLiteral(" ORDER BY R.SKLSH"));
        BindHandoverTakes(q.bind(QStringLiteral(":d"), busiDate)).exec();
        while (q.next())
            b.receipts << PendingReceipt{q.text(QStringLiteral("SKLSH")).trimmed(),
                                         q.text(QStringLiteral("DESKNO")).trimmed(),
                                         q.text(QStringLiteral("BNNO")).trimmed()};
    }
    // MIN picks one name for each cashier number, so a cashier number with no BMAN row still has
    // its line.
    Query q(c, QStringLiteral("SELECT R.BNNO, MIN(B.BNNAME) AS BNNAME, COUNT(*) AS BILLS, SUM(R.TRUEMONEY) AS "
                              "AMOUNT FROM RECEMONEY R LEFT JOIN BMAN B ON B.BNNO = R.BNNO WHERE R.BusiDate = :d "
                              "AND ") +
                   HandoverTakes() + QStringLiteral(" GROUP BY R.BNNO ORDER BY R.BNNO"));
    BindHandoverTakes(q.bind(QStringLiteral(":d"), busiDate)).exec();
    while (q.next())
        b.cashiers << CashierBlocker{q.text(QStringLiteral("BNNO")).trimmed(),
                                     q.text(QStringLiteral("BNNAME")).trimmed(),
                                     int(q.integer(QStringLiteral("BILLS"))), q.money(QStringLiteral("AMOUNT"))};
    return b;
}

// The first few, so that a long list still fits a message box.
void listInto(QStringList &out, const QStringList &items) {
    constexpr int Shown = 10;
    for (const QString &item : items.mid(0, Shown))
        out << QStringLiteral("  ") + item;
    if (items.size() > Shown)
        out << QStringLiteral("  ") + tr8(texts::day::ListMore).arg(items.size());
}

// Empty parts are dropped, so a desk without a department reads "A01 Hall" and not " A01 Hall".
QString joinedWords(const QStringList &words) {
    QStringList kept;
    for (const QString &w : words)
        if (!w.isEmpty())
            kept << w;
    return kept.join(QLatin1Char(' '));
}

// Read without the day lock; a value that is not yyyy-MM-dd gives an invalid date.
QDate readBusiDate(Connection &c) {
    return QDate::fromString(ReadSysVariable(c, QStringLiteral("BusiDate")), QStringLiteral("yyyy-MM-dd"));
}

// Whether anything stops the run, in one statement; ReadDayBlockers names them afterwards.
DayRunStatus blockerOf(Connection &c, const QDate &busiDate, bool desksToo) {
    // LIMIT 1 inside each COUNT makes the figure 0 or 1: only whether a row exists is found, not
    // how many. Without desksToo the desks figure is the literal 0.
    const QString desks = desksToo ? QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 AS X FROM OPENDESK O "
                                                    "WHERE O.BALAFLAG = :no AND O.BusiDate = :d1 LIMIT 1) D)")
                                   : QStringLiteral("0");
    Query q(c, QStringLiteral("SELECT %1 AS DESKS, (SELECT COUNT(*) FROM (SELECT 1 AS X FROM RECEMONEY R "
                              "WHERE R.BusiDate = :d2 AND %2 LIMIT 1) P) AS RECEIPTS")
                   .arg(desks, HandoverTakes()));
    if (desksToo)
        q.bind(NO, false).bind(QStringLiteral(":d1"), busiDate);
    BindHandoverTakes(q.bind(QStringLiteral(":d2"), busiDate)).exec();
    // Unsettled desks are reported before pending handovers, and a missing row counts as nothing
    // in the way.
    if (!q.next())
        return DayRunStatus::Done;
    if (q.integer(QStringLiteral("DESKS")) > 0)
        return DayRunStatus::UnsettledDesks;
    if (q.integer(QStringLiteral("RECEIPTS")) > 0)
        return DayRunStatus::PendingHandover;
    return DayRunStatus::Done;
}

// Reports each finished step to the request's progress callback, if the request has one. It holds
// the request by reference, so it must not outlive the run.
class Steps {
public:
    Steps(const DayRunRequest &req, int total) : m_req(req), m_total(total) {}
    void done() {
        ++m_done;
        // qMin keeps the reported count at the total even when done() is called more often than
        // counted.
        if (m_req.progress)
            m_req.progress(qMin(m_done, m_total), m_total);
    }

private:
    const DayRunRequest &m_req;
    int m_total;
    int m_done = 0;
};

// One step per archive statement plus the summing step: 2 on PostgreSQL, 9 on SQLite.
int closeStepCount(const Dialect &d) {
    return int(archiveSteps(d).size()) + 1;
}
// Matches the five done() calls in begin.
const int BeginStepCount = 5;

// A large day runs longer than a front-desk step may.
constexpr int DayRunTimeoutMs = 120000;

// Moves the finished rows to the archive and sums the days that became finished with them.
void archive(Connection &c, const QDate &busiDate, Steps &steps) {
    QList<QDate> unsummed;
    // On SQLite the days still to sum are read before the archive moves the rows. On PostgreSQL
    // they come back from the single archive statement.
    if (!c.isPostgres())
        unsummed = UnsummedDays(c, busiDate);
    for (const QString &sql : archiveSteps(c.dialect())) {
        Query q(c, sql);
        q.bind(YES, true).bind(NO, false).bind(QStringLiteral(":yes2"), true);
        if (c.isPostgres()) {
            // Only PostgreSQL's statement carries :through, so the loop runs once there.
            q.bind(QStringLiteral(":through"), busiDate).exec();
            unsummed = UnsummedDaysRead(q, busiDate);
        } else {
            q.exec();
        }
        steps.done();
    }
    QList<QDate> summed;
    // summed receives the days actually summed; only those are checked against their rows, in the
    // runs DayRuns forms.
    SummariseDays(c, unsummed, &summed);
    // Sums that disagree with their rows would mislead every analysis from now on: the close
    // stops and keeps nothing.
    QList<FigureDifference> differences;
    for (const auto &[first, last] : DayRuns(summed))
        differences += CheckSums(c, first, last);
    if (!differences.isEmpty())
        throw DbError(tr8(texts::day::SumsDisagree).arg(FigureCheckReport(differences)));
    steps.done();
}

void begin(Connection &c, const QDate &busiDate, Steps &steps) {
    // The calendar day after the closed one.
    const QDate next = NextBusinessDate(busiDate);
    // Lines of records still open keep their numbers; new ones continue above them.
    Query(c, QStringLiteral("UPDATE ORDERID SET ID = 1 WHERE NOT EXISTS (SELECT 1 FROM DAYCONSUME)")).exec();
    steps.done();
    // A desk whose party is still there stays as it is.
    Query(c, QStringLiteral("UPDATE DESK SET STATUS = :free WHERE STATUS <> :disabled AND NOT EXISTS "
                            "(SELECT 1 FROM OPENDESK O WHERE O.DESKNO = DESK.DESKNO AND O.BALAFLAG = :no)"))
        .bind(QStringLiteral(":free"), QStringLiteral("0"))
        .bind(QStringLiteral(":disabled"), QStringLiteral("3"))
        .bind(NO, false)
        .exec();
    NotifyAllChanged(c);
    steps.done();
    // The closed day's other income keeps its amounts; the new day's rows carry the new date.
    const Dialect d = c.dialect();
    // A zero row for each income sort on the new date, unless that date already has one. dateParam
    // gives the dialect's form of a date parameter.
    Query(c, QStringLiteral("INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) "
                            "SELECT %1, S.ORNO, 0, CAST(:yes AS SMALLINT) FROM OTHERRECESORT S WHERE NOT EXISTS "
                            "(SELECT 1 FROM OTHERRECE O WHERE O.ORDATE = :d2 AND O.ORNO = S.ORNO)")
                 .arg(d.dateParam(QStringLiteral(":d"))))
        .bind(QStringLiteral(":d"), next)
        .bind(YES, true)
        .bind(QStringLiteral(":d2"), next)
        .exec();
    // Marks only the new date's rows as current: the closed day's current rows are cleared, and
    // the WHERE limits the update to those two groups.
    Query(c, QStringLiteral("UPDATE OTHERRECE SET isCurrDay = CASE WHEN ORDATE = :d THEN CAST(:yes AS SMALLINT) "
                            "ELSE CAST(:no AS SMALLINT) END "
                            "WHERE isCurrDay = :yes2 OR ORDATE = :d2"))
        .bind(QStringLiteral(":d"), next)
        .bind(YES, true)
        .bind(NO, false)
        .bind(QStringLiteral(":yes2"), true)
        .bind(QStringLiteral(":d2"), next)
        .exec();
    steps.done();
    // A row already carried (or entered on the new date) is left as it is.
    Query(c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, JZSL, XCSL) "
                            "SELECT D.STNO, %1, D.FOODNO, D.XCSL, D.XCSL FROM DAYJZB D "
                            "WHERE D.BUSIDATE = :cur AND NOT EXISTS (SELECT 1 FROM DAYJZB N "
                            "WHERE N.BUSIDATE = :next2 AND N.STNO = D.STNO AND N.FOODNO = D.FOODNO)")
                 .arg(d.dateParam(QStringLiteral(":next"))))
        .bind(QStringLiteral(":next"), next)
        .bind(QStringLiteral(":cur"), busiDate)
        .bind(QStringLiteral(":next2"), next)
        .exec();
    steps.done();
    // Moves only from the date read under the lock.
    Query move(c, QStringLiteral("UPDATE SYSVARIABLE SET vrvalue = :next WHERE vrname = 'BusiDate' AND vrvalue = :cur"));
    move.bind(QStringLiteral(":next"), next.toString(QStringLiteral("yyyy-MM-dd")))
        .bind(QStringLiteral(":cur"), busiDate.toString(QStringLiteral("yyyy-MM-dd")))
        .exec();
    if (move.rowsAffected() != 1)
        throw DbError(tr8(texts::day::DateMoved));
    steps.done();
}

} // namespace

// Matches the variable names case-insensitively. Any other row must be BusiDate, the only name
// left in the IN list. A missing variable keeps the default of DayState.
DayState LoadDayState(Connection &c) {
    DayState s;
    Query q(c, QStringLiteral("SELECT vrname, vrvalue FROM SYSVARIABLE "
                              "WHERE vrname IN ('DayOver', 'DayTime', 'DayOper', 'AutoDay', 'BusiDate')"));
    q.exec();
    while (q.next()) {
        const QString name = q.text(QStringLiteral("vrname")).toLower();
        const QString value = q.text(QStringLiteral("vrvalue"));
        if (name == QLatin1String("dayover"))
            s.dayOver = value;
        else if (name == QLatin1String("daytime"))
            s.dayTime = value;
        else if (name == QLatin1String("dayoper"))
            s.dayOper = value;
        else if (name == QLatin1String("autoday"))
            s.autoDay = value == QLatin1String("1");
        else
            s.busiDate = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    }
    return s;
}

void SetAutoDay(Connection &c, bool on) {
    setVariable(c, QStringLiteral("AutoDay"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

QDate NextBusinessDate(const QDate &d) {
    return d.addDays(1);
}

// Every income sort is listed; the LEFT JOIN keeps sorts that have no current-day row.
QList<OtherIncomeRow> LoadOtherIncome(Connection &c) {
    Query q(c, QStringLiteral("SELECT S.ORNO, S.ORNAME, O.ORMONEY FROM OTHERRECESORT S "
                              "LEFT JOIN OTHERRECE O ON O.ORNO = S.ORNO AND O.isCurrDay = :yes ORDER BY S.ORNO"));
    q.bind(YES, true).exec();
    QList<OtherIncomeRow> rows;
    while (q.next())
        rows << OtherIncomeRow{q.text(QStringLiteral("ORNO")), q.text(QStringLiteral("ORNAME")),
                               q.money(QStringLiteral("ORMONEY"))};
    return rows;
}

// One transaction under the shared day lock, so no run can move the date while the amounts are
// saved.
void SaveOtherIncome(Connection &c, const QList<std::pair<QString, Money>> &amounts) {
    Transaction t(c);
    const QDate busiDate = LockBusinessDay(c, DayLockMode::Shared).busiDate;
    for (const auto &[orno, amount] : amounts) {
        // The current-day row is updated first. Only a sort with no such row is inserted on the
        // business date, and the upsert also makes an existing row of that date current.
        Query up(c, QStringLiteral("UPDATE OTHERRECE SET ORMONEY = :m WHERE ORNO = :ORNO AND isCurrDay = :yes"));
        up.bind(QStringLiteral(":m"), amount).bind(QStringLiteral(":ORNO"), orno).bind(YES, true).exec();
        if (up.rowsAffected() > 0)
            continue;
        // The date is needed only for an insert, so an invalid one stops the save only then.
        if (!busiDate.isValid())
            throw DbError(tr8(texts::day::BadBusiDate));
        Query(c, QStringLiteral("INSERT INTO OTHERRECE (ORDATE, ORNO, ORMONEY, isCurrDay) VALUES (:d, :ORNO, :m, :yes) "
                                "ON CONFLICT (ORDATE, ORNO) DO UPDATE SET ORMONEY = excluded.ORMONEY, "
                                "isCurrDay = excluded.isCurrDay"))
            .bind(QStringLiteral(":d"), busiDate)
            .bind(QStringLiteral(":ORNO"), orno)
            .bind(QStringLiteral(":m"), amount)
            .bind(YES, true)
            .exec();
    }
    t.commit();
}

// Reads without the lock or a transaction, as a preview; the run judges again under its lock.
DayRunStatus CloseBlocker(Connection &c) {
    return blockerOf(c, readBusiDate(c), true);
}

DayBlockers ReadDayBlockers(Connection &c, bool desksToo) {
    return listBlockers(c, readBusiDate(c), desksToo);
}

// Open desks come first, then the cashiers who must hand over; each list is cut by listInto. A
// cashier without a name is shown by number alone.
QString DescribeDayBlockers(const DayBlockers &b) {
    namespace dt = texts::day;
    QStringList lines;
    if (!b.openDesks.isEmpty()) {
        lines << tr8(dt::UnsettledDesks);
        QStringList desks;
        for (const OpenDeskBlocker &d : b.openDesks) {
            const QString where = joinedWords({d.department, d.deskNo, d.deskName});
            desks << (d.settled ? tr8(dt::SettledDeskItem).arg(where, d.cashier) : tr8(dt::OpenDeskItem).arg(where));
        }
        listInto(lines, desks);
    }
    if (!b.cashiers.isEmpty()) {
        lines << tr8(dt::HandOverFirst);
        QStringList cashiers;
        for (const CashierBlocker &k : b.cashiers)
            cashiers << tr8(dt::CashierItem)
                            .arg(k.operatorName.isEmpty() ? k.operatorNo
                                                          : tr8(dt::NameAndNumber).arg(k.operatorName, k.operatorNo))
                            .arg(k.bills)
                            .arg(k.amount.toString());
        listInto(lines, cashiers);
    }
    return lines.join(QLatin1Char('\n'));
}

// Checks come in order: a run in progress, the expected date, a day already closed (accepted only
// with closeAgain), then blockers. Each refusal returns before the commit, so nothing is written.
DayRunStatus DayEnd(Connection &c, const DayRunRequest &req) {
    StatementTimeout limit(c, DayRunTimeoutMs);
    Transaction t(c);
    const LockedDay day = lockDay(c);
    if (day.dayOver == DayOverCode::Running)
        return DayRunStatus::Running;
    if (req.busiDate.isValid() && req.busiDate != day.busiDate)
        return DayRunStatus::DateMoved;
    if (day.dayOver == DayOverCode::Closed && !req.closeAgain)
        return DayRunStatus::AlreadyClosed;
    if (const DayRunStatus b = blockerOf(c, day.busiDate, true); b != DayRunStatus::Done)
        return b;
    Steps steps(req, closeStepCount(c.dialect()));
    archive(c, day.busiDate, steps);
    // On PostgreSQL the stamp and the everything-changed notice go in one statement.
    stampRun(c, DayOverCode::Closed, req.operatorName, true);
    t.commit();
    return DayRunStatus::Done;
}

// Opens only a day marked closed; no blockers are checked, because the close already required them
// to be gone.
DayRunStatus DayBegin(Connection &c, const DayRunRequest &req) {
    StatementTimeout limit(c, DayRunTimeoutMs);
    Transaction t(c);
    const LockedDay day = lockDay(c);
    if (day.dayOver == DayOverCode::Running)
        return DayRunStatus::Running;
    if (day.dayOver != DayOverCode::Closed)
        return DayRunStatus::DayOpen;
    if (req.busiDate.isValid() && req.busiDate != day.busiDate)
        return DayRunStatus::DateMoved;
    Steps steps(req, BeginStepCount);
    begin(c, day.busiDate, steps);
    stampRun(c, DayOverCode::Open, req.operatorName);
    t.commit();
    return DayRunStatus::Done;
}

// Closes and opens in one transaction, whether or not the day was already marked closed. A
// business date one day behind today is moved to today; one two days behind moves only one day, so
// a later run is needed to catch up.
DayRunStatus AutoDayRun(Connection &c, const DayRunRequest &req, const QDate &today) {
    StatementTimeout limit(c, DayRunTimeoutMs);
    Transaction t(c);
    const LockedDay day = lockDay(c);
    if (day.dayOver == DayOverCode::Running)
        return DayRunStatus::Running;
    if (req.busiDate.isValid() && req.busiDate != day.busiDate)
        return DayRunStatus::DateMoved;
    // Nothing is due while the business date is today or later.
    if (day.busiDate >= today)
        return DayRunStatus::NotDue;
    // Records left open stay with their lines; only the handover is required.
    if (const DayRunStatus b = blockerOf(c, day.busiDate, false); b != DayRunStatus::Done)
        return b;
    // The progress total covers both halves, since archive and begin report into the same Steps.
    Steps steps(req, closeStepCount(c.dialect()) + BeginStepCount);
    archive(c, day.busiDate, steps);
    begin(c, day.busiDate, steps);
    stampRun(c, DayOverCode::Open, req.operatorName);
    t.commit();
    return DayRunStatus::Done;
}

} // namespace vz
