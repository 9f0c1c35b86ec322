#include "GuestInbox.h"

#include "BillKinds.h"
#include "ChangeNotice.h"
#include "DishKinds.h"
#include "GuestInboxTexts.h"
#include "OrderStore.h"
#include "OrderTexts.h"
#include "Query.h"
#include "StockStore.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace vz {

namespace gi = texts::guestinbox;

QString GuestOrderStateText(GuestOrderState s) {
    switch (s) {
    case GuestOrderState::Pending:
        return tr8(gi::StatePending);
    case GuestOrderState::Confirmed:
        return tr8(gi::StateConfirmed);
    case GuestOrderState::Served:
        return tr8(gi::StateServed);
    case GuestOrderState::Refused:
        return tr8(gi::StateRefused);
    case GuestOrderState::Returned:
        return tr8(gi::StateReturned);
    }
    return {};
}

QList<GuestInboxOrder> GuestInbox::Orders(const QString &deskNo, bool pendingOnly) {
    // The bill lines (and the pieces a split cut from them) that guest lines became, with the
    // portions sent back: a dish's returns on the record are shared out over its ordered lines,
    // unserved ones first and the latest first, each taking at most its quantity.
    static const QString withBill = QStringLiteral(
        "WITH rec AS (SELECT XFLSH FROM OPENDESK WHERE DESKNO = :d AND BALAFLAG = :open), "
        "bill AS (SELECT C.XFLSH, C.FOODNO, C.ORDERCOUNT, C.OutFlag, COALESCE(C.SPLITFROM, C.ID) AS ORIGIN, "
        "CAST(SUM(C.ORDERCOUNT) OVER (PARTITION BY C.XFLSH, C.FOODNO ORDER BY C.OutFlag, C.ID DESC "
        "ROWS UNBOUNDED PRECEDING) AS BIGINT) AS UPTO "
        "FROM DAYCONSUME C JOIN rec ON C.XFLSH = rec.XFLSH WHERE C.Valid = :valid1 AND C.TYPE = :ordered), "
        "back AS (SELECT C.XFLSH, C.FOODNO, CAST(0 - SUM(C.ORDERCOUNT) AS BIGINT) AS N FROM DAYCONSUME C "
        "JOIN rec ON C.XFLSH = rec.XFLSH WHERE C.Valid = :valid2 AND C.TYPE = :returned GROUP BY C.XFLSH, C.FOODNO), "
        "share AS (SELECT b.ORIGIN, b.ORDERCOUNT, b.OutFlag, CASE WHEN k.N IS NULL OR k.N <= b.UPTO - b.ORDERCOUNT "
        "THEN 0 WHEN k.N >= b.UPTO THEN b.ORDERCOUNT ELSE k.N - (b.UPTO - b.ORDERCOUNT) END AS BACK "
        "FROM bill b LEFT JOIN back k ON k.XFLSH = b.XFLSH AND k.FOODNO = b.FOODNO), "
        "line AS (SELECT ORIGIN, CAST(SUM(ORDERCOUNT) AS BIGINT) AS BILLED, CAST(SUM(BACK) AS BIGINT) AS BACK, "
        "MIN(CASE WHEN ORDERCOUNT > BACK THEN OutFlag ELSE 1 END) AS SERVED FROM share GROUP BY ORIGIN) "
        "SELECT G.CLIENTID, G.STATE, G.CZDATE, L.FOODNO, L.NAME, L.UNIT, L.PRICE, L.ORDERCOUNT, L.REMARK, "
        "B.BILLED, B.BACK, B.SERVED FROM rec JOIN GUESTORDER G ON G.XFLSH = rec.XFLSH AND G.DESKNO = :d2 "
        "JOIN GUESTORDERLINE L ON L.DESKNO = G.DESKNO AND L.CLIENTID = G.CLIENTID "
        "LEFT JOIN line B ON B.ORIGIN = L.CONSUMEID ORDER BY G.CZDATE, G.CLIENTID, L.LINENO");
    static const QString waiting = QStringLiteral(
        "SELECT G.CLIENTID, G.STATE, G.CZDATE, L.FOODNO, L.NAME, L.UNIT, L.PRICE, L.ORDERCOUNT, L.REMARK "
        "FROM OPENDESK O JOIN GUESTORDER G ON G.XFLSH = O.XFLSH AND G.DESKNO = O.DESKNO "
        "JOIN GUESTORDERLINE L ON L.DESKNO = G.DESKNO AND L.CLIENTID = G.CLIENTID "
        "WHERE O.DESKNO = :d AND O.BALAFLAG = :open AND G.STATE = :pending ORDER BY G.CZDATE, G.CLIENTID, L.LINENO");
    Query q(m_db, pendingOnly ? waiting : withBill);
    q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":open"), false);
    if (pendingOnly)
        q.bind(QStringLiteral(":pending"), static_cast<int>(GuestOrderState::Pending));
    else
        q.bind(QStringLiteral(":valid1"), true)
            .bind(QStringLiteral(":ordered"), tr8(linekind::Ordered))
            .bind(QStringLiteral(":valid2"), true)
            .bind(QStringLiteral(":returned"), tr8(linekind::Returned))
            .bind(QStringLiteral(":d2"), deskNo);
    q.exec();
    QList<GuestInboxOrder> out;
    const auto units = [](Money m) { return m.raw() / Money::Scale; };
    while (q.next()) {
        const QString id = q.text(QStringLiteral("CLIENTID"));
        if (out.isEmpty() || out.last().clientOrderId != id) {
            GuestInboxOrder o;
            o.clientOrderId = id;
            o.state = static_cast<GuestOrderState>(q.integer(QStringLiteral("STATE")));
            o.time = q.dateTime(QStringLiteral("CZDATE"));
            out << o;
        }
        GuestInboxLine l;
        l.foodNo = q.text(QStringLiteral("FOODNO"));
        l.name = q.text(QStringLiteral("NAME"));
        l.unit = q.text(QStringLiteral("UNIT"));
        l.taste = q.text(QStringLiteral("REMARK"));
        l.price = q.money(QStringLiteral("PRICE"));
        l.quantity = units(q.money(QStringLiteral("ORDERCOUNT")));
        // A line not found on the bill (confirmed before lines were linked) is waited for.
        if (!pendingOnly && !q.value(QStringLiteral("BILLED")).isNull()) {
            const Money billed = q.money(QStringLiteral("BILLED")), back = q.money(QStringLiteral("BACK"));
            l.returned = units(back);
            l.allReturned = back >= billed;
            l.served = q.flag(QStringLiteral("SERVED"));
        }
        out.last().lines << l;
    }
    for (GuestInboxOrder &o : out) {
        if (o.state != GuestOrderState::Confirmed)
            continue;
        const auto all = [&o](auto test) { return std::all_of(o.lines.cbegin(), o.lines.cend(), test); };
        if (all([](const GuestInboxLine &l) { return l.allReturned; }))
            o.state = GuestOrderState::Returned;
        else if (all([](const GuestInboxLine &l) { return l.allReturned || l.served; }))
            o.state = GuestOrderState::Served;
    }
    return out;
}

