#pragma once

// What a database failure means for the user, in the system's words; the driver's own text
// follows on the next line for the log.
namespace vz::dbtexts {

inline constexpr const char *Busy = "另一台工作站正在使用这些数据，本次操作没有完成，请稍后再试！";
inline constexpr const char *TimedOut = "数据库操作超时，请稍后再试！";
inline constexpr const char *Lost = "与数据库的连接已中断，本次操作没有完成，请稍后再试！";
// A write or a commit whose answer never came: it may have been done.
inline constexpr const char *LostUnsure = "与数据库的连接已中断，本次操作可能没有完成，请查看结果后再试！";
inline constexpr const char *Refused = "数据库拒绝了输入的内容（重复、缺少或不合规定），本次操作没有完成！";

// A kind of document number used up for the day: operator, kind.
inline constexpr const char *SerialsUsedUp =
    "操作员%1今天的%2已用完（每人每天最多999个），请换一位操作员登录后再继续！";
// The kinds by name, for the message above.
inline constexpr const char *SerialOpenDesk = "开台单号";
inline constexpr const char *SerialReceipt = "结帐单号";
inline constexpr const char *SerialHandover = "交班及进货单号";
inline constexpr const char *SerialReturn = "退货单号";
inline constexpr const char *SerialTransfer = "调拨单号";
inline constexpr const char *SerialTransferIn = "调入单号";
inline constexpr const char *SerialWriteOff = "报损单号";
inline constexpr const char *SerialSale = "销售单号";
inline constexpr const char *SerialSupplierPay = "付款单号";
inline constexpr const char *SerialLedger = "结算单号";
inline constexpr const char *SerialOther = "单号";

// The venue code of a chain.
inline constexpr const char *VenueCodeForm = "门店代码须为 2 到 10 位字母或数字！";
inline constexpr const char *VenueCodePublished = "门店代码已发布到总部，不能再改！";

} // namespace vz::dbtexts
