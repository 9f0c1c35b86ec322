/*
 * Keeps reservations in ORDERDISHES and carries the reception map's desk status steps on the
 * shared connection. Save looks up the desk name through DeskName, validates the row with check,
 * then inserts or updates it in a transaction and sends a reservation change notice before
 * committing. A new row's ID comes from IdAt of the clock's moment, moved on second by second when
 * the ID is taken. List reads rows through readRow, and Filter narrows them in memory. DisableDesk
 * and EnableDesk change a desk's status only from the statuses they expect.
 */
#include "ReservationStore.h"

#include "ChangeNotice.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "FrontDeskLimits.h"
#include "Query.h"
#include "ReserveTexts.h"
#include "Sql.h"
#include "Texts.h"

#include <QtDebug>

namespace vz {

namespace {

// How many seconds on a new reservation may move before the save gives up: far more than the
// workstations of one venue can take in one second.
constexpr int IdAttempts = 60;

// The columns readRow reads by name; List selects them.
const QString Columns =
    QStringLiteral("ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, TEL, "
                   "CLIENTUNIT, REMARK, czDATE, BNNO, Valid");

// Key texts (ID, desk number, time, operator) are trimmed so they compare with typed values;
// names, phone and remarks are kept as stored.
Reservation readRow(const Query &q) {
    Reservation r;
    r.id = q.text(QStringLiteral("ID")).trimmed();
    r.deskNo = q.text(QStringLiteral("deskNO")).trimmed();
    r.deskName = q.text(QStringLiteral("DESKNAME"));
    r.clientName = q.text(QStringLiteral("CLIENTNAME"));
    r.manCount = int(q.integer(QStringLiteral("MANCOUNT")));
    r.orderDate = q.date(QStringLiteral("ORDERDATE"));
    r.orderTime = q.text(QStringLiteral("ORDERTIME")).trimmed();
    r.tel = q.text(QStringLiteral("TEL"));
    r.clientUnit = q.text(QStringLiteral("CLIENTUNIT"));
    r.remark = q.text(QStringLiteral("REMARK"));
    r.czDate = q.dateTime(QStringLiteral("czDATE"));
    r.bnno = q.text(QStringLiteral("BNNO")).trimmed();
    r.valid = q.flag(QStringLiteral("Valid"));
    return r;
}

// Binds every column but ID, czDATE and Valid, which the insert and the update handle differently.
// The desk number and time go through plain bind, so an empty time is stored as an empty text.
void bindFields(Query &q, const Reservation &r) {
    q.bind(QStringLiteral(":deskNO"), r.deskNo)
        .bindTextOrNull(QStringLiteral(":DESKNAME"), r.deskName)
        .bindTextOrNull(QStringLiteral(":CLIENTNAME"), r.clientName)
        .bind(QStringLiteral(":MANCOUNT"), r.manCount)
        .bind(QStringLiteral(":ORDERDATE"), r.orderDate)
        .bind(QStringLiteral(":ORDERTIME"), r.orderTime)
        .bindTextOrNull(QStringLiteral(":TEL"), r.tel)
        .bindTextOrNull(QStringLiteral(":CLIENTUNIT"), r.clientUnit)
        .bindTextOrNull(QStringLiteral(":REMARK"), r.remark)
        .bindTextOrNull(QStringLiteral(":BNNO"), r.bnno);
}

} // namespace

// With orderTime "18:30:00" the date is followed by a space and that time; an empty time leaves a
// trailing space.
QString Reservation::orderDateText() const {
    return orderDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + orderTime;
}

// A given clock fixes the moments used for new IDs, entry times and the default booking date.
ReservationStore::ReservationStore(Connection &c, Clock clock) : m_c(c), m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

// One ID per second, so two saves within the same second produce the same text and Save steps
// forward.
QString ReservationStore::IdAt(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Counted from midnight. At 18:10:20, seconds is 65420, 65420/1800 is 36, and (36+1)*1800 = 66600
// gives 18:30:00. Exactly 18:30:00 gives 37+1 and so 19:00. At 23:45 the result is 86400 seconds,
// which is midnight of the next day.
QDateTime ReservationStore::ProposedBooking(const QDateTime &now) {
    constexpr int HalfHour = 30 * 60;
    const QDateTime start(now.date(), QTime(0, 0));
    const qint64 seconds = start.secsTo(now);
    return start.addSecs((seconds / HalfHour + 1) * HalfHour);
}

// name may be null to test only that the desk exists.
StepResult ReservationStore::DeskName(const QString &deskNo, QString *name) {
    Query q(m_c, QStringLiteral("SELECT NAME FROM DESK WHERE DESKNO = :no"));
    q.bind(QStringLiteral(":no"), deskNo.trimmed()).exec();
    if (!q.next())
        return StepResult::refused(tr8(texts::reserve::UnknownDesk));
    if (name)
        *name = q.text(QStringLiteral("NAME")).trimmed();
    return StepResult::done();
}

// The guest count must lie between 1 and 9999. The time must match "HH:mm:ss" exactly, so "18:30"
// is refused. Fields are checked in table order and the first refusal is returned.
StepResult ReservationStore::check(const Reservation &r) {
    if (r.manCount < 1 || r.manCount > 9999)
        return StepResult::refused(tr8(texts::reserve::BadCount));
    // The time column holds "hh:mm:ss" and the lists read it back as a time; empty is no time.
    if (!r.orderTime.isEmpty() && !QTime::fromString(r.orderTime, QStringLiteral("HH:mm:ss")).isValid())
        return StepResult::refused(tr8(texts::reserve::BadTime).arg(QuotedTyped(r.orderTime)));
    const struct {
        const char *label;
        const QString &value;
        int max;
    } fields[] = {{texts::ColGuestName, r.clientName, limits::GuestNameLength},
                  {"联系电话", r.tel, limits::ReserveTelLength},
                  {"单位", r.clientUnit, limits::ReserveUnitLength},
                  {"备注", r.remark, limits::ReserveRemarkLength}};
    for (const auto &f : fields)
        if (StepResult s = CheckLength(tr8(f.label), f.value, f.max); !s)
            return s;
    return StepResult::done();
}

// Works on a copy. An invalid booking date becomes the clock's date, and the desk name is always
// replaced by the one DESK holds. All checks run before the transaction opens.
StepResult ReservationStore::Save(const Reservation &in, Reservation *saved) {
    Reservation r = in;
    r.deskNo = r.deskNo.trimmed();
    if (!r.orderDate.isValid())
        r.orderDate = m_clock().date();
    if (StepResult s = DeskName(r.deskNo, &r.deskName); !s)
        return s;
    if (StepResult s = check(r); !s)
        return s;
    try {
        Transaction t(m_c);
        if (r.id.isEmpty()) {
            const QDateTime now = m_clock();
            r.czDate = now;
            r.valid = true;
            // Valid is left to the column's default: a new reservation is pending.
            Query add(m_c,
                      QStringLiteral("INSERT INTO ORDERDISHES (ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, "
                                     "ORDERDATE, ORDERTIME, TEL, CLIENTUNIT, REMARK, czDATE, BNNO) "
                                     "VALUES (:ID, :deskNO, :DESKNAME, :CLIENTNAME, :MANCOUNT, :ORDERDATE, "
                                     ":ORDERTIME, :TEL, :CLIENTUNIT, :REMARK, :czDATE, :BNNO) "
                                     "ON CONFLICT (ID) DO NOTHING"));
            // ON CONFLICT DO NOTHING makes a taken ID affect no row, so the next second is tried.
            // If 18:10:20 is taken, 18:10:21 follows. czDATE stays at now while the ID moves.
            // After IdAttempts misses the save is refused as busy.
            int attempt = 0;
            for (; attempt < IdAttempts; ++attempt) {
                r.id = IdAt(now.addSecs(attempt));
                bindFields(add, r);
                add.bind(QStringLiteral(":ID"), r.id).bind(QStringLiteral(":czDATE"), now).exec();
                if (add.rowsAffected() == 1)
                    break;
            }
            if (attempt == IdAttempts)
                return StepResult::refused(tr8(texts::SystemBusy));
        } else {
            // ID, czDATE and Valid are left as stored; only the typed fields and the looked-up
            // desk name change.
            Query u(m_c,
                    QStringLiteral("UPDATE ORDERDISHES SET deskNO = :deskNO, DESKNAME = :DESKNAME, "
                                   "CLIENTNAME = :CLIENTNAME, MANCOUNT = :MANCOUNT, ORDERDATE = :ORDERDATE, "
                                   "ORDERTIME = :ORDERTIME, TEL = :TEL, CLIENTUNIT = :CLIENTUNIT, "
                                   "REMARK = :REMARK, BNNO = :BNNO WHERE ID = :ID"));
            bindFields(u, r);
            u.bind(QStringLiteral(":ID"), r.id).exec();
            // No row changed means the reservation was deleted meanwhile.
            if (u.rowsAffected() != 1)
                return StepResult::refused(tr8(texts::reserve::Gone));
        }
        // The maps show reserved desks; an edit may have moved one off another desk.
        NotifyChange(m_c, ChangeKind::Master, MasterKey::Reservation);
        t.commit();
    } catch (const DbError &e) {
        qWarning().noquote() << "SaveReservation" << r.id << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }
    // Written only on success, so the caller's copy is untouched after a refusal.
    if (saved)
        *saved = r;
    return StepResult::done();
}

// No DbError is caught here, so database errors reach the caller. The notice is sent inside the
// transaction, before the commit.
StepResult ReservationStore::Delete(const QString &id) {
    Transaction t(m_c);
    Query q(m_c, QStringLiteral("DELETE FROM ORDERDISHES WHERE ID = :ID"));
    q.bind(QStringLiteral(":ID"), id).exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::reserve::Gone));
    NotifyChange(m_c, ChangeKind::Master, MasterKey::Reservation);
    t.commit();
    return StepResult::done();
}

