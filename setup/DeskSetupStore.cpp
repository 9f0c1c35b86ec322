/*
 * Manages the premises' setup tables: desks, departments, desk types, consumption modes and the
 * time-priced segments of a mode. Each Save checks its row, then hands insert and update SQL to
 * saveMaster. saveMaster writes the row, carries a changed code to every listed referring column,
 * logs the operation and notifies the screens that cache the master key, all in one transaction.
 * Deletes check use inside their transaction and commit only once the row is gone. Segment saves
 * first touch their mode row, so that saves of one mode wait for each other before overlaps are
 * checked.
 */
#include "DeskSetupStore.h"

#include "ChangeNotice.h"
#include "CodeCarry.h"

#include "DeskSetupTexts.h"
#include "OperationLog.h"
#include "Query.h"
#include "RowExists.h"
#include "SetupLimits.h"
#include "StampKeys.h"
#include "Texts.h"

#include <functional>
#include <memory>
#include <vector>

namespace vz {

namespace {

// The value is always bound to :NO, so every statement passed here must use :NO as its only
// parameter.
bool exists(Connection &c, const QString &sql, const QString &value) {
    return RowExists(c, sql, QStringLiteral(":NO"), value);
}

// An old key is logged only for a change of code. An insert, or an update that keeps its code,
// logs an empty old key. Renaming "01" to "02" logs old key "01"; saving "01" unchanged logs none.
void log(Connection &c, const QString &who, const QString &action, const QString &table, const QString &key,
         const QString &oldKey = {}) {
    LogOperation(c, who, action, table, key, oldKey == key ? QString() : oldKey);
}

// Builds the refusal for a row that an update or delete no longer found, named by its row word and
// code.
StepResult missing(const char *what, const QString &no) {
    return RowMissingRefusal(tr8(what), no);
}

// Runs a step that deletes a master row in one transaction, committed only when it is done,
// and tells the screens caching what (a MasterKey) that it changed.
StepResult deleteTelling(Connection &c, const QString &what, const std::function<StepResult()> &step) {
    // A refused step returns without commit, so its writes roll back with the transaction.
    Transaction t(c);
    const StepResult r = step();
    if (r) {
        // The notice goes out only for a successful step and just before the commit. A refused
        // delete neither removes nor notifies.
        NotifyChange(c, ChangeKind::Master, what);
        t.commit();
    }
    return r;
}

// What the screens cache of a master table: departments name the map's pages, the rest its desks.
const QString &masterKeyOf(const QString &table) {
    // The comparison is exact. "DEPARTSORT" gives MasterKey::Department, while "DESK", "DESKSORT"
    // and "CONSUMESORT" all give MasterKey::Desk.
    return table == QLatin1String("DEPARTSORT") ? MasterKey::Department : MasterKey::Desk;
}

// Writes a master row: insertSql with :NEW when originalNo is empty, else updateSql with :NEW
// and :OLD followed by one update per use of the code. bindOwn binds the row's other values;
// afterUpdate (when given) runs after an update in the same transaction.
StepResult saveMaster(Connection &c, const QString &table, const QString &originalNo, const QString &newNo,
                      const QString &insertSql, const QString &updateSql, const QList<CodeUse> &uses,
                      const std::function<void(Query &)> &bindOwn, const char *rowWord, const QString &who,
                      const std::function<void()> &afterUpdate = {}) {
    // Statements outlive the transaction: PostgreSQL cannot free one inside an aborted transaction.
    std::vector<std::unique_ptr<Query>> statements;
    // The transaction is declared after statements, so it is destroyed first, and the kept update
    // Query is freed only after the rollback or commit.
    Transaction t(c);
    // An empty originalNo means a new row. It has nothing that refers to its code yet, so nothing
    // is carried and no old key is logged.
    if (originalNo.isEmpty()) {
        Query q(c, insertSql);
        q.bind(QStringLiteral(":NEW"), newNo);
        bindOwn(q);
        q.exec();
        log(c, who, QStringLiteral("增加"), table, newNo);
        NotifyChange(c, ChangeKind::Master, masterKeyOf(table));
        t.commit();
        return StepResult::done();
    }
    // The update statement is kept in statements rather than as a local, so it outlives the
    // transaction.
    Query &own = *statements.emplace_back(std::make_unique<Query>(c, updateSql));
    own.bind(QStringLiteral(":NEW"), newNo).bind(QStringLiteral(":OLD"), originalNo);
    bindOwn(own);
    own.exec();
    // Zero rows means the row under originalNo is gone, for example deleted at another
    // workstation. Returning here skips the commit, so nothing is written.
    if (own.rowsAffected() != 1)
        return missing(rowWord, originalNo);
    // Codes are carried only when they differ. Renaming "A1" to "A2" updates each (table, column)
    // in uses from "A1" to "A2"; a save that keeps "A1" skips this.
    if (newNo != originalNo) {
        QString failed;
        try {
            // On failure, failed receives the table that held the change up, and it fills %3 of
            // the refusal.
            CarryCode(c, uses, originalNo, newNo, &failed);
        } catch (const DbError &e) {
            // RethrowOutage sees the error first; the refusal below is returned only when that
            // call comes back.
            RethrowOutage(e);
            // The transaction rolls back: the row keeps its old code everywhere.
            return StepResult::refused(tr8(texts::CodeNotCarried).arg(originalNo, newNo, failed));
        }
    }
    // This runs only on the update path, after the code has been carried, so it sees the new code
    // in every referring table. A new row never runs it.
    if (afterUpdate)
        afterUpdate();
    // The log and the notice come after every write of the update, so a refusal above leaves
    // neither behind.
    log(c, who, QStringLiteral("修改"), table, newNo, originalNo);
    NotifyChange(c, ChangeKind::Master, masterKeyOf(table));
    t.commit();
    return StepResult::done();
}

// The bounds are inclusive: 0 and 100 pass, while -1 and 101 are refused with the caption and the
// value.
StepResult checkRate(const char *caption, qint64 value) {
    if (value < 0 || value > 100)
        return StepResult::refused(tr8(texts::RateOutOfRange).arg(tr8(caption)).arg(value));
    return StepResult::done();
}

// Only a value below a default-constructed Money is refused; a value equal to it passes.
StepResult checkAmount(const char *caption, Money value) {
    if (value < Money())
        return StepResult::refused(tr8(texts::NotAmount).arg(tr8(caption), value.toString()));
    return StepResult::done();
}

// Only the time of day is kept; the day is a fixed one so that equal times compare equal.
QDateTime timeValue(const QTime &t) {
    // Overlap checks read both ends back with .time(), which drops this date again.
    return QDateTime(QDate(1899, 12, 30), t);
}

} // namespace

// Rows come back in CONSUMENO order, compared as stored text.
QList<ConsumeTypeRow> LoadConsumeTypes(Connection &c) {
    Query q(c, QStringLiteral("SELECT CONSUMENO, CONSUMENAME, isTime FROM CONSUMETYPE ORDER BY CONSUMENO"));
    q.exec();
    QList<ConsumeTypeRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("CONSUMENO")), q.text(QStringLiteral("CONSUMENAME")),
                     q.flag(QStringLiteral("isTime"))});
    return rows;
}

