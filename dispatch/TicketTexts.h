#pragma once

// Words of the kitchen tickets, kept once for the printing routine, its callers and the tests.
namespace vz::texts {

inline constexpr const char *TicketJobTitle = "吧厨出品小票";
inline constexpr const char *TicketFont = "黑体";
inline constexpr const char *TicketReprint = "重打";

inline constexpr const char *TicketDesk = "房台：";
inline constexpr const char *TicketCount = "数量：";
inline constexpr const char *TicketName = "名称：";
inline constexpr const char *TicketRemark = "说明 ：";
inline constexpr const char *TicketId = "单号：";
inline constexpr const char *TicketTime = "时间：";
inline constexpr const char *TicketOperator = "员工：";
inline constexpr const char *TicketDishNo = "编号：";
inline constexpr const char *TicketGuests = "人数：";
inline constexpr const char *TicketPrice = "单价：";
inline constexpr const char *TicketAmount = "金额：";
inline constexpr const char *MoveNoticeTitle = "换台通知";
inline constexpr const char *MoveNoticeFrom = "原房台：";
inline constexpr const char *MoveNoticeTo = "新房台：";
inline constexpr const char *MoveNoticesFailed = "换台通知打印失败：";
inline constexpr const char *TicketListHeader = "房台      项目              数量";

// Why a ticket did not print; the line stays unprinted for the next run.
// Shown on the windows that run tickets, followed by what failed.
inline constexpr const char *TicketsFailed = "小票打印失败：";
inline constexpr const char *TicketStationFailed = "出品方式“%1”的小票打印机“%2”打印失败：%3";
inline constexpr const char *PrinterNone = "本机没有可用的打印机";
// A run that was handed no printers at all (a program fault, never a setting).
inline constexpr const char *PrinterNotGiven = "没有指定打印机";
inline constexpr const char *PrinterCannotStart = "打印机不能开始打印";
inline constexpr const char *PrinterBadAddress = "网络小票打印机地址不正确（应为 escpos://主机:端口）";
inline constexpr const char *PrinterHostUnknown = "找不到网络小票打印机的主机";
inline constexpr const char *PrinterRefused = "网络小票打印机拒绝连接";
inline constexpr const char *PrinterTimeOut = "网络小票打印机无响应（超时）";
inline constexpr const char *PrinterWriteFailed = "网络小票打印机未能收下全部内容";
inline constexpr const char *PrinterNoEncoding = "本机不能把小票转换为GBK编码";
inline constexpr const char *PdfFolderNotWritable = "小票文件夹 %1 不能写入";

} // namespace vz::texts