// The date condition is written per dialect by SqlPair. :ORDERDATE is bound only when a day is
// given, because only then does the statement contain it. Equal entry times are ordered by ID.
QList<Reservation> ReservationStore::List(std::optional<QDate> day) {
    const SqlPair sql = SqlPair::build([&](const Dialect &d) {
        return QStringLiteral("SELECT %1 FROM ORDERDISHES%2 ORDER BY czDATE, ID")
            .arg(Columns,
                 day ? QStringLiteral(" WHERE ") +
                           d.sameDay(QStringLiteral("ORDERDATE"), d.dateParam(QStringLiteral(":ORDERDATE")))
                     : QString());
    });
    Query q(m_c, sql);
    if (day)
        q.bind(QStringLiteral(":ORDERDATE"), *day);
    q.exec();
    QList<Reservation> rows;
    while (q.next())
        rows << readRow(q);
    return rows;
}

// A match is exact equality after trimming both sides, not a prefix match. A filter tel of " 123 "
// matches a stored "123".
QList<Reservation> ReservationStore::Filter(const QList<Reservation> &rows, const ReservationFilter &f) {
    const auto matches = [](const QString &wanted, const QString &value) {
        return wanted.trimmed().isEmpty() || value.trimmed() == wanted.trimmed();
    };
    QList<Reservation> kept;
    for (const Reservation &r : rows)
        if (matches(f.deskNo, r.deskNo) && matches(f.clientName, r.clientName) && matches(f.tel, r.tel) &&
            matches(f.bnno, r.bnno))
            kept << r;
    return kept;
}

