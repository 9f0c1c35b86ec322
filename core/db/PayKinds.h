#pragma once

namespace vz {

// PAYSORT.PSNO of the payment kinds the program itself relies on, and what each means whatever
// name a venue shows for it. Checkout gives them their meaning; the code tables refuse to change them.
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
