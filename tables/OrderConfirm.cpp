#include "OrderStore.h"

#include "BillKinds.h"
#include "DayLock.h"
#include "DeskStatus.h"
#include "DishKinds.h"
#include "OrderConfirmRules.h"
#include "OrderTexts.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "StockStore.h"
#include "StockTexts.h"
#include "Texts.h"

#include <QtDebug>

// "落单": the pending lines of the scratch store into DAYCONSUME. Read, judged by
// JudgeConfirmation stage by stage, then written in one transaction.

namespace vz {

namespace {

// PRICE * ORDERCOUNT * TC / 100 in 1/10000 units, rounded half away from zero.
QString rewardExpression() {
    const QString p = QStringLiteral("(PRICE * ORDERCOUNT * TC)");
    return QStringLiteral("((%1 + CASE WHEN %1 < 0 THEN -500000 ELSE 500000 END) / 1000000)").arg(p);
}

} // namespace

StepResult OrderStore::ConfirmOrder(const QString &xflsh) {
    try {
        ConfirmFacts facts;
        facts.pending = readPending(xflsh);
        if (StepResult r = JudgeConfirmation(facts); !r)
            return r;

        Transaction t(m_db);
        // The day before the desk, as every dated write: the stock the order moves is booked on
        // the date a running day run leaves.
        const QDate day = LockBusinessDay(m_db, DayLockMode::Shared).busiDate;
        facts.hold = holdDesk(xflsh);
        if (StepResult r = JudgeConfirmation(facts); !r)
            return r;
        // Checked again under the desk's lock, before anything is written.
        facts.returnable = returnable(xflsh, PendingReturns(facts.pending));
        if (StepResult r = JudgeConfirmation(facts); !r)
            return r;

        writeConfirmed(xflsh, facts.pending, PlaceLines(xflsh, facts.pending, linesTaken(facts.pending)));
        explodeSetMeals(xflsh);
        moveDayStock(xflsh, day);
        priceConfirmed(xflsh);
        t.commit();
    } catch (const MoneyRangeError &e) {
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << "ConfirmOrder" << xflsh << e.message();
        return StepResult::refused(BusyOrRethrow(e));
    }

    // The scratch store is another database: cleared only once the shared lines are safe. Should
    // this fail, the next confirmation skips the lines already written.
    try {
        DiscardPending(xflsh);
    } catch (const DbError &e) {
        qWarning().noquote() << "ConfirmOrder: pending lines of" << xflsh << "not cleared:" << e.message();
    }
    return StepResult::done();
}

QList<PendingOrderLine> OrderStore::readPending(const QString &xflsh) {
    QList<PendingOrderLine> pending;
    Query q(m_local, QStringLiteral("SELECT ID, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                                    "TOTALMONEY, COST, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, "
                                    "OldXFLSH, SEATNO FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid "
                                    "ORDER BY ID"));
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), false).exec();
    while (q.next()) {
        PendingOrderLine l;
        l.id = q.integer(QStringLiteral("ID"));
        l.consumeTime = q.dateTime(QStringLiteral("CONSUMETIME"));
        l.foodNo = q.text(QStringLiteral("FOODNO"));
        l.name = q.text(QStringLiteral("NAME"));
        l.unit = q.text(QStringLiteral("UNIT"));
        l.price = q.money(QStringLiteral("PRICE"));
        l.count = q.money(QStringLiteral("ORDERCOUNT"));
        l.totalMoney = q.money(QStringLiteral("TOTALMONEY"));
        l.cost = q.money(QStringLiteral("COST"));
        l.type = q.text(QStringLiteral("TYPE"));
        l.remark = q.text(QStringLiteral("REMARK"));
        l.remark1 = q.text(QStringLiteral("REMARK1"));
        l.zyno = q.text(QStringLiteral("ZYNO"));
        l.tc = q.integer(QStringLiteral("TC"));
        l.rewardMoney = q.money(QStringLiteral("REWARDMONEY"));
        l.oldXflsh = q.text(QStringLiteral("OldXFLSH"));
        l.seatNo = int(q.integer(QStringLiteral("SEATNO")));
        pending << l;
    }
    return pending;
}

