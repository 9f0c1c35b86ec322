/*
 * Opens a desk for guests: it turns a free or reserved desk to occupied and draws a record number.
 * It writes the OPENDESK record and, when a reservation was used, marks it spent. OpenDesk
 * validates the input, then tries openInOneStatement on PostgreSQL. It falls back to
 * openStepByStep when that yields nothing, so both paths share bindRecord and give the same
 * refusals. The remaining methods read desk names, consumption sorts, reservations and the
 * operator's name for the opening form.
 */
#include "OpenDeskStore.h"

#include "ChangeNotice.h"
#include "DayLock.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "FrontDeskLimits.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SysVariables.h"
#include "Texts.h"

#include <QtDebug>
#include <tuple>

namespace vz {

namespace {

// Builds a not-ok result with no record number; the caption defaults to the information caption.
OpenDeskResult refused(const char *message, const char *caption = texts::InfoCaption) {
    return {false, tr8(message), tr8(caption), {}};
}

} // namespace

OpenDeskStore::OpenDeskStore(Connection &db, QString operatorNo, QString wsname)
    : m_db(db), m_operatorNo(std::move(operatorNo)), m_wsname(std::move(wsname)) {}

OpenDeskStore OpenDeskStore::forWorkstation(TfrmBaseDataModule &dm) {
    return OpenDeskStore(dm.db(), dm.Context.OperatorNo, dm.Context.ComputerName);
}

std::optional<OpenDeskNames> OpenDeskStore::DeskNames(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT D.NAME, P.DSName FROM DESK D, DEPARTSORT P "
                                 "WHERE D.DEPARTNO = P.DEPARTNO AND D.DESKNO = :DESKNO"));
    q.bind(QStringLiteral(":DESKNO"), deskNo).exec();
    if (!q.next())
        return std::nullopt;
    return OpenDeskNames{q.text(QStringLiteral("NAME")), q.text(QStringLiteral("DSName"))};
}

// A desk with no sort row, or a blank CSNO, gets the fallback sort text instead of an empty
// choice.
QString OpenDeskStore::DefaultConsumeSort(const QString &deskNo) {
    Query q(m_db, QStringLiteral(
                      "SELECT T.CSNO FROM DESK D, DESKSORT T WHERE D.TYPE = T.DSNO AND DESKNO = :DeskNo"));
    q.bind(QStringLiteral(":DeskNo"), deskNo).exec();
    const QString csno = q.next() ? q.text(QStringLiteral("CSNO")).trimmed() : QString();
    return csno.isEmpty() ? tr8(texts::opendesk::FallbackConsumeSort) : csno;
}

QList<ConsumeSortItem> OpenDeskStore::ConsumeSorts() {
    Query q(m_db, QStringLiteral("SELECT CSNO, CSNAME FROM CONSUMESORT ORDER BY CSNO"));
    q.exec();
    QList<ConsumeSortItem> sorts;
    while (q.next())
        sorts << ConsumeSortItem{q.text(QStringLiteral("CSNO")), q.text(QStringLiteral("CSNAME"))};
    return sorts;
}

QList<DeskReservation> OpenDeskStore::Reservations(const QString &deskNo) {
    // Date and time of the booking are joined here rather than in two dialects of SQL.
    Query q(m_db,
            QStringLiteral("SELECT ID, deskNO, DESKNAME, CLIENTNAME, MANCOUNT, ORDERDATE, ORDERTIME, TEL, "
                           "CLIENTUNIT, REMARK, czDATE, BNNO FROM ORDERDISHES "
                           "WHERE Valid = :valid AND deskNO = :deskno ORDER BY czDATE, ID"));
    q.bind(QStringLiteral(":valid"), true).bind(QStringLiteral(":deskno"), deskNo).exec();
    QList<DeskReservation> list;
    while (q.next()) {
        DeskReservation r;
        r.id = q.text(QStringLiteral("ID"));
        r.deskNo = q.text(QStringLiteral("deskNO"));
        r.deskName = q.text(QStringLiteral("DESKNAME"));
        r.clientName = q.text(QStringLiteral("CLIENTNAME"));
        // A null head count reads as 1.
        r.manCount =
            q.value(QStringLiteral("MANCOUNT")).isNull() ? 1 : int(q.integer(QStringLiteral("MANCOUNT")));
        const QDate day = q.date(QStringLiteral("ORDERDATE"));
        // The date and time are joined with a space and trimmed, so a booking without a valid date
        // and with time 18:00 reads "18:00", not " 18:00".
        r.orderDate = (day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString()) +
                      QLatin1Char(' ') + q.text(QStringLiteral("ORDERTIME"));
        r.orderDate = r.orderDate.trimmed();
        r.tel = q.text(QStringLiteral("TEL"));
        r.clientUnit = q.text(QStringLiteral("CLIENTUNIT"));
        r.remark = q.text(QStringLiteral("REMARK"));
        r.czDate = q.dateTime(QStringLiteral("czDATE"));
        r.bnno = q.text(QStringLiteral("BNNO"));
        list << r;
    }
    return list;
}

