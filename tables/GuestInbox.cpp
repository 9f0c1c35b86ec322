/*
 * Lets the front desk see and act on orders that guests place from their phones for a desk's open
 * record. Orders reads GUESTORDER and GUESTORDERLINE and works out, from the record's DAYCONSUME
 * lines, how much of each guest line was sent back and whether it was served; the bill line id
 * stored in GUESTORDERLINE.CONSUMEID links the two. Confirm copies a pending order into the
 * workstation's pending lines, then runs OrderStore's confirmation, a stock check, the state claim
 * and id linking in one transaction. Refuse only claims the state. Both claims go through settle,
 * which moves an order out of Pending at most once, and the rest keep a department's auto-confirm
 * flag and a desk's single open guest call.
 */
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

// Caption of each state; a value outside the enumerators gives an empty string.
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

// Rows are ordered by part, order time, key and line number, so part 0 rows of one guest order
// arrive together and before any bill row; the grouping below depends on that. With pendingOnly
// only pending orders are read and the bill part is left out, so no returned or served figures are
// worked out.
QList<GuestInboxOrder> GuestInbox::Orders(const QString &deskNo, bool pendingOnly) {
    // One statement of two plain parts, quick for the server to plan as every phone asks: the
    // guest lines (part 0) and, for the phone, the record's ordered and returned lines (part 1),
    // shared out here.
    static const QString guestLines = QStringLiteral(
        "SELECT 0 AS PART, G.CLIENTID AS K, G.STATE, G.CZDATE, L.LINENO AS N, L.FOODNO, L.NAME, L.UNIT, L.PRICE, "
        "L.ORDERCOUNT, L.REMARK, L.CONSUMEID AS LINEID, G.XFLSH, 0 AS OUTFLAG FROM OPENDESK O "
        "JOIN GUESTORDER G ON G.XFLSH = O.XFLSH AND G.DESKNO = O.DESKNO "
        "JOIN GUESTORDERLINE L ON L.DESKNO = G.DESKNO AND L.CLIENTID = G.CLIENTID "
        "WHERE O.DESKNO = :d AND O.BALAFLAG = :open%1");
    // In this part K carries the line TYPE and LINEID the line's origin: COALESCE(SPLITFROM, ID)
    // gives every piece of a split line the id of the line it came from. The EXISTS limits the
    // part to records holding at least one confirmed guest order.
    static const QString billLines = QStringLiteral(
        " UNION ALL SELECT 1, C.TYPE, 0, NULL, C.ID, C.FOODNO, NULL, NULL, 0, C.ORDERCOUNT, NULL, "
        "COALESCE(C.SPLITFROM, C.ID), C.XFLSH, C.OutFlag FROM OPENDESK O JOIN DAYCONSUME C ON C.XFLSH = O.XFLSH "
        "WHERE O.DESKNO = :d2 AND O.BALAFLAG = :open2 AND C.Valid = :valid AND C.TYPE IN (:ordered, :returned) "
        "AND EXISTS (SELECT 1 FROM GUESTORDER G WHERE G.XFLSH = O.XFLSH AND G.DESKNO = O.DESKNO AND G.STATE = :confirmed)");
    static const QString order = QStringLiteral(" ORDER BY 1, 4, 2, 5");
    Query q(m_db, pendingOnly ? guestLines.arg(QStringLiteral(" AND G.STATE = :pending")) + order
                              : guestLines.arg(QString()) + billLines + order);
    // The bill part has its own placeholder names, bound only when that part is in the text.
    q.bind(QStringLiteral(":d"), deskNo).bind(QStringLiteral(":open"), false);
    if (pendingOnly)
        q.bind(QStringLiteral(":pending"), static_cast<int>(GuestOrderState::Pending));
    else
        q.bind(QStringLiteral(":d2"), deskNo)
            .bind(QStringLiteral(":open2"), false)
            .bind(QStringLiteral(":valid"), true)
            .bind(QStringLiteral(":ordered"), tr8(linekind::Ordered))
            .bind(QStringLiteral(":returned"), tr8(linekind::Returned))
            .bind(QStringLiteral(":confirmed"), static_cast<int>(GuestOrderState::Confirmed));
    q.exec();

    struct BillRow {
        qint64 id = 0, origin = 0;
        Money count; // returns negative
        bool out = false;
    };
    // By record and dish: the ordered lines, and the portions returned.
    QHash<QString, QList<BillRow>> ordered;
    QHash<QString, Money> returned;
    QList<GuestInboxOrder> out;
    QList<std::pair<int, int>> linkAt; // (order, line) of each line linked to its bill line
    QList<qint64> linkIds;
    // Whole units of a Money amount; integer division drops any fraction.
    const auto units = [](Money m) { return m.raw() / Money::Scale; };
    const QString returnedType = tr8(linekind::Returned);
    while (q.next()) {
        if (q.integer(QStringLiteral("PART")) == 1) {
            const QString key = q.text(QStringLiteral("XFLSH")) + QLatin1Char('\n') + q.text(QStringLiteral("FOODNO"));
            const Money count = q.money(QStringLiteral("ORDERCOUNT"));
            // Returned lines are stored negative, so subtracting from zero turns a return row of
            // -2 into 2 portions to share out.
            if (q.text(QStringLiteral("K")) == returnedType)
                returned[key] += Money() - count;
            else
                ordered[key].append({q.integer(QStringLiteral("N")), q.integer(QStringLiteral("LINEID")), count,
                                     q.flag(QStringLiteral("OUTFLAG"))});
            continue;
        }
        const QString id = q.text(QStringLiteral("K"));
        // A new order starts whenever the client id changes, which relies on the ORDER BY keeping
        // each order's lines together.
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
        out.last().lines << l;
        // A line confirmed before lines were linked is waited for.
        if (!q.value(QStringLiteral("LINEID")).isNull()) {
            // Only lines holding a bill line id are remembered for the share-out; the others keep
            // their default returned and served values.
            linkAt.append({int(out.size() - 1), int(out.last().lines.size() - 1)});
            linkIds << q.integer(QStringLiteral("LINEID"));
        }
    }
    // Pending orders have no bill lines yet, so the share-out is skipped.
    if (pendingOnly)
        return out;

    // A dish's returns on the record are the record's, not a line's: they go to its ordered
    // lines not yet served first, the latest first, then to the served ones; each line (or piece
    // of a split line) takes at most its quantity.
    struct Share {
        Money billed, back;
        bool served = true;
    };
    // Keyed by origin id, so the pieces of one split line add into one share.
    QHash<qint64, Share> byOrigin;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        QList<BillRow> &rows = it.value();
        // Lines not yet out come first, and within each group the higher, later id comes first.
        std::sort(rows.begin(), rows.end(), [](const BillRow &a, const BillRow &b) {
            return a.out != b.out ? !a.out : a.id > b.id;
        });
        Money left = returned.value(it.key());
        for (const BillRow &r : rows) {
            // Example: 3 returned over unserved ids 9 and 5 of 2 each, then out id 3 of 1, gives
            // back 2, 1 and 0; the max keeps a share from going below zero.
            const Money back = std::max(Money(), std::min(left, r.count));
            left -= back;
            Share &s = byOrigin[r.origin];
            s.billed += r.count;
            s.back += back;
            // A piece counts as served when it went out or was fully returned. In the example id 9
            // (all back) and id 3 (out) count as served, and id 5 does not.
            s.served = s.served && (back >= r.count || r.out);
        }
    }
    for (qsizetype i = 0; i < linkAt.size(); ++i) {
        const auto found = byOrigin.constFind(linkIds.at(i));
        // A guest line whose bill line is no longer valid, or not of the ordered kind, finds no
        // share and keeps its defaults.
        if (found == byOrigin.cend())
            continue;
        GuestInboxLine &l = out[linkAt.at(i).first].lines[linkAt.at(i).second];
        l.returned = units(found->back);
        // The comparison is over the whole origin, so a split line is fully returned only when all
        // its pieces are.
        l.allReturned = found->back >= found->billed;
        l.served = found->served;
    }
    // Only confirmed orders are restated. All lines fully returned make the order Returned;
    // otherwise all lines returned or served make it Served.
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