ConfirmFacts::DeskHold OrderStore::holdDesk(const QString &xflsh) {
    // Holds the desk, then its open record, so that no checkout or clearing slips in between.
    // Every step that changes a desk takes the desk first: two workstations never wait on each
    // other in a circle.
    ConfirmFacts::DeskHold hold;
    QString deskNo;
    {
        Query where(m_db, QStringLiteral(
                              "SELECT DESKNO FROM OPENDESK WHERE XFLSH = :XFLSH AND BALAFLAG = :balaflag"));
        where.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":balaflag"), false).exec();
        if (!where.next())
            return hold;
        hold.recordOpen = true;
        deskNo = where.text(QStringLiteral("DESKNO"));
    }
    hold.deskStatus = LockDeskStatus(m_db, deskNo);
    if (hold.deskStatus != DeskStatusCode::Occupied && hold.deskStatus != DeskStatusCode::Continued)
        return hold;
    // Moved or cleared while we waited for the desk: the record is no longer this desk's.
    Query open(m_db, SqlPair{QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE XFLSH = :XFLSH AND "
                                            "BALAFLAG = :balaflag AND DESKNO = :DESKNO FOR UPDATE"),
                             QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE XFLSH = :XFLSH AND "
                                            "BALAFLAG = :balaflag AND DESKNO = :DESKNO")});
    open.bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":balaflag"), false)
        .bind(QStringLiteral(":DESKNO"), deskNo)
        .exec();
    hold.stillOnDesk = open.next();
    open.raw().finish();
    return hold;
}

QMap<ReturnKey, Money> OrderStore::returnable(const QString &xflsh, const QMap<ReturnKey, Money> &returns) {
    const QString returned = tr8(linekind::Returned);
    QMap<ReturnKey, Money> left;
    for (auto it = returns.cbegin(); it != returns.cend(); ++it) {
        const QString &type = it.key().second;
        Query q(m_db,
                QStringLiteral("SELECT CAST(SUM(ORDERCOUNT) AS BIGINT) AS ORDERCOUNT FROM DAYCONSUME "
                               "WHERE FOODNO = :no AND XFLSH = :XFLSH AND (TYPE = :TYPE OR TYPE = :RETURN) "
                               "AND Valid = :valid"));
        q.bind(QStringLiteral(":no"), it.key().first)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":TYPE"), tr8(type == returned ? linekind::Ordered : linekind::Gift))
            .bind(QStringLiteral(":RETURN"), type)
            .bind(QStringLiteral(":valid"), true)
            .exec();
        left.insert(it.key(), q.next() ? q.money(QStringLiteral("ORDERCOUNT")) : Money());
        q.raw().finish();
    }
    return left;
}

QHash<qint64, QString> OrderStore::linesTaken(const QList<PendingOrderLine> &pending) {
    QHash<qint64, QString> taken;
    if (pending.isEmpty())
        return taken;
    Query seen(m_db, QStringLiteral("SELECT ID, XFLSH, FOODNO FROM DAYCONSUME WHERE ID BETWEEN :LO AND :HI"));
    seen.bind(QStringLiteral(":LO"), pending.first().id)
        .bind(QStringLiteral(":HI"), pending.last().id)
        .exec();
    while (seen.next())
        taken.insert(seen.integer(QStringLiteral("ID")), seen.text(QStringLiteral("XFLSH")) +
                                                             QLatin1Char('\n') +
                                                             seen.text(QStringLiteral("FOODNO")));
    return taken;
}

