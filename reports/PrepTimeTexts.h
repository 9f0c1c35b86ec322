#pragma once

// Words of the preparation time analysis, kept once.
namespace vz::texts::prep {

inline constexpr const char *Caption = "出品时间分析";
inline constexpr const char *Help = "htm\\出品时间分析.htm";
inline constexpr const char *ByChoices[] = {"按酒菜", "按出品方式", "按下单时段"};
inline constexpr const char *Columns[] = {"编号", "名称", "份数", "中位数(分钟)", "90%(分钟)"};
inline constexpr const char *Hour = "%1:00-%2:00";
inline constexpr const char *ChartMedian = "出品时间中位数（分钟）";
inline constexpr const char *NoStation = "（未设出品方式）";

} // namespace vz::texts::prep
