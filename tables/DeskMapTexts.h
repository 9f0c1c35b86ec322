/*
 * Fixed display texts of the point-of-sale desk map windows: window captions, the help page,
 * header and panel labels, display-mode names, open-desk total labels, and the suffix that shows
 * how many parts of a split bill are still to pay.
 */
#pragma once

namespace vz::texts::deskmap {

inline constexpr const char *BaseCaption = "点菜收银基类";
inline constexpr const char *PosCaption = "点菜收银";
inline constexpr const char *PosHelp = "htm\\点菜窗口.htm";

inline constexpr const char *Depart = "部门";
inline constexpr const char *DepartHint = "按PageUp、PageDown键可以切换部门";
inline constexpr const char *Operator = "员工";
inline constexpr const char *BusiDate = "营业日期";
inline constexpr const char *TypeColumn = "房台类别";
inline constexpr const char *CountColumn = "数量";

// Information panel.
inline constexpr const char *InfoDesk = "房台";
inline constexpr const char *InfoType = "类别";
inline constexpr const char *InfoCapacity = "容量";
inline constexpr const char *InfoStatus = "状态";
inline constexpr const char *InfoTime = "时间";
inline constexpr const char *InfoClient = "客人";
inline constexpr const char *InfoCount = "人数";

// Display modes of the point-of-sale map.
inline constexpr const char *ModeTypes = "房台类别";
inline constexpr const char *ModeOpen = "开台情况";
inline constexpr const char *ModeAmount = "消费金额";

// Open-desk totals (mode "开台情况").
inline constexpr const char *TotalOpen = "开台总数";
inline constexpr const char *TotalGuests = "客人总数";
inline constexpr const char *DepartOpen = "部门开台";
inline constexpr const char *DepartGuests = "部门人数";

inline constexpr const char *Shift = "班次";
inline constexpr const char *SelectDesk = "选台";
inline constexpr const char *Statistics = "统计";
inline constexpr const char *Query = "查询";
// Shown as a hint on the desk grid: double-clicking a desk selects it for the next step.
inline constexpr const char *GridHint = "双击鼠标左键可以选中该房台进行操作";

// After the desk's number when its split bill has parts still to pay: %1 how many.
inline constexpr const char *OpenParts = " 分单余%1";

} // namespace vz::texts::deskmap
