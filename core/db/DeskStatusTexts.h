#pragma once

// What a desk's status forbids, and the limits of what the front desk accepts, in one place for
// every store and window of the desk.
namespace vz::texts::deskstatus {

inline constexpr const char *OnlyFreeDeskOpens = "只有空闲才能开台！";
inline constexpr const char *OnlyOpenDeskOrders = "只有在使用和续单中才能点菜！";
inline constexpr const char *NotInUseNoLineChange = "对不起，该房台不在使用状态，不允许修改点单！";
inline constexpr const char *OnlyInUseMoves = "只有使用或续单时才能转台！";
inline constexpr const char *OnlyOccupiedCombines = "只有使用中才能并台！";
inline constexpr const char *OnlyOccupiedCombinesBills = "只有使用中才能并帐！";
inline constexpr const char *OnlyInUseSettles = "只有使用或续单时才能结帐！";
inline constexpr const char *OnlySettledContinues = "只有结帐时才能续单！";
// Another workstation changed the desk since the window read it.
inline constexpr const char *StatusChanged = "该房台的状态已被其它工作站改变，请重新查看后再操作！";
// A desk of a combined bill cleared while another of its desks (%1) is not settled.
inline constexpr const char *CombinedNotSettled = "该房台与%1台并帐，%1台尚未结帐，不能清台！";
// The open record was cleared or moved by another workstation before a field was saved.
inline constexpr const char *RecordClosed = "该房台的开台信息已被其它工作站清台或修改，未能保存！";

// %1 what was given, %2 the limit.
inline constexpr const char *GuestsOutOfRange = "人数“%1”超出范围，必须在0到%2之间！";
// %1 the limit.
inline constexpr const char *CountOutOfRange = "数量不能超过%1！";
inline constexpr const char *PriceOutOfRange = "价格不能超过%1！";

} // namespace vz::texts::deskstatus