// Numbers are trimmed to compare with Reservation::bnno; names are kept as stored.
QList<std::pair<QString, QString>> ReservationStore::Operators() {
    Query q(m_c, QStringLiteral("SELECT BNNO, BNNAME FROM BMAN ORDER BY BNNO"));
    q.exec();
    QList<std::pair<QString, QString>> ops;
    while (q.next())
        ops.append({q.text(QStringLiteral("BNNO")).trimmed(), q.text(QStringLiteral("BNNAME"))});
    return ops;
}

// Status and open records are tested in the same UPDATE, so a desk opened between a read and this
// write is not disabled. An unknown desk, another status, or an open record all leave zero rows
// and give the same refusal. The notice is keyed by the desk number.
StepResult ReservationStore::DisableDesk(const QString &deskNo) {
    // Free by its status and by its records: a desk never goes out of service with guests on it.
    Query q(m_c,
            QStringLiteral("UPDATE DESK SET STATUS = :to WHERE DESKNO = :d1 AND STATUS IN (:free, :reserved) "
                           "AND NOT EXISTS (SELECT 1 FROM OPENDESK WHERE DESKNO = :d2 AND BALAFLAG = :f)"));
    q.bind(QStringLiteral(":to"), DeskStatusCode::Disabled)
        .bind(QStringLiteral(":d1"), deskNo)
        .bind(QStringLiteral(":free"), DeskStatusCode::Free)
        .bind(QStringLiteral(":reserved"), DeskStatusCode::Reserved)
        .bind(QStringLiteral(":d2"), deskNo)
        .bind(QStringLiteral(":f"), false)
        .exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::reserve::InUse));
    NotifyChange(m_c, ChangeKind::Desk, deskNo);
    return StepResult::done();
}

