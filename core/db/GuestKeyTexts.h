/*
 * User-facing message templates and log action words for desk keys and the guest link base. Each
 * %1 or %2 is filled by .arg() where it is used, with the offending text, a limit or the example
 * address. The Log words become the action of an operation-log line.
 */
#pragma once

// Words of the desk keys and the link base of the guests' table cards.
namespace vz::texts::guestkey {

inline constexpr const char *NoSuchDesk = "房台“%1”不存在！";
inline constexpr const char *RandomFailed = "无法生成随机桌码（libsodium 初始化失败），请联系系统管理员！";
inline constexpr const char *LogMade = "生成桌码";
inline constexpr const char *LogRenewed = "更换桌码";
inline constexpr const char *LogLinkBase = "修改";

inline constexpr const char *LinkBaseExample = "http://192.168.1.20:8080";
inline constexpr const char *LinkBaseEmpty =
    "请填写手机点餐地址，即顾客手机在店内网络中访问点餐服务的地址，如 %1";
inline constexpr const char *LinkBaseTooLong = "手机点餐地址不能超过 %1 个字符！";
inline constexpr const char *LinkBaseScheme = "手机点餐地址“%1”必须以 http:// 或 https:// 开头，如 %2";
inline constexpr const char *LinkBaseHost = "手机点餐地址“%1”缺少有效的电脑名或IP地址，如 %2";
inline constexpr const char *LinkBasePort = "手机点餐地址“%1”的端口必须是 1 到 65535 之间的整数！";
inline constexpr const char *LinkBaseExtra =
    "手机点餐地址“%1”只能写到端口为止（如 %2），不能带路径、问号参数、#号或用户名密码！";
inline constexpr const char *LinkBaseMissing = "还没有设置手机点餐地址，请先在“房台设置”中填写并保存！";
inline constexpr const char *LinkBaseStoredBad = "保存的手机点餐地址有误：%1";

} // namespace vz::texts::guestkey
