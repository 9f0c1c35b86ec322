/*
 * Holds the fixed words of the head office summary window and its printed report: captions,
 * toolbar and export labels, the line naming each venue's latest arrived closed day, the section
 * tab titles in tab order, column headings, chart titles, report header lines and the messages
 * shown when head-office mode cannot start. The %1 and %2 placeholders are filled in with arg by
 * the code that shows each text, so their count and order must stay as they are.
 */
#pragma once

#include "Texts.h"

// Words of the head office's window and its report, kept once.
namespace vz::texts::chain {

inline constexpr const char *Caption = "总部汇总分析";
inline constexpr const char *Help = "htm\\总部汇总分析.htm";
inline constexpr const char *ReportName = "frmRepChain";
// Labels of the query bar: the range of business days, the venue choice and the top-N count, which
// reads as Top, then the number, then TopSuffix.
inline constexpr const char *BegDate = "开始日期";
inline constexpr const char *EndDate = "结束日期";
inline constexpr const char *Venues = "门店";
inline constexpr const char *AllVenues = "全部门店";
inline constexpr const char *Top = "前";
inline constexpr const char *TopSuffix = "名";
inline constexpr const char *Query = "查询";
inline constexpr const char *ExportCsv = "导出CSV";
inline constexpr const char *ExportPdf = "导出PDF";
inline constexpr const char *Print = "打印";
// File dialog filters; the pattern in brackets is what the dialog matches file names against.
inline constexpr const char *CsvFilter = "CSV 文件 (*.csv)";
inline constexpr const char *PdfFilter = "PDF 文件 (*.pdf)";
// %1 takes the reason the export failed.
inline constexpr const char *ExportFailed = "导出失败：%1";

// The line on top: each venue's latest closed day that arrived, "；" between venues.
inline constexpr const char *Arrived = "%1 已到 %2";
// Used in place of Arrived for a venue that has no closed day yet; %1 is the venue.
inline constexpr const char *NotArrived = "%1 尚无结账日";
inline constexpr const char *NoVenue = "总部还没有门店的数据";
inline constexpr const char *ArrivedSeparator = "；";

// The sections, in the order of the tabs.
inline constexpr const char *Sections[] = {"按日营业额", "按月营业额", "付款方式", "部门",
                                           "菜品排行（全部门店）", "菜品排行（各门店）", "门店对比"};

// Column headings, shared by every section that shows the same kind of value.
inline constexpr const char *Venue = "门店";
inline constexpr const char *Day = "日期";
inline constexpr const char *Month = "月份";
inline constexpr const char *Bills = "单数";
inline constexpr const char *Guests = "人数";
inline constexpr const char *Total = "消费额";
inline constexpr const char *Received = "实收";
inline constexpr const char *Code = "编号";
inline constexpr const char *PayKind = "付款方式";
inline constexpr const char *Payments = "笔数";
inline constexpr const char *Amount = "金额";
inline constexpr const char *Department = "部门";
inline constexpr const char *Rank = "名次";
inline constexpr const char *Dish = "菜品";
inline constexpr const char *Count = "数量";
inline constexpr const char *Sales = "销售额";
inline constexpr const char *LastYear = "去年同期";
inline constexpr const char *Change = "增减";
inline constexpr const char *Share = "占比";

// Chart titles.
inline constexpr const char *ChartByDay = "全部所选门店每日实收";
inline constexpr const char *ChartByMonth = "全部所选门店每月实收";
inline constexpr const char *ChartPayKinds = "各付款方式金额";
inline constexpr const char *ChartDepartments = "各部门实收";
inline constexpr const char *ChartDishes = "销售额最高的菜品";
inline constexpr const char *ChartVenues = "各门店实收";

// Report header lines.
inline constexpr const char *RepRange = "日期：%1 至 %2";
inline constexpr const char *RepVenues = "门店：%1";
inline constexpr const char *RepTop = "每项前 %1 名";

// Starting in head-office mode.
inline constexpr const char *NeedsPostgres =
    "总部模式需要网络版数据库（PostgreSQL）：设置文件 %1 中 [ServerQV] 的 VerType 应为 net。";
// %1 takes the reason the database could not be opened.
inline constexpr const char *CannotOpen = "无法打开总部数据库：%1";
// %1 takes the database name; the message names the summary table whose absence makes it fail.
inline constexpr const char *NotHeadOffice =
    "数据库 %1 不是总部数据库（没有门店汇总表 CHAIN_SUMDAY）。请用 Arkwell --chain-subscribe 建立总部数据库。";

} // namespace vz::texts::chain
