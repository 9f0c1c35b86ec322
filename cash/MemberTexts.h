/*
 * Holds the fixed UTF-8 Chinese texts of the member card and credit account screens: captions with
 * their help page paths, page names, notes, field labels, dialog questions and the refusals of the
 * member store. Callers turn them into QString through fromUtf8 and fill %1, %2 and %3 with
 * QString::arg.
 */
#pragma once

#include "Texts.h"

// Words of the member card and credit account screens and dialogs.
namespace vz::membertexts {

// Each caption is paired with the relative path of its help page, written with backslashes.
inline constexpr const char *MemberCaption = "会员管理";
inline constexpr const char *MemberHelp = "htm\\会员管理窗口.htm";
inline constexpr const char *CreditCaption = "挂帐管理";
inline constexpr const char *CreditHelp = "htm\\挂帐管理窗口.htm";
inline constexpr const char *VerifyCaption = "会员验证";
inline constexpr const char *VerifyHelp = "htm\\会员验证窗口.htm";
inline constexpr const char *VipCaption = "VIP客户信息";
inline constexpr const char *VipHelp = "htm\\VIP客户信息窗口.htm";

inline constexpr const char *PageTypes = "会员类别";
inline constexpr const char *PageCards = "会员信息";
inline constexpr const char *PageUse = "会员消费";
inline constexpr const char *PageGuests = "客人管理";
inline constexpr const char *PageCredit = "挂帐管理";

inline constexpr const char *TypesNote =
    "提示：当选中会员类别，再到会员信息中增加会员卡，可将新增会员卡设定为指定类别";
inline constexpr const char *CardsNote =
    "提示：新增会员卡的消费类型（储值卡、积分卡）默认为与当前选中会员卡相同";
// UseNote matches the store's rules: top-up and deduction accept negative amounts, and a card can
// be deleted only when its balance is 0.
inline constexpr const char *UseNote =
    "提示：储值卡续钱、积分卡扣减允许输入负数，会员卡中有效金额为0时才允许删除";

inline constexpr const char *StoredValue = "储值卡";
inline constexpr const char *Points = "积分卡";
inline constexpr const char *KindGroup = "消费类型";
inline constexpr const char *TopUp = "续钱";
inline constexpr const char *Deduct = "扣减";
inline constexpr const char *Repay = "归还";
inline constexpr const char *Query = "查询";

inline constexpr const char *CardNo = "卡号";
inline constexpr const char *CardName = "姓名";
inline constexpr const char *CardType = "类别";
// TypeNo and VipNo carry the same word, 编号.
inline constexpr const char *TypeNo = "编号";
inline constexpr const char *TypeName = "名称";
inline constexpr const char *Password = "密码";
inline constexpr const char *IdCard = "身份证";
inline constexpr const char *Unit = "单位";
inline constexpr const char *Telephone = "电话";
inline constexpr const char *Address = "地址";
inline constexpr const char *Remark = "备注";
inline constexpr const char *VipNo = "编号";
inline constexpr const char *MaxOwe = "挂帐上限";
inline constexpr const char *Owe = "挂帐金额";
inline constexpr const char *PasswordSet = "已设置";
inline constexpr const char *PasswordNotSet = "未设置";

// Dialogs.
inline constexpr const char *CardDialog = "会员卡";
inline constexpr const char *RepayDialog = "挂帐归还";
inline constexpr const char *AmountLabel = "输入金额";
inline constexpr const char *RepayWho = "挂帐人";
inline constexpr const char *RepayLabel = "归还金额";
// Reuses the payment kind column heading of the shared texts, so checkout and these dialogs show
// the same word.
inline constexpr const char *PayKindLabel = texts::ColPayKind;
inline constexpr const char *Confirm = "确认";
inline constexpr const char *Ok = "确定";
inline constexpr const char *Cancel = "取消";
inline constexpr const char *Find = "查找";
inline constexpr const char *Manage = "管理";
inline constexpr const char *BadAmount = "输入非法字符！";
// In each question, %1 is the card or account number and %2 the amount; AskRepay has no 元 after
// its amount.
inline constexpr const char *AskTopUp = "确定要为储值卡%1的剩余金额续钱%2元吗？";
inline constexpr const char *AskDeduct = "确定要从积分卡%1的已消费金额扣减%2元吗？";
inline constexpr const char *AskRepay = "确定要为挂帐人%1归还%2吗？";
// One message covers both a missing card and a wrong password, so the refusal does not reveal
// which of the two happened.
inline constexpr const char *WrongCard = "没有该卡号信息或密码错误！";
// %1 takes the number of wrong tries and %2 the time the lock ends.
inline constexpr const char *CardLocked = "该会员卡密码已连续输错%1次，锁定至%2，请届时再试！";
inline constexpr const char *LockAction = "锁卡"; // operation log
inline constexpr const char *VipLabel = "VIP客户";

// Refusals of the store.
inline constexpr const char *NoCard = "没有会员卡“%1”！";
inline constexpr const char *NoAccount = "没有挂帐客户“%1”！";
// In the store's refusals the first placeholder is the card or account number, and the amounts
// follow in the order the refused helper passes them.
inline constexpr const char *WouldOverdraw = "储值卡%1的剩余金额只有%2元，不能减少%3元！";
inline constexpr const char *NotStoredValue = "会员卡%1不是储值卡，不能续钱！";
inline constexpr const char *NotPoints = "会员卡%1不是积分卡，不能扣减！";
inline constexpr const char *RepayTooMuch = "挂帐人%1只欠%2元，不能归还%3元！";
inline constexpr const char *RepayNotPositive = "归还金额必须大于0！";
inline constexpr const char *AmountZero = "金额不能为0！";
// %1 is the payment kind as QuotedTyped renders it.
inline constexpr const char *BadPayKind = "付款方式“%1”不能用于续钱、扣减或归还！";
inline constexpr const char *CardHasBalance = "会员卡%1还有剩余金额%2元，不能删除！";
inline constexpr const char *AccountHasDebt = "挂帐人%1还欠%2元，不能删除！";
inline constexpr const char *KindHasBalance = "储值卡%1还有剩余金额%2元，不能改为积分卡！";
inline constexpr const char *NoTypeChosen = "请先在“会员类别”中选中一个类别！";
inline constexpr const char *PasswordTooLong = "密码不能超过%1个字符！";
inline constexpr const char *KeyFixed = "%1不能修改！";
inline constexpr const char *LimitNegative = "挂帐上限不能小于0！";
inline constexpr const char *RebateRange = "折扣率必须在0到100之间！";

} // namespace vz::membertexts
