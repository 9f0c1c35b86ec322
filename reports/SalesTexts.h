#pragma once

// Words of the sales analysis screen and its report, kept once.
namespace vz::texts {

inline constexpr const char *CashKind = "现金";

} // namespace vz::texts