// Only a desk currently disabled is set free; ChangeDeskStatus reports whether it did so.
StepResult ReservationStore::EnableDesk(const QString &deskNo) {
    if (!ChangeDeskStatus(m_c, deskNo, {DeskStatusCode::Disabled}, DeskStatusCode::Free))
        return StepResult::refused(tr8(texts::deskstatus::StatusChanged));
    return StepResult::done();
}

// Desks join their department and desk type rows with inner joins, so a desk lacking either row is
// not listed. Open records are left joined, so a free desk shows empty guest fields.
QList<DeskListRow> ReservationStore::DeskList(const QString &departNo) {
    Query q(m_c, QStringLiteral(
                     "SELECT A.DESKNO, A.DESKNAME, A.DSNAME, A.DEPARTNAME, A.MANCOUNT, A.STATUS, "
                     "B.CLIENTNAME, B.CLIENTCOUNT FROM (SELECT D.DESKNO, D.NAME AS DESKNAME, "
                     "P.DSNAME AS DEPARTNAME, S.DSName AS DSNAME, S.ManCount AS MANCOUNT, D.STATUS "
                     "FROM DESK D, DEPARTSORT P, DESKSORT S WHERE D.DEPARTNO = :DEPARTNO "
                     "AND D.DEPARTNO = P.DEPARTNO AND D.TYPE = S.DSNO) A LEFT JOIN "
                     "(SELECT DESKNO, CLIENTNAME, CLIENTCOUNT FROM OPENDESK WHERE BALAFLAG = :balaflag) B "
                     "ON B.DESKNO = A.DESKNO ORDER BY A.DESKNO"));
    q.bind(QStringLiteral(":DEPARTNO"), departNo).bind(QStringLiteral(":balaflag"), false).exec();
    QList<DeskListRow> rows;
    while (q.next()) {
        const QString status = q.text(QStringLiteral("STATUS")).trimmed();
        const QString caption = DeskStatusCaption(status);
        // The status column shows the caption of the status code, or the raw code when it has no
        // caption.
        rows << DeskListRow{
            q.text(QStringLiteral("DESKNO")).trimmed(),   q.text(QStringLiteral("DESKNAME")),
            q.text(QStringLiteral("DEPARTNAME")),         q.text(QStringLiteral("DSNAME")),
            q.text(QStringLiteral("MANCOUNT")).trimmed(), q.text(QStringLiteral("CLIENTNAME")),
            q.text(QStringLiteral("CLIENTCOUNT")),        caption.isEmpty() ? status : caption};
    }
    return rows;
}

} // namespace vz