void OrderStore::writeConfirmed(const QString &xflsh, const QList<PendingOrderLine> &pending,
                                const QList<LinePlacement> &placed) {
    Query ins(m_db, QStringLiteral(
                        "INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                        "ORDERCOUNT, TOTALMONEY, COST, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, Valid, "
                        "OldXFLSH, SendFlag, PrintFlag, DisplayFlag, OutFlag, SEATNO) VALUES (:ID, :XFLSH, "
                        ":CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :MONEY, :COST, :TYPE, :REMARK, "
                        ":REMARK1, :ZYNO, :TC, :REWARDMONEY, :Valid, :OldXFLSH, :SendFlag, :PrintFlag, "
                        ":DisplayFlag, :OutFlag, :SEATNO)"));
    for (int i = 0; i < pending.size(); ++i) {
        const PendingOrderLine &l = pending[i];
        if (placed[i] == LinePlacement::AlreadyWritten)
            continue;
        const qint64 id = placed[i] == LinePlacement::Renumbered ? NextOrderID(m_db) : l.id;
        ins.bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":CONSUMETIME"),
                  l.consumeTime.isValid() ? l.consumeTime : QDateTime::currentDateTime())
            .bind(QStringLiteral(":NO"), l.foodNo)
            .bind(QStringLiteral(":NAME"), l.name)
            .bind(QStringLiteral(":UNIT"), l.unit)
            .bind(QStringLiteral(":PRICE"), l.price)
            .bind(QStringLiteral(":COUNT"), l.count)
            .bind(QStringLiteral(":MONEY"), l.totalMoney)
            .bind(QStringLiteral(":COST"), l.cost)
            .bind(QStringLiteral(":TYPE"), l.type);
        ins.bindTextOrNull(QStringLiteral(":REMARK"), l.remark);
        ins.bindTextOrNull(QStringLiteral(":REMARK1"), l.remark1);
        ins.bindTextOrNull(QStringLiteral(":ZYNO"), l.zyno);
        ins.bind(QStringLiteral(":TC"), l.tc).bind(QStringLiteral(":REWARDMONEY"), l.rewardMoney);
        ins.bind(QStringLiteral(":Valid"), false);
        ins.bindTextOrNull(QStringLiteral(":OldXFLSH"), l.oldXflsh);
        ins.bind(QStringLiteral(":SendFlag"), false)
            .bind(QStringLiteral(":PrintFlag"), false)
            .bind(QStringLiteral(":DisplayFlag"), true)
            .bind(QStringLiteral(":OutFlag"), false);
        bindSeat(ins, l.seatNo);
        ins.exec();
    }
    // Returns are stored negative.
    Query(m_db, QStringLiteral("UPDATE DAYCONSUME SET ORDERCOUNT = 0 - ORDERCOUNT WHERE XFLSH = :XFLSH "
                               "AND Valid = :Valid AND (TYPE = :TYPE1 OR TYPE = :TYPE2)"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":Valid"), false)
        .bind(QStringLiteral(":TYPE1"), tr8(linekind::Returned))
        .bind(QStringLiteral(":TYPE2"), tr8(linekind::ReturnedGift))
        .exec();
}

void OrderStore::priceConfirmed(const QString &xflsh) {
    const QString gift = tr8(linekind::Gift);
    const QString returnedGift = tr8(linekind::ReturnedGift);
    Query(m_db, QStringLiteral("UPDATE DAYCONSUME SET COST = (SELECT %1 FROM CONTENTS C "
                               "WHERE C.FOODNO = DAYCONSUME.FOODNO), SERVICE = 0, REBATEMONEY = 0 "
                               "WHERE XFLSH = :XFLSH AND Valid = :valid "
                               "AND EXISTS (SELECT 1 FROM CONTENTS C WHERE C.FOODNO = DAYCONSUME.FOODNO)")
                    .arg(fixedMul(QStringLiteral("C.COST"), QStringLiteral("DAYCONSUME.ORDERCOUNT"))))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid"), false)
        .exec();

    Query(m_db,
          QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = %1, Valid = :Valid1, REWARDMONEY = %2 "
                         "WHERE XFLSH = :XFLSH AND Valid = :valid2 AND TYPE <> :TYPE1 AND TYPE <> :TYPE2")
              .arg(fixedMul(QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT")), rewardExpression()))
        .bind(QStringLiteral(":Valid1"), true)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid2"), false)
        .bind(QStringLiteral(":TYPE1"), gift)
        .bind(QStringLiteral(":TYPE2"), returnedGift)
        .exec();

    Query(m_db,
          QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = 0, Valid = :Valid1, REWARDMONEY = 0 "
                         "WHERE XFLSH = :XFLSH AND Valid = :Valid2 AND (TYPE = :TYPE1 OR TYPE = :TYPE2)"))
        .bind(QStringLiteral(":Valid1"), true)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":Valid2"), false)
        .bind(QStringLiteral(":TYPE1"), gift)
        .bind(QStringLiteral(":TYPE2"), returnedGift)
        .exec();
}

