/*
 * Turns one record's pre-read inputs into its desk figures and rounds a bill total to the amount
 * collected, without touching the database. ComputeDeskFigures picks the minimum and the room
 * charge by the consumption type name and adds them into the total consumption. It then derives
 * service, discount and tax from those figures, each percentage cut toward zero to whole units.
 * AmountToCollect applies the BalaMoneyInt rule to a bill total, and ParseWholeNumber checks the
 * discount and tax settings before they become inputs.
 */
#include "BillFigures.h"

#include <QRegularExpression>

namespace vz {

namespace {

// amount x percent / 100, cut toward zero to whole units.
Money truncatedPercent(Money amount, qint64 percent) {
    // The product is formed in 128 bits so the raw amount times the percent cannot overflow before
    // dividing; dividing by 100 times Scale leaves whole units, cut toward zero: 12.34 at 15
    // percent is 1.851, so 1.
    const __int128 units =
        static_cast<__int128>(amount.raw()) * percent / (static_cast<__int128>(100) * Money::Scale);
    return Money::units(static_cast<std::int64_t>(units));
}

Money roomCharge(const DeskInputs &in) {
    namespace N = ConsumeTypeName;
    // The type name alone picks the rule; a name matching none of these gives no room charge.
    const QString &t = in.typeName;
    if (t == N::Hourly)
        return HourlyCharge(in.price, in.opened, in.now);
    if (t == N::Timed)
        return TimedCharge(in.price, in.opened, in.now);
    if (t == N::Segments)
        return SegmentCharge(in.segments, in.opened, in.now);
    if (t == N::Room)
        return in.price;
    // A tea seat charges the price once for each guest of this record.
    if (t == N::TeaSeat)
        return in.price.timesInt(in.clientCount);
    if (t == N::GuestRoom || t == N::Lodging)
        return CalcTimeCharge(t, in.now, in.opened, {}, {}, in.price);
    return {};
}

Money minimum(const DeskInputs &in) {
    if (in.typeName == ConsumeTypeName::Minimum)
        return in.price;
    // The per-guest minimum counts the guests of the desk named in the call, not those of this
    // record.
    if (in.typeName == ConsumeTypeName::PerGuest)
        return in.price.timesInt(in.deskClientCount);
    return {};
}

} // namespace

DeskFigures ComputeDeskFigures(const DeskInputs &in) {
    DeskFigures f;
    f.DeskFood = in.food;
    f.DeskSpec = in.spec;
    f.DeskLow = minimum(in);
    f.DeskRoom = roomCharge(in);
    // Special consumption and the room charge never fill the minimum.
    f.DeskConsume = std::max(f.DeskLow, f.DeskFood) + f.DeskSpec + f.DeskRoom;
    // Special consumption and the room charge always bear the service charge.
    f.DeskService = truncatedPercent(in.serviceBase + f.DeskSpec + f.DeskRoom, in.serviceRate);

    if (in.byScheme) {
        // Each category and line type on its own, so returns lower the discount.
        for (const SchemeShare &l : in.schemeLines)
            f.DeskRebate += truncatedPercent(l.amount, l.percentOff);
    } else {
        f.DeskRebate = truncatedPercent(in.percentBase + f.DeskSpec + f.DeskRoom, in.percentOff);
    }

    // Percent tax is taken on consumption plus service less discount; DeskScot is never added into
    // DeskTotal.
    if (in.tax == DeskInputs::Tax::Percent)
        f.DeskScot = (f.DeskConsume + f.DeskService - f.DeskRebate).percent(Money::units(in.taxPercent));
    else if (in.tax == DeskInputs::Tax::PerGuest)
        f.DeskScot = in.taxPerGuest.timesInt(in.clientCount);

    f.DeskCost = in.cost;
    f.DeskPresent = in.present;
    f.DeskOrderReward = in.orderReward;
    f.DeskTotal = f.DeskConsume + f.DeskService - f.DeskRebate;
    return f;
}

Money AmountToCollect(Money total, const QString &balaMoneyInt) {
    const Money whole = total.truncated();
    const Money fraction = total - whole;
    const QString rule = balaMoneyInt.trimmed();
    if (rule == QLatin1String("1"))
        return fraction >= Money::fromRaw(Money::Scale / 2) ? whole + Money::units(1) : whole;
    if (rule == QLatin1String("2"))
        return whole;
    // Any fraction at all goes up: 12.01 collects 13.
    if (rule == QLatin1String("3"))
        return fraction > Money() ? whole + Money::units(1) : whole;
    // "0", empty and unknown rules collect the exact total.
    return total;
}

std::optional<int> ParseWholeNumber(const QString &text) {
    // At most nine digits, so toInt cannot overflow an int; signs, decimals and empty text are
    // refused.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

} // namespace vz
