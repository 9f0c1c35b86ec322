/*
 * Moves a desk's open record to a free desk, and combines one in-use desk's bill into another's.
 * Each step first runs CheckDeskTarget without a lock. Inside a Transaction it then locks both
 * desks through LockDeskPair, checks their statuses again, writes, and commits only at the very
 * end, so every early return skips the commit. A DbError is logged and turned into a refusal
 * through BusyOrRethrow. The small helpers build refusals with their outcome kinds and texts.
 */
#include "DeskMoveStore.h"

#include "CheckoutTexts.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "Query.h"
#include "Sql.h"
#include "Texts.h"

#include <QtDebug>

namespace vz {

namespace {

using Outcome = CombineResult::Outcome;

// A reserved desk counts as free, so it can receive a move.
bool isFree(const QString &status) {
    return status == DeskStatusCode::Free || status == DeskStatusCode::Reserved;
}

CombineResult refused(const QString &why) {
    return CombineResult::refused(Outcome::Refused, why);
}

// The outcome is NotInUse here as well, because the dialogs handle every wrong-status case alike.
CombineResult notFree(const QString &desk) {
    return CombineResult::refused(Outcome::NotInUse, desk + tr8(texts::deskmove::NotFree));
}

CombineResult notInUse(const QString &desk) {
    return CombineResult::refused(Outcome::NotInUse, desk + tr8(texts::combine::NotInUse));
}

CombineResult noSuchDesk(const QString &desk) {
    return CombineResult::refused(Outcome::NoSuchDesk, desk + tr8(texts::combine::NoSuchDesk));
}

} // namespace

CombineResult DeskMoveStore::CheckMoveTarget(const QString &oldDesk, const QString &newDesk) {
    return CheckDeskTarget(m_c, oldDesk, newDesk, isFree, notFree);
}

// Only Occupied qualifies, so a continued or settled desk cannot be combined into.
CombineResult DeskMoveStore::CheckCombineTarget(const QString &oldDesk, const QString &newDesk) {
    return CheckDeskTarget(
        m_c, oldDesk, newDesk, [](const QString &s) { return s == DeskStatusCode::Occupied; }, notInUse);
}

CombineResult DeskMoveStore::MoveDesk(const QString &oldDeskIn, const QString &newDeskIn) {
    // Trimmed once, so the check, the lock and every statement use the same desk numbers.
    const QString oldDesk = oldDeskIn.trimmed();
    const QString newDesk = newDeskIn.trimmed();
    // The check before the transaction lets the dialog stay open on a bad target. It is repeated
    // under the lock because another workstation may change either desk in between.
    if (CombineResult r = CheckMoveTarget(oldDesk, newDesk); !r.step)
        return r;
    try {
        Transaction t(m_c);
        const auto [oldStatus, newStatus] = LockDeskPair(m_c, oldDesk, newDesk);
        // An empty status from LockDeskPair means the target desk row does not exist.
        if (newStatus.isEmpty())
            return noSuchDesk(newDesk);
        if (!isFree(newStatus))
            return notFree(newDesk);
        // Only an in-use or continued desk may move.
        if (oldStatus != DeskStatusCode::Occupied && oldStatus != DeskStatusCode::Continued)
            return refused(tr8(texts::deskstatus::OnlyInUseMoves));
        {
            // A free desk holding an open record would end with two.
            Query q(m_c,
                    QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK WHERE DESKNO = :n AND BALAFLAG = :f"));
            q.bind(QStringLiteral(":n"), newDesk).bind(QStringLiteral(":f"), false).exec();
            const bool taken = q.next() && q.integer(QStringLiteral("N")) > 0;
            // The read is finished before the writes that follow.
            q.raw().finish();
            if (taken)
                return refused(tr8(texts::deskmove::OneRecordEach));
        }
        Query move(m_c, QStringLiteral("UPDATE OPENDESK SET DESKNO = :NewDeskNo "
                                       "WHERE DESKNO = :OldDeskNo AND BALAFLAG = :balaflag"));
        move.bind(QStringLiteral(":NewDeskNo"), newDesk)
            .bind(QStringLiteral(":OldDeskNo"), oldDesk)
            .bind(QStringLiteral(":balaflag"), false)
            .exec();
        // Catches both a record that is gone and a desk that has more than one open record.
        if (move.rowsAffected() != 1)
            return refused(tr8(texts::deskmove::OneRecordEach));
        // Each status change expects the status read under the lock. The new desk becomes Occupied
        // even when the old one was Continued.
        if (!ChangeDeskStatus(m_c, oldDesk, {oldStatus}, DeskStatusCode::Free) ||
            !ChangeDeskStatus(m_c, newDesk, {newStatus}, DeskStatusCode::Occupied))
            return refused(tr8(texts::deskstatus::StatusChanged));
        t.commit();
    } catch (const DbError &e) {
        qWarning().noquote() << "MoveDesk" << oldDesk << newDesk << e.message();
        // The DbError is logged with both desk numbers, and the text that BusyOrRethrow returns
        // becomes the refusal.
        return refused(BusyOrRethrow(e));
    }
    return {};
}

CombineResult DeskMoveStore::CombineDesk(const QString &oldDeskIn, const QString &newDeskIn,
                                         const QTime &at) {
    const QString oldDesk = oldDeskIn.trimmed();
    const QString newDesk = newDeskIn.trimmed();
    if (CombineResult r = CheckCombineTarget(oldDesk, newDesk); !r.step)
        return r;
    try {
        Transaction t(m_c);
        const auto [oldStatus, newStatus] = LockDeskPair(m_c, oldDesk, newDesk);
        if (newStatus.isEmpty())
            return noSuchDesk(newDesk);
        if (newStatus != DeskStatusCode::Occupied)
            return notInUse(newDesk);
        // A continued desk cannot be combined away.
        if (oldStatus != DeskStatusCode::Occupied)
            return refused(tr8(texts::deskstatus::OnlyOccupiedCombines));

        // Both records are read here, under the desks' lock: a record gone meanwhile stops the
        // step before any line moves.
        QString oldX, oldReceipt, oldName, newX;
        qint64 oldGuests = 0;
        int oldCount = 0, newCount = 0;
        {
            // One read fetches both records, together with the old desk's name. Counting rows per
            // desk finds a missing or a duplicated record: an old desk with two open records gives
            // oldCount 2 and is refused.
            Query q(m_c, QStringLiteral("SELECT O.DESKNO, O.XFLSH, O.SKLSH, O.CLIENTCOUNT, D.NAME "
                                        "FROM OPENDESK O, DESK D WHERE O.DESKNO = D.DESKNO "
                                        "AND O.DESKNO IN (:o, :n) AND O.BALAFLAG = :f"));
            q.bind(QStringLiteral(":o"), oldDesk)
                .bind(QStringLiteral(":n"), newDesk)
                .bind(QStringLiteral(":f"), false);
            q.exec();
            while (q.next()) {
                if (q.text(QStringLiteral("DESKNO")).trimmed() == oldDesk) {
                    ++oldCount;
                    oldX = q.text(QStringLiteral("XFLSH"));
                    oldReceipt = q.text(QStringLiteral("SKLSH")).trimmed();
                    oldGuests = q.integer(QStringLiteral("CLIENTCOUNT")); // NULL reads as 0
                    oldName = q.text(QStringLiteral("NAME")).trimmed();
                } else {
                    ++newCount;
                    newX = q.text(QStringLiteral("XFLSH"));
                }
            }
            q.raw().finish();
        }
        if (oldCount != 1 || newCount != 1 || oldX.isEmpty() || newX.isEmpty())
            return refused(tr8(texts::deskmove::OneRecordEach));
        // Its payments would be left without a bill, and the guests would pay twice.
        if (!oldReceipt.isEmpty())
            return refused(tr8(texts::deskmove::PreBilled));
        {
            // Bills combined into this record would lose the record that carries them.
            Query q(m_c, QStringLiteral("SELECT COUNT(*) AS N FROM OPENDESK WHERE RELATIONNO = :x1 "
                                        "AND XFLSH <> :x2 AND BALAFLAG = :f"));
            q.bind(QStringLiteral(":x1"), oldX)
                .bind(QStringLiteral(":x2"), oldX)
                .bind(QStringLiteral(":f"), false);
            q.exec();
            const bool carries = q.next() && q.integer(QStringLiteral("N")) > 0;
            q.raw().finish();
            if (carries)
                return refused(tr8(texts::combine::IsMainDesk));
        }

        // For example, at 19:05:30 the remark starts "19:05:30", followed by the CombinedBy text,
        // the old desk's name and the tail text.
        const QString remark = at.toString(QStringLiteral("HH:mm:ss")) + tr8(texts::combine::CombinedBy) +
                               oldName + tr8(texts::combine::CombinedTail);
        // Built once and reused; d.now() puts in the dialect's current-time expression for
        // CombineTime.
        static const SqlPair join = SqlPair::build([](const Dialect &d) {
            // COALESCE treats a missing guest count on the new record as 0: new NULL plus old 3
            // gives 3, and new 4 plus old 3 gives 7.
            return QStringLiteral("UPDATE OPENDESK SET CombineTime = %1, REMARK = :REMARK, "
                                  "CLIENTCOUNT = COALESCE(CLIENTCOUNT, 0) + :CLIENTCOUNT "
                                  "WHERE XFLSH = :NewXFLSH AND BALAFLAG = :balaflag")
                .arg(d.now());
        });
        Query u(m_c, join);
        u.bind(QStringLiteral(":REMARK"), remark)
            .bind(QStringLiteral(":CLIENTCOUNT"), oldGuests)
            .bind(QStringLiteral(":NewXFLSH"), newX)
            .bind(QStringLiteral(":balaflag"), false)
            .exec();
        if (u.rowsAffected() != 1)
            return refused(tr8(texts::deskmove::OneRecordEach));
        // All of the old record's lines move, whatever their Valid flag. Any number of lines, zero
        // included, is fine, so the row count is not checked.
        Query(m_c, QStringLiteral("UPDATE DAYCONSUME SET XFLSH = :NewXFLSH WHERE XFLSH = :OldXFLSH"))
            .bind(QStringLiteral(":NewXFLSH"), newX)
            .bind(QStringLiteral(":OldXFLSH"), oldX)
            .exec();
        // The delete comes after the lines have moved, so no line is left pointing at a deleted
        // record.
        Query del(m_c,
                  QStringLiteral("DELETE FROM OPENDESK WHERE XFLSH = :OldXFLSH AND BALAFLAG = :balaflag"));
        del.bind(QStringLiteral(":OldXFLSH"), oldX).bind(QStringLiteral(":balaflag"), false).exec();
        if (del.rowsAffected() != 1)
            return refused(tr8(texts::deskmove::OneRecordEach));
        // Only the old desk changes status. The new desk stays Occupied.
        if (!ChangeDeskStatus(m_c, oldDesk, {DeskStatusCode::Occupied}, DeskStatusCode::Free))
            return refused(tr8(texts::deskstatus::StatusChanged));
        t.commit();
    } catch (const DbError &e) {
        qWarning().noquote() << "CombineDesk" << oldDesk << newDesk << e.message();
        return refused(BusyOrRethrow(e));
    }
    return {};
}

} // namespace vz