QList<DeskTypeRow> LoadDeskTypes(Connection &c) {
    // ManCount is read as text, in the same form DeskTypeRow keeps it.
    Query q(c, QStringLiteral("SELECT DSNO, DSName, CSNO, ManCount FROM DESKSORT ORDER BY DSNO"));
    q.exec();
    QList<DeskTypeRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("DSNO")), q.text(QStringLiteral("DSName")),
                     q.text(QStringLiteral("CSNO")), q.text(QStringLiteral("ManCount"))});
    return rows;
}

QList<ConsumeModeRow> LoadConsumeModes(Connection &c) {
    // The LEFT JOIN keeps a mode whose consumption type has no matching row. The type's name is
    // aliased TYPENAME so it stays apart from the mode's own columns in C.*.
    Query q(c, QStringLiteral("SELECT C.*, T.CONSUMENAME AS TYPENAME FROM CONSUMESORT C "
                              "LEFT JOIN CONSUMETYPE T ON T.CONSUMENO = C.CONSUMENO ORDER BY C.CSNO"));
    q.exec();
    QList<ConsumeModeRow> rows;
    while (q.next()) {
        ConsumeModeRow r;
        r.CSNO = q.text(QStringLiteral("CSNO"));
        r.CSNAME = q.text(QStringLiteral("CSNAME"));
        r.CONSUMENO = q.text(QStringLiteral("CONSUMENO"));
        r.CONSUMENAME = q.text(QStringLiteral("TYPENAME"));
        r.CONSUMEMONEY = q.money(QStringLiteral("CONSUMEMONEY"));
        r.SEVICERATE = q.integer(QStringLiteral("SEVICERATE"));
        r.MINMONEY = q.money(QStringLiteral("MINMONEY"));
        r.RATE = q.integer(QStringLiteral("RATE"));
        r.OVERRATE = q.integer(QStringLiteral("OVERRATE"));
        r.SPECRATE = q.integer(QStringLiteral("SPECRATE"));
        r.SPECOVERRATE = q.integer(QStringLiteral("SPECOVERRATE"));
        r.MANARATE = q.integer(QStringLiteral("MANARATE"));
        r.MANAOVERRATE = q.integer(QStringLiteral("MANAOVERRATE"));
        rows.append(r);
    }
    return rows;
}

