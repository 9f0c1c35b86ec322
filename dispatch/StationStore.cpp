/*
 * Keeps dispatch stations (OUTROOMSET), the desks each station serves (OUTDESK) and the stations
 * each workstation handles (LOCALOUTROOMSET). Each save or delete opens a Transaction, checks its
 * input against the reference tables, writes, adds an operation log line and commits last. A
 * refusal returns before t.commit(), so the Transaction is left uncommitted. A station save also
 * carries a changed code, rebuilds the desk list and posts a change notice, in that order. The
 * lookup loaders feed the settings window's code and name lists.
 */
#include "StationStore.h"

#include "ChangeNotice.h"
#include "DispatchLimits.h"
#include "DispatchTexts.h"
#include "KitchenStore.h"
#include "OperationLog.h"
#include "Query.h"
#include "RowExists.h"
#include "StampKeys.h"
#include "Texts.h"

#include <algorithm>

namespace vz {

namespace {

// Table names written into the operation log lines.
const QString StationTable = QStringLiteral("OUTROOMSET");
const QString LocalTable = QStringLiteral("LOCALOUTROOMSET");

// The SQL must select the code first and the name second; rows keep the SQL's ORDER BY, and no
// rows give an empty list.
CodeList loadCodes(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    CodeList list;
    while (q.next())
        list.append({q.raw().value(0).toString(), q.raw().value(1).toString()});
    return list;
}

// The SQL must name its one parameter :V.
bool exists(Connection &c, const QString &sql, const QString &value) {
    return RowExists(c, sql, QStringLiteral(":V"), value);
}

// A code chosen from a list must still be in its table (another workstation may have
// removed it meanwhile).
StepResult checkCode(Connection &c, const char *label, const QString &code, const QString &existsSql) {
    // A blank or whitespace-only code is refused without a query; the lookup itself uses the code
    // untrimmed.
    if (code.trimmed().isEmpty())
        return StepResult::refused(tr8(texts::KeyRequired).arg(tr8(label)));
    if (!exists(c, existsSql, code))
        return StepResult::refused(tr8(texts::RowMissing).arg(tr8(label), code));
    return StepResult::done();
}

// The checks run in this order and the first refusal is returned: key length, name length,
// dispatch type, ticket style, copies, screen minutes, desk scope, department (only for scope
// Department), store.
StepResult checkStation(Connection &c, const StationRow &row) {
    if (auto r = CheckKey(tr8(texts::ColStationNo), row.OSNO, limits::StationCodeLength); !r)
        return r;
    if (row.OSNAME.size() > limits::StationNameLength)
        return StepResult::refused(tr8(texts::KeyTooLong)
                                       .arg(tr8(texts::ColStationName), row.OSNAME)
                                       .arg(limits::StationNameLength));
    if (auto r = checkCode(c, texts::ColOutType, row.OUTNO,
                           QStringLiteral("SELECT OUTNO FROM OUTTYPE WHERE OUTNO = :V"));
        !r)
        return r;
    if (auto r = checkCode(c, texts::ColTicketStyle, row.PTNO,
                           QStringLiteral("SELECT PTNO FROM PRINTTICKET WHERE PTNO = :V"));
        !r)
        return r;
    // Copies are checked only for styles that print, so a style starting with '0' passes with any
    // count; bindStation then stores it clamped, e.g. 0 becomes 1.
    if (StylePrintsTicket(row.PTNO) && (row.TicketCount < 1 || row.TicketCount > 99))
        return StepResult::refused(tr8(texts::CopiesOutOfRange));
    if (auto r = CheckScreenThresholds(row.WARNMINUTES, row.LATEMINUTES); !r)
        return r;
    if (auto r = checkCode(c, texts::ColDeskScope, row.SDNO,
                           QStringLiteral("SELECT SDNO FROM SPECDESK WHERE SDNO = :V"));
        !r)
        return r;
    // DeskScopeOf looks only at the first character, so "1x" also needs a department here, while
    // RebuildDeskList compares the whole code.
    if (DeskScopeOf(row.SDNO) == DeskScope::Department) {
        if (auto r = checkCode(c, texts::ColDepartment, row.DEPARTNO,
                               QStringLiteral("SELECT DEPARTNO FROM DEPARTSORT WHERE DEPARTNO = :V"));
            !r)
            return r;
    }
    return checkCode(c, texts::ColStore, row.STNO, QStringLiteral("SELECT STNO FROM STORE WHERE STNO = :V"));
}

// Binds every column but :OSNO and :OLD, which the caller binds, so the INSERT and the UPDATE
// share it.
void bindStation(Query &q, const StationRow &row) {
    // A department only means something for scope '1'; copies keep their value when hidden.
    const bool department = DeskScopeOf(row.SDNO) == DeskScope::Department;
    q.bind(QStringLiteral(":OSNAME"), row.OSNAME)
        .bind(QStringLiteral(":OUTNO"), row.OUTNO)
        .bind(QStringLiteral(":PTNO"), row.PTNO)
        .bind(QStringLiteral(":TicketCount"), std::clamp(row.TicketCount, 1, 99))
        .bind(QStringLiteral(":SDNO"), row.SDNO)
        .bind(QStringLiteral(":DEPARTNO"), department ? row.DEPARTNO : QString())
        .bind(QStringLiteral(":STNO"), row.STNO)
        .bind(QStringLiteral(":SCREENMODE"), std::clamp(row.SCREENMODE, 0, 2))
        .bind(QStringLiteral(":WARNMINUTES"), row.WARNMINUTES)
        .bind(QStringLiteral(":LATEMINUTES"), row.LATEMINUTES)
        .bind(QStringLiteral(":SCREENSOUND"), row.SCREENSOUND);
}

// Each ID joins the station and desk codes with a dash, e.g. station "03" and desk "A12" give
// "03-A12". One prepared query is rebound per desk, and an empty list inserts nothing.
void insertDesks(Connection &c, const QString &osno, const QStringList &deskNos) {
    Query insert(c, QStringLiteral("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES(:ID, :OSNO, :DESKNO)"));
    for (const QString &desk : deskNos) {
        insert.bind(QStringLiteral(":ID"), osno + QLatin1Char('-') + desk)
            .bind(QStringLiteral(":OSNO"), osno)
            .bind(QStringLiteral(":DESKNO"), desk)
            .exec();
    }
}

// With an empty param nothing is bound; only the first column is read.
QStringList deskNumbers(Connection &c, const QString &sql, const QString &param = {},
                        const QString &value = {}) {
    Query q(c, sql);
    if (!param.isEmpty())
        q.bind(param, value);
    q.exec();
    QStringList desks;
    while (q.next())
        desks.append(q.raw().value(0).toString());
    return desks;
}

// A station's new code: its listed desks move along under IDs of the new code, and the
// workstations that handle it keep handling it.
void carryStationCode(Connection &c, const QString &oldNo, const QString &newNo) {
    // The desks are read before the delete that removes them, then written back under the new
    // code, e.g. "03-A12" becomes "05-A12" when 03 is renamed to 05.
    const QStringList desks =
        deskNumbers(c, QStringLiteral("SELECT DESKNO FROM OUTDESK WHERE OSNO = :OSNO ORDER BY DESKNO"),
                    QStringLiteral(":OSNO"), oldNo);
    Query(c, QStringLiteral("DELETE FROM OUTDESK WHERE OSNO = :OSNO"))
        .bind(QStringLiteral(":OSNO"), oldNo)
        .exec();
    insertDesks(c, newNo, desks);
    Query(c, QStringLiteral("UPDATE LOCALOUTROOMSET SET OSNO = :NEW WHERE OSNO = :OLD"))
        .bind(QStringLiteral(":NEW"), newNo)
        .bind(QStringLiteral(":OLD"), oldNo)
        .exec();
}

} // namespace

// Linear scan; the first entry with the code wins.
QString NameOfCode(const CodeList &list, const QString &code) {
    for (const CodeName &c : list)
        if (c.code == code)
            return c.name;
    return {};
}

StationLookups LoadStationLookups(Connection &c) {
    StationLookups l;
    l.outTypes = loadCodes(c, QStringLiteral("SELECT OUTNO, OUTNAME FROM OUTTYPE ORDER BY OUTNO"));
    l.ticketStyles = loadCodes(c, QStringLiteral("SELECT PTNO, PTNAME FROM PRINTTICKET ORDER BY PTNO"));
    l.deskScopes = loadCodes(c, QStringLiteral("SELECT SDNO, SDNAME FROM SPECDESK ORDER BY SDNO"));
    l.departments = loadCodes(c, QStringLiteral("SELECT DEPARTNO, DSName FROM DEPARTSORT ORDER BY DEPARTNO"));
    l.stores = loadCodes(c, QStringLiteral("SELECT STNO, STNAME FROM STORE ORDER BY STNO"));
    l.stations = loadCodes(c, QStringLiteral("SELECT OSNO, OSNAME FROM OUTROOMSET ORDER BY OSNO"));
    l.desks = LoadDeskCodes(c);
    return l;
}

CodeList LoadDeskCodes(Connection &c) {
    return loadCodes(c, QStringLiteral("SELECT DESKNO, NAME FROM DESK ORDER BY DESKNO"));
}

// An empty code maps to the null character and so to None.
DeskScope DeskScopeOf(const QString &sdno) {
    const QChar first = sdno.isEmpty() ? QChar() : sdno.front();
    switch (first.unicode()) {
    case '0':
        return DeskScope::AllDesks;
    case '1':
        return DeskScope::Department;
    case '2':
        return DeskScope::Listed;
    default:
        return DeskScope::None;
    }
}

// An empty style code does not start with '0', so it counts as printing.
bool StylePrintsTicket(const QString &ptno) {
    return !ptno.startsWith(QLatin1Char('0'));
}

void RebuildDeskList(Connection &c, const QString &osno, const QString &sdno, const QString &departNo) {
    // The whole code decides, as the reference rows hold exactly "0", "1" and "2".
    QStringList desks;
    // Only the exact codes "0" and "1" rebuild. Any other code returns before the delete, so a
    // hand-kept list stays as it is. With scope "1", when no desk has the department, the list
    // ends up empty.
    if (sdno == QLatin1String("0"))
        desks = deskNumbers(c, QStringLiteral("SELECT DESKNO FROM DESK ORDER BY DESKNO"));
    else if (sdno == QLatin1String("1"))
        desks = deskNumbers(
            c, QStringLiteral("SELECT DESKNO FROM DESK WHERE DEPARTNO = :DEPARTNO ORDER BY DESKNO"),
            QStringLiteral(":DEPARTNO"), departNo);
    else
        return;
    Query(c, QStringLiteral("DELETE FROM OUTDESK WHERE OSNO = :OSNO"))
        .bind(QStringLiteral(":OSNO"), osno)
        .exec();
    insertDesks(c, osno, desks);
}

StepResult SaveStation(Connection &c, const QString &originalNo, const StationRow &row,
                       const QString &operatorNo) {
    // The checks run inside the same transaction as the writes.
    Transaction t(c);
    if (auto r = checkStation(c, row); !r)
        return r;
    // An empty originalNo means a new station.
    if (originalNo.isEmpty()) {
        Query q(c, QStringLiteral(
                       "INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO, DEPARTNO, STNO, "
                       "SCREENMODE, WARNMINUTES, LATEMINUTES, SCREENSOUND) "
                       "VALUES(:OSNO, :OSNAME, :OUTNO, :PTNO, :TicketCount, :SDNO, :DEPARTNO, :STNO, "
                       ":SCREENMODE, :WARNMINUTES, :LATEMINUTES, :SCREENSOUND)"));
        q.bind(QStringLiteral(":OSNO"), row.OSNO);
        bindStation(q, row);
        q.exec();
    } else {
        Query q(c, QStringLiteral(
                       "UPDATE OUTROOMSET SET OSNO = :OSNO, OSNAME = :OSNAME, OUTNO = :OUTNO, PTNO = :PTNO, "
                       "TicketCount = :TicketCount, SDNO = :SDNO, DEPARTNO = :DEPARTNO, STNO = :STNO, "
                       "SCREENMODE = :SCREENMODE, WARNMINUTES = :WARNMINUTES, LATEMINUTES = :LATEMINUTES, "
                       "SCREENSOUND = :SCREENSOUND WHERE OSNO = :OLD"));
        q.bind(QStringLiteral(":OSNO"), row.OSNO).bind(QStringLiteral(":OLD"), originalNo);
        bindStation(q, row);
        q.exec();
        // Zero rows means the original code is gone, e.g. another workstation deleted it; this is
        // refused before any log or desk change.
        if (q.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::RowMissing).arg(tr8(texts::StationMissing), originalNo));
        // The desk list and workstation rows are carried only when the code changed, after the
        // station row already has the new code.
        if (originalNo != row.OSNO)
            carryStationCode(c, originalNo, row.OSNO);
    }
    // The log line uses the new code, for an insert or an update alike.
    LogOperation(c, operatorNo, originalNo.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 StationTable, row.OSNO);
    // This runs after the carry, so a scope "2" station keeps its carried desks, while scopes "0"
    // and "1" replace them.
    RebuildDeskList(c, row.OSNO, row.SDNO, row.DEPARTNO);
    // Its kitchen screen takes the new settings and desks at once.
    NotifyChange(c, ChangeKind::Station, row.OSNO);
    t.commit();
    return StepResult::done();
}

