/*
 * Holds the fixed Chinese texts that the data clean-up dialog, its summary check page and the
 * workstation monitor show. They are UTF-8 C strings, and the code turns them into display text
 * through tr8, as ServerRoles.cpp does. Some of them are templates with numbered placeholders, to
 * be filled with QString::arg in the order their comments give.
 */
#pragma once

// What the clean-up and the workstation monitor tell the user.
namespace vz::texts::maintenance {

inline constexpr const char *CleanupCaption = "系统维护";
// A relative path with a Windows backslash separator, used as the dialog's help page.
inline constexpr const char *CleanupHelp = "htm\\系统维护说明.htm";
inline constexpr const char *CleanupPage = "数据清理";
inline constexpr const char *StockBox = "清空酒菜库存（含库存、物流、结算等）";
inline constexpr const char *BasicBox = "清除基本数据（酒菜、房台等）";
inline constexpr const char *CurrentDayBox = "清除当前营业数据（今日的所有的帐单、点单等）";
inline constexpr const char *AllHistoryBox = "清除所有历史营业数据";
inline constexpr const char *RangeBox = "清除部分历史数据：";
inline constexpr const char *From = "从";
inline constexpr const char *To = "到";
inline constexpr const char *RunButton = "确定";

// Asked before any clean-up runs; the later texts report progress, success, or a range whose start
// is after its end.
inline constexpr const char *AskCleanup = "确定要清空数据吗？";
inline constexpr const char *Cleaning = "正在清理数据，请稍候……";
inline constexpr const char *CleanupDone = "数据清理已完成！       ";
inline constexpr const char *RangeReversed = "开始日期不能晚于结束日期！";
// %1 minutes, %2 the workstations.
inline constexpr const char *OthersActive =
    "以下工作站在最近%1分钟内仍有操作：%2\n清理期间请勿在这些工作站上营业。\n\n";

inline constexpr const char *CheckPage = "核对汇总";
inline constexpr const char *CheckHint = "核对各营业日的汇总与单据明细、交班与其付款方式：";
inline constexpr const char *CheckButton = "核对";

inline constexpr const char *MonitorCaption = "网络管理";
inline constexpr const char *MonitorHelp = "htm\\网络管理说明.htm";
inline constexpr const char *MonitorPage = "网络监控";
inline constexpr const char *DeleteButton = "删除";
inline constexpr const char *RefreshButton = "刷新";
inline constexpr const char *ColStation = "工作站";
inline constexpr const char *ColTime = "时间";
inline constexpr const char *ColOperator = "员工";
inline constexpr const char *ColWindow = "窗口";
inline constexpr const char *ColAction = "操作";
inline constexpr const char *ColDesk = "房台";
// Which server the workstations use and how far its standby is behind. %1 the server.
inline constexpr const char *ServerPrimary = "主服务器：%1";
// Has no placeholder. DescribeServerRoles adds it after the primary's line only when no standby
// was reported.
inline constexpr const char *ServerNoStandby = "没有备用服务器在复制：主服务器坏掉时没有副本可以接替";
// %1 name, %2 address, %3 state, %4 sync or async, %5 bytes behind, %6 seconds.
inline constexpr const char *ServerStandby = "备用服务器 %1（%2）：%3，%4，落后 %5 字节，重放延迟 %6 秒";
// The mode shown for the sync and quorum states. ServerAsync covers any other non-empty state, and
// ServerUnknown covers an empty field.
inline constexpr const char *ServerSync = "同步";
inline constexpr const char *ServerAsync = "异步";
inline constexpr const char *ServerUnknown = "未知";

} // namespace vz::texts::maintenance
