#pragma once

// What the checkout and the combine dialog tell the cashier.
namespace vz::texts::checkout {

// The open record's remark as the checkout window and its step name it.
inline constexpr const char *OpenRemarkCaption = "开台说明";

inline constexpr const char *Caption = "结帐";
inline constexpr const char *ScreenName = "房台结帐";
inline constexpr const char *HelpTopic = "htm\\结帐窗口.htm";

inline constexpr const char *AskCollect = "请收款："; // + amount + Yuan
inline constexpr const char *AskChange = "请找零：";  // + amount + Yuan
inline constexpr const char *Yuan = "元";
inline constexpr const char *AskSettle = "确定要结帐吗？";
inline constexpr const char *Collects = "收款"; // kind name + this + amount + AskSettleTail
inline constexpr const char *AskSettleTail = ",确定要结帐吗？";

inline constexpr const char *NoMemberCard = "请先输入会员卡号！";
inline constexpr const char *NoCreditAccount = "请先输入VIP编号！";
inline constexpr const char *PickCreditFirst = "请先选择挂帐人！";
inline constexpr const char *AskOverCreditLimit = "挂帐金额已超出挂帐上限，确定要挂帐吗？";
inline constexpr const char *PickCardFirst = "请先选择卡号！";
inline constexpr const char *CardBalanceLow = "付款金额已超出可消费金额！";
// Change can only be given from cash.
inline constexpr const char *NoCashForChange = "付款金额超过实收金额，只能从现金中找零，请修改付款金额！";
inline constexpr const char *BadAmount = "付款金额只能输入数字和一个小数点，最多两位小数！";
inline constexpr const char *PayAmountTooLarge = "付款金额不能超过%1！"; // %1 the limit
// %1 what the screen showed, %2 what the bill is now.
inline constexpr const char *TotalChanged =
    "应收金额已由其它工作站改变（%1元变为%2元），请按“F3 计算”重新计算后再结帐！";
// Only the time charge went on since the bill was shown: %1 shown, %2 now.
inline constexpr const char *TimeChargeChanged =
    "计时消费已变化，应收金额由%1元变为%2元，确定按新金额结帐吗？";
inline constexpr const char *NotOneOpenRecord = "该房台没有唯一的未结帐开台记录，无法结帐！";
// %1 the description, %2 its limit.
inline constexpr const char *RemarkTooLong = "付款说明“%1”超过%2个字符，请减少付款方式后再结帐！";
// %1 the payment lines, %2 the amount collected.
inline constexpr const char *LinesNotCollected = "付款金额合计%1元与实收金额%2元不符，请重新结帐！";
inline constexpr const char *RebateNotNumber = "折扣率只能输入不超过三位的数字！";

inline constexpr const char *Percent = "%";
inline constexpr const char *ChangeDueCaption = "找零";
inline constexpr const char *PayNote =
    "单方式付款直接选中该付款方式即可，如需找零或多方式付款，请在付款方式后输入金额，差额自动由现金补齐，"
    "免单不计入实收金额中。";
inline constexpr const char *TrueMoneyHint = "手工修改金额后进行结帐，可以实现抹零折扣（如101元只收100元）";
inline constexpr const char *RebateHint = "10表示9折，20表示8折，大于100表示折扣方案";
inline constexpr const char *StoredValue = "储值卡";
inline constexpr const char *PointsCard = "积分卡";

// The read-only lines of the screen in the order shown; TfrmCheckAccount's HeaderLine,
// FigureLine, MemberLine and VipLine name them in the same order.
inline constexpr const char *HeaderCaptions[] = {"房台编号", "房台名称", "帐单编号", "开台时间", "消费类型"};
inline constexpr const char *FigureCaptions[] = {"酒菜消费", "特殊消费", "最低消费", "房 间 费", "总 消 费",
                                                 "服 务 费", "折扣金额", "应收金额", "收税金额", "提成金额"};
inline constexpr const char *MemberCaptions[] = {"卡号", "类别",   "消费类型", "姓名",      "身份证号",
                                                 "单位", "折扣率", "剩余金额", "已消费金额"};
inline constexpr const char *VipCaptions[] = {"VIP客户",  "地址",     "单位", "备注",
                                              "挂帐上限", "已挂金额", "电话", "可挂金额"};

inline constexpr const char *ButtonSettle = "F1 结帐";
inline constexpr const char *ButtonPrint = "F2 打印";
inline constexpr const char *ButtonCalc = "F3 计算";
inline constexpr const char *ButtonPreview = "F4 预览";
inline constexpr const char *ButtonHide = "F4 隐藏";
inline constexpr const char *ButtonExit = "ESC 退出";
inline constexpr const char *ButtonMember = "F8 会员";
inline constexpr const char *ButtonVip = "F9 VIP";

} // namespace vz::texts::checkout

namespace vz::texts::combine {

inline constexpr const char *Caption = "并帐";
inline constexpr const char *Prompt = "请输入房台号：";
inline constexpr const char *Ok = "确定";
inline constexpr const char *Exit = "退出";
inline constexpr const char *NoSuchDesk = "台不存在，无法转台,请重新选择 ！"; // after the desk number
inline constexpr const char *NotInUse = "台不在使用状态！";                   // after the desk number
inline constexpr const char *AskPrefix = "确定要并入";
inline constexpr const char *AskSuffix = "台吗？";
inline constexpr const char *CombinedBy = "由"; // time + this + old desk name + CombinedTail
inline constexpr const char *CombinedTail = "并入;";
inline constexpr const char *Done = "并帐成功！";
inline constexpr const char *IsMainDesk = "该房台已有其它房台并入，不能再并入其它房台！";
inline constexpr const char *AlreadySettled = "该房台已结帐，不能并帐！";

} // namespace vz::texts::combine
