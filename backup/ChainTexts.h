#pragma once

// What Arkwell tells the user about a chain's head office.
namespace arkwell::texts {

inline constexpr const char *ChainNeedsServer = "总部汇总需要网络版数据库";
// %1 the database, %2 the server's words.
inline constexpr const char *ChainCannotOpen = "无法连接数据库 %1：%2";
// %1 the database.
inline constexpr const char *ChainOldSchema =
    "数据库 %1 还没有总部汇总所需的表：请先用新版 Mezzor 打开它（升级数据库结构）后再发布。";
inline constexpr const char *ChainNoVenueCode = "请先在系统设置中填写门店代码（2 到 10 位字母或数字），再发布到总部。";
// %1 the code found.
inline constexpr const char *ChainBadVenueCode = "门店代码“%1”不合规定：须为 2 到 10 位大写字母或数字。";
// %1 the server, %2 the statements to run, one a line.
inline constexpr const char *ChainSettingsNeeded =
    "数据库服务器 %1 的设置还不能做逻辑复制。请以超级用户在该服务器上执行：\n%2\n然后重启 PostgreSQL 服务，再执行本操作。";
// %1 the venue code, %2 the days published.
inline constexpr const char *ChainPublished = "已发布门店 %1 的营业汇总（%2 个已结束的营业日），总部现在可以订阅。";
inline constexpr const char *ChainAlreadyPublished = "门店 %1 已发布，总部可以订阅。";
// %1 the server's words.
inline constexpr const char *ChainPublishFailed = "发布失败，没有做任何改动：%1";

inline constexpr const char *ChainPasswordInConninfo =
    "连接串里不能写密码（它会留在命令行和总部数据库里）：请把门店的密码写进口令文件，"
    "并在连接串里用 passfile=文件 指明。";
inline constexpr const char *ChainConninfoIncomplete = "连接串须写明门店的 host 和 dbname。";
// %1 the keyword.
inline constexpr const char *ChainConninfoValue = "连接串里 %1 的取值不能含空格、分号或引号。";
// %1 the venue's server, %2 the server's words.
inline constexpr const char *ChainVenueUnreachable = "无法连接门店数据库 %1：%2";
// %1 the venue's server.
inline constexpr const char *ChainVenueNotPublished =
    "门店数据库 %1 还没有发布：请先在门店运行 Arkwell --chain-publish。";
// %1 the head office database.
inline constexpr const char *ChainBadHeadName = "总部数据库名“%1”不合规定：只能用字母、数字和下划线。";
// %1 the venue code.
inline constexpr const char *ChainAlreadySubscribed = "门店 %1 已经订阅，不必再订阅。";
// %1 the venue code, %2 the head office database.
inline constexpr const char *ChainSubscribed =
    "已订阅门店 %1：它的营业汇总正在复制到总部数据库 %2，此后每次日结后自动送达。";
// %1 the server's words.
inline constexpr const char *ChainSubscribeFailed = "订阅失败：%1";
// %1 the venue code, %2 the last day arrived.
inline constexpr const char *ChainArrivedUpTo = "门店 %1：已到 %2";
inline constexpr const char *ChainNothingArrived = "门店 %1：尚无已结束的营业日";
// Appended: %1 the time the venue was last heard of.
inline constexpr const char *ChainLastHeard = "（最后联系 %1）";
inline constexpr const char *ChainNotConnected = "（现在连不上门店，恢复后自动补齐）";
inline constexpr const char *ChainNoVenues = "总部数据库还没有订阅任何门店。";

// The window.
inline constexpr const char *ChainButton = "总部汇总...";
inline constexpr const char *ChainCaption = "总部汇总";
inline constexpr const char *ChainDatabase = "数据库：";
inline constexpr const char *ChainVenueCode = "门店代码：";
inline constexpr const char *ChainSaveCode = "保存门店代码";
inline constexpr const char *ChainPublishChoice = "发布到总部";
inline constexpr const char *ChainHint =
    "发布后，每个营业日日结时的汇总由数据库服务器自动送到总部；总部连不上时门店照常营业，恢复后自动补齐。"
    "门店代码发布后不能再改。";
// %1 the code.
inline constexpr const char *ChainCodeSaved = "门店代码已保存为 %1。";
inline constexpr const char *ChainCodePublished = "门店代码已发布到总部，不能再改！";
inline constexpr const char *ChainCodeForm = "门店代码须为 2 到 10 位字母或数字！";

} // namespace arkwell::texts
