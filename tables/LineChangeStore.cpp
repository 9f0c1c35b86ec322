/*
 * Reads, checks and saves corrections of confirmed consumption lines. Line loads one line with its
 * dish's market-price flag for the editing form. CheckTyped and CheckInput vet what the operator
 * typed. SaveLineChange finds the line's desk, locks its status, and re-reads the line and its
 * open record under lock. It then rewrites quantity, price, amount, cost and commission in one
 * transaction.
 */
#include "LineChangeStore.h"

#include "BillKinds.h"
#include "DeskStatus.h"
#include "DeskStatusTexts.h"
#include "FrontDeskLimits.h"
#include "OrderStore.h"
#include "OrderTexts.h"
#include "Query.h"
#include "Sql.h"
#include "Texts.h"

#include <QtDebug>

namespace vz {

namespace {

const char *const CountNotNumber = "数量必须是数字！";
const char *const PriceNotNumber = "价格必须是数字！";
const char *const OrderedCountPositive = "点单的数量必须大于0！";
const char *const ReturnedCountNegative = "退单的数量必须小于0！";
const char *const PriceNegative = "价格不能小于0！";
const char *const LineGone = "该点单已不存在，可能已被其它工作站修改！";

} // namespace

// The LEFT JOIN keeps a line whose dish is no longer in CONTENTS; only a missing DAYCONSUME row
// gives nothing.
std::optional<ConsumeLine> LineChangeStore::Line(qint64 id) {
    Query q(m_db,
            QStringLiteral("SELECT D.ID, D.XFLSH, D.FOODNO, D.NAME, D.UNIT, D.TYPE, D.ZYNO, D.ORDERCOUNT, "
                           "D.PRICE, D.TOTALMONEY, D.TC, C.TIMEPRICE FROM DAYCONSUME D "
                           "LEFT JOIN CONTENTS C ON C.FOODNO = D.FOODNO WHERE D.ID = :ID"));
    q.bind(QStringLiteral(":ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    ConsumeLine l;
    l.id = q.integer(QStringLiteral("ID"));
    l.xflsh = q.text(QStringLiteral("XFLSH"));
    l.foodNo = q.text(QStringLiteral("FOODNO"));
    l.name = q.text(QStringLiteral("NAME"));
    l.unit = q.text(QStringLiteral("UNIT"));
    // TYPE and ZYNO are trimmed so that IsChangeableType's equality test against the kind texts
    // matches.
    l.type = q.text(QStringLiteral("TYPE")).trimmed();
    l.zyno = q.text(QStringLiteral("ZYNO")).trimmed();
    l.count = q.money(QStringLiteral("ORDERCOUNT"));
    l.price = q.money(QStringLiteral("PRICE"));
    l.totalMoney = q.money(QStringLiteral("TOTALMONEY"));
    l.tc = q.integer(QStringLiteral("TC"));
    l.timePrice = q.flag(QStringLiteral("TIMEPRICE"));
    return l;
}

bool LineChangeStore::IsChangeableType(const QString &type) {
    return type == tr8(linekind::Ordered) || type == tr8(linekind::Returned);
}

// The checks run in a fixed order and the first failure is reported: count missing, price missing,
// count sign, negative price, then CheckLineFigures' range limits. For example, a return line
// typed with count 0 or 2 is refused, and -2 passes.
QString LineChangeStore::CheckInput(const QString &type, const std::optional<Money> &count,
                                    const std::optional<Money> &price) {
    if (!count)
        return tr8(CountNotNumber);
    if (!price)
        return tr8(PriceNotNumber);
    // A return is stored negative and stays so: the operator edits it as the bill shows it.
    if (type == tr8(linekind::Returned)) {
        if (*count >= Money())
            return tr8(ReturnedCountNegative);
    } else if (*count <= Money()) {
        return tr8(OrderedCountPositive);
    }
    if (*price < Money())
        return tr8(PriceNegative);
    if (StepResult r = CheckLineFigures(*count, *price); !r)
        return r.message;
    return QString();
}

// Size is judged on the raw text before parsing, so an oversized number gets the message naming
// the limit rather than "not a number".
QString LineChangeStore::CheckTyped(const QString &type, const QString &count, const QString &price) {
    if (IsNumberBeyondAmounts(count))
        return tr8(texts::deskstatus::CountOutOfRange).arg(limits::MaxLineCountUnits);
    if (IsNumberBeyondAmounts(price))
        return tr8(texts::deskstatus::PriceOutOfRange).arg(limits::maxPrice().toString(2));
    return CheckInput(type, Money::parse(count.trimmed()), Money::parse(price.trimmed()));
}

LineChangeResult LineChangeStore::SaveLineChange(qint64 id, const LineChange &change) {
    try {
        Transaction t(m_db);
        // Holds the line's desk first, then the line and its record, as every step that changes a
        // desk does, so that a clearing on another workstation cannot slip in between the check
        // and the update, and neither waits on the other in a circle.
        QString deskNo;
        {
            // This first read takes no lock; it only learns which desk to lock, and the read under
            // lock below confirms it.
            Query where(
                m_db, QStringLiteral("SELECT O.DESKNO FROM DAYCONSUME L JOIN OPENDESK O ON O.XFLSH = L.XFLSH "
                                     "WHERE L.ID = :ID AND O.BALAFLAG = :balaflag"));
            where.bind(QStringLiteral(":ID"), id).bind(QStringLiteral(":balaflag"), false).exec();
            if (!where.next())
                return {false, tr8(texts::deskstatus::NotInUseNoLineChange)};
            deskNo = where.text(QStringLiteral("DESKNO"));
        }
        const QString status = LockDeskStatus(m_db, deskNo);
        // The pair carries the same query with and without the row-lock clause. Besides the line
        // being valid and its record unbalanced, it requires the record to be on the desk just
        // locked. A record moved to another desk in between is therefore refused rather than
        // edited under the wrong lock.
        Query open(m_db,
                   SqlPair{QStringLiteral("SELECT L.TYPE, L.PRICE, L.TC, C.COST, C.TIMEPRICE "
                                          "FROM DAYCONSUME L JOIN OPENDESK O ON O.XFLSH = L.XFLSH "
                                          "LEFT JOIN CONTENTS C ON C.FOODNO = L.FOODNO "
                                          "WHERE L.ID = :ID AND L.Valid = :valid AND O.BALAFLAG = :balaflag "
                                          "AND O.DESKNO = :DESKNO FOR UPDATE OF L, O"),
                           QStringLiteral("SELECT L.TYPE, L.PRICE, L.TC, C.COST, C.TIMEPRICE "
                                          "FROM DAYCONSUME L JOIN OPENDESK O ON O.XFLSH = L.XFLSH "
                                          "LEFT JOIN CONTENTS C ON C.FOODNO = L.FOODNO "
                                          "WHERE L.ID = :ID AND L.Valid = :valid AND O.BALAFLAG = :balaflag "
                                          "AND O.DESKNO = :DESKNO")});
        open.bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":valid"), true)
            .bind(QStringLiteral(":balaflag"), false)
            .bind(QStringLiteral(":DESKNO"), deskNo)
            .exec();
        if (!open.next())
            return {false, tr8(texts::deskstatus::NotInUseNoLineChange)};
        if (status != DeskStatusCode::Occupied && status != DeskStatusCode::Continued)
            return {false, tr8(texts::deskstatus::NotInUseNoLineChange)};
        const QString type = open.text(QStringLiteral("TYPE")).trimmed();
        // Lines of other kinds, such as gifts, come back not ok with no message, which the header
        // calls nothing to save.
        if (!IsChangeableType(type))
            return StepResult::refused({});
        // Only market-price dishes take a new price.
        const Money price =
            open.flag(QStringLiteral("TIMEPRICE")) ? change.price : open.money(QStringLiteral("PRICE"));
        // Price is checked after the market-price choice, so a stored price is vetted together
        // with the new count.
        if (const QString why = CheckInput(type, change.count, price); !why.isEmpty())
            return {false, why};

        // Worked example: count 2 at 15.50 gives total 31.00; TC 10 gives reward
        // total.percent(10), 3.10. A return of -1 at 20.00 gives a negative total, cost and
        // reward. Overflow in these products throws MoneyRangeError, caught below.
        const Money total = change.count.times(price);
        const Money cost = open.money(QStringLiteral("COST")).times(change.count);
        const Money reward = total.percent(Money::units(open.integer(QStringLiteral("TC"))));
        Query upd(m_db, QStringLiteral(
                            "UPDATE DAYCONSUME SET ORDERCOUNT = :COUNT, PRICE = :PRICE, "
                            "TOTALMONEY = :TotalMoney, COST = :COST, REWARDMONEY = :REWARD, ZYNO = :ZYNO "
                            "WHERE ID = :ID AND Valid = :valid AND TYPE = :TYPE"));
        upd.bind(QStringLiteral(":COUNT"), change.count)
            .bind(QStringLiteral(":PRICE"), price)
            .bind(QStringLiteral(":TotalMoney"), total)
            .bind(QStringLiteral(":COST"), cost)
            .bind(QStringLiteral(":REWARD"), reward);
        upd.bindTextOrNull(QStringLiteral(":ZYNO"), change.zyno);
        upd.bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":valid"), true)
            .bind(QStringLiteral(":TYPE"), type)
            .exec();
        if (upd.rowsAffected() != 1)
            return {false, tr8(LineGone)};
        t.commit();
    } catch (const MoneyRangeError &e) {
        return {false, e.message()};
    } catch (const DbError &e) {
        qWarning().noquote() << "SaveLineChange" << id << e.message();
        return {false, BusyOrRethrow(e)};
    }
    return {true, QString()};
}

} // namespace vz
