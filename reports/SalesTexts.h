#pragma once

#include "Texts.h"

// Words of the sales analysis screen and its report, kept once.
namespace vz::texts {

inline constexpr const char *CashKind = "现金";

} // namespace vz::texts

namespace vz::texts::sales {

inline constexpr const char *Caption = "销售分析";
inline constexpr const char *Help = "htm\\销售分析.htm";
inline constexpr const char *ReportName = "frmRepSell";
inline constexpr const char *BegDate = "开始日期";
inline constexpr const char *EndDate = "结束日期";
inline constexpr const char *ChooseDepart = "指定部门";
inline constexpr const char *ChooseShift = "指定班次";
inline constexpr const char *IncomeGrid = "收入分析";
inline constexpr const char *BandGrid = "大类分析";
inline constexpr const char *BusinessPanel = "营业分析";
inline constexpr const char *TotalPanel = "总营业额";
inline constexpr const char *PayKind = texts::ColPayKind;
inline constexpr const char *IncomeCount = "收入笔数";
inline constexpr const char *IncomeMoney = "收入金额";
inline constexpr const char *BandName = "大类名称";
inline constexpr const char *BandMoney = "合计金额";
inline constexpr const char *BandCost = "合计成本";
inline constexpr const char *ChartByDay = "每日实收";
inline constexpr const char *ChartByKind = "付款方式收入";
inline constexpr const char *Export = "导出";
inline constexpr const char *ExportTitle = "导出";
inline constexpr const char *ExportFilter = "CSV 文件 (*.csv);;PDF 文件 (*.pdf)";
inline constexpr const char *ExportFailed = "导出失败：%1";
// Business values: caption, and the report's caption. "低消补足" is what the minimum charges added
// to the bills, so that 酒菜 + 特殊 + 低消补足 + 房间费 + 服务费 − 折扣 make the amount due.
inline constexpr const char *Values[][2] = {
    {"帐 单 数", "帐单数："},   {"人    数", "人数："},     {"酒菜消费", "酒菜消费："},
    {"特殊消费", "特殊消费："}, {"低消补足", "低消补足："}, {"房 间 费", "房间费："},
    {"服 务 费", "服务费："},   {"折    扣", "折扣："},     {"应收金额", "应收金额："},
    {"实收金额", "实收金额："}, {"收税金额", "收税金额："}, {"提成金额", "提成金额："},
    {"酒菜成本", "酒菜成本："}, {"总毛利率", "总毛利率："}};
inline constexpr int BusinessValues = 8; // the first eight under "营业分析", the rest under "总营业额"

inline constexpr const char *RepBeg = "开始日期：%1";
inline constexpr const char *RepEnd = "结束日期：%1";
inline constexpr const char *RepDepart = "指定部门：%1";
inline constexpr const char *RepShift = "指定班次：%1";
inline constexpr const char *AllDesks = "所有房台";
inline constexpr const char *AllShifts = "所有班次";
inline constexpr const char *RepIncome = "<收入状况>";
inline constexpr const char *RepIncomeTotal = "收入合计";
inline constexpr const char *RepActual = "实际收入";
inline constexpr const char *RepOther = "<其它收入>";
inline constexpr const char *RepOtherKind = "收入方式";
inline constexpr const char *RepBands = "<消费状况>";
inline constexpr const char *RepBusiness = "<营业状况>";
inline constexpr const char *RepTotal = "<总营业额>";
inline constexpr const char *Dashes = "--------------------------------------------------------------";

} // namespace vz::texts::sales