StepResult GuestInbox::Confirm(OrderStore &orders, const QString &deskNo, const QString &clientId) {
    QString xflsh;
    {
        Query q(m_db, QStringLiteral("SELECT XFLSH, STATE FROM GUESTORDER WHERE DESKNO = :d AND CLIENTID = :c"));
        q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":c"), clientId).exec();
        if (!q.next())
            return StepResult::refused(tr8(gi::NoSuchOrder));
        if (q.integer(QStringLiteral("STATE")) != static_cast<int>(GuestOrderState::Pending))
            return StepResult::refused(tr8(gi::AlreadyHandled));
        xflsh = q.text(QStringLiteral("XFLSH"));
    }
    if (orders.PendingCount(xflsh) > 0)
        return StepResult::refused(tr8(gi::OwnPendingLines));

    QList<GuestInboxLine> lines;
    QList<int> lineNos;
    {
        Query q(m_db, QStringLiteral("SELECT LINENO, FOODNO, NAME, PRICE, ORDERCOUNT, REMARK FROM GUESTORDERLINE "
                                     "WHERE DESKNO = :d AND CLIENTID = :c ORDER BY LINENO"));
        q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":c"), clientId).exec();
        while (q.next()) {
            GuestInboxLine l;
            l.foodNo = q.text(QStringLiteral("FOODNO"));
            l.name = q.text(QStringLiteral("NAME"));
            l.price = q.money(QStringLiteral("PRICE"));
            l.quantity = q.money(QStringLiteral("ORDERCOUNT")).raw() / Money::Scale;
            l.taste = q.text(QStringLiteral("REMARK"));
            lines << l;
            lineNos << int(q.integer(QStringLiteral("LINENO")));
        }
    }

    // The guest's lines become pending lines of the workstation, at the price the guest saw.
    QList<std::pair<int, qint64>> pendingIds;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const GuestInboxLine &l = lines.at(i);
        const auto id = orders.AddPendingLine(xflsh, l.foodNo);
        const StepResult r =
            id ? orders.UpdatePendingLine(*id, PendingEdit{Money::units(l.quantity), l.price, tr8(linekind::Ordered),
                                                           l.taste, {}, {}})
               : StepResult::refused(tr8(gi::DishGone).arg(l.foodNo));
        if (!r) {
            orders.DiscardPending(xflsh);
            return r;
        }
        pendingIds.append({lineNos.at(i), *id});
    }

    try {
        Transaction t(m_db);
        // The routine of every order; inside this transaction, so that the lines, the stock and
        // the order's mark commit together or not at all. It clears the pending lines itself.
        QHash<qint64, qint64> placed;
        if (StepResult r = orders.ConfirmOrder(xflsh, &placed); !r) {
            orders.DiscardPending(xflsh);
            return r;
        }
        // The day stock rows the confirmation moved are held now: what is left is certain.
        if (StepResult r = checkStockLeft(orders, lines); !r)
            return r;
        if (StepResult r = settle(deskNo, clientId, GuestOrderState::Confirmed); !r)
            return r;
        // The bill line each guest line became, renumbered or not: the phone reads from it
        // whether the dish was served or sent back.
        QList<std::pair<int, qint64>> ids;
        for (const auto &[lineNo, pendingId] : pendingIds)
            ids.append({lineNo, placed.value(pendingId, pendingId)});
        keepLineIds(deskNo, clientId, ids);
        t.commit();
    } catch (const DbError &) {
        orders.DiscardPending(xflsh);
        throw;
    }
    return StepResult::done();
}

