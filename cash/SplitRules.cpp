/*
 * Holds the money arithmetic for dividing a bill into parts. WholeBill turns a computed bill into
 * SplitFigures. AllocateParts gives each part its own line figures plus a share of what no part
 * holds, then shares the charges and the amount to collect by each part's food and special weight
 * and derives consume and total. AllocateOpenParts starts from that, pins paid parts to their
 * receipts and spreads the difference over the open parts. ShareByWeights computes every share: it
 * cuts each one to a step and puts the remainder on the heaviest part, so the parts add up to the
 * whole exactly.
 */
#include "SplitRules.h"

#include <algorithm>

namespace vz {

namespace {

// One hundredth of a unit in Money's raw scale.
const Money Cent = Money::fromRaw(Money::Scale / 100);

// The members in one place, so the sums and the differences cannot miss one.
template <class F>
SplitFigures combine(const SplitFigures &a, const SplitFigures &b, F op) {
    SplitFigures r;
    r.food = op(a.food, b.food);
    r.spec = op(a.spec, b.spec);
    r.low = op(a.low, b.low);
    r.topUp = op(a.topUp, b.topUp);
    r.room = op(a.room, b.room);
    r.service = op(a.service, b.service);
    r.rebate = op(a.rebate, b.rebate);
    r.scot = op(a.scot, b.scot);
    r.consume = op(a.consume, b.consume);
    r.total = op(a.total, b.total);
    r.collect = op(a.collect, b.collect);
    r.cost = op(a.cost, b.cost);
    r.present = op(a.present, b.present);
    r.orderReward = op(a.orderReward, b.orderReward);
    return r;
}

// One line figure over the parts: each part's own, the rest shared equally or kept on part 1.
void shareLineFigure(QList<SplitFigures> &out, Money SplitFigures::*field, Money whole,
                     const QList<Money> &own, Unassigned rest) {
    // The rest is the whole less every part's own lines. For example, whole food 300.00 with own
    // 100.00 and 120.00 leaves 80.00. Shared gives each part 40.00; FirstPart puts all 80.00 on
    // part 1.
    Money left = whole;
    for (Money m : own)
        left -= m;
    // An all-zero weight list makes ShareByWeights share equally.
    const QList<Money> restShares =
        rest == Unassigned::Shared ? ShareByWeights(left, QList<Money>(own.size(), Money()), Cent) : QList<Money>{};
    for (int i = 0; i < out.size(); ++i) {
        Money share;
        if (rest == Unassigned::Shared)
            share = restShares[i];
        else if (i == 0)
            share = left;
        // own comes from ownOf over the same parts list as out, so it has one entry per part.
        out[i].*field = own[i] + share;
    }
}

enum Figures { ChargesOnly, EveryFigure };

// The charges (or every figure) of `amount` by the weights; consume and total are left to derive.
QList<SplitFigures> shareCharges(const SplitFigures &amount, const QList<Money> &weights, Money collectStep,
                                 Figures which) {
    QList<SplitFigures> out(weights.size());
    const auto share = [&](Money SplitFigures::*field, Money step) {
        const QList<Money> shares = ShareByWeights(amount.*field, weights, step);
        for (int i = 0; i < out.size(); ++i)
            out[i].*field = shares[i];
    };
    // Line figures are shared here only for a drift. In AllocateParts they come from
    // shareLineFigure instead.
    if (which == EveryFigure)
        for (Money SplitFigures::*f : {&SplitFigures::food, &SplitFigures::spec, &SplitFigures::cost,
                                       &SplitFigures::present, &SplitFigures::orderReward})
            share(f, Cent);
    for (Money SplitFigures::*f : {&SplitFigures::low, &SplitFigures::topUp, &SplitFigures::room,
                                   &SplitFigures::service, &SplitFigures::rebate, &SplitFigures::scot})
        share(f, Cent);
    // Only collect uses collectStep, so a collection rounded to whole units stays in whole units
    // on each part.
    share(&SplitFigures::collect, collectStep);
    return out;
}

// low and scot enter neither sum; consume carries the minimum only through topUp.
void derive(SplitFigures &p) {
    p.consume = p.food + p.topUp + p.spec + p.room;
    p.total = p.consume + p.service - p.rebate;
}

QList<Money> ownOf(const QList<PartLines> &parts, Money PartLines::*field) {
    QList<Money> v;
    for (const PartLines &p : parts)
        v << p.*field;
    return v;
}

} // namespace

SplitFigures SplitFigures::operator+(const SplitFigures &o) const {
    return combine(*this, o, [](Money a, Money b) { return a + b; });
}

SplitFigures SplitFigures::operator-(const SplitFigures &o) const {
    return combine(*this, o, [](Money a, Money b) { return a - b; });
}

SplitFigures WholeBill(const BillFigures &b) {
    SplitFigures w;
    w.food = b.BillFood;
    w.spec = b.BillSpec;
    w.low = b.BillLow;
    w.room = b.BillRoom;
    // Per record the minimum lifts the food; over a combined bill the lift is what the sums leave.
    w.topUp = b.BillConsume - b.BillFood - b.BillSpec - b.BillRoom;
    w.service = b.BillService;
    w.rebate = b.BillRebate;
    w.scot = b.BillScot;
    w.consume = b.BillConsume;
    w.total = b.BillTotal;
    w.collect = b.BillTrue;
    w.cost = b.BillCost;
    w.present = b.BillPresent;
    w.orderReward = b.BillOrderReward;
    return w;
}

QList<Money> ShareByWeights(Money amount, const QList<Money> &weights, Money step) {
    QList<Money> shares;
    if (weights.isEmpty())
        return shares;
    // 128-bit sums keep amount times weight from overflowing 64 bits.
    __int128 sum = 0;
    for (Money w : weights)
        sum += std::max<std::int64_t>(w.raw(), 0);
    const bool equal = sum == 0;
    // When nothing weighs, every part weighs 1 and the parts share equally.
    if (equal)
        sum = weights.size();
    int heaviest = 0;
    Money given;
    for (int i = 0; i < weights.size(); ++i) {
        const __int128 w = equal ? 1 : std::max<std::int64_t>(weights[i].raw(), 0);
        // Cut toward zero to the step, so the remainder keeps the sign of the amount.
        const __int128 steps = static_cast<__int128>(amount.raw()) * w / sum / step.raw();
        shares << Money::fromRaw(static_cast<std::int64_t>(steps)).timesInt(step.raw());
        given += shares.last();
        // Strictly greater keeps the first among equal weights. In the equal case heaviest stays
        // 0, so the 0.01 of the example above goes to the first part.
        if (!equal && weights[i] > weights[heaviest])
            heaviest = i;
    }
    // The remainder carries the amount's sign, since every share was cut toward zero.
    shares[heaviest] += amount - given;
    return shares;
}

Money CollectStep(const QString &balaMoneyInt) {
    // Surrounding spaces are ignored; any other value, empty included, gives the cent.
    const QString rule = balaMoneyInt.trimmed();
    if (rule == QLatin1String("1") || rule == QLatin1String("2") || rule == QLatin1String("3"))
        return Money::units(1);
    return Cent;
}

QList<SplitFigures> AllocateParts(const SplitFigures &whole, const QList<PartLines> &parts, Unassigned rest,
                                  Money collectStep) {
    QList<SplitFigures> out(parts.size());
    if (parts.isEmpty())
        return out;
    shareLineFigure(out, &SplitFigures::food, whole.food, ownOf(parts, &PartLines::food), rest);
    shareLineFigure(out, &SplitFigures::spec, whole.spec, ownOf(parts, &PartLines::spec), rest);
    shareLineFigure(out, &SplitFigures::cost, whole.cost, ownOf(parts, &PartLines::cost), rest);
    shareLineFigure(out, &SplitFigures::present, whole.present, ownOf(parts, &PartLines::present), rest);
    shareLineFigure(out, &SplitFigures::orderReward, whole.orderReward, ownOf(parts, &PartLines::orderReward),
                    rest);

    // Parts are weighed by the food and special they hold after the rest is shared, not by their
    // own lines alone.
    QList<Money> weights;
    for (const SplitFigures &p : out)
        weights << p.food + p.spec;
    const QList<SplitFigures> charges = shareCharges(whole, weights, collectStep, ChargesOnly);
    for (int i = 0; i < out.size(); ++i)
        out[i] = out[i] + charges[i];
    for (SplitFigures &p : out)
        derive(p);
    return out;
}

QList<SplitFigures> AllocateOpenParts(const SplitFigures &whole, const QList<PartLines> &parts,
                                      const QList<std::optional<SplitFigures>> &paid, Unassigned rest,
                                      Money collectStep) {
    QList<SplitFigures> out = AllocateParts(whole, parts, rest, collectStep);
    SplitFigures drift;
    QList<int> open;
    QList<Money> weights;
    for (int i = 0; i < out.size(); ++i) {
        // paid may be shorter than parts; a missing entry counts as open.
        if (i < paid.size() && paid[i]) {
            // drift gathers what allocation now gives the paid parts beyond their receipts. For
            // example, a paid part now worth 60.00 that paid 50.00 adds 10.00, which the open
            // parts then take on.
            drift = drift + (out[i] - *paid[i]);
            out[i] = *paid[i];
        } else {
            open << i;
            weights << out[i].food + out[i].spec;
        }
    }
    // When every part is paid, the receipts' figures are returned unchanged.
    if (open.isEmpty())
        return out;
    // EveryFigure because a drift can also touch food, special, cost, gifts and line commission.
    const QList<SplitFigures> shares = shareCharges(drift, weights, collectStep, EveryFigure);
    for (int j = 0; j < open.size(); ++j) {
        out[open[j]] = out[open[j]] + shares[j];
        // Consume and total of the open parts are rebuilt from their new figures.
        derive(out[open[j]]);
    }
    return out;
}

} // namespace vz
