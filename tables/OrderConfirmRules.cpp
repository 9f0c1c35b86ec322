/*
 * Decides whether an order's pending lines may be written as confirmed. JudgeConfirmation checks
 * each line's count and price first. It then judges whichever later stages are set: the desk hold,
 * and the returnable quantities that the sums from PendingReturns must not exceed. PlaceLines
 * sorts each pending line by whether its number is free, already written under the same record and
 * dish, or held by another record.
 */
#include "OrderConfirmRules.h"

#include "BillKinds.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "OrderStore.h"
#include "OrderTexts.h"
#include "Query.h"
#include "Sql.h"

namespace vz {

// Only return lines are summed, keyed by dish and type, so two returns of one dish add up: counts
// 1 and 2 give 3 under one key.
QMap<ReturnKey, Money> PendingReturns(const QList<PendingOrderLine> &pending) {
    const QString returned = tr8(linekind::Returned);
    const QString returnedGift = tr8(linekind::ReturnedGift);
    QMap<ReturnKey, Money> returns;
    for (const PendingOrderLine &l : pending)
        if (l.type == returned || l.type == returnedGift)
            returns[qMakePair(l.foodNo, l.type)] += l.count;
    return returns;
}

StepResult JudgeConfirmation(const ConfirmFacts &f) {
    for (const PendingOrderLine &l : f.pending)
        if (StepResult r = CheckLineFigures(l.count, l.price); !r)
            return r;
    if (f.hold) {
        const bool inUse =
            f.hold->deskStatus == DeskStatusCode::Occupied || f.hold->deskStatus == DeskStatusCode::Continued;
        if (!f.hold->recordOpen || !inUse || !f.hold->stillOnDesk)
            return StepResult::refused(tr8(texts::deskstatus::OnlyOpenDeskOrders));
    }
    // The returns were checked when typed, but another workstation may have returned the same
    // portions since.
    if (f.returnable) {
        const QMap<ReturnKey, Money> returns = PendingReturns(f.pending);
        for (auto it = returns.cbegin(); it != returns.cend(); ++it) {
            const Money left = f.returnable->value(it.key());
            // A key missing from returnable reads as zero, so any pending return of it is refused,
            // and a negative remainder is shown as 0 in the message.
            if (left < it.value())
                return StepResult::refused(tr8(texts::order::ReturnTooMany)
                                               .arg(std::max(left, Money()).toString(), it.key().second));
        }
    }
    return StepResult::done();
}

QList<LinePlacement> PlaceLines(const QString &xflsh, const QList<PendingOrderLine> &pending,
                                const QHash<qint64, QString> &taken) {
    QList<LinePlacement> out;
    for (const PendingOrderLine &l : pending) {
        const auto it = taken.constFind(l.id);
        if (it == taken.cend())
            out << LinePlacement::AsNumbered;
        else if (*it == xflsh + QLatin1Char('\n') + l.foodNo)
            out << LinePlacement::AlreadyWritten;
        else
            out << LinePlacement::Renumbered;
    }
    return out;
}

// Seat 0 or a negative seat binds NULL; any positive seat is bound as its number.
void bindSeat(Query &q, int seatNo) {
    if (seatNo > 0)
        q.bind(QStringLiteral(":SEATNO"), seatNo);
    else
        q.bindNull(QStringLiteral(":SEATNO"));
}

} // namespace vz
