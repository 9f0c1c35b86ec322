#pragma once

#include "Limits.h"

// The longest texts the setup tables hold, for what the setup pages take; the database test of
// the limits compares each with the schema.
namespace vz {

namespace limits {
// The codes of the setup lists: departments, desk types, modes, dish categories and big
// categories, discount schemes, output types, units.
inline constexpr int SetupCodeLength = 3;
inline constexpr int DishNoLength = 6;      // CONTENTS.FOODNO
inline constexpr int DishNameLength = 20;   // CONTENTS.NAME
inline constexpr int DishUnitLength = 4;    // CONTENTS.UNIT
inline constexpr int SetupNameLength = 12;  // DESK.NAME, DEPARTSORT.DSNAME, DESKSORT.DSNAME, SPECSORT.SSNAME
inline constexpr int ManCountLength = 10;   // DESKSORT.MANCOUNT
inline constexpr int ModeNameLength = 20;   // CONSUMESORT.CSNAME
inline constexpr int SchemeNameLength = 20; // REBATE.RBNAME
inline constexpr int SchemeRemarkLength = 100; // REBATE.REMARK
inline constexpr int UnitNameLength = 20;      // SYSCODELIST.LSTNAME
} // namespace limits

// Codes are text 3, names text 12, in every one of the other-code tables.
inline constexpr int OtherCodeLength = 3;
inline constexpr int OtherNameLength = 12;

} // namespace vz
