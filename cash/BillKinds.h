#pragma once

// The kinds a bill is made of, kept once for ordering, the bill and checkout.
namespace vz {

// DAYCONSUME.TYPE of a consumption line.
namespace linekind {
inline constexpr const char *Ordered = "点单";
inline constexpr const char *Gift = "赠单";
inline constexpr const char *Returned = "退单";
inline constexpr const char *ReturnedGift = "退赠";
} // namespace linekind

// PAYSORT.PSNO of the payment kinds the program itself relies on, and what each means whatever
// name a venue shows for it.
namespace paykind {
inline constexpr const char *Cash = "01";
inline constexpr const char *Free = "10";
inline constexpr const char *Credit = "11";
inline constexpr const char *Card = "12";

struct Fixed {
    const char *code;
    const char *meaning;
};
inline constexpr Fixed FixedKinds[] = {{Cash, "现金"}, {Free, "免单"}, {Credit, "挂帐"}, {Card, "会员卡"}};
} // namespace paykind

} // namespace vz
