/*
 * Holds the fixed words of the supplier settlement window, its messages and its printed payment as
 * plain `const char` pointers, so each user turns them into its own string type where they are
 * shown. Being `inline constexpr` in a header, every file that includes it shares one definition.
 */
#pragma once

#include "Texts.h"

// Words of the supplier settlement screen and its printed payment, kept once for the window and
// the routines behind it.
namespace vz::texts::settlement {

inline constexpr const char *Caption = "供应商结算";
inline constexpr const char *BaseCaption = "结算基类";
inline constexpr const char *Report = "供应商结算";
// A relative path with a backslash separator; the doubled backslash is the C++ escape for one
// backslash.
inline constexpr const char *Help = "htm\\供应商结算窗口.htm";

inline constexpr const char *Supplier = "供应商";
// Taken from the shared `texts::ColPayKind` rather than written again, so this screen and other
// users of that column show the same word.
inline constexpr const char *PayMethod = texts::ColPayKind;
inline constexpr const char *Voucher = "付款凭证号码";
inline constexpr const char *PaymentNo = "付款单流水号";
inline constexpr const char *Save = "保存";
inline constexpr const char *Unsettled = "未结进货单：";
inline constexpr const char *Selected = "本次结算进货单：";
inline constexpr const char *Due = "应结金额";
inline constexpr const char *Paid = "实付金额";
inline constexpr const char *Remaining = "未结金额";
inline constexpr const char *Query = "查询";
inline constexpr const char *Next = "下笔";
inline constexpr const char *Print = "打印";
inline constexpr const char *Exit = "退出";

inline constexpr const char *ColSerial = "流水号";
inline constexpr const char *ColTotal = "总金额";
inline constexpr const char *ColPaid = "已结金额";
inline constexpr const char *ColUnpaid = "未结金额";
inline constexpr const char *ColNo = "编号";
inline constexpr const char *ColName = "名称";
inline constexpr const char *ColUnit = "单位";
inline constexpr const char *ColPrice = "单价";
inline constexpr const char *ColQuantity = "数量";

inline constexpr const char *BadPaid = "请输入有效的实付金额！";
inline constexpr const char *Saved = "数据已保存！           ";
inline constexpr const char *SystemBusy = "系统正忙，请稍后再试！";
inline constexpr const char *NextFailed = "系统忙，请退出后重新进入！";
inline constexpr const char *PaymentUnknown = "该付款单流水号不存在，请重新录入！";
inline constexpr const char *MethodSaved = "数据保存成功！";
inline constexpr const char *MethodTitle = "付款处理";
inline constexpr const char *NoSupplier = "请选择供应商！";
// Carries a `%1` placeholder, so it must be filled with `QString::arg` before it is shown.
inline constexpr const char *DocumentGone = "单据%1已经结算或不属于该供应商，请重新选择！";
inline constexpr const char *NoMethod = "请选择付款方式！";
inline constexpr const char *LedgerCredit = "贷";

// Printed payment.
inline constexpr const char *RepSupplyBala = "frmRepSupplyBala";
// The printed payment's title, field labels and total labels follow.
inline constexpr const char *PrintTitle = "供应商结算报表";
inline constexpr const char *PrintPaymentNo = "付款流水号";
inline constexpr const char *PrintSupplier = "供应商";
inline constexpr const char *PrintOperator = "经手人";
inline constexpr const char *PrintDate = "结算日期";
inline constexpr const char *PrintDue = "应付";
inline constexpr const char *PrintPaid = "实付";
inline constexpr const char *PrintDocument = "进货流水号";
inline constexpr const char *PrintSubtotal = "小计";
inline constexpr const char *PrintTotal = "合计";

} // namespace vz::texts::settlement