// The list is scanned in order against the tr8 form of each type name, and the first match wins.
// "房间消费" gives AmountRoom, "每人消费" gives AmountMinimum, and an unlisted name falls through to
// ColAmount.
QString AmountCaption(const QString &consumeTypeName) {
    static const QList<QPair<const char *, const char *>> captions = {
        {"小时消费", texts::AmountHourly},  {"计时消费", texts::AmountHourly},
        {"房间消费", texts::AmountRoom},    {"最低消费", texts::AmountMinimum},
        {"每人消费", texts::AmountMinimum}, {"茶位消费", texts::AmountTea},
        {"客房消费", texts::AmountDaily},   {"住宿消费", texts::AmountDaily}};
    for (const auto &[type, caption] : captions)
        if (consumeTypeName == tr8(type))
            return tr8(caption);
    // "普通消费", "分时消费" and any other type.
    return tr8(texts::ColAmount);
}

// The code is checked, then the department, both before saveMaster opens its transaction. After an
// update, FollowDeskDepartment runs on the saved number within that transaction; a new desk does
// not run it.
StepResult SaveDesk(Connection &c, const QString &originalNo, const DeskRow &row, const QString &operatorNo) {
    if (auto r = CheckKey(tr8(texts::LabelDeskNo), row.DESKNO, limits::DeskNoLength); !r)
        return r;
    // An empty department is refused without a query. A non-empty one must match a DEPARTSORT row.
    if (row.DEPARTNO.isEmpty() ||
        !exists(c, QStringLiteral("SELECT DEPARTNO FROM DEPARTSORT WHERE DEPARTNO = :NO"), row.DEPARTNO))
        return StepResult::refused(tr8(texts::DepartmentMissing));
    // Setup never sets STATUS of an existing desk; a new one is free.
    return saveMaster(
        c, QStringLiteral("DESK"), originalNo, row.DESKNO,
        QStringLiteral("INSERT INTO DESK (DESKNO, NAME, TYPE, DEPARTNO, STATUS, ORDERNO) "
                       "VALUES (:NEW, :NAME, :TYPE, :DEPARTNO, '0', :ORDERNO)"),
        QStringLiteral("UPDATE DESK SET DESKNO = :NEW, NAME = :NAME, TYPE = :TYPE, DEPARTNO = :DEPARTNO, "
                       "ORDERNO = :ORDERNO WHERE DESKNO = :OLD"),
        {{"ALLOPENDESK", "DESKNO"},
         {"OPENDESK", "DESKNO"},
         {"DESKCONSUME", "DESKNO"},
         {"ORDERDISHES", "DESKNO"},
         {"OUTDESK", "DESKNO"},
         // The desk's card keeps working under the new number, with the phones' orders and calls.
         {"GUESTCALL", "DESKNO"},
         {"GUESTKEY", "DESKNO"},
         {"GUESTORDER", "DESKNO"},
         {"GUESTORDERLINE", "DESKNO"}},
        [&](Query &q) {
            // These same values are bound for both the insert and the update. TYPE is not checked
            // against DESKSORT here.
            q.bind(QStringLiteral(":NAME"), row.NAME)
                .bind(QStringLiteral(":TYPE"), row.TYPE)
                .bind(QStringLiteral(":DEPARTNO"), row.DEPARTNO)
                .bind(QStringLiteral(":ORDERNO"), row.ORDERNO);
        },
        texts::RowDesk, operatorNo, [&] { FollowDeskDepartment(c, row.DESKNO); });
}

