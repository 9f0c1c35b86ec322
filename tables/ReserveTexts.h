/*
 * Holds the reservation windows' texts as inline constexpr pointers to string literals, so every
 * file that includes this header shares one definition of each. They run window by window:
 * reception first, then booking entry and query, then the desk list.
 */
#pragma once

// Captions and messages of the reservation windows, once for the stores and the windows.
namespace vz::texts::reserve {

inline constexpr const char *ReceptionCaption = "接待预订";
// A relative help page path; the doubled backslash is a single backslash in the string. EntryHelp
// and DeskListHelp use the same form.
inline constexpr const char *ReceptionHelp = "htm\\接待预订窗口.htm";
inline constexpr const char *Reserve = "预订";
inline constexpr const char *Disable = "禁用";
inline constexpr const char *List = "列表";
inline constexpr const char *ModeReservations = "预订信息";
inline constexpr const char *ShowGroup = "预订信息显示";
inline constexpr const char *ShowAll = "全部";
inline constexpr const char *ShowDay = "当日";
inline constexpr const char *Day = "日期：";
inline constexpr const char *GridHint = "双击鼠标左键可以预订该房台";
inline constexpr const char *NoDeskChosen = "非法操作，无法预订 ！";
inline constexpr const char *AskDisablePrefix = "确定要将"; // + desk name + one of the two below
inline constexpr const char *AskDisableSuffix = "设为禁用吗？";
inline constexpr const char *AskFreeSuffix = "设为空闲吗？";
inline constexpr const char *InUse = "正在使用，无法禁用！";

inline constexpr const char *EntryCaption = "房台预订";
inline constexpr const char *EntryHelp = "htm\\房台预订窗口.htm";
inline constexpr const char *EntryTab = "预订输入";
inline constexpr const char *QueryTab = "预订查询";
inline constexpr const char *UnknownDesk = "该台号不存在！";
inline constexpr const char *SpecifyDate = "指定日期";
inline constexpr const char *Query = "查询";
inline constexpr const char *NoneChosen = "请先在列表中选择一条预订！";
inline constexpr const char *AskDelete = "确定要删除选定的预订吗？";
inline constexpr const char *Gone = "该预订已被其它工作站删除！";
// The allowed range is written into the text itself, so any change to the limits means changing
// this string as well.
inline constexpr const char *BadCount = "人数必须在1到9999之间！";
inline constexpr const char *Saved = "预订已保存：%1 %2 %3"; // desk name, guest, booked moment
// %1 receives the time text exactly as it was typed and appears between the quotes.
inline constexpr const char *BadTime = "预订时间“%1”无效，请按时:分:秒输入！";

inline constexpr const char *DeskListCaption = "房台列表";
inline constexpr const char *DeskListHelp = "htm\\房台列表窗口.htm";

} // namespace vz::texts::reserve
