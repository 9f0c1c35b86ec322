#pragma once

// What a database failure means for the user, in the system's words; the driver's own text
// follows on the next line for the log.
namespace vz::dbtexts {

inline constexpr const char *Busy = "数据库正忙，请稍后再试！";
inline constexpr const char *TimedOut = "数据库操作超时，请稍后再试！";
inline constexpr const char *Lost = "与数据库的连接已中断，本次操作没有完成，请稍后再试！";
// A write or a commit whose answer never came: it may have been done.
inline constexpr const char *LostUnsure = "与数据库的连接已中断，本次操作可能没有完成，请查看结果后再试！";

} // namespace vz::dbtexts
