/*
 * Runs the dispatch board's marks on DAYCONSUME and the two lookups behind its tabs. Each mark is
 * a conditional UPDATE, and rowsAffected decides the result, so a line changed first by another
 * workstation counts as unchanged rather than as an error. ClearPrintedLines and MarkLineSent open
 * a Transaction and commit only after NotifyStationsOfLines, so the marks and the station notice
 * go in together. The serve-out marks hand the work to BumpLines instead.
 */
#include "BoardStore.h"

#include "KitchenStore.h"
#include "Query.h"

namespace vz {

namespace {

// A flag change is conditional on the old value, so that it changes exactly one row or none.
bool setFlag(Connection &c, const char *column, qint64 id) {
    // %1 is spliced in twice, once as the column that is set and once as the column that is
    // tested. The column is never bound, so it must be one of the fixed names passed in this file.
    // With NEW true and OLD false, a flag that is already true matches no row.
    Query q(c, QStringLiteral("UPDATE DAYCONSUME SET %1 = :NEW WHERE ID = :ID AND %1 = :OLD")
                   .arg(QLatin1String(column)));
    q.bind(QStringLiteral(":NEW"), true)
        .bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":OLD"), false)
        .exec();
    // 1 means this call flipped the flag. 0 means the row is gone or the flag was already set.
    return q.rowsAffected() == 1;
}

} // namespace

// Each id gets its own conditional update, and a line that is unprinted or already hidden adds 0.
// Example: for ids {5, 6, 7}, where 6 is unprinted and 7 is already hidden, the result is 1.
int ClearPrintedLines(Connection &c, const QList<qint64> &ids) {
    Transaction t(c);
    int cleared = 0;
    for (const qint64 id : ids) {
        Query q(c, QStringLiteral(
                       "UPDATE DAYCONSUME SET DisplayFlag = :OFF WHERE ID = :ID AND PrintFlag = :PRINTED "
                       "AND DisplayFlag = :SHOWN"));
        q.bind(QStringLiteral(":OFF"), false)
            .bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":PRINTED"), true)
            .bind(QStringLiteral(":SHOWN"), true)
            .exec();
        cleared += q.rowsAffected();
    }
    // Every id is notified, including ids whose update changed nothing.
    NotifyStationsOfLines(c, ids);
    t.commit();
    return cleared;
}

bool MarkLineSent(Connection &c, qint64 id) {
    Transaction t(c);
    const bool changed = setFlag(c, "SendFlag", id);
    // Stations hear only about a real change, so a second press on a delivered line sends no
    // notice.
    if (changed)
        NotifyStationsOfLines(c, {id});
    t.commit();
    return changed;
}

// The kitchen screen's bump is the same step, so board, screen and tickets never disagree.
bool MarkLineOut(Connection &c, qint64 id) {
    return BumpLines(c, {id}) == 1;
}

// The count is BumpLines' own. No transaction is opened here.
int MarkLinesOut(Connection &c, const QList<qint64> &ids) {
    return BumpLines(c, ids);
}

QList<DispatchLine> LoadAllDayLines(Connection &c) {
    // Inner joins drop any line whose desk, dish, operator or food type row is missing. There is
    // no Valid or DisplayFlag filter here. Ordering by SendFlag first puts undelivered (false)
    // lines ahead of delivered ones.
    Query q(c, QStringLiteral(
                   "SELECT C.SendFlag, C.ID, O.DESKNO, C.CONSUMETIME, D.NAME AS DESKNAME, C.FOODNO, F.NAME, "
                   "F.UNIT, C.ORDERCOUNT, C.TYPE, B.BNNAME, B.BNNO, C.REMARK "
                   "FROM DAYCONSUME C, OPENDESK O, DESK D, CONTENTS F, BMAN B, FOODTYPE T "
                   "WHERE C.XFLSH = O.XFLSH AND O.DESKNO = D.DESKNO AND C.FOODNO = F.FOODNO "
                   "AND O.BNNO = B.BNNO AND F.FTNO = T.FTNO "
                   "ORDER BY C.SendFlag, C.ID, O.DESKNO, C.FOODNO, C.CONSUMETIME"));
    q.exec();
    QList<DispatchLine> lines;
    while (q.next()) {
        DispatchLine l;
        l.SendFlag = q.flag(QStringLiteral("SendFlag"));
        l.ID = q.integer(QStringLiteral("ID"));
        l.DESKNO = q.text(QStringLiteral("DESKNO"));
        l.CONSUMETIME = q.dateTime(QStringLiteral("CONSUMETIME"));
        l.DESKNAME = q.text(QStringLiteral("DESKNAME"));
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.NAME = q.text(QStringLiteral("NAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.ORDERCOUNT = q.money(QStringLiteral("ORDERCOUNT"));
        // TYPE and REMARK are trimmed so surrounding blanks never reach the board.
        l.TYPE = q.text(QStringLiteral("TYPE")).trimmed();
        l.BNNAME = q.text(QStringLiteral("BNNAME"));
        l.BNNO = q.text(QStringLiteral("BNNO"));
        l.REMARK = q.text(QStringLiteral("REMARK")).trimmed();
        lines << l;
    }
    return lines;
}

QList<LocalStation> LoadLocalStations(Connection &c, const QString &wsname) {
    // OUTTYPE is joined only to require that the station's OUTNO exists there; a station whose
    // type row is missing is left out. The rows come back sorted by OSNO.
    Query q(c,
            QStringLiteral("SELECT O.OSNO, O.OUTNO, O.OSNAME FROM LOCALOUTROOMSET L, OUTROOMSET O, OUTTYPE T "
                           "WHERE L.OSNO = O.OSNO AND O.OUTNO = T.OUTNO AND L.WSNAME = :WSNAME "
                           "ORDER BY O.OSNO"));
    q.bind(QStringLiteral(":WSNAME"), wsname).exec();
    QList<LocalStation> stations;
    while (q.next())
        stations << LocalStation{q.text(QStringLiteral("OSNO")), q.text(QStringLiteral("OUTNO")),
                                 q.text(QStringLiteral("OSNAME"))};
    return stations;
}

} // namespace vz
