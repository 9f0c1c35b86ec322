#pragma once

// Messages and captions of the desk bill window, kept once for the store and the window.
namespace vz::texts::desktab {

// The running bill, amount by amount, as the window and the guest's phone show it.
inline constexpr const char *BillCaptions[] = {"酒菜消费", "特殊消费", "最低消费", "房 间 费",
                                               "服 务 费", "折扣金额", "应收金额", "实收金额"};

inline constexpr const char *GridHint = "双击鼠标左键可以修改点单";
inline constexpr const char *DocNoHint = "服务员手写单据的编号";

inline constexpr const char *LineNotPrinted = "该点单尚未经吧厨处理，不允许修改！";
inline constexpr const char *LimitedNoLineChange = "修改点单操作无法自动调整库存，请使用点菜的退单功能！";

// "该房台帐单已并入" + name + ",请用" + name + "结帐!"
inline constexpr const char *CombinedInto = "该房台帐单已并入";
inline constexpr const char *UseDesk = ",请用";
inline constexpr const char *ToSettle = "结帐!";

// A record finished by another workstation while this window showed it.
inline constexpr const char *ClosedElsewhere = "该房台帐单已在其它工作站结帐、清台或转台，不能再修改！";

inline constexpr const char *BadClientCount = "人数“%1”不是有效的人数，请输入不小于0的整数！";

inline constexpr const char *ButtonSelect = "F1 选台";
inline constexpr const char *ButtonOpen = "F2 开台";
inline constexpr const char *ButtonContinue = "F2 续单";
inline constexpr const char *ButtonOrder = "F3 点菜";
inline constexpr const char *ButtonMove = "F4 转台";
inline constexpr const char *ButtonCombine = "F5 并台";
inline constexpr const char *ButtonCombineBills = "F6 并帐";
inline constexpr const char *ButtonSettle = "F7 结帐";
inline constexpr const char *ButtonClear = "F8 清台";
inline constexpr const char *ButtonHurry = "F6 催菜";

} // namespace vz::texts::desktab
