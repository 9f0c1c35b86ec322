/*
 * Holds the captions, labels and message templates of the cashier settings and statistics screens
 * as constexpr UTF-8 C strings, which the code turns into QStrings through tr8. The templates
 * carry %1, %2 and %3 placeholders that QString::arg fills in order. BadChoice takes a label
 * without its colon and the quoted value. ContentTwice takes an item name and two box numbers
 * counted from 1, and ContentUnknown takes a box number and a code.
 */
#pragma once

// Words of the cashier settings and cashier statistics screens.
namespace vz::postexts {

inline constexpr const char *SetCaption = "收银设置";
// Help page paths, relative, with backslash separators.
inline constexpr const char *SetHelp = "htm\\收银设置.htm";
inline constexpr const char *StatCaption = "收银统计";
inline constexpr const char *StatHelp = "htm\\收银统计.htm";

inline constexpr const char *PageSettings = "收银设置";
inline constexpr const char *PagePrint = "帐单打印";
inline constexpr const char *PageContents = "帐单内容";
inline constexpr const char *Confirm = "确认";
inline constexpr const char *Refresh = "刷新";
// The trailing spaces are part of the text as it is shown.
inline constexpr const char *Saved = "设置已保存！             ";

inline constexpr const char *BalaMoneyIntLabel = "结帐金额取整：";
inline constexpr const char *KeepDecimals = "保留小数";
inline constexpr const char *RoundHalfUp = "四舍五入";
inline constexpr const char *DropDecimals = "舍去小数";
inline constexpr const char *RoundUp = "小数进一";
inline constexpr const char *AutoBarBox = "自动进行吧厨出品处理";
inline constexpr const char *ScotTypeLabel = "收税方式：";
inline constexpr const char *ScotByRate = "按比例";
inline constexpr const char *ScotPerGuest = "按人数";
inline constexpr const char *ScotRateLabel = "收税比率";
inline constexpr const char *ScotPerGuestLabel = "每人收税";
inline constexpr const char *Percent = "%";
inline constexpr const char *PrintPortLabel = "帐单打印机：";
inline constexpr const char *BusiDateLabel = "当前营业日期：";
inline constexpr const char *BillStyleLabel = "帐单样式";
inline constexpr const char *IsScotBox = "默认收税";
inline constexpr const char *CashDrawerBox = "结帐后打开钱箱";
inline constexpr const char *PrintSetGroup = "结帐时帐单打印设置";
inline constexpr const char *PrintAtOnce = "直接打印";
inline constexpr const char *NoPrint = "不打印";
inline constexpr const char *AskPrint = "提示是否打印";
inline constexpr const char *CustomText1 = "自定义信息1";
inline constexpr const char *CustomText2 = "自定义信息2";
inline constexpr const char *ContentsNote = "按顺序选择帐单中各项目的显示次序";

// Refusals of a save; nothing of the page is written.
inline constexpr const char *BadChoice = "%1的值“%2”无效！";
// Shown when ScotType is "0" and Scot is not a whole number; %1 is the quoted text as it was
// typed.
inline constexpr const char *ScotRateNotWhole = "收税比率“%1”不是有效的整数，请重新输入！";
inline constexpr const char *ScotPerGuestNotMoney = "每人收税“%1”不是有效的金额，请重新输入！";
// Shown when the chosen style does not match exactly one BILLSTYLE row, including when it matches
// several.
inline constexpr const char *BillStyleMissing = "帐单样式“%1”不存在！";
inline constexpr const char *BillItemLabel = "帐单项目";
inline constexpr const char *ContentTwice = "“%1”在第%2项和第%3项中重复选择，请重新选择！";
// Shown when a chosen code does not match exactly one displayed BILLCONTENTS row; %1 is the box
// number counted from 1.
inline constexpr const char *ContentUnknown = "第%1项的帐单项目“%2”不存在！";

// Statistics grid.
inline constexpr const char *ColDepart = "部门";
inline constexpr const char *ColSettledCount = "已结数";
inline constexpr const char *ColSettledMoney = "已结金额";
inline constexpr const char *ColPendingCount = "待结数";
inline constexpr const char *ColPendingMoney = "待结金额";
inline constexpr const char *ColTotalCount = "合计数";
inline constexpr const char *ColTotalMoney = "合计金额";
// Name of the row that PosStatistics appends last; its departNo stays empty.
inline constexpr const char *TotalRow = "总计";

} // namespace vz::postexts