StepResult DeleteStation(Connection &c, const QString &osno, const QString &operatorNo) {
    Transaction t(c);
    // Any LOCALOUTROOMSET row that names the station blocks the delete, before anything is
    // removed.
    if (exists(c, QStringLiteral("SELECT ID FROM LOCALOUTROOMSET WHERE OSNO = :V"), osno))
        return StepResult::refused(tr8(texts::CannotDelete));
    // Desks go first. When the station row turns out to be missing, the refusal leaves the
    // transaction uncommitted.
    Query(c, QStringLiteral("DELETE FROM OUTDESK WHERE OSNO = :OSNO"))
        .bind(QStringLiteral(":OSNO"), osno)
        .exec();
    Query del(c, QStringLiteral("DELETE FROM OUTROOMSET WHERE OSNO = :OSNO"));
    del.bind(QStringLiteral(":OSNO"), osno).exec();
    if (del.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::RowMissing).arg(tr8(texts::StationMissing), osno));
    LogOperation(c, operatorNo, QStringLiteral("删除"), StationTable, osno);
    t.commit();
    return StepResult::done();
}

StepResult SaveLocalStation(Connection &c, const QString &wsname, const QString &originalId,
                            const LocalStationRow &row, const QString &operatorNo, QString *newId) {
    Transaction t(c);
    // The station must exist in OUTROOMSET.
    if (auto r = checkCode(c, texts::ColStation, row.OSNO,
                           QStringLiteral("SELECT OSNO FROM OUTROOMSET WHERE OSNO = :V"));
        !r)
        return r;
    // PrintNo is limited to 50 characters.
    if (row.PrintNo.size() > 50)
        return StepResult::refused(
            tr8(texts::KeyTooLong).arg(tr8(texts::ColTicketPrinter), row.PrintNo).arg(50));
    // The same station twice would print each of its tickets twice.
    Query twice(c,
                QStringLiteral(
                    "SELECT ID FROM LOCALOUTROOMSET WHERE WSNAME = :WSNAME AND OSNO = :OSNO AND ID <> :ID"));
    // ID <> :ID leaves out the row being edited, so saving a row again with its own station is not
    // a duplicate.
    twice.bind(QStringLiteral(":WSNAME"), wsname)
        .bind(QStringLiteral(":OSNO"), row.OSNO)
        .bind(QStringLiteral(":ID"), originalId)
        .exec();
    // The refusal shows the station name, or its code when the name row cannot be read.
    if (twice.next()) {
        Query name(c, QStringLiteral("SELECT OSNAME FROM OUTROOMSET WHERE OSNO = :OSNO"));
        name.bind(QStringLiteral(":OSNO"), row.OSNO).exec();
        return StepResult::refused(
            tr8(texts::StationListedTwice).arg(name.next() ? name.text(QStringLiteral("OSNAME")) : row.OSNO));
    }

    QString id = originalId;
    if (originalId.isEmpty()) {
        // The new ID is taken inside the transaction, before the insert.
        id = NextStampKey(c, LocalTable, QStringLiteral("ID"));
        Query q(c, QStringLiteral("INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) "
                                  "VALUES(:ID, :OSNO, :PrintNo, :WSNAME)"));
        q.bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":OSNO"), row.OSNO)
            .bind(QStringLiteral(":PrintNo"), row.PrintNo)
            .bind(QStringLiteral(":WSNAME"), wsname)
            .exec();
    } else {
        // The WSNAME condition keeps an edit to rows of this workstation; a row of another
        // workstation affects zero rows and is refused.
        Query q(c, QStringLiteral("UPDATE LOCALOUTROOMSET SET OSNO = :OSNO, PrintNo = :PrintNo "
                                  "WHERE ID = :ID AND WSNAME = :WSNAME"));
        q.bind(QStringLiteral(":OSNO"), row.OSNO)
            .bind(QStringLiteral(":PrintNo"), row.PrintNo)
            .bind(QStringLiteral(":ID"), originalId)
            .bind(QStringLiteral(":WSNAME"), wsname)
            .exec();
        if (q.rowsAffected() != 1)
            return StepResult::refused(tr8(texts::RowMissing).arg(tr8(texts::StationMissing), row.OSNO));
    }
    LogOperation(c, operatorNo, originalId.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 LocalTable, id, row.OSNO);
    t.commit();
    // *newId is set only after the commit and only when asked for; an update hands back
    // originalId.
    if (newId)
        *newId = id;
    return StepResult::done();
}

