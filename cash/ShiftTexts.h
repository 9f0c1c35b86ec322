/*
 * Holds the fixed Chinese texts of the shift handover window: its caption and help page, and the
 * questions and messages around the handover and printing. It also holds the errors for a badly
 * typed float or counted amount, the over and short labels, and the page, button, column and
 * report labels.
 */
#pragma once

#include "Texts.h"

// What the shift handover tells the cashier.
namespace vz::texts::shift {

inline constexpr const char *Caption = "交班报表";
inline constexpr const char *HelpTopic = "htm\\交班报表窗口.htm";

inline constexpr const char *AskHandover = "确定要交班吗？";
// The open-desk question is built from two halves with the count of records in use between them.
inline constexpr const char *OpenDesksBefore = "还有"; // + count + OpenDesksAfter
inline constexpr const char *OpenDesksAfter = "个房台正在使用，确定要交班吗？";
inline constexpr const char *Busy = "系统正忙，请稍后再试！";
inline constexpr const char *Saved = "数据已成功保存！";
inline constexpr const char *AskPrint = "要打印交班报表吗？";
inline constexpr const char *Done = "交班已完成！";
// The income changed between the refresh and the handover.
inline constexpr const char *FiguresChanged = "交班数据已由其它工作站改变，已重新计算，请核对后再交班！";
// Shown when a float or a counted cash entry is not a number with at most two decimals.
inline constexpr const char *BadFloat = "付款金额只能输入数字和一个小数点，最多两位小数！";
inline constexpr const char *BadCounted = "实点现金只能输入数字和一个小数点，最多两位小数！";
inline constexpr const char *Over = "长款";
inline constexpr const char *Short = "短款";

inline constexpr const char *PageReport = "交班报表";
inline constexpr const char *PageFloats = "初始金额";
inline constexpr const char *HandoverButton = "交班";
inline constexpr const char *SaveButton = "确定";
inline constexpr const char *PrintButton = "打印";
inline constexpr const char *Cashier = "收银员";
inline constexpr const char *PayTime = "缴款时间";
inline constexpr const char *Remark = "说明：";
inline constexpr const char *Counted = "实点现金";
inline constexpr const char *Variance = "现金差额";
inline constexpr const char *Totals = "合计：";
inline constexpr const char *ColKindNo = "付款方式代号";
// Reuses the shared payment-kind column head from Texts.h rather than a text of its own.
inline constexpr const char *ColKind = texts::ColPayKind;
inline constexpr const char *ColStart = "初始金额";
inline constexpr const char *ColCount = "收入笔数";
inline constexpr const char *ColIncome = "收入金额";
inline constexpr const char *ColTotal = "交班金额";
inline constexpr const char *ColFloat = "付款金额";
inline constexpr const char *RepTitle = "交班报表";
inline constexpr const char *RepTime = "交班时间";
inline constexpr const char *RepOperator = "交班员工";
// Names the report rather than being a message shown to the cashier.
inline constexpr const char *ReportName = "TfrmRepPay";

} // namespace vz::texts::shift