void OrderStore::explodeSetMeals(const QString &xflsh) {
    struct SetMeal {
        QString foodNo, name, zyno, oldXflsh;
        QDateTime consumeTime;
        Money count;
        qint64 tc = 0;
        int seatNo = 0;
        bool sendFlag = false, printFlag = false, displayFlag = true, outFlag = false;
    };
    QList<SetMeal> meals;
    {
        Query q(m_db,
                QStringLiteral("SELECT D.FOODNO, C.NAME, D.CONSUMETIME, D.ORDERCOUNT, D.ZYNO, D.TC, "
                               "D.OldXFLSH, D.SendFlag, D.PrintFlag, D.DisplayFlag, D.OutFlag, D.SEATNO "
                               "FROM DAYCONSUME D, CONTENTS C WHERE D.XFLSH = :XFLSH AND D.Valid = :valid "
                               "AND D.FOODNO = C.FOODNO AND C.FTNO = :FTNO ORDER BY D.ID"));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":valid"), false)
            .bind(QStringLiteral(":FTNO"), dishkind::SetMeal)
            .exec();
        while (q.next()) {
            SetMeal m;
            m.foodNo = q.text(QStringLiteral("FOODNO"));
            m.name = q.text(QStringLiteral("NAME"));
            m.consumeTime = q.dateTime(QStringLiteral("CONSUMETIME"));
            m.count = q.money(QStringLiteral("ORDERCOUNT"));
            m.zyno = q.text(QStringLiteral("ZYNO"));
            m.tc = q.integer(QStringLiteral("TC"));
            m.oldXflsh = q.text(QStringLiteral("OldXFLSH"));
            m.sendFlag = q.flag(QStringLiteral("SendFlag"));
            m.printFlag = q.flag(QStringLiteral("PrintFlag"));
            m.displayFlag = q.flag(QStringLiteral("DisplayFlag"));
            m.outFlag = q.flag(QStringLiteral("OutFlag"));
            m.seatNo = int(q.integer(QStringLiteral("SEATNO")));
            meals << m;
        }
    }
    if (meals.isEmpty())
        return;
    Query ins(m_db,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                             "ORDERCOUNT, TOTALMONEY, COST, TYPE, REMARK, ZYNO, TC, REWARDMONEY, Valid, "
                             "OldXFLSH, SendFlag, PrintFlag, DisplayFlag, OutFlag, SEATNO) VALUES (:ID, :XFLSH, "
                             ":CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :MONEY, :COST, :TYPE, "
                             ":REMARK, :ZYNO, :TC, :REWARDMONEY, :Valid, :OldXFLSH, :SendFlag, :PrintFlag, "
                             ":DisplayFlag, :OutFlag, :SEATNO)"));
    for (const SetMeal &m : meals) {
        struct Part {
            QString foodNo, name, unit;
            Money price, foodCount;
        };
        QList<Part> parts;
        Query q(m_db, QStringLiteral(
                          "SELECT C.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT FROM CONTENTS C, "
                          "FOODMAKEUP F WHERE C.FOODNO = F.FOODNO AND F.MAINFOODNO = :NO ORDER BY F.ID"));
        q.bind(QStringLiteral(":NO"), m.foodNo).exec();
        while (q.next())
            parts << Part{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                          q.text(QStringLiteral("UNIT")), q.money(QStringLiteral("PRICE")),
                          q.money(QStringLiteral("FOODCOUNT"))};
        // REMARK holds 20 characters; a long set-meal name is cut rather than failing the order.
        const QString remark = (tr8(texts::order::SetMealRemark) + m.name).left(20);
        if (parts.isEmpty())
            continue;
        qint64 id = ReserveOrderIDs(m_db, int(parts.size()));
        for (const Part &p : parts) {
            ins.bind(QStringLiteral(":ID"), id++)
                .bind(QStringLiteral(":XFLSH"), xflsh)
                .bind(QStringLiteral(":CONSUMETIME"), m.consumeTime)
                .bind(QStringLiteral(":NO"), p.foodNo)
                .bind(QStringLiteral(":NAME"), p.name)
                .bind(QStringLiteral(":UNIT"), p.unit)
                .bind(QStringLiteral(":PRICE"), p.price)
                .bind(QStringLiteral(":COUNT"), m.count.times(p.foodCount))
                .bind(QStringLiteral(":MONEY"), Money())
                .bind(QStringLiteral(":COST"), Money())
                .bind(QStringLiteral(":TYPE"), tr8(linekind::Gift))
                .bind(QStringLiteral(":REMARK"), remark);
            ins.bindTextOrNull(QStringLiteral(":ZYNO"), m.zyno);
            ins.bind(QStringLiteral(":TC"), m.tc)
                .bind(QStringLiteral(":REWARDMONEY"), Money())
                .bind(QStringLiteral(":Valid"), false);
            ins.bindTextOrNull(QStringLiteral(":OldXFLSH"), m.oldXflsh);
            ins.bind(QStringLiteral(":SendFlag"), m.sendFlag)
                .bind(QStringLiteral(":PrintFlag"), m.printFlag)
                .bind(QStringLiteral(":DisplayFlag"), m.displayFlag)
                .bind(QStringLiteral(":OutFlag"), m.outFlag);
            // The components are the set meal's guest's: a split by seat keeps the meal together.
            bindSeat(ins, m.seatNo);
            ins.exec();
        }
    }
}