StepResult DeleteLocalStation(Connection &c, const QString &id, const QString &operatorNo) {
    Transaction t(c);
    // The delete matches the ID alone, with no workstation condition.
    Query q(c, QStringLiteral("DELETE FROM LOCALOUTROOMSET WHERE ID = :ID"));
    q.bind(QStringLiteral(":ID"), id).exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::RowMissing).arg(tr8(texts::StationMissing), id));
    LogOperation(c, operatorNo, QStringLiteral("删除"), LocalTable, id);
    t.commit();
    return StepResult::done();
}

StationDetails LoadStationDetails(Connection &c, const QString &osno) {
    StationDetails d;
    // The inner join needs all of the station's type, style and scope codes in their tables. When
    // any one is missing, no row comes back and found stays false.
    Query q(c, QStringLiteral(
                   "SELECT O.OSNO, T.OUTNAME, P.PTNAME, O.TicketCount, S.SDNAME "
                   "FROM OUTROOMSET O, OUTTYPE T, PRINTTICKET P, SPECDESK S "
                   "WHERE O.OSNO = :OSNO AND O.OUTNO = T.OUTNO AND O.PTNO = P.PTNO AND O.SDNO = S.SDNO"));
    q.bind(QStringLiteral(":OSNO"), osno).exec();
    if (!q.next())
        return d;
    d.found = true;
    d.OUTNAME = q.text(QStringLiteral("OUTNAME"));
    d.PTNAME = q.text(QStringLiteral("PTNAME"));
    d.TicketCount = int(q.integer(QStringLiteral("TicketCount")));
    d.SDNAME = q.text(QStringLiteral("SDNAME"));

    // The department is read in its own query, so a station without one still loads, and its
    // DSName stays empty.
    Query dept(c, QStringLiteral("SELECT D.DSName FROM OUTROOMSET O, DEPARTSORT D "
                                 "WHERE O.OSNO = :OSNO AND O.DEPARTNO = D.DEPARTNO"));
    dept.bind(QStringLiteral(":OSNO"), osno).exec();
    if (dept.next())
        d.DSName = dept.text(QStringLiteral("DSName"));

    // The join drops listed desks whose DESKNO has no DESK row.
    Query desks(c, QStringLiteral("SELECT D.NAME FROM OUTDESK O, DESK D "
                                  "WHERE O.DESKNO = D.DESKNO AND O.OSNO = :OSNO ORDER BY O.DESKNO"));
    desks.bind(QStringLiteral(":OSNO"), osno).exec();
    while (desks.next())
        d.deskNames.append(desks.text(QStringLiteral("NAME")));
    return d;
}

} // namespace vz
