#pragma once

// Messages and fixed values of ordering, kept in one place for the store and the ordering window.
namespace vz::texts::order {

inline constexpr const char *NoLimit = "不限";
inline constexpr const char *Limited = "有限";
inline constexpr const char *NotSupplied = "不供应";
// What the availability of composed dishes and set meals looks for in their components.
inline constexpr const char *ComponentLimit = "限量";

// The dish list's tip on a limited dish.
inline constexpr const char *DishLeft = "余量：%1";

inline constexpr const char *SetMealRemark = "套餐：";

inline constexpr const char *AskNotSupplied = "当前所点酒菜目前不能供应，确定要点吗？";
// %1 stock, %2 unit
inline constexpr const char *AskLowStock = "当前所点酒菜库存数量只有%1%2，确定要点吗？";
// %1 ordered sum, %2 line type
inline constexpr const char *ReturnTooMany = "已点数量只有%1,无法%2!";
inline constexpr const char *NoSuchDish = "该消费项目编码不存在！";
inline constexpr const char *AskConfirm = "确定要落单吗？";
inline constexpr const char *NoDishChosen = "请选择消费项目或输入消费项目编码！";
inline constexpr const char *BadCount = "数量必须是不小于0的数字！";
inline constexpr const char *BadPrice = "价格必须是不小于0的数字！";
inline constexpr const char *TasteLabel = "口味";
inline constexpr const char *MakeLabel = "做法";
inline constexpr const char *StaffLabel = "提成";
// The seat the lines ordered next are for; F11 steps to the next one.
inline constexpr const char *SeatLabel = "座位[F11]";
inline constexpr const char *NoSeat = "不分座位";
// The pending lines' column of the seat each is for (empty: none).
inline constexpr const char *SeatColumn = "座位";
inline constexpr const char *AskDiscard = "确定要放弃未落单的酒菜吗？";

} // namespace vz::texts::order