QString OpenDeskStore::OperatorName() {
    Query q(m_db, QStringLiteral("SELECT BNNAME FROM BMAN WHERE BNNO = :BNNO"));
    q.bind(QStringLiteral(":BNNO"), m_operatorNo).exec();
    return q.next() ? q.text(QStringLiteral("BNNAME")) : QString();
}

// Counts unbalanced records on the desk. openStepByStep uses it to tell a refusal by the
// one-open-record index from other refusals.
bool OpenDeskStore::hasOpenRecord(const QString &deskNo) {
    Query q(m_db, QStringLiteral(
                      "SELECT COUNT(*) AS N FROM OPENDESK WHERE DESKNO = :DeskNo AND BALAFLAG = :balaflag"));
    q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
    return q.next() && q.integer(QStringLiteral("N")) > 0;
}

OpenDeskResult OpenDeskStore::OpenDesk(const OpenDeskInput &in) {
    if (in.csno.trimmed().isEmpty())
        return refused(texts::opendesk::ChooseConsumeSort);
    // Each text is checked against its length limit and the first too long is refused by its
    // label. The guest count must lie in 0..MaxGuests.
    for (const auto &[label, text, length] : {std::tuple{"手工单号", in.docNo, limits::DocNoLength},
                                              std::tuple{"客人", in.clientName, limits::GuestNameLength},
                                              std::tuple{"备注", in.remark, limits::OpenRemarkLength}})
        if (StepResult r = CheckLength(tr8(label), text, length); !r)
            return {false, r.message, tr8(texts::InfoCaption), {}};
    if (in.clientCount < 0 || in.clientCount > limits::MaxGuests)
        return {false,
                tr8(texts::deskstatus::GuestsOutOfRange).arg(in.clientCount).arg(limits::MaxGuests),
                tr8(texts::InfoCaption),
                {}};

    // One statement does it on PostgreSQL; the rare cases it leaves (a number already on a record,
    // the day's numbers used up, a value the database refuses) take the long way, which knows them.
    if (m_db.isPostgres() && !m_db.inTransaction() && m_operatorNo.size() == 3)
        if (std::optional<OpenDeskResult> r = openInOneStatement(in))
            return *r;
    return openStepByStep(in);
}

