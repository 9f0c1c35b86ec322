#pragma once

// What a phone is told when the server holds it back, in the system's words.
namespace vz::texts::limits {
inline constexpr const char *TooMany = "请求过于频繁，请稍后再试";
inline constexpr const char *NotFound = "没有这个地址";
} // namespace vz::texts::limits
