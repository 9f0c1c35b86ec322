/*
 * Holds the fixed texts of bill and pre-bill printing: the print job titles, the font, the
 * messages shown to the cashier, and the labels of the printed bill.
 */
#pragma once

// What the bill prints and what its printing tells the cashier.
namespace vz::texts::billprint {

// The bill and the pre-bill each name their own print job.
inline constexpr const char *JobTitle = "打印帐单";
inline constexpr const char *PreBillJobTitle = "打印预结单";
inline constexpr const char *Font = "黑体";
inline constexpr const char *AskPrint = "是否要打印帐单？";
// %1 why. The receipt is saved before the bill is printed.
inline constexpr const char *BuildFailed = "帐单生成失败：%1\n收款单已保存，可按“F2 打印”重新打印帐单。";
// Like BuildFailed, it tells the cashier the receipt is already saved, so reprinting with F2 is
// all that remains.
inline constexpr const char *PrintFailed = "帐单打印失败：%1\n收款单已保存，可按“F2 打印”重新打印帐单。";
// A pre-bill settles nothing: the cashier only prints it again.
inline constexpr const char *PreBillBuildFailed = "预结单生成失败：%1\n可再按“F2 打印”重新打印预结单。";
// Unlike the bill messages, these say nothing of a saved receipt.
inline constexpr const char *PreBillPrintFailed = "预结单打印失败：%1\n可再按“F2 打印”重新打印预结单。";
// No bill printer set and none on the computer: the bill went to the PDF file printer. %1 the folder.
inline constexpr const char *SavedAsPdf =
    "本机没有打印机，帐单已存为PDF文件，在文件夹 %1 中。\n要在打印机上打印帐单，请在“收银设置”中选择帐单打印机。";
// The pre-bill version of SavedAsPdf; %1 is again the folder.
inline constexpr const char *PreBillSavedAsPdf =
    "本机没有打印机，预结单已存为PDF文件，在文件夹 %1 中。\n要在打印机上打印，请在“收银设置”中选择帐单打印机。";
// %1 is the style name that was not found.
inline constexpr const char *UnknownStyle = "帐单样式“%1”不存在，请在收银设置中选择帐单样式！";

inline constexpr const char *PreBillTitle = "预结单";
inline constexpr const char *BusinessDate = "营业日期：";
// The spaces pad short labels to the width of the four-character ones, so the colons line up.
inline constexpr const char *Shift = "班    次：";
inline constexpr const char *BillNo = "帐单编号：";
inline constexpr const char *DeskName = "房台名称：";
inline constexpr const char *ClientName = "客人姓名：";
inline constexpr const char *ClientCount = "客人人数：";
inline constexpr const char *OpenTime = "开台时间：";
inline constexpr const char *BalaTime = "结帐时间：";
inline constexpr const char *PreBillTime = "预结时间：";
inline constexpr const char *BalaOperator = "结帐员工：";
inline constexpr const char *PayKinds = "付款方式：";
inline constexpr const char *ColItem = "项目";
inline constexpr const char *ColPrice = "单价";
inline constexpr const char *ColCount = "数量";
inline constexpr const char *ColAmount = "金额";
inline constexpr const char *ColBand = "大类名称";
inline constexpr const char *ColRebate = "折扣";
inline constexpr const char *ColService = "服务费";
inline constexpr const char *Present = "赠单合计：";
inline constexpr const char *Food = "项目合计：";
inline constexpr const char *Low = "最低消费：";
// Padded with spaces like Shift.
inline constexpr const char *Room = "房 间 费：";
inline constexpr const char *ServiceMoney = "服 务 费：";
inline constexpr const char *RebateMoney = "折扣金额：";
inline constexpr const char *ServiceRate = "服务费率：";
// Padded with spaces like Shift.
inline constexpr const char *RebateRate = "折 扣 率：";
inline constexpr const char *TotalMoney = "应收金额：";
inline constexpr const char *TrueMoney = "实收金额：";
inline constexpr const char *AmountToPay = "应付金额：";
inline constexpr const char *CashTendered = "收取现金：";
inline constexpr const char *ChangeGiven = "找零金额：";
inline constexpr const char *RebateDetail = "优惠明细：消费合计";
// The leading space separates this piece from the text printed before it on the same line.
inline constexpr const char *RebateDetailWaived = " 优惠金额";
inline constexpr const char *PayDetail = "付款明细：";
inline constexpr const char *MemberInfo = "会员信息：卡号 ";
// Follows the card number printed after MemberInfo, hence the leading space.
inline constexpr const char *MemberName = " 姓名 ";
inline constexpr const char *MemberBalance = "会员余额：";
inline constexpr const char *CreditInfo = "挂帐信息：姓名 ";
// Follows the name printed after CreditInfo.
inline constexpr const char *CreditUnit = " 单位 ";
inline constexpr const char *CreditOwed = "挂帐余额：已挂 ";
// Follows the owed amount printed after CreditOwed.
inline constexpr const char *CreditAvailable = " 可挂 ";

} // namespace vz::texts::billprint