StepResult GuestInbox::checkStockLeft(OrderStore &orders, const QList<GuestInboxLine> &lines) {
    QMap<QString, qint64> wanted;
    QMap<QString, QString> names;
    for (const GuestInboxLine &l : lines) {
        wanted[l.foodNo] += l.quantity;
        names[l.foodNo] = l.name;
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const DishAvailability a = orders.GetDishAvailability(it.key());
        const QString name = names.value(it.key());
        if (a.limit == tr8(texts::order::NotSupplied))
            return StepResult::refused(tr8(gi::RanOut).arg(name));
        if (a.limit != tr8(texts::order::Limited))
            continue;
        QString kind;
        {
            Query q(m_db, QStringLiteral("SELECT FTNO FROM CONTENTS WHERE FOODNO = :f"));
            q.bind(QStringLiteral(":f"), it.key()).exec();
            kind = q.next() ? q.text(QStringLiteral("FTNO")) : QString();
        }
        // A single dish's stock was taken by the confirmation (when the day has a row for it);
        // a composed dish's components were only looked at.
        Money before = a.stock;
        if (kind == dishkind::Single) {
            Query row(m_db, QStringLiteral("SELECT 1 AS X FROM DAYJZB WHERE STNO = :s AND FOODNO = :f AND BUSIDATE = :d"));
            row.bind(QStringLiteral(":s"), orders.GetDishStore(it.key()))
                .bind(QStringLiteral(":f"), it.key())
                .bind(QStringLiteral(":d"), CurrentBusiDate(m_db))
                .exec();
            if (row.next())
                before = a.stock + Money::units(it.value());
        }
        if (before <= Money())
            return StepResult::refused(tr8(gi::RanOut).arg(name));
        if (before < Money::units(it.value()))
            return StepResult::refused(tr8(gi::TooFewLeft).arg(name, before.toString(), a.unit));
    }
    return StepResult::done();
}

void GuestInbox::keepLineIds(const QString &deskNo, const QString &clientId, const QList<std::pair<int, qint64>> &ids) {
    Query q(m_db, QStringLiteral("UPDATE GUESTORDERLINE SET CONSUMEID = :id WHERE DESKNO = :d AND CLIENTID = :c "
                                 "AND LINENO = :n"));
    for (const auto &[lineNo, id] : ids)
        q.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":d"), deskNo)
            .bind(QStringLiteral(":c"), clientId)
            .bind(QStringLiteral(":n"), lineNo)
            .exec();
}

