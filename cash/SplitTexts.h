#pragma once

// What splitting a bill and settling its parts tell the cashier.
namespace vz::texts::split {

inline constexpr const char *Caption = "分单";
inline constexpr const char *HelpTopic = "htm\\分单窗口.htm";
// On the printed bill of part %1 of %2.
inline constexpr const char *PartMark = "分单 %1/%2";

inline constexpr const char *NotInUse = "该房台不在使用状态，不能分单！";
inline constexpr const char *HasReceipt = "该房台已预结帐，不能分单！请先取消预结帐。";
inline constexpr const char *TooFewParts = "分单份数须在2到%1之间！"; // %1 the most parts
inline constexpr const char *EmptyPart = "第%1份没有菜品，不能分单！";
inline constexpr const char *NoSuchLine = "该菜品已被其它工作站修改或已分到已结帐的一份，请重新分单！";
inline constexpr const char *BadQuantity = "分出的数量须大于0且不超过原数量！";
inline constexpr const char *BadSeat = "座位号须在1到%1之间！"; // %1 the highest seat
inline constexpr const char *NoSeats = "没有按座位点的菜品，不能按座位分单！";
inline constexpr const char *NotSplit = "该房台没有分单！";
inline constexpr const char *PartPaid = "已有一份结帐，不能取消分单，只能将未结帐的部分重新分单！";
inline constexpr const char *PartGone = "该份已由其它工作站结帐或分单已改变，请重新打开分单窗口！";
inline constexpr const char *IsSplit = "该房台已分单，请在分单窗口中逐份结帐！";
// %1 what the window showed, %2 what the part is now.
inline constexpr const char *PartChanged =
    "该份应收金额已改变（%1元变为%2元），请重新打开分单窗口后再结帐！";

// The split window.
inline constexpr const char *HowCaption = "分单方式";
inline constexpr const char *Hows[] = {"按菜品", "按座位", "平均分"};
inline constexpr const char *PartsCaption = "份数";
inline constexpr const char *ShareUnseated = "未分座位的菜品平均分摊";
inline constexpr const char *ButtonSplit = "分单";
inline constexpr const char *ButtonUndo = "取消分单";
inline constexpr const char *ButtonSettle = "结帐";
inline constexpr const char *ButtonExit = "退出";
inline constexpr const char *PayKindCaption = "付款方式";
inline constexpr const char *PayGridNote = "多种付款方式或挂帐时，在下表输入各付款方式的金额";
inline constexpr const char *ButtonCredit = "挂帐人";
inline constexpr const char *CreditWho = "挂帐人：%1 %2"; // %1 the account's number, %2 its name
inline constexpr const char *WholeDue = "整单应收：%1元"; // %1 the amount
inline constexpr const char *LineColumns[] = {"菜品", "类型", "数量", "金额", "座位", "分到第几份", "分出数量"};
inline constexpr const char *PartColumns[] = {"分单",     "座位",     "酒菜消费", "服务费",
                                              "折扣金额", "应收金额", "状态",     "收款单号"};
inline constexpr const char *Paid = "已结帐";
inline constexpr const char *Open = "未结帐";
inline constexpr const char *PickPart = "请先选择未结帐的一份！";
// %1 the part's mark, %2 the amount, %3 the payment kind.
inline constexpr const char *AskSettlePart = "%1 收款%2元（%3），确定要结帐吗？";
inline constexpr const char *AllSettled = "各份均已结帐，请清台。";

} // namespace vz::texts::split
