/*
 * Reads the desk maps and the workstations' shift settings. Build and Tiles both go through
 * readTiles, which builds one statement for the current SQL dialect. That statement joins each
 * desk with its type, its open record and its earliest valid reservation, and looks up the amount,
 * unpaid split parts, guest orders and guest calls per desk. Each row becomes a TDeskStatus tile,
 * and a free desk with a reservation is shown as reserved. Build then counts the tiles per status.
 * The totals, type counts, department list and shift list are plain reads. EnsureWorkShift
 * finishes every read before its insert and then reads the row back through WorkShift.
 */
#include "DeskMapStore.h"

#include "GuestInbox.h"
#include "Query.h"

#include <QHash>
#include <functional>

namespace vz {

DeskMapStore::DeskMapStore(Connection &c) : m_c(c) {}

namespace {
// A reservation's booked moment as the map shows it, "yyyy-mm-dd hh:mm:ss".
QString reservedAt(const Dialect &d, const QString &alias) {
    // Both branches give the day as "YYYY-MM-DD": to_char on the isNet dialect and date() on the
    // other.
    const QString day = d.isNet() ? QStringLiteral("to_char(%1.ORDERDATE, 'YYYY-MM-DD')").arg(alias)
                                  : QStringLiteral("date(%1.ORDERDATE)").arg(alias);
    // The dialect's concat joins the day, a literal space and ORDERTIME, so RESERVETIME reads as
    // the day, a space and then the time.
    return d.concat({day, QStringLiteral("' '"), alias + QStringLiteral(".ORDERTIME")});
}
// A desk D's guest orders waiting for a waiter (:gpending) on its open record O, and its calls for
// a waiter, as columns of a statement on DESK D.
constexpr const char *GuestOrdersOfDesk =
    "(SELECT COUNT(*) FROM GUESTORDER G WHERE G.DESKNO = D.DESKNO AND G.XFLSH = O.XFLSH "
    "AND G.STATE = :gpending) AS GUESTORDERS";
// Unlike the guest orders, calls are counted per desk and are not tied to the open record, so a
// call shows even on a desk without one.
constexpr const char *GuestCallOfDesk = "(SELECT COUNT(*) FROM GUESTCALL C WHERE C.DESKNO = D.DESKNO) AS GUESTCALLS";
} // namespace

// Counting runs after readTiles has turned reserved free desks into Reserved, so those desks count
// under Reserved and not under Free.
std::array<int, 6> CountDesksByStatus(const QList<TDeskStatus> &desks) {
    std::array<int, 6> counts = {};
    for (const TDeskStatus &d : desks) {
        bool ok = false;
        const int code = d.Status.toInt(&ok);
        // A code counts only when it is one character that parses into 0..5. "3" adds to
        // counts[3], while "12", "-1", "" and "x" are all skipped.
        if (ok && d.Status.size() == 1 && code >= 0 && code < int(counts.size()))
            ++counts[code];
    }
    return counts;
}

DeskMap DeskMapStore::Build(const QString &departNo, std::optional<QDate> reservationDay) {
    DeskMap map;
    // The department condition and its bind travel together: the lambda binds :DepartNo once
    // readTiles has prepared the statement.
    map.desks = readTiles(QStringLiteral("D.DEPARTNO = :DepartNo"), reservationDay, [&](Query &q) {
        q.bind(QStringLiteral(":DepartNo"), departNo);
    });
    map.counts = CountDesksByStatus(map.desks);
    return map;
}

QList<TDeskStatus> DeskMapStore::Tiles(const QStringList &deskNos, std::optional<QDate> reservationDay) {
    // An empty list returns before any SQL, because "IN ()" would not be valid.
    if (deskNos.isEmpty())
        return {};
    // One placeholder per desk. Three desks give "D.DESKNO IN (:d0, :d1, :d2)", and the lambda
    // binds deskNos[i] to :di in the same order.
    QStringList marks;
    for (int i = 0; i < deskNos.size(); ++i)
        marks << QStringLiteral(":d%1").arg(i);
    return readTiles(QStringLiteral("D.DESKNO IN (%1)").arg(marks.join(QStringLiteral(", "))), reservationDay,
                     [&](Query &q) {
                         for (int i = 0; i < deskNos.size(); ++i)
                             q.bind(marks[i], deskNos[i]);
                     });
}

QList<TDeskStatus> DeskMapStore::readTiles(const QString &which, std::optional<QDate> reservationDay,
                                           const std::function<void(Query &)> &bindWhich) {
    // Everything a tile shows in one statement: the open record (one per desk at most) and the
    // type joined, the earliest valid reservation joined by its key, the amount, the split parts
    // still to pay and the guests' orders and calls looked up per desk.
    const SqlPair tile = SqlPair::build([&](const Dialect &d) {
        // The arguments fill %1..%6 in order: %1 the open time from O.CZDATE, %2 the reservation
        // moment, %3 the optional day filter inside the reservation subquery, %4 and %5 the guest
        // columns, %6 the caller's condition. The subquery sorts undated reservations last and
        // then by date, time and ID, so LIMIT 1 keeps the earliest dated one and falls back to an
        // undated one.
        return QStringLiteral(
                   "SELECT D.DESKNO, D.NAME, D.TYPE, D.DEPARTNO, D.STATUS, T.DSName AS TYPENAME, "
                   "T.ManCount AS CONTAINCOUNT, %1 AS OPENTIME, O.CLIENTNAME, O.CLIENTCOUNT, "
                   "(SELECT SUM(L.TOTALMONEY) FROM DAYCONSUME L WHERE L.XFLSH = O.XFLSH AND L.Valid = :valid1) "
                   "AS TALMONEY, "
                   "(SELECT COUNT(*) FROM SPLITPART P WHERE P.XFLSH IN (O.XFLSH, O.RELATIONNO) AND P.PAID = :paid) "
                   "AS OPENPARTS, "
                   "R.ID AS RESERVEID, %2 AS RESERVETIME, R.CLIENTNAME AS RESERVENAME, R.MANCOUNT AS RESERVECOUNT, "
                   "%4, %5 "
                   "FROM DESK D LEFT JOIN DESKSORT T ON T.DSNO = D.TYPE "
                   "LEFT JOIN OPENDESK O ON O.DESKNO = D.DESKNO AND O.BALAFLAG = :open1 "
                   "LEFT JOIN ORDERDISHES R ON R.ID = (SELECT Q.ID FROM ORDERDISHES Q "
                   "WHERE Q.DESKNO = D.DESKNO AND Q.Valid = :valid2%3 "
                   "ORDER BY CASE WHEN Q.ORDERDATE IS NULL THEN 1 ELSE 0 END, Q.ORDERDATE, Q.ORDERTIME, Q.ID "
                   "LIMIT 1) WHERE %6 ORDER BY D.DESKNO")
            .arg(d.timeOfDay(QStringLiteral("O.CZDATE")), reservedAt(d, QStringLiteral("R")),
                 reservationDay ? QStringLiteral(" AND ") +
                                      d.sameDay(QStringLiteral("Q.ORDERDATE"), QStringLiteral(":day"))
                                : QString(),
                 QLatin1String(GuestOrdersOfDesk), QLatin1String(GuestCallOfDesk), which);
    });
    Query q(m_c, tile);
    // The named parameters of the statement are bound by name after it is prepared: open records
    // and unpaid parts are those whose flag is false, and only valid lines and reservations count.
    q.bind(QStringLiteral(":gpending"), static_cast<int>(GuestOrderState::Pending));
    q.bind(QStringLiteral(":open1"), false)
        .bind(QStringLiteral(":paid"), false)
        .bind(QStringLiteral(":valid1"), true)
        .bind(QStringLiteral(":valid2"), true);
    // :day exists in the statement only when %3 added the filter, so it is bound only in that
    // case.
    if (reservationDay)
        q.bind(QStringLiteral(":day"), *reservationDay);
    // The caller's parameters come last; the condition text and this lambda must use the same
    // names.
    bindWhich(q);
    q.exec();
    QList<TDeskStatus> tiles;
    // Rows arrive in DESKNO order, so two open records of one desk give adjacent rows, and
    // comparing with the last tile is enough to drop the second.
    while (q.next()) {
        TDeskStatus d;
        // The number is trimmed before the duplicate check, so padded and unpadded forms of one
        // desk compare equal.
        d.DeskNo = q.text(QStringLiteral("DESKNO")).trimmed();
        // A desk of two open records (never ours) shows the first, as the map does one.
        if (!tiles.isEmpty() && tiles.last().DeskNo == d.DeskNo)
            continue;
        d.DeskName = q.text(QStringLiteral("NAME"));
        d.DeskType = q.text(QStringLiteral("TYPE"));
        d.DepartNo = q.text(QStringLiteral("DEPARTNO"));
        d.Status = q.text(QStringLiteral("STATUS")).trimmed();
        d.TypeName = q.text(QStringLiteral("TYPENAME"));
        d.Capacity = q.text(QStringLiteral("CONTAINCOUNT")).trimmed();
        d.OpenTime = q.text(QStringLiteral("OPENTIME"));
        d.ClientName = q.text(QStringLiteral("CLIENTNAME"));
        d.ClientCount = q.text(QStringLiteral("CLIENTCOUNT"));
        d.OpenParts = int(q.integer(QStringLiteral("OPENPARTS")));
        d.GuestOrders = int(q.integer(QStringLiteral("GUESTORDERS")));
        d.GuestCall = q.integer(QStringLiteral("GUESTCALLS")) > 0;
        // TALMONEY is NULL when the desk has no open record or no valid line, and Amount then
        // stays empty instead of showing zero.
        if (!q.value(QStringLiteral("TALMONEY")).isNull())
            d.Amount = q.money(QStringLiteral("TALMONEY")).toString();
        // Any valid reservation marks a free desk, even one whose moment was never filled in.
        if (!q.value(QStringLiteral("RESERVEID")).isNull()) {
            // Only a free desk turns Reserved. An occupied or settled desk keeps its status but
            // still carries the reservation's time, name and count.
            if (d.Status == DeskStatusCode::Free)
                d.Status = DeskStatusCode::Reserved;
            d.ReserveTime = q.text(QStringLiteral("RESERVETIME"));
            d.ReserveName = q.text(QStringLiteral("RESERVENAME"));
            d.ReserveCount = q.text(QStringLiteral("RESERVECOUNT"));
        }
        tiles << d;
    }
    return tiles;
}

// With an empty departNo, %1 becomes nothing, and the department bind is skipped along with it.
OpenDeskTotals DeskMapStore::OpenTotals(const QString &departNo) {
    Query q(m_c, QStringLiteral(
                     "SELECT SUM(O.CLIENTCOUNT) AS CLIENTCOUNT, COUNT(*) AS OPENCOUNT "
                     "FROM DESK D, OPENDESK O WHERE %1D.DESKNO = O.DESKNO "
                     "AND (D.STATUS = '1' OR D.STATUS = '2' OR D.STATUS = '5') AND O.BALAFLAG = :balaflag")
                     .arg(departNo.isEmpty() ? QString() : QStringLiteral("D.DEPARTNO = :DEPARTNO AND ")));
    if (!departNo.isEmpty())
        q.bind(QStringLiteral(":DEPARTNO"), departNo);
    q.bind(QStringLiteral(":balaflag"), false).exec();
    OpenDeskTotals totals;
    // The aggregate always returns one row. With no open desks COUNT gives 0 and SUM gives NULL.
    if (q.next()) {
        totals.openCount = int(q.integer(QStringLiteral("OPENCOUNT")));
        totals.clientCount = int(q.integer(QStringLiteral("CLIENTCOUNT")));
    }
    return totals;
}

// The inner join leaves out desks whose type has no DESKSORT row, and two types that share a name
// are counted as one.
QList<DeskTypeCount> DeskMapStore::DeskTypeCounts(const QString &departNo) {
    Query q(m_c, QStringLiteral(
                     "SELECT S.DSName, COUNT(*) AS CNT FROM DESK D, DESKSORT S "
                     "WHERE D.TYPE = S.DSNO AND D.DEPARTNO = :DEPARTNO GROUP BY S.DSName ORDER BY S.DSName"));
    q.bind(QStringLiteral(":DEPARTNO"), departNo).exec();
    QList<DeskTypeCount> counts;
    while (q.next())
        counts << DeskTypeCount{q.text(QStringLiteral("DSName")), int(q.integer(QStringLiteral("CNT")))};
    return counts;
}

QList<DepartItem> DeskMapStore::Departments() {
    Query q(m_c, QStringLiteral("SELECT DEPARTNO, DSName FROM DEPARTSORT ORDER BY DEPARTNO"));
    q.exec();
    QList<DepartItem> departs;
    while (q.next())
        departs << DepartItem{q.text(QStringLiteral("DEPARTNO")).trimmed(), q.text(QStringLiteral("DSName"))};
    return departs;
}

QList<ShiftItem> DeskMapStore::Shifts() {
    Query q(m_c, QStringLiteral("SELECT NMNO, NMNAME FROM NUMBERSHIFT ORDER BY NMNO"));
    q.exec();
    QList<ShiftItem> shifts;
    while (q.next())
        shifts << ShiftItem{q.text(QStringLiteral("NMNO")).trimmed(), q.text(QStringLiteral("NMNAME"))};
    return shifts;
}

// Returns empty when the workstation has no row.
QString DeskMapStore::WorkShift(const QString &computerName) {
    Query q(m_c, QStringLiteral("SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME"));
    q.bind(QStringLiteral(":WSNAME"), computerName).exec();
    return q.next() ? q.text(QStringLiteral("NMNO")).trimmed() : QString();
}

QString DeskMapStore::EnsureWorkShift(const QString &computerName) {
    // Every read is finished before the insert: on SQLite an open read would make the write fail
    // at once, without the busy wait, whenever another workstation wrote in between.
    bool have = false;
    {
        Query q(m_c, QStringLiteral("SELECT WSNAME FROM WORKSHIFT WHERE WSNAME = :ComputerName"));
        q.bind(QStringLiteral(":ComputerName"), computerName).exec();
        have = q.next();
        q.raw().finish();
    }
    if (!have) {
        QString nmno;
        {
            // The first shift by NMNO. With no shifts at all, nmno stays empty and goes through
            // bindTextOrNull.
            Query first(m_c, QStringLiteral("SELECT NMNO FROM NUMBERSHIFT ORDER BY NMNO"));
            first.exec();
            if (first.next())
                nmno = first.text(QStringLiteral("NMNO")).trimmed();
            first.raw().finish();
        }
        Query add(m_c, QStringLiteral("INSERT INTO WORKSHIFT(WSNAME, NMNO) VALUES(:ComputerName, :NMNO)"));
        add.bind(QStringLiteral(":ComputerName"), computerName)
            .bindTextOrNull(QStringLiteral(":NMNO"), nmno)
            .exec();
    }
    // The result is read back from the stored row, not taken from nmno.
    return WorkShift(computerName);
}

bool DeskMapStore::SetWorkShift(const QString &computerName, const QString &nmno) {
    Query q(m_c, QStringLiteral("UPDATE WORKSHIFT SET NMNO = :nmno WHERE WSNAME = :WSNAME"));
    q.bind(QStringLiteral(":nmno"), nmno).bind(QStringLiteral(":WSNAME"), computerName).exec();
    // No row means nothing is updated and the method returns false; no row is inserted here.
    return q.rowsAffected() == 1;
}

} // namespace vz
