#pragma once

// What the shift handover tells the cashier.
namespace vz::texts::shift {

inline constexpr const char *Caption = "交班报表";
inline constexpr const char *HelpTopic = "htm\\交班报表窗口.htm";

inline constexpr const char *AskHandover = "确定要交班吗？";
inline constexpr const char *OpenDesksBefore = "还有"; // + count + OpenDesksAfter
inline constexpr const char *OpenDesksAfter = "个房台正在使用，确定要交班吗？";
inline constexpr const char *NoSerial = "数据库忙，请稍后再试！";
inline constexpr const char *Busy = "系统正忙，请稍后再试！";
inline constexpr const char *Saved = "数据已成功保存！";
inline constexpr const char *AskPrint = "要打印交班报表吗？";
inline constexpr const char *Done = "交班已完成！";
// The income changed between the refresh and the handover.
inline constexpr const char *FiguresChanged = "交班数据已由其它工作站改变，已重新计算，请核对后再交班！";
inline constexpr const char *BadFloat = "付款金额只能输入数字和一个小数点，最多两位小数！";
inline constexpr const char *BadCounted = "实点现金只能输入数字和一个小数点，最多两位小数！";
inline constexpr const char *Over = "长款";
inline constexpr const char *Short = "短款";

} // namespace vz::texts::shift
