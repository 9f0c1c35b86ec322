#pragma once

#include "Limits.h"

// The longest texts the cashier's tables hold, for what the cashier types; the database test of
// the limits compares each with the schema.
namespace vz {

// Column widths of the member and credit tables, checked before anything is written.
namespace memberlimits {
inline constexpr int CardNo = 15;
inline constexpr int TypeNo = 3;
inline constexpr int TypeName = 6;
inline constexpr int Password = 8;
inline constexpr int Name = 12;
inline constexpr int IdCard = 20;
inline constexpr int Telephone = 20;
inline constexpr int Unit = 40;
inline constexpr int Address = 40;
inline constexpr int Remark = 100;
} // namespace memberlimits

namespace limits {
inline constexpr int PayRemarkLength = 50; // RECEMONEY.REMARK: the receipt's list of payments
} // namespace limits

} // namespace vz