StepResult GuestInbox::settle(const QString &deskNo, const QString &clientId, GuestOrderState to) {
    Query claim(m_db, QStringLiteral("UPDATE GUESTORDER SET STATE = :to WHERE DESKNO = :d AND CLIENTID = :c "
                                     "AND STATE = :from"));
    claim.bind(QStringLiteral(":to"), static_cast<int>(to))
        .bind(QStringLiteral(":d"), deskNo)
        .bind(QStringLiteral(":c"), clientId)
        .bind(QStringLiteral(":from"), static_cast<int>(GuestOrderState::Pending))
        .exec();
    if (claim.rowsAffected() != 1)
        return StepResult::refused(tr8(gi::AlreadyHandled));
    NotifyChange(m_db, ChangeKind::Desk, deskNo);
    return StepResult::done();
}

StepResult GuestInbox::Refuse(const QString &deskNo, const QString &clientId) {
    Transaction t(m_db);
    {
        Query q(m_db, QStringLiteral("SELECT 1 AS X FROM GUESTORDER WHERE DESKNO = :d AND CLIENTID = :c"));
        q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":c"), clientId).exec();
        if (!q.next())
            return StepResult::refused(tr8(gi::NoSuchOrder));
    }
    if (StepResult r = settle(deskNo, clientId, GuestOrderState::Refused); !r)
        return r;
    t.commit();
    return StepResult::done();
}

bool GuestInbox::AutoConfirms(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT S.GUESTAUTO FROM DESK D, DEPARTSORT S WHERE D.DESKNO = :d "
                                 "AND S.DEPARTNO = D.DEPARTNO"));
    q.bind(QStringLiteral(":d"), deskNo).exec();
    return q.next() && q.flag(QStringLiteral("GUESTAUTO"));
}

bool GuestInbox::DepartmentAutoConfirms(const QString &departNo) {
    Query q(m_db, QStringLiteral("SELECT GUESTAUTO FROM DEPARTSORT WHERE DEPARTNO = :d"));
    q.bind(QStringLiteral(":d"), departNo).exec();
    return q.next() && q.flag(QStringLiteral("GUESTAUTO"));
}

StepResult GuestInbox::SetAutoConfirm(const QString &departNo, bool on) {
    Transaction t(m_db);
    Query q(m_db, QStringLiteral("UPDATE DEPARTSORT SET GUESTAUTO = :on WHERE DEPARTNO = :d"));
    q.bind(QStringLiteral(":on"), on).bind(QStringLiteral(":d"), departNo).exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(gi::DepartmentGone));
    NotifyChange(m_db, ChangeKind::Master, MasterKey::Department);
    t.commit();
    return StepResult::done();
}

bool GuestInbox::RaiseCall(const QString &deskNo) {
    Transaction t(m_db);
    Query q(m_db, SqlPair::build([](const Dialect &d) {
                return QStringLiteral("INSERT INTO GUESTCALL (DESKNO, CALLTIME) VALUES (:d, %1) "
                                      "ON CONFLICT (DESKNO) DO NOTHING")
                    .arg(d.now());
            }));
    q.bind(QStringLiteral(":d"), deskNo).exec();
    if (q.rowsAffected() != 1)
        return false; // rolled back: nobody is told twice
    NotifyChange(m_db, ChangeKind::Desk, deskNo);
    t.commit();
    return true;
}

bool GuestInbox::ClearCall(const QString &deskNo) {
    Transaction t(m_db);
    Query q(m_db, QStringLiteral("DELETE FROM GUESTCALL WHERE DESKNO = :d"));
    q.bind(QStringLiteral(":d"), deskNo).exec();
    if (q.rowsAffected() != 1)
        return false;
    NotifyChange(m_db, ChangeKind::Desk, deskNo);
    t.commit();
    return true;
}

std::optional<QDateTime> GuestInbox::CallOf(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT CALLTIME FROM GUESTCALL WHERE DESKNO = :d"));
    q.bind(QStringLiteral(":d"), deskNo).exec();
    if (!q.next())
        return std::nullopt;
    return q.dateTime(QStringLiteral("CALLTIME"));
}

} // namespace vz