std::optional<OpenDeskResult> OpenDeskStore::openInOneStatement(const OpenDeskInput &in) {
    // The day rows first, as every dated write takes them; then the conditional status change,
    // which holds the desk; the serial is drawn and the record written only when the desk
    // changed, the reservation marked only when the record was written. The notices go out on
    // commit. Numbers are drawn as NextSerial draws them ('Y', the date, the operator, a counter).
    const bool reservation = !in.reservationId.isEmpty();
    const QString sql =
        QStringLiteral(
            "WITH day AS MATERIALIZED (SELECT vrname, vrvalue FROM SYSVARIABLE "
            "WHERE vrname IN ('DayOver', 'BusiDate') ORDER BY vrname FOR SHARE), "
            "busi AS (SELECT vrvalue AS t FROM day WHERE vrname = 'BusiDate' "
            "AND vrvalue ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$'), "
            "desk AS (UPDATE DESK SET STATUS = :to WHERE DESKNO = :desk AND STATUS IN (:free, :reserved) "
            "AND (SELECT COUNT(*) FROM day) >= 0 RETURNING DESKNO), "
            "ser AS (INSERT INTO SERIAL (BNNO, SDATE, SSERIAL, SSERIALTYPE) "
            "SELECT CAST(:op1 AS VARCHAR), CAST(b.t AS TIMESTAMP), "
            "'Y' || replace(b.t, '-', '') || CAST(:op2 AS VARCHAR) || '001', 'Y' FROM busi b, desk "
            "ON CONFLICT (BNNO, SSERIALTYPE, SDATE) DO UPDATE SET SSERIAL = substr(EXCLUDED.SSERIAL, 1, 12) || "
            "lpad(CAST(CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER) + 1 AS TEXT), 3, '0') "
            "WHERE CAST(substr(SERIAL.SSERIAL, 13, 3) AS INTEGER) < 999 RETURNING SSERIAL), "
            "ins AS (INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, DOCNO, CLIENTCOUNT, CLIENTNAME, REMARK, "
            "CARDNO, BALAFLAG, Rebate, isMainDesk, ORDERNO, NMNO, BNNO, CZDATE) "
            "SELECT s.SSERIAL, CAST(b.t AS DATE), :DESKNO, :CSNO, :DOCNO, :CLIENTCOUNT, :CLIENTNAME, :REMARK, "
            ":CARDNO, :BALAFLAG, :Rebate, :isMainDesk, :ORDERNO, "
            "(SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME), :BNNO, :CZDATE FROM ser s, busi b "
            "WHERE NOT EXISTS (SELECT 1 FROM OPENDESK o WHERE o.XFLSH = s.SSERIAL) "
            "AND NOT EXISTS (SELECT 1 FROM ALLOPENDESK a WHERE a.XFLSH = s.SSERIAL) RETURNING XFLSH), ") +
        (reservation ? QStringLiteral("res AS (UPDATE ORDERDISHES SET Valid = :used WHERE ID = :ID "
                                      "AND Valid = :valid AND EXISTS (SELECT 1 FROM ins) RETURNING ID), ")
                     : QString()) +
        QStringLiteral("note AS (SELECT pg_notify(:channel, P) FROM (SELECT CAST(:deskkey AS VARCHAR) AS P FROM desk "
                       "UNION ALL SELECT CAST(:recordkind AS VARCHAR) || XFLSH FROM ins) N) "
                       "SELECT (SELECT COUNT(*) FROM desk) AS CHANGED, (SELECT XFLSH FROM ins) AS XFLSH, "
                       "(SELECT COUNT(*) FROM note) AS NOTICES");
    try {
        Transaction t(m_db);
        Query q(m_db, sql);
        q.bind(QStringLiteral(":to"), DeskStatusCode::Occupied)
            .bind(QStringLiteral(":desk"), in.deskNo)
            .bind(QStringLiteral(":free"), DeskStatusCode::Free)
            .bind(QStringLiteral(":reserved"), DeskStatusCode::Reserved)
            .bind(QStringLiteral(":op1"), m_operatorNo)
            .bind(QStringLiteral(":op2"), m_operatorNo);
        bindRecord(q, in);
        if (reservation)
            q.bind(QStringLiteral(":used"), false)
                .bind(QStringLiteral(":ID"), in.reservationId)
                .bind(QStringLiteral(":valid"), true);
        q.bind(QStringLiteral(":channel"), QLatin1String(ChangeListener::Channel))
            .bind(QStringLiteral(":deskkey"), ChangeKind::Desk + QLatin1Char(':') + in.deskNo)
            .bind(QStringLiteral(":recordkind"), ChangeKind::Record + QLatin1Char(':'))
            .exec();
        // CHANGED is 0 when the desk was neither free nor reserved. The uncommitted transaction
        // then drops everything, including any serial drawn.
        if (!q.next() || q.integer(QStringLiteral("CHANGED")) != 1)
            return refused(texts::deskstatus::OnlyFreeDeskOpens);
        const QString xflsh = q.text(QStringLiteral("XFLSH"));
        // Finishes the statement's result before committing.
        q.raw().finish();
        if (xflsh.isEmpty())
            return std::nullopt; // rolled back
        t.commit();
        return OpenDeskResult{true, {}, {}, xflsh};
    } catch (const DbError &e) {
        // A value the database refused is left to the step-by-step path, which can tell an open
        // record on the desk from other refusals.
        if (e.kind() == DbError::Kind::Refused)
            return std::nullopt;
        qWarning().noquote() << "OpenDesk" << in.deskNo << e.message();
        BusyOrRethrow(e);
        return refused(texts::SystemBusy);
    }
}