void OrderStore::moveDayStock(const QString &xflsh, const QDate &day) {
    struct Move {
        qint64 id;
        QString foodNo;
        Money count;
    };
    QList<Move> moves;
    {
        // By dish, so that two desks confirming at once take the day rows in one order.
        Query q(m_db,
                QStringLiteral("SELECT D.ID, D.FOODNO, D.ORDERCOUNT, C.FTNO FROM DAYCONSUME D, CONTENTS C "
                               "WHERE D.XFLSH = :XFLSH AND D.Valid = :Valid AND D.FOODNO = C.FOODNO "
                               "AND C.FTNO <> :FTNO3 AND C.FTNO <> :FTNO4 AND C.\"limit\" = :LIMIT "
                               "ORDER BY D.FOODNO, D.ID"));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":Valid"), false)
            .bind(QStringLiteral(":FTNO3"), dishkind::Composed)
            .bind(QStringLiteral(":FTNO4"), dishkind::SetMeal)
            .bind(QStringLiteral(":LIMIT"), tr8(texts::order::Limited))
            .exec();
        while (q.next()) {
            if (q.text(QStringLiteral("FTNO")) == dishkind::Single)
                moves << Move{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("FOODNO")),
                              q.money(QStringLiteral("ORDERCOUNT"))};
        }
    }
    if (moves.isEmpty())
        return;
    if (!day.isValid())
        throw DbError(tr8(texts::stock::BadBusiDate).arg(QString()));
    // Signed quantities: a return gives its portions back. The line remembers the row it moved,
    // for a forced clear to give the stock back there.
    Query taken(m_db,
                QStringLiteral("UPDATE DAYCONSUME SET STOCKSTNO = :STNO, STOCKDATE = :DAY WHERE ID = :ID"));
    for (const Move &m : moves) {
        const QString store = GetDishStore(m.foodNo);
        if (!AddDayStock(m_db, StockMovement::TableSale, store, m.foodNo, day, m.count))
            continue;
        taken.bind(QStringLiteral(":STNO"), store)
            .bind(QStringLiteral(":DAY"), day)
            .bind(QStringLiteral(":ID"), m.id)
            .exec();
    }
}

} // namespace vz
