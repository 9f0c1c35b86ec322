#pragma once

// The orders and calls from the guests' phones, as the staff and the guests read them.
namespace vz::texts::guestinbox {
inline constexpr const char *NewOrders = "新的手机点单";
inline constexpr const char *WaiterCalled = "呼叫服务员";
inline constexpr const char *Caption = "手机点单";
// The marks on a desk's tile: an order waiting, a call.
inline constexpr const char *OrderBadge = "单";
inline constexpr const char *CallBadge = "呼";
inline constexpr const char *NewOrdersOf = "新的手机点单：%1"; // the desks
inline constexpr const char *CallsOf = "呼叫服务员：%1";     // the desks
inline constexpr const char *CaptionOfDesk = "手机点单 - %1"; // the desk number
inline constexpr const char *Confirm = "确认下单";
inline constexpr const char *Refuse = "取消";
inline constexpr const char *Close = "关闭";
inline constexpr const char *ClearCall = "清除呼叫";
inline constexpr const char *OpenInbox = "手机点单";
inline constexpr const char *AutoConfirm = "手机点单自动确认";
inline constexpr const char *AutoConfirmHint = "勾选后，本部门房台的手机点单一到即自动确认下单，不必服务员确认";
inline constexpr const char *NoPending = "本桌没有待确认的手机点单";
inline constexpr const char *ChooseOrder = "请先选择一张手机点单";
inline constexpr const char *AskRefuse = "确定要取消这张手机点单吗？客人手机上会显示已拒绝。";
inline constexpr const char *CalledAt = "%1 呼叫服务员"; // the time of the call
inline constexpr const char *NoCall = "本桌没有呼叫";
inline constexpr const char *ColOrder = "点单";
inline constexpr const char *ColDish = "菜品";
inline constexpr const char *ColTaste = "口味";
inline constexpr const char *ColCount = "数量";
inline constexpr const char *ColPrice = "单价";
// %1 the time, %2 the number of dishes
inline constexpr const char *OrderRow = "%1 下单，%2 个菜品";
inline constexpr const char *DepartmentGone = "该部门不存在";
inline constexpr const char *NoSuchOrder = "该手机点单不存在";
inline constexpr const char *AlreadyHandled = "该手机点单已经处理过了";
inline constexpr const char *OwnPendingLines = "本桌还有未落单的菜品，请先落单或放弃，再确认手机点单";
inline constexpr const char *RanOut = "%1 已售完，不能确认这张手机点单";
inline constexpr const char *TooFewLeft = "%1 只剩 %2%3，不能确认这张手机点单";
inline constexpr const char *DishGone = "菜品 %1 已不存在，不能确认这张手机点单";
inline constexpr const char *StatePending = "待确认";
inline constexpr const char *StateConfirmed = "已下单";
inline constexpr const char *StateServed = "已上菜";
inline constexpr const char *StateRefused = "已拒绝";
inline constexpr const char *StateReturned = "已退菜";
} // namespace vz::texts::guestinbox
