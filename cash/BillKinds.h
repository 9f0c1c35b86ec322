#pragma once

#include "PayKinds.h"

// The kinds a bill is made of, kept once for ordering, the bill and checkout.
namespace vz {

// DAYCONSUME.TYPE of a consumption line.
namespace linekind {
inline constexpr const char *Ordered = "点单";
inline constexpr const char *Gift = "赠单";
inline constexpr const char *Returned = "退单";
inline constexpr const char *ReturnedGift = "退赠";
} // namespace linekind

} // namespace vz
