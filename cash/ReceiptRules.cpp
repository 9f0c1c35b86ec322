/*
 * Holds the receipt rules of the checkout: a staff commission on the amount collected, a check of
 * the typed payment grid, and a plan of what a receipt is to write. CheckReceiptEntries runs first
 * on the screen's entries and yields the credit amount, the card amount and the remark.
 * PlanReceipt then takes that result together with the facts read for the desk. It either refuses
 * with a message or returns the bill figures and one line per paying kind. Both functions stop at
 * their first refusal.
 */
#include "ReceiptRules.h"

#include "CashLimits.h"
#include "CheckoutTexts.h"
#include "DeskStatusTexts.h"
#include "PayKinds.h"
#include "Sql.h"
#include "StepResult.h"

namespace vz {

namespace {

constexpr int RemarkLength = limits::PayRemarkLength;

ReceiptEntryCheck refusedEntries(const QString &why) {
    ReceiptEntryCheck r;
    r.refusal = why;
    return r;
}

ReceiptPlan refusedPlan(const QString &why) {
    ReceiptPlan r;
    r.refusal = why;
    return r;
}

} // namespace

// The trimmed code picks one of three rate pairs. The first rate of a pair applies while collected
// does not exceed quota, and the second once it does; for example, quota 1000 and collected 1200
// with code "001" use overRate. Any other code gives rate 0 and so no commission.
Money StaffCommission(const QString &rewardCode, const CommissionRates &r, Money collected) {
    const QString code = rewardCode.trimmed();
    const bool withinQuota = r.quota >= collected;
    int rate = 0;
    if (code == QLatin1String("001"))
        rate = withinQuota ? r.rate : r.overRate;
    else if (code == QLatin1String("002"))
        rate = withinQuota ? r.specRate : r.specOverRate;
    else if (code == QLatin1String("003"))
        rate = withinQuota ? r.manaRate : r.manaOverRate;
    return collected.percent(Money::units(rate));
}

ReceiptEntryCheck CheckReceiptEntries(const ReceiptEntries &e, bool settle) {
    using namespace texts::checkout;
    ReceiptEntryCheck check;
    for (const PayRow &row : e.grid.rows) {
        if (!row.used())
            continue;
        // A lone "." is refused here even if ValidPayAmountText lets it through as half-typed
        // input.
        if (!ValidPayAmountText(row.amount.trimmed()) || row.amount.trimmed() == QLatin1String("."))
            return refusedEntries(tr8(BadAmount));
        if (!PayAmountInRange(row.amount))
            return refusedEntries(tr8(PayAmountTooLarge).arg(MaxPayAmount().toString(2)));
        // Kinds are compared after trimming psno; if one kind appeared on two rows, the later
        // row's amount would be kept.
        if (row.psno.trimmed() == QLatin1String(paykind::Credit))
            check.creditAmount = row.value();
        else if (row.psno.trimmed() == QLatin1String(paykind::Card))
            check.cardAmount = row.value();
    }
    check.remark = e.grid.remark();
    // The remark built from every used row must fit PayRemarkLength as TypedLength counts it.
    if (TypedLength(check.remark) > RemarkLength)
        return refusedEntries(tr8(RemarkTooLong).arg(QuotedTyped(check.remark)).arg(RemarkLength));
    if (check.creditAmount > Money() && e.vipNo.trimmed().isEmpty())
        return refusedEntries(tr8(NoCreditAccount));
    // A pre-bill may carry part of the payment; the checkout's lines are the amount collected.
    if (settle && e.grid.total() != e.trueMoney)
        return refusedEntries(tr8(LinesNotCollected).arg(e.grid.total().toString(), e.trueMoney.toString()));
    return check;
}

ReceiptPlan PlanReceipt(const ReceiptEntries &e, const ReceiptEntryCheck &check, const ReceiptFacts &f) {
    using namespace texts::checkout;
    // Refusals come in a fixed order: the desk's state, exactly one open record, a member card
    // when there is a card amount, then the bill calculation's own refusal, where an empty text
    // falls back to NotOneOpenRecord.
    if (!f.deskInUse)
        return refusedPlan(tr8(texts::deskstatus::StatusChanged));
    if (f.records != 1)
        return refusedPlan(tr8(NotOneOpenRecord));
    const ReceiptRecord &rec = f.record;
    if (check.cardAmount > Money() && rec.cardNo.isEmpty())
        return refusedPlan(tr8(NoMemberCard));
    if (f.billRefused)
        return refusedPlan(f.billRefused->isEmpty() ? tr8(NotOneOpenRecord) : *f.billRefused);

    ReceiptPlan plan;
    plan.figures = f.figures;
    if (f.figures.BillTotal != e.shownTotal) {
        // The bill as of the time the screen showed it tells a charge that only ticked on from
        // lines ordered meanwhile: the one is a new amount to confirm, the other a stop.
        plan.timeChargeChanged = f.totalAtShownTime && *f.totalAtShownTime == e.shownTotal;
        plan.refusal = tr8(plan.timeChargeChanged ? TimeChargeChanged : TotalChanged)
                           .arg(e.shownTotal.toString(), f.figures.BillTotal.toString());
        return plan;
    }
    // Commission is paid only when the record has both a staff member and a reward code, and it is
    // computed on trueMoney.
    plan.figures.BillReward = rec.staff.isEmpty() || rec.rewardCode.isEmpty()
                                  ? Money()
                                  : StaffCommission(rec.rewardCode, rec.rates, e.trueMoney);
    // A row holding "0.00" counts as used but gives no receipt line.
    for (const PayRow &row : e.grid.rows)
        if (row.used() && !row.value().isZero())
            plan.lines << ReceiptLine{row.psno.trimmed(), row.value()};
    return plan;
}

} // namespace vz
