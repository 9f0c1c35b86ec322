#pragma once

// What the owner's phone page says, in the system's words.
namespace vz::texts::owner {
inline constexpr const char *RightName = "手机查看营业";
inline constexpr const char *WrongLogin = "操作员编号或密码错误";
inline constexpr const char *NoRight = "该操作员没有“手机查看营业”的权限";
inline constexpr const char *LockedOut = "密码错误次数过多，请 %1 分钟后再试";
inline constexpr const char *NotLoggedIn = "请先登录";
inline constexpr const char *BadRequest = "请求无效";
inline constexpr const char *NoBusinessDay = "尚未开始营业日，无法查看";
} // namespace vz::texts::owner