// Steps run in order: check the order is still pending, refuse if the record already has pending
// lines, copy the guest lines into pending lines, then confirm inside a transaction.
// DiscardPending(xflsh) acts on the whole record, so starting with no pending lines keeps it from
// removing the workstation's own.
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
            // Quantity is kept as whole units, dropping any fraction, and turned back into Money
            // by Money::units below.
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
        // Any failure discards every pending line added so far, so no part of the guest's order
        // stays copied.
        if (!r) {
            orders.DiscardPending(xflsh);
            return r;
        }
        // Pairs the guest line number with its pending line id, needed after confirmation to find
        // the bill line it became.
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
        // The claim comes after the stock check. If another workstation handled the order
        // meanwhile, this refusal returns before commit and the confirmed lines are not kept.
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

// Quantities of one dish on several guest lines are summed first, so the check is per dish. A dish
// not supplied is refused outright, and a dish of unlimited stock is skipped.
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
        // Example: a single dish with a day row reads stock 1 after the confirmation took 3, so 4
        // were there before and 3 fits. Had it read -1, 2 were there and the refusal reports 2.
        // Without a day row, or for other kinds, the stock is used as read.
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

// One statement, rebound and executed for each pair; a line number with no matching row changes
// nothing.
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

// The conditional UPDATE is the claim: it changes the row only while it is still Pending, so of
// two workstations confirming or refusing at once only one gets a count of one. It opens no
// transaction of its own; Confirm and Refuse call it inside theirs.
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

// The existence check first tells an unknown order apart from one already handled, which settle
// reports.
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

// False when the desk or its department is missing, or when the flag is off.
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

// A count other than one means no such department; the refusal returns before the notice and the
// commit.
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

// ON CONFLICT DO NOTHING keeps the first call: while a call is open for the desk, another insert
// changes no row and returns false, and the earlier CALLTIME stays. The Dialect supplies the back
// end's current-time expression.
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

// False when no call was open; the notice is sent only when a row was removed.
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

// std::nullopt when no call is open for the desk.
std::optional<QDateTime> GuestInbox::CallOf(const QString &deskNo) {
    Query q(m_db, QStringLiteral("SELECT CALLTIME FROM GUESTCALL WHERE DESKNO = :d"));
    q.bind(QStringLiteral(":d"), deskNo).exec();
    if (!q.next())
        return std::nullopt;
    return q.dateTime(QStringLiteral("CALLTIME"));
}

} // namespace vz
