#pragma once

#include "Limits.h"
#include "Money.h"

// What the front desk accepts for one open record and one line, in one place. The bounds keep
// every amount the confirmation computes in the database (price x quantity x commission percent,
// in 1/10000 units) inside a BIGINT on both back ends, so no product can wrap or turn into a
// floating-point value. The business steps refuse anything beyond, naming the limit.
namespace vz::limits {

inline constexpr int MaxGuests = 9999;
inline constexpr std::int64_t MaxLineCountUnits = 999;
inline constexpr std::int64_t MaxPriceRaw = 999999900; // 99,999.99
// A line's taste and cooking remarks (DAYCONSUME.REMARK, REMARK1) and commission employee (ZYNO).
inline constexpr int LineRemarkLength = 20;
inline constexpr int LineStaffLength = 4;
// A reservation's telephone, unit and remark (ORDERDISHES.TEL, CLIENTUNIT, REMARK); its guest's
// name takes GuestNameLength as the open record's does.
inline constexpr int ReserveTelLength = 20;
inline constexpr int ReserveUnitLength = 40;
inline constexpr int ReserveRemarkLength = 200;

inline Money maxLineCount() {
    return Money::units(MaxLineCountUnits);
}
inline Money maxPrice() {
    return Money::fromRaw(MaxPriceRaw);
}

} // namespace vz::limits
