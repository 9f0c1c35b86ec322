#pragma once

#include "BillFigures.h"
#include "Money.h"

#include <QList>
#include <optional>

namespace vz {

// The figures of a bill or of one part of it, as a receipt carries them. topUp is what the
// minimum adds to the food (consume = food + topUp + spec + room), so a part's consume, total
// and amount to collect add up within the part as they do on the whole bill.
struct SplitFigures {
    Money food, spec, low, topUp, room, service, rebate, scot, consume, total, collect;
    Money cost, present, orderReward;

    SplitFigures operator+(const SplitFigures &o) const;
    SplitFigures operator-(const SplitFigures &o) const;
    bool operator==(const SplitFigures &o) const = default;
};

// The whole bill's figures (the Bill* sums of a BillCalc, with BillTrue as the amount to collect).
SplitFigures WholeBill(const BillFigures &bill);

// What a part's own lines add up to (by lines or by seat); an equal share has none.
struct PartLines {
    Money food, spec, cost, present, orderReward;
};

// Lines on no part: shared equally, or kept on the first part.
enum class Unassigned { Shared, FirstPart };

// The parts of `whole`, one per entry of `parts`, in their order:
// - each line figure (food, special, cost, gifts, line commission) is the part's own lines, plus
//   its share of what no part holds (whole minus every part's own lines);
// - every charge (minimum and its top-up, room or time charge, service, discount, tax) and the
//   amount to collect are shared in proportion to the part's food and special consumption
//   (a part whose amount is below zero weighs nothing; when no part weighs, equally);
// - consume and total follow from the part's own figures, as on the whole bill;
// - each share is cut toward zero to `step` (the cent, or the whole unit the collection is
//   rounded to) and what the cutting leaves goes to the heaviest part, the first among equals.
// So every figure of the parts adds up to the whole exactly. Throws MoneyRangeError when an
// amount does not fit.
QList<SplitFigures> AllocateParts(const SplitFigures &whole, const QList<PartLines> &parts, Unassigned rest,
                                  Money collectStep);

// The parts of a split of which some are paid: a paid part keeps what its receipt holds (paid[i]
// set), and what the paid parts hold more or less than AllocateParts gives them now (lines
// ordered or charges grown since) goes to the open parts by the same weights, so the open parts
// take exactly what the paid ones left of the whole bill. A part in no way touched by the change
// keeps the amount it was shown.
QList<SplitFigures> AllocateOpenParts(const SplitFigures &whole, const QList<PartLines> &parts,
                                      const QList<std::optional<SplitFigures>> &paid, Unassigned rest,
                                      Money collectStep);

// `amount` shared by `weights` (all zero or negative: equally), each share cut toward zero to
// `step`, the remainder to the heaviest. Empty weights give nothing.
QList<Money> ShareByWeights(Money amount, const QList<Money> &weights, Money step);

// The cent, or the whole unit when BalaMoneyInt rounds the amount to collect ("1", "2", "3").
Money CollectStep(const QString &balaMoneyInt);

} // namespace vz