// The open-desk check, the delete, the removal of the desk's key and calls, the log and the notice
// all share this one transaction.
StepResult DeleteDesk(Connection &c, const QString &deskNo, const QString &operatorNo) {
    Transaction t(c);
    // Checked inside the delete's transaction, so a desk opened meanwhile is not lost.
    if (exists(c, QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE DESKNO = :NO"), deskNo))
        return StepResult::refused(tr8(texts::CannotDelete));
    Query q(c, QStringLiteral("DELETE FROM DESK WHERE DESKNO = :NO"));
    q.bind(QStringLiteral(":NO"), deskNo).exec();
    // When no desk has this number, nothing is committed, so no key rows are touched.
    if (q.rowsAffected() != 1)
        return missing(texts::RowDesk, deskNo);
    // Its card opens nothing any more, and a later desk of the number starts without a key.
    for (const char *table : {"GUESTKEY", "GUESTCALL"})
        Query(c, QStringLiteral("DELETE FROM %1 WHERE DESKNO = :NO").arg(QLatin1String(table)))
            .bind(QStringLiteral(":NO"), deskNo)
            .exec();
    // Its summed bills, like the views, have no department any more.
    FollowDeskDepartment(c, deskNo);
    // The log line is written only after every dependent delete and FollowDeskDepartment have run.
    log(c, operatorNo, QStringLiteral("删除"), QStringLiteral("DESK"), deskNo);
    NotifyChange(c, ChangeKind::Master, MasterKey::Desk);
    t.commit();
    return StepResult::done();
}

// The carried columns match DepartmentUses, but they are listed separately, so a new referring
// table must be added to both.
StepResult SaveDepartment(Connection &c, const QString &originalNo, const DepartmentRow &row,
                          const QString &operatorNo) {
    if (auto r = CheckKey(tr8(texts::LabelDepartmentNo), row.DEPARTNO, limits::SetupCodeLength); !r)
        return r;
    // No afterUpdate is given, so only the row, its carried code, the log and the notice are
    // written.
    return saveMaster(
        c, QStringLiteral("DEPARTSORT"), originalNo, row.DEPARTNO,
        QStringLiteral("INSERT INTO DEPARTSORT (DEPARTNO, DSName, GUESTAUTO) VALUES (:NEW, :DSName, :GUESTAUTO)"),
        QStringLiteral("UPDATE DEPARTSORT SET DEPARTNO = :NEW, DSName = :DSName, GUESTAUTO = :GUESTAUTO "
                       "WHERE DEPARTNO = :OLD"),
        {{"DESK", "DEPARTNO"}, {"OUTROOMSET", "DEPARTNO"}},
        [&](Query &q) { q.bind(QStringLiteral(":DSName"), row.DSName).bind(QStringLiteral(":GUESTAUTO"), row.GUESTAUTO); },
        texts::RowDepartment, operatorNo);
}

StepResult SaveDeskType(Connection &c, const QString &originalNo, const DeskTypeRow &row,
                        const QString &operatorNo) {
    if (auto r = CheckKey(tr8(texts::LabelDeskTypeNo), row.DSNO, limits::SetupCodeLength); !r)
        return r;
    return saveMaster(
        c, QStringLiteral("DESKSORT"), originalNo, row.DSNO,
        QStringLiteral(
            "INSERT INTO DESKSORT (DSNO, DSName, CSNO, ManCount) VALUES (:NEW, :DSName, :CSNO, :ManCount)"),
        QStringLiteral(
            "UPDATE DESKSORT SET DSNO = :NEW, DSName = :DSName, ManCount = :ManCount WHERE DSNO = :OLD"),
        {{"DESK", "TYPE"}},
        [&](Query &q) {
            // The update statement has no :CSNO placeholder, so CSNO is bound only for an insert.
            // An edited type keeps the mode it was stored with.
            q.bind(QStringLiteral(":DSName"), row.DSName).bind(QStringLiteral(":ManCount"), row.ManCount);
            if (originalNo.isEmpty())
                q.bind(QStringLiteral(":CSNO"), row.CSNO);
        },
        texts::RowDeskType, operatorNo);
}

// The first failed check is returned and the rest are skipped. With RATE 150 and OVERRATE -5, the
// refusal names ColRate only.
StepResult SaveConsumeMode(Connection &c, const QString &originalNo, const ConsumeModeRow &row,
                           const QString &operatorNo) {
    if (auto r = CheckKey(tr8(texts::LabelModeNo), row.CSNO, limits::SetupCodeLength); !r)
        return r;
    // An empty CONSUMENO is refused without a query, and the same message covers a code with no
    // CONSUMETYPE row.
    if (row.CONSUMENO.isEmpty() ||
        !exists(c, QStringLiteral("SELECT CONSUMENO FROM CONSUMETYPE WHERE CONSUMENO = :NO"), row.CONSUMENO))
        return StepResult::refused(tr8(texts::ConsumeTypeMissing));
    for (const auto &[caption, amount] :
         {std::pair{texts::ColAmount, row.CONSUMEMONEY}, std::pair{texts::ColQuota, row.MINMONEY}})
        if (auto r = checkAmount(caption, amount); !r)
            return r;
    for (const auto &[caption, rate] :
         {std::pair{texts::ColServiceRate, row.SEVICERATE}, std::pair{texts::ColRate, row.RATE},
          std::pair{texts::ColOverRate, row.OVERRATE}, std::pair{texts::ColSpecRate, row.SPECRATE},
          std::pair{texts::ColSpecOverRate, row.SPECOVERRATE}, std::pair{texts::ColManaRate, row.MANARATE},
          std::pair{texts::ColManaOverRate, row.MANAOVERRATE}})
        if (auto r = checkRate(caption, rate); !r)
            return r;
    // The assignments are shared text for the update only; the insert names its columns itself.
    const QString columns =
        QStringLiteral("CSNAME = :CSNAME, CONSUMENO = :CONSUMENO, CONSUMEMONEY = :CONSUMEMONEY, "
                       "SEVICERATE = :SEVICERATE, MINMONEY = :MINMONEY, RATE = :RATE, "
                       "OVERRATE = :OVERRATE, SPECRATE = :SPECRATE, SPECOVERRATE = :SPECOVERRATE, "
                       "MANARATE = :MANARATE, MANAOVERRATE = :MANAOVERRATE");
    // Segments are carried through TIMEPRICECONSUME.CONSUMENO, because segments are filed under
    // the mode's CSNO.
    return saveMaster(
        c, QStringLiteral("CONSUMESORT"), originalNo, row.CSNO,
        QStringLiteral(
            "INSERT INTO CONSUMESORT (CSNO, CSNAME, CONSUMENO, CONSUMEMONEY, SEVICERATE, MINMONEY, RATE, "
            "OVERRATE, SPECRATE, SPECOVERRATE, MANARATE, MANAOVERRATE) VALUES (:NEW, :CSNAME, :CONSUMENO, "
            ":CONSUMEMONEY, :SEVICERATE, :MINMONEY, :RATE, :OVERRATE, :SPECRATE, :SPECOVERRATE, "
            ":MANARATE, :MANAOVERRATE)"),
        QStringLiteral("UPDATE CONSUMESORT SET CSNO = :NEW, %1 WHERE CSNO = :OLD").arg(columns),
        {{"DESKSORT", "CSNO"},
         {"OPENDESK", "CSNO"},
         {"ALLOPENDESK", "CSNO"},
         {"TIMEPRICECONSUME", "CONSUMENO"}},
        [&](Query &q) {
            q.bind(QStringLiteral(":CSNAME"), row.CSNAME)
                .bind(QStringLiteral(":CONSUMENO"), row.CONSUMENO)
                .bind(QStringLiteral(":CONSUMEMONEY"), row.CONSUMEMONEY)
                .bind(QStringLiteral(":SEVICERATE"), row.SEVICERATE)
                .bind(QStringLiteral(":MINMONEY"), row.MINMONEY)
                .bind(QStringLiteral(":RATE"), row.RATE)
                .bind(QStringLiteral(":OVERRATE"), row.OVERRATE)
                .bind(QStringLiteral(":SPECRATE"), row.SPECRATE)
                .bind(QStringLiteral(":SPECOVERRATE"), row.SPECOVERRATE)
                .bind(QStringLiteral(":MANARATE"), row.MANARATE)
                .bind(QStringLiteral(":MANAOVERRATE"), row.MANAOVERRATE);
        },
        texts::RowMode, operatorNo);
}

// The list is a function-local static, built once on the first call and returned by reference
// afterwards.
const QList<RowUse> &DepartmentUses() {
    static const QList<RowUse> uses{{QStringLiteral("DESK"), QStringLiteral("DEPARTNO")},
                                    {QStringLiteral("OUTROOMSET"), QStringLiteral("DEPARTNO")}};
    return uses;
}

const QList<RowUse> &DeskTypeUses() {
    static const QList<RowUse> uses{{QStringLiteral("DESK"), QStringLiteral("TYPE")}};
    return uses;
}

// Archived records too: the account queries show the mode's name.
const QList<RowUse> &ConsumeModeUses() {
    // TIMEPRICECONSUME is not listed: segments never keep a mode in use, and DeleteConsumeMode
    // removes them instead.
    static const QList<RowUse> uses{{QStringLiteral("DESKSORT"), QStringLiteral("CSNO")},
                                    {QStringLiteral("OPENDESK"), QStringLiteral("CSNO")},
                                    {QStringLiteral("ALLOPENDESK"), QStringLiteral("CSNO")}};
    return uses;
}

StepResult DeleteDepartment(Connection &c, const QString &departNo, const QString &operatorNo) {
    // DeleteUnusedRow's outcome is turned into a StepResult with the row word and code.
    // deleteTelling commits and notifies Department only when that result succeeds.
    return deleteTelling(c, MasterKey::Department, [&] {
        return DeleteResult(DeleteUnusedRow(c, QStringLiteral("DEPARTSORT"), QStringLiteral("DEPARTNO"),
                                            departNo, DepartmentUses(), operatorNo),
                            tr8(texts::RowDepartment), departNo);
    });
}

StepResult DeleteDeskType(Connection &c, const QString &deskTypeNo, const QString &operatorNo) {
    // A deleted desk type is announced under MasterKey::Desk, the key masterKeyOf gives DESKSORT
    // on save.
    return deleteTelling(c, MasterKey::Desk, [&] {
        return DeleteResult(DeleteUnusedRow(c, QStringLiteral("DESKSORT"), QStringLiteral("DSNO"), deskTypeNo,
                                            DeskTypeUses(), operatorNo),
                            tr8(texts::RowDeskType), deskTypeNo);
    });
}

StepResult DeleteConsumeMode(Connection &c, const QString &modeNo, const QString &operatorNo) {
    // This uses its own transaction rather than deleteTelling, because the use check must come
    // before the segments are removed.
    Transaction t(c);
    // The segments belong to the mode; left behind they would price a later mode of that code.
    // They go only with the mode itself, never under a desk type or a bill that names it.
    if (MasterRowInUse(c, QStringLiteral("CONSUMESORT"), QStringLiteral("CSNO"), modeNo, ConsumeModeUses()))
        return StepResult::refused(tr8(texts::CannotDelete));
    // Segments are removed before the mode row. If the row delete is then refused, the missing
    // commit brings them back.
    Query(c, QStringLiteral("DELETE FROM TIMEPRICECONSUME WHERE CONSUMENO = :NO"))
        .bind(QStringLiteral(":NO"), modeNo)
        .exec();
    // An empty use list is passed because use was already checked above in this transaction.
    const StepResult r = DeleteResult(
        DeleteUnusedRow(c, QStringLiteral("CONSUMESORT"), QStringLiteral("CSNO"), modeNo, {}, operatorNo),
        tr8(texts::RowMode), modeNo);
    if (r)
        t.commit();
    return r;
}

// The first statement uses to_char, as in PostgreSQL, and the second strftime, as in SQLite. Both
// format begin and end as zero-padded "HH:MM:SS" text, so sorting on SBEGTIME follows the time of
// day, with ID breaking ties.
const SqlPair &TimeSegmentSelect() {
    static const SqlPair select{
        QStringLiteral("SELECT ID, CONSUMENO, BegTime, EndTime, to_char(BegTime, 'HH24:MI:SS') AS SBEGTIME, "
                       "to_char(EndTime, 'HH24:MI:SS') AS SENDTIME, Price FROM TIMEPRICECONSUME "
                       "WHERE CONSUMENO = :CONSUMENO ORDER BY SBEGTIME, ID"),
        QStringLiteral("SELECT ID, CONSUMENO, BegTime, EndTime, strftime('%H:%M:%S', BegTime) AS SBEGTIME, "
                       "strftime('%H:%M:%S', EndTime) AS SENDTIME, Price FROM TIMEPRICECONSUME "
                       "WHERE CONSUMENO = :CONSUMENO ORDER BY SBEGTIME, ID")};
    return select;
}

StepResult SaveTimeSegment(Connection &c, const TimeSegmentRow &row, const QString &operatorNo,
                           QString *savedId) {
    // begText is taken before the validity checks and is used only to name the segment when its
    // update finds no row.
    const QString begText = row.BegTime.toString(QStringLiteral("HH:mm:ss"));
    // An invalid time has no text to show, so %2 of NotTime is filled with an empty string.
    if (!row.BegTime.isValid())
        return StepResult::refused(tr8(texts::NotTime).arg(tr8(texts::ColBegTime), QString()));
    if (!row.EndTime.isValid())
        return StepResult::refused(tr8(texts::NotTime).arg(tr8(texts::ColEndTime), QString()));
    // Equal times are refused as well. A 22:00:00 to 02:00:00 segment is refused and has to be
    // split at midnight.
    if (row.EndTime <= row.BegTime)
        return StepResult::refused(tr8(texts::SegmentEndNotAfterBegin));
    if (auto r = checkAmount(texts::ColHourPrice, row.Price); !r)
        return r;

    Transaction t(c);
    // Touching the mode row makes segment saves of one mode wait for each other, so two
    // workstations cannot slip in overlapping segments; it also finds a mode deleted meanwhile.
    Query lock(c, QStringLiteral("UPDATE CONSUMESORT SET CSNO = CSNO WHERE CSNO = :NO"));
    // Zero rows means the mode is gone, and the refusal returns before any segment is read or
    // written.
    lock.bind(QStringLiteral(":NO"), row.CONSUMENO).exec();
    if (lock.rowsAffected() != 1)
        return missing(texts::RowMode, row.CONSUMENO);

    Query others(c,
                 QStringLiteral("SELECT ID, BegTime, EndTime FROM TIMEPRICECONSUME WHERE CONSUMENO = :NO"));
    others.bind(QStringLiteral(":NO"), row.CONSUMENO).exec();
    while (others.next()) {
        // The segment's own stored row is skipped, so moving an existing segment is not refused
        // for overlapping its old self.
        if (others.text(QStringLiteral("ID")) == row.ID)
            continue;
        const QTime b = others.dateTime(QStringLiteral("BegTime")).time();
        const QTime e = others.dateTime(QStringLiteral("EndTime")).time();
        // The comparison treats each segment as half-open, so touching ends pass. Against 08:00 to
        // 12:00, a new 12:00 to 14:00 passes because 12:00 < 12:00 is false, while 11:00 to 13:00
        // is refused because 11:00 < 12:00 and 08:00 < 13:00.
        if (row.BegTime < e && b < row.EndTime)
            return StepResult::refused(
                tr8(texts::SegmentOverlaps)
                    .arg(b.toString(QStringLiteral("HH:mm:ss")), e.toString(QStringLiteral("HH:mm:ss"))));
    }

    QString id = row.ID;
    if (id.isEmpty()) {
        // The new ID is drawn inside the transaction, after the mode row has been touched.
        id = NextStampKey(c, QStringLiteral("TIMEPRICECONSUME"), QStringLiteral("ID"));
        Query q(c, QStringLiteral("INSERT INTO TIMEPRICECONSUME (ID, CONSUMENO, BegTime, EndTime, Price) "
                                  "VALUES (:ID, :CONSUMENO, :BEG, :END, :PRICE)"));
        q.bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":CONSUMENO"), row.CONSUMENO)
            .bind(QStringLiteral(":BEG"), timeValue(row.BegTime))
            .bind(QStringLiteral(":END"), timeValue(row.EndTime))
            .bind(QStringLiteral(":PRICE"), row.Price)
            .exec();
        log(c, operatorNo, QStringLiteral("增加"), QStringLiteral("TIMEPRICECONSUME"), id);
    } else {
        // Matching on CONSUMENO as well as ID means an ID belonging to another mode updates
        // nothing and is refused as missing.
        Query q(c,
                QStringLiteral("UPDATE TIMEPRICECONSUME SET BegTime = :BEG, EndTime = :END, Price = :PRICE "
                               "WHERE ID = :ID AND CONSUMENO = :CONSUMENO"));
        q.bind(QStringLiteral(":BEG"), timeValue(row.BegTime))
            .bind(QStringLiteral(":END"), timeValue(row.EndTime))
            .bind(QStringLiteral(":PRICE"), row.Price)
            .bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":CONSUMENO"), row.CONSUMENO)
            .exec();
        if (q.rowsAffected() != 1)
            return missing(texts::RowSegment, begText);
        log(c, operatorNo, QStringLiteral("修改"), QStringLiteral("TIMEPRICECONSUME"), id);
    }
    t.commit();
    // savedId is written only after a successful commit, and it may be null.
    if (savedId)
        *savedId = id;
    return StepResult::done();
}

} // namespace vz
