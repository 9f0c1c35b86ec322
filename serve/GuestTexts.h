#pragma once

// What the guest's phone is told, in the system's words.
namespace vz::texts::guest {
inline constexpr const char *UnknownKey = "桌码无效，请向服务员索取新的桌码";
inline constexpr const char *DeskNotOpen = "本桌尚未开台，请联系服务员";
inline constexpr const char *NoSuchDish = "菜品 %1 不存在";
inline constexpr const char *SoldOut = "%1 已售完";
inline constexpr const char *OverStock = "%1 只剩 %2%3";
inline constexpr const char *BadQuantity = "数量须在 1 到 %1 之间";
inline constexpr const char *BadTaste = "口味 %1 不存在";
inline constexpr const char *BadOrderId = "点单编号无效";
inline constexpr const char *NoLines = "请先选择菜品";
inline constexpr const char *TooManyLines = "一次最多点 %1 个菜品";
inline constexpr const char *BadRequest = "请求无效";
inline constexpr const char *TooLarge = "请求过大";
inline constexpr const char *Busy = "系统正忙，请稍后再试";
inline constexpr const char *WaiterComing = "已通知服务员，请稍候";
// A line of an order the waiter sent back (退菜): %1 the portions, %2 the dish's unit.
inline constexpr const char *ReturnedPortions = "已退 %1%2";
} // namespace vz::texts::guest