// Binds the fields common to both insert forms. NMNO comes from the shift of this workstation's
// name, the record is unbalanced and a main desk, and a missing czDate becomes the current time.
void OpenDeskStore::bindRecord(Query &ins, const OpenDeskInput &in) const {
    ins.bind(QStringLiteral(":DESKNO"), in.deskNo).bind(QStringLiteral(":CSNO"), in.csno.trimmed());
    ins.bindTextOrNull(QStringLiteral(":DOCNO"), in.docNo);
    ins.bind(QStringLiteral(":CLIENTCOUNT"), in.clientCount);
    ins.bindTextOrNull(QStringLiteral(":CLIENTNAME"), in.clientName);
    ins.bindTextOrNull(QStringLiteral(":REMARK"), in.remark);
    ins.bindTextOrNull(QStringLiteral(":CARDNO"), in.cardNo);
    ins.bind(QStringLiteral(":BALAFLAG"), false);
    ins.bindTextOrNull(QStringLiteral(":Rebate"), in.rebate);
    ins.bind(QStringLiteral(":isMainDesk"), true);
    ins.bindTextOrNull(QStringLiteral(":ORDERNO"), in.orderNo);
    ins.bind(QStringLiteral(":WSNAME"), m_wsname);
    ins.bind(QStringLiteral(":BNNO"), m_operatorNo)
        .bind(QStringLiteral(":CZDATE"), in.czDate.isValid() ? in.czDate : QDateTime::currentDateTime());
}

OpenDeskResult OpenDeskStore::openStepByStep(const OpenDeskInput &in) {
    // step records how far the transaction got, so the catch can choose between the serial, save
    // and generic messages.
    enum class Step { Status, Serial, Save } step = Step::Status;
    QString xflsh;
    try {
        Transaction t(m_db);
        // The day first, as every dated write takes it: the record carries the date a running
        // day run leaves.
        const QDate busiDate = LockBusinessDay(m_db, DayLockMode::Shared).busiDate;
        // Then the status change: it holds the desk row, so a second workstation waits here
        // and then finds the desk in use instead of racing us to the insert.
        if (!ChangeDeskStatus(m_db, in.deskNo, {DeskStatusCode::Free, DeskStatusCode::Reserved},
                              DeskStatusCode::Occupied))
            return refused(texts::deskstatus::OnlyFreeDeskOpens);
        // A free desk that still carries an open record (left by data from elsewhere) must not get
        // a second one: the one-open-record index refuses the insert below.

        step = Step::Serial;
        // Numbers already on a record are passed over inside.
        xflsh = NextSerial(m_db, m_operatorNo, QLatin1Char('Y'), busiDate.toString(Qt::ISODate));

        step = Step::Save;
        Query ins(m_db,
                  QStringLiteral("INSERT INTO OPENDESK (XFLSH, BusiDate, DESKNO, CSNO, DOCNO, CLIENTCOUNT, "
                                 "CLIENTNAME, REMARK, CARDNO, BALAFLAG, Rebate, isMainDesk, ORDERNO, NMNO, "
                                 "BNNO, CZDATE) VALUES (:XFLSH, :BusiDate, :DESKNO, :CSNO, :DOCNO, "
                                 ":CLIENTCOUNT, :CLIENTNAME, :REMARK, :CARDNO, :BALAFLAG, :Rebate, "
                                 ":isMainDesk, :ORDERNO, "
                                 "(SELECT NMNO FROM WORKSHIFT WHERE WSNAME = :WSNAME), :BNNO, :CZDATE)"));
        ins.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":BusiDate"), busiDate);
        bindRecord(ins, in);
        ins.exec();

        if (!in.reservationId.isEmpty()) {
            // A reservation deleted meanwhile has already given its details; that is no reason to
            // keep the guests standing.
            Query(m_db,
                  QStringLiteral("UPDATE ORDERDISHES SET Valid = :used WHERE ID = :ID AND Valid = :valid"))
                .bind(QStringLiteral(":used"), false)
                .bind(QStringLiteral(":ID"), in.reservationId)
                .bind(QStringLiteral(":valid"), true)
                .exec();
        }
        t.commit();
    } catch (const SerialsUsedUp &e) {
        return {false, e.message(), tr8(texts::InfoCaption), {}};
    } catch (const DbError &e) {
        qWarning().noquote() << "OpenDesk" << in.deskNo << xflsh << e.message();
        // A refusal is reported as "desk in use" when the desk now has an open record. Otherwise
        // it is reported as cannot-save when it came from the inserts, and as busy when it came
        // from the serial or status steps.
        if (e.kind() == DbError::Kind::Refused) {
            // The one-open-record index stops an opening that slipped past the status change.
            if (hasOpenRecord(in.deskNo))
                return refused(texts::deskstatus::OnlyFreeDeskOpens);
            if (step == Step::Save)
                return refused(texts::CannotSave, texts::ErrorCaption);
        }
        BusyOrRethrow(e);
        return refused(step == Step::Serial ? texts::DatabaseBusy : texts::SystemBusy);
    }
    return {true, {}, {}, xflsh};
}

} // namespace vz
