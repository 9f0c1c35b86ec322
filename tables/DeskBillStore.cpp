#include "DeskBillStore.h"

#include "AccountMoves.h"
#include "BillKinds.h"
#include "ChangeNotice.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "OrderTexts.h"
#include "Query.h"
#include "Sql.h"
#include "SplitStore.h"
#include "StockStore.h"
#include "Texts.h"

#include <QList>
#include <algorithm>
#include <QtDebug>

namespace vz {

namespace {

const QString KindSingle = QStringLiteral("02");
const QString KindComposed = QStringLiteral("03");
const QString KindSetMeal = QStringLiteral("04");
const QString PayCredit = tr8(paykind::Credit);
const QString PayCard = tr8(paykind::Card);

} // namespace

StepResult DeskBillStore::ContinueBill(const QString &deskNo) {
    try {
        Transaction t(m_db);
        // The status change comes first: a second workstation continuing the same bill waits
        // here and then finds nothing to change, so the payments are reversed once.
        if (!ChangeDeskStatus(m_db, deskNo, {DeskStatusCode::Settled}, DeskStatusCode::Continued))
            return StepResult::refused(tr8(texts::deskstatus::OnlySettledContinues));
        TakeBackSplit(m_db, deskNo, m_operatorNo);
        reverseAccountPayments(deskNo);
        t.commit();
    } catch (const DbError &e) {
        qWarning().noquote() << "ContinueBill" << deskNo << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }
    return StepResult::done();
}

namespace {

// The clearing of a settled bill on PostgreSQL in one statement: the bill's desks held in one
// order (so two desks of one bill cleared at once wait instead of deadlocking), all of them freed
// only when every one is settled, then its lines confirmed, its records closed and the desks and
// records named to the other workstations. Returns the desks held, in order, with the status
// each had and whether the clearing was done.
struct HeldDesk {
    QString deskNo;
    QString status;
};
std::pair<QList<HeldDesk>, bool> clearBillOnServer(Connection &c, const QString &deskNo) {
    // The receipt keeps its handover mark: one handed over already is never counted again.
    Query q(c, QStringLiteral(
                   "WITH own AS (SELECT NULLIF(TRIM(RELATIONNO), '') AS R FROM OPENDESK "
                   "WHERE DESKNO = :d1 AND BALAFLAG = :open1 ORDER BY XFLSH LIMIT 1), "
                   "bill AS (SELECT XFLSH, DESKNO FROM OPENDESK WHERE BALAFLAG = :open2 "
                   "AND (DESKNO = :d2 OR RELATIONNO = (SELECT R FROM own))), "
                   "held AS (SELECT DESKNO, STATUS FROM DESK WHERE DESKNO = :d3 OR DESKNO IN "
                   "(SELECT DESKNO FROM bill) ORDER BY DESKNO FOR UPDATE), "
                   "freed AS (UPDATE DESK SET STATUS = :free WHERE DESKNO IN (SELECT DESKNO FROM held) "
                   "AND STATUS = :settled1 AND NOT EXISTS (SELECT 1 FROM held WHERE STATUS <> :settled2) "
                   "RETURNING DESKNO), "
                   "confirmed AS (UPDATE DAYCONSUME SET Valid = :valid WHERE XFLSH IN (SELECT XFLSH FROM bill) "
                   "AND EXISTS (SELECT 1 FROM freed)), "
                   "closed AS (UPDATE OPENDESK SET BALAFLAG = :closed WHERE XFLSH IN (SELECT XFLSH FROM bill) "
                   "AND EXISTS (SELECT 1 FROM freed)), "
                   "told AS (SELECT COUNT(pg_notify(:channel, P)) AS N FROM (SELECT CAST(:deskkind AS VARCHAR) || DESKNO AS P "
                   "FROM freed UNION ALL SELECT CAST(:recordkind AS VARCHAR) || XFLSH FROM OPENDESK "
                   "WHERE DESKNO IN (SELECT DESKNO FROM freed) AND BALAFLAG = :open3) P) "
                   "SELECT H.DESKNO, H.STATUS, (SELECT COUNT(*) FROM freed) AS FREED, T.N "
                   "FROM held H, told T ORDER BY H.DESKNO"));
    q.bind(QStringLiteral(":d1"), deskNo)
        .bind(QStringLiteral(":d2"), deskNo)
        .bind(QStringLiteral(":d3"), deskNo)
        .bind(QStringLiteral(":open1"), false)
        .bind(QStringLiteral(":open2"), false)
        .bind(QStringLiteral(":open3"), false)
        .bind(QStringLiteral(":free"), DeskStatusCode::Free)
        .bind(QStringLiteral(":settled1"), DeskStatusCode::Settled)
        .bind(QStringLiteral(":settled2"), DeskStatusCode::Settled)
        .bind(QStringLiteral(":valid"), true)
        .bind(QStringLiteral(":closed"), true)
        .bind(QStringLiteral(":channel"), QLatin1String(ChangeListener::Channel))
        .bind(QStringLiteral(":deskkind"), ChangeKind::Desk + QLatin1Char(':'))
        .bind(QStringLiteral(":recordkind"), ChangeKind::Record + QLatin1Char(':'))
        .exec();
    QList<HeldDesk> held;
    qint64 freed = 0;
    while (q.next()) {
        held.append({q.text(QStringLiteral("DESKNO")).trimmed(), q.text(QStringLiteral("STATUS")).trimmed()});
        freed = q.integer(QStringLiteral("FREED"));
    }
    return {held, !held.isEmpty() && freed == held.size()};
}

} // namespace

StepResult DeskBillStore::ClearDesk(const QString &deskNo) {
    try {
        Transaction t(m_db);
        if (m_db.isPostgres()) {
            const auto [held, cleared] = clearBillOnServer(m_db, deskNo);
            if (!cleared) {
                // The first desk in the one order that kept the bill from clearing, as one by one.
                for (const HeldDesk &d : held)
                    if (d.status != DeskStatusCode::Settled && d.deskNo != deskNo)
                        return StepResult::refused(tr8(texts::deskstatus::CombinedNotSettled).arg(d.deskNo));
                    else if (d.status != DeskStatusCode::Settled)
                        return StepResult::refused(tr8(texts::deskstatus::StatusChanged));
                return StepResult::refused(tr8(texts::deskstatus::StatusChanged));
            }
            t.commit();
            return StepResult::done();
        }
        // A combined bill is cleared as one, from whichever of its desks: a partner cleared alone
        // would take its lines out of the bill and hand its receipt over apart from it.
        QString relationNo;
        {
            Query q(m_db, QStringLiteral("SELECT RELATIONNO FROM OPENDESK WHERE DESKNO = :DeskNo AND "
                                         "BALAFLAG = :balaflag"));
            q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
            if (q.next())
                relationNo = q.text(QStringLiteral("RELATIONNO")).trimmed();
        }
        QStringList desks{deskNo};
        if (!relationNo.isEmpty()) {
            Query q(m_db, QStringLiteral("SELECT DISTINCT DESKNO FROM OPENDESK WHERE RELATIONNO = :r AND "
                                         "BALAFLAG = :balaflag"));
            q.bind(QStringLiteral(":r"), relationNo).bind(QStringLiteral(":balaflag"), false).exec();
            while (q.next())
                if (const QString d = q.text(QStringLiteral("DESKNO")).trimmed(); !desks.contains(d))
                    desks << d;
        }
        // One order for every clearing, so two desks of one bill cleared at once wait instead of
        // deadlocking.
        std::sort(desks.begin(), desks.end());
        for (const QString &d : desks)
            if (!ChangeDeskStatus(m_db, d, {DeskStatusCode::Settled}, DeskStatusCode::Free))
                return d == deskNo ? StepResult::refused(tr8(texts::deskstatus::StatusChanged))
                                   : StepResult::refused(tr8(texts::deskstatus::CombinedNotSettled).arg(d));
        // The receipt keeps its handover mark: one handed over already is never counted again.
        const QString records =
            QStringLiteral("BALAFLAG = :balaflag AND (DESKNO = :DeskNo OR RELATIONNO = :r)");
        Query valid(m_db, QStringLiteral("UPDATE DAYCONSUME SET Valid = :valid WHERE XFLSH IN "
                                         "(SELECT XFLSH FROM OPENDESK WHERE %1)")
                              .arg(records));
        valid.bind(QStringLiteral(":valid"), true)
            .bind(QStringLiteral(":balaflag"), false)
            .bind(QStringLiteral(":DeskNo"), deskNo)
            .bindTextOrNull(QStringLiteral(":r"), relationNo)
            .exec();
        Query close(m_db, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = :balaflag1 WHERE %1")
                              .arg(records));
        close.bind(QStringLiteral(":balaflag1"), true)
            .bind(QStringLiteral(":balaflag"), false)
            .bind(QStringLiteral(":DeskNo"), deskNo)
            .bindTextOrNull(QStringLiteral(":r"), relationNo)
            .exec();
        t.commit();
    } catch (const DbError &e) {
        qWarning().noquote() << "ClearDesk" << deskNo << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }
    return StepResult::done();
}

StepResult DeskBillStore::ForceClearDesk(const QString &deskNo) {
    try {
        Transaction t(m_db);
        // Holds the desk until the clearing is done, so no checkout or order slips in between.
        const QString status = LockDeskStatus(m_db, deskNo);
        if (status.isEmpty())
            return StepResult::refused(tr8(texts::deskbill::UnknownDesk));
        // Settled meanwhile: its paid receipt must go through the normal clearing.
        if (status == DeskStatusCode::Settled)
            return StepResult::refused(tr8(texts::deskstatus::StatusChanged));

        if (StepResult r = giveStockBack(deskNo); !r)
            return r;
        TakeBackSplit(m_db, deskNo, m_operatorNo);
        reverseAccountPayments(deskNo);
        if (!ChangeDeskStatus(m_db, deskNo, {status}, DeskStatusCode::Free))
            return StepResult::refused(tr8(texts::SystemBusy));

        const QString ofRecord = QStringLiteral("(SELECT %1 FROM OPENDESK WHERE DESKNO = :DeskNo "
                                                "AND BALAFLAG = :balaflag)");
        const QString receipt = ofRecord.arg(QStringLiteral("SKLSH"));
        for (const QString &sql :
             {QStringLiteral("DELETE FROM SKMXB WHERE SKLSH IN ") + receipt,
              QStringLiteral("DELETE FROM RECEMONEY WHERE SKLSH IN ") + receipt,
              QStringLiteral("DELETE FROM DAYCONSUME WHERE XFLSH IN ") +
                  ofRecord.arg(QStringLiteral("XFLSH")),
              QStringLiteral("DELETE FROM OPENDESK WHERE DESKNO = :DeskNo AND BALAFLAG = :balaflag")})
            Query(m_db, sql)
                .bind(QStringLiteral(":DeskNo"), deskNo)
                .bind(QStringLiteral(":balaflag"), false)
                .exec();
        t.commit();
    } catch (const MoneyRangeError &e) {
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << "ForceClearDesk" << deskNo << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }
    return StepResult::done();
}

void DeskBillStore::reverseAccountPayments(const QString &deskNo) {
    QStringList receipts;
    {
        Query q(m_db, QStringLiteral("SELECT DISTINCT SKLSH FROM OPENDESK WHERE DESKNO = :DeskNo "
                                     "AND BALAFLAG = :balaflag AND SKLSH IS NOT NULL"));
        q.bind(QStringLiteral(":DeskNo"), deskNo).bind(QStringLiteral(":balaflag"), false).exec();
        while (q.next())
            receipts << q.text(QStringLiteral("SKLSH"));
    }
    // From the movements the receipt made, so each goes back once, to the card or account that
    // was charged, whatever the receipt names now.
    for (const QString &sklsh : receipts) {
        ReverseReceiptMoves(m_db, sklsh, m_operatorNo);
        Query(m_db,
              QStringLiteral("DELETE FROM SKMXB WHERE SKLSH = :SKLSH AND (PSNO = :psno1 OR PSNO = :psno2)"))
            .bind(QStringLiteral(":SKLSH"), sklsh)
            .bind(QStringLiteral(":psno1"), PayCredit)
            .bind(QStringLiteral(":psno2"), PayCard)
            .exec();
    }
}

StepResult DeskBillStore::giveStockBack(const QString &deskNo) {
    struct Taken {
        QString foodNo, kind, stockStore;
        QDate stockDay;
        Money count;
    };
    QList<Taken> lines;
    {
        Query q(m_db, QStringLiteral("SELECT D.FOODNO, D.ORDERCOUNT, D.STOCKSTNO, D.STOCKDATE, C.FTNO "
                                     "FROM DAYCONSUME D, CONTENTS C, OPENDESK O WHERE O.DESKNO = :DESKNO "
                                     "AND O.BALAFLAG = :BALAFLAG AND D.XFLSH = O.XFLSH AND D.Valid = :Valid "
                                     "AND D.FOODNO = C.FOODNO AND C.FTNO <> :FTNO AND C.\"limit\" <> :LIMIT "
                                     "ORDER BY D.FOODNO, D.ID"));
        q.bind(QStringLiteral(":DESKNO"), deskNo)
            .bind(QStringLiteral(":BALAFLAG"), false)
            .bind(QStringLiteral(":Valid"), true)
            .bind(QStringLiteral(":FTNO"), KindSetMeal)
            .bind(QStringLiteral(":LIMIT"), tr8(texts::order::NoLimit))
            .exec();
        while (q.next())
            lines << Taken{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("FTNO")).trimmed(),
                           q.text(QStringLiteral("STOCKSTNO")).trimmed(), q.date(QStringLiteral("STOCKDATE")),
                           q.money(QStringLiteral("ORDERCOUNT"))};
    }
    const auto addStoreCount = [this](const QString &foodNo, Money count) {
        Query(m_db, QStringLiteral("UPDATE CONTENTS SET STORECOUNT = STORECOUNT + :Count "
                                   "WHERE FOODNO = :NO AND \"limit\" <> :LIMIT"))
            .bind(QStringLiteral(":Count"), count.rounded())
            .bind(QStringLiteral(":NO"), foodNo)
            .bind(QStringLiteral(":LIMIT"), tr8(texts::order::NoLimit))
            .exec();
    };
    for (const Taken &l : lines) {
        if (l.kind == KindSingle) {
            addStoreCount(l.foodNo, l.count);
            // The confirmation took the portions off this day row: they go back to it, not to
            // the store of whichever workstation clears. A line that took nothing gives nothing.
            if (!l.stockStore.isEmpty() &&
                !AddDayStock(m_db, StockMovement::TableSale, l.stockStore, l.foodNo, l.stockDay, -l.count))
                return StepResult::refused(
                    tr8(texts::deskbill::NoDayStockRow)
                        .arg(l.foodNo, l.stockStore, l.stockDay.toString(QStringLiteral("yyyy-MM-dd"))));
        } else if (l.kind == KindComposed) {
            QList<QPair<QString, Money>> parts;
            Query q(m_db, QStringLiteral(
                              "SELECT F.FOODNO, F.FOODCOUNT FROM CONTENTS C, FOODMAKEUP F "
                              "WHERE C.FOODNO = F.FOODNO AND C.\"limit\" <> :LIMIT AND F.MAINFOODNO = :NO"));
            q.bind(QStringLiteral(":LIMIT"), tr8(texts::order::NoLimit))
                .bind(QStringLiteral(":NO"), l.foodNo)
                .exec();
            while (q.next())
                parts << qMakePair(q.text(QStringLiteral("FOODNO")), q.money(QStringLiteral("FOODCOUNT")));
            for (const auto &[part, foodCount] : parts)
                addStoreCount(part, l.count.times(foodCount));
        }
    }
    return StepResult::done();
}

} // namespace vz
