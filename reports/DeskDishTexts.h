#pragma once

#include "Texts.h"

// Words of the desk and dish analysis screens and their reports, kept once.
namespace vz::texts::desk {

inline constexpr const char *Caption = "房台分析";
inline constexpr const char *Help = "htm\\房台分析.htm";
inline constexpr const char *ReportName = "frmRepDesk";
// Grid captions, then the report's where it words them differently.
inline constexpr const char *Columns[][2] = {
    {"日期", "日期"},         {"单号", "单号"},         {"房台", "房台名"},   {"人数", "人数"},
    {"酒菜消费", "酒  菜"},   {"最低消费", "最低消费"}, {"房间费", "房间费"}, {"服务费", "服务费"},
    {"折扣", "折  扣"},       {"税额", "税  额"},       {"应收", "应  收"},   {"实收", "实  收"},
    {texts::ColPayKind, texts::ColPayKind}, {"成本", "成  本"},       {"毛利率", "毛利率"}};
inline constexpr const char *RepDepart = "部门：%1";
inline constexpr const char *ChartEarnings = "房台实收";
inline constexpr const char *ChartUse = "房台使用次数";

} // namespace vz::texts::desk

namespace vz::texts::dish {

inline constexpr const char *Caption = "酒菜分析";
inline constexpr const char *Help = "htm\\酒菜分析.htm";
inline constexpr const char *ReportName = "frmRepContents";
inline constexpr const char *Sort = "排序";
inline constexpr const char *SortChoices[] = {"编号", "总数", "总金额", "销售额"};
// Per page: its title, its filter box, the report's filter label and the report's word for "all".
inline constexpr const char *Pages[][4] = {{"大类分析", "指定大类", "指定大类：%1", "所有大类"},
                                           {"部门分析", "指定部门", "指定部门：%1", "所有部门"},
                                           {"出品分析", "指定出品", "指定出品：%1", "所有出品"},
                                           {"班次分析", "指定班次", "指定班次：%1", "所有班次"},
                                           {"单品分析", "指定项目", "指定酒菜：%1", ""}};
inline constexpr const char *Columns[] = {"编号", "名称",   "单位",   "点单",   "赠单", "退单",  "退赠",
                                          "总数", "赠单额", "总金额", "销售额", "成本", "毛利率"};
inline constexpr const char *RepBig = "大类：%1";
inline constexpr const char *RepSmall = "类别：%1";
inline constexpr const char *ChartTop = "销售额前十名";

} // namespace vz::texts::dish
