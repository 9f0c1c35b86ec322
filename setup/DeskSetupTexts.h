/*
 * Holds the fixed Chinese wording of the desk setup screen, its segment price dialog and the
 * table-card tools, as constexpr C strings in vz::texts. Callers pass them through tr8 before
 * showing them. Texts with %1 and %2 are filled in order by QString::arg, so a placeholder's
 * number must match the order of the arguments its caller passes.
 */
#pragma once

// Words of the desk setup screen and the segment price dialog, kept once for the windows and the
// routines behind them.
namespace vz::texts {

// The caption and the report name share one text but are separate constants, so either can change
// alone.
inline constexpr const char *DeskSetupCaption = "房台设置";
inline constexpr const char *DeskSetupReport = "房台设置";
// The help paths are relative and use backslash separators.
inline constexpr const char *DeskSetupHelp = "htm\\房台设置窗口.htm";

inline constexpr const char *PageDesks = "房台设置";
inline constexpr const char *PageDepartments = "部门设置";
inline constexpr const char *PageDeskTypes = "房台类别";
inline constexpr const char *PageDeskTypeModes = "房台消费";
inline constexpr const char *PageModes = "消费方式";

inline constexpr const char *BoxDepartments = "部门";
inline constexpr const char *BoxDesks = "房台信息";
inline constexpr const char *BoxDeskDepartments = "房台部门";
inline constexpr const char *BoxDeskTypes = "房台类别";
inline constexpr const char *BoxMode = "消费方式";

inline constexpr const char *ColDepartmentName = "部门名称";
inline constexpr const char *ColGuestAuto = "手机点单自动确认";
// This explains DepartmentRow::GUESTAUTO, which SaveDepartment stores in DEPARTSORT.GUESTAUTO.
inline constexpr const char *GuestAutoHint = "勾选后，本部门房台的手机点单一到即自动确认下单，不必服务员确认";
inline constexpr const char *ColDeskName = "房台名";
inline constexpr const char *ColDeskType = "房台类别";
inline constexpr const char *ColOrderNo = "排序";
inline constexpr const char *ColTypeName = "类别名称";
inline constexpr const char *ColManCount = "容纳人数";
inline constexpr const char *ColModeName = "消费方式名称";
inline constexpr const char *ColMode = "消费方式";
inline constexpr const char *ColConsumeType = "消费类型";
// This also serves as AmountCaption's fallback for any consumption type it does not list.
inline constexpr const char *ColAmount = "消费金额";
inline constexpr const char *ColServiceRate = "服务费率";
inline constexpr const char *ColQuota = "业绩定额";
inline constexpr const char *ColRate = "预定定额提成";
inline constexpr const char *ColOverRate = "预定超额提成";
inline constexpr const char *ColSpecRate = "指定定额提成";
inline constexpr const char *ColSpecOverRate = "指定超额提成";
inline constexpr const char *ColManaRate = "领班定额提成";
inline constexpr const char *ColManaOverRate = "领班超额提成";
// Page "房台消费" names the same two rates after the usher.
inline constexpr const char *ColUsherRate = "领位定额提成";
inline constexpr const char *ColUsherOverRate = "领位超额提成";

inline constexpr const char *EntryName = "名称";
inline constexpr const char *EntryType = "类别";
inline constexpr const char *EntryManCount = "人数";
// This explains DeskRow::ORDERNO, which SaveDesk writes to DESK.ORDERNO.
inline constexpr const char *OrderNoHint = "用于调整房台状态图中的排列顺序";
inline constexpr const char *PriceSetButton = "价格设置";
inline constexpr const char *Percent = "%";

// Caption of the amount of a mode, by its consumption type's name.
inline constexpr const char *AmountHourly = "小 时 费";
inline constexpr const char *AmountRoom = "房 间 费";
inline constexpr const char *AmountMinimum = "最低消费";
inline constexpr const char *AmountTea = "茶 位 费";
inline constexpr const char *AmountDaily = "每日房费";

inline constexpr const char *PriceCaption = "分时消费价格设置";
inline constexpr const char *PriceHelp = "htm\\分时消费价格设置窗口.htm";
inline constexpr const char *PriceTitle = "各时段价格";
inline constexpr const char *PriceModeType = "消费方式：";
inline constexpr const char *ColBegTime = "开始时段";
inline constexpr const char *ColEndTime = "结束时段";
inline constexpr const char *ColHourPrice = "小时价格";
inline constexpr const char *TimeHint = "hh:mm:ss";

inline constexpr const char *LabelDeskNo = "房台编号";
inline constexpr const char *LabelDepartmentNo = "部门编号";
inline constexpr const char *LabelDeskTypeNo = "类别编号";
inline constexpr const char *LabelModeNo = "消费方式编号";
// The row words name a row in the refusals for a missing row and in the delete results.
inline constexpr const char *RowDesk = "房台";
inline constexpr const char *RowDepartment = "部门";
inline constexpr const char *RowDeskType = "房台类别";
inline constexpr const char *RowMode = "消费方式";
inline constexpr const char *RowSegment = "时段";

inline constexpr const char *DepartmentMissing = "请先选择房台所属的部门！";
inline constexpr const char *ConsumeTypeMissing = "请选择消费方式的消费类型！";
// saveMaster fills this with the old code, the new code and the table whose update failed.
inline constexpr const char *CodeNotCarried =
    "编号“%1”改为“%2”未能完成：%3 中的记录未能随之修改。本次修改均未保存，请稍后再试！";
inline constexpr const char *NotWholeNumber = "%1“%2”必须是整数！";
// checkRate fills %1 with the rate's caption and %2 with the refused value.
inline constexpr const char *RateOutOfRange = "%1“%2”必须是0到100之间的整数！";
// checkAmount fills %1 with the caption and %2 with the amount's toString form.
inline constexpr const char *NotAmount = "%1“%2”不是有效的金额！";
inline constexpr const char *NotTime = "%1“%2”不是有效的时间，请按 hh:mm:ss 输入！";
// This matches SaveTimeSegment's rule that the end must come after the begin, with equal times
// also refused.
inline constexpr const char *SegmentEndNotAfterBegin =
    "结束时段必须晚于开始时段！跨过午夜的时段请分成两段：到 23:59:59 为止和从 00:00:00 开始。";
// %1 and %2 are the begin and end of the existing segment that the new one overlaps.
inline constexpr const char *SegmentOverlaps = "该时段与已有时段 %1-%2 重叠，同一时刻只能有一个小时价格！";
inline constexpr const char *SaveModeFirst = "请先保存该消费方式，再设置价格！";

// The desks' keys, the link base and the table cards on page "房台设置".
inline constexpr const char *ColGuestKey = "桌码";
inline constexpr const char *KeyMadeOn = "%1 生成";
inline constexpr const char *KeyNone = "未生成";
inline constexpr const char *LinkBaseLabel = "手机点餐地址";
inline constexpr const char *LinkBaseHint =
    "顾客手机在店内网络中访问点餐服务的地址，如 http://192.168.1.20:8080；桌牌二维码即“地址/t/桌码”";
inline constexpr const char *SaveLinkBaseButton = "保存地址";
inline constexpr const char *LinkBaseSaved = "手机点餐地址已保存：%1";
inline constexpr const char *MakeKeysButton = "生成桌码";
inline constexpr const char *RenewKeysButton = "更换桌码";
inline constexpr const char *PrintCardsButton = "打印桌牌";
inline constexpr const char *ChooseDesksFirst = "请先在房台列表中选择房台（按住 Ctrl 或 Shift 可多选）！";
inline constexpr const char *SaveDeskFirst = "请先保存或取消正在编辑的房台！";
// %1 is a count of desks and %2 their list.
inline constexpr const char *KeysMade = "已为 %1 个房台生成桌码：%2";
inline constexpr const char *KeysAllThere = "所选房台都已有桌码，原有桌码保持不变。";
// %1 is the list of desks whose cards will stop working.
inline constexpr const char *RenewConfirm = "更换桌码后，房台 %1 原来的桌牌立即失效，顾客扫描旧桌牌将无法点餐，"
                                            "须打印新桌牌换上。确定更换桌码吗？";
inline constexpr const char *KeysRenewed = "已更换 %1 个房台的桌码，请打印新桌牌换上。";
inline constexpr const char *CardsNeedKeys = "房台 %1 还没有桌码，现在生成桌码并打印桌牌吗？";
// A list of desks in a message: the first few, then how many in all.
inline constexpr const char *DeskListSeparator = "、";
// %1 holds the first few desks joined by DeskListSeparator, and %2 the number of desks in all.
inline constexpr const char *DeskListMore = "%1 等 %2 个";

// The sheet of table cards.
inline constexpr const char *CardsReportName = "frmRepTableCards";
inline constexpr const char *CardsTitle = "桌牌";
inline constexpr const char *CardDeskLine = "%1  %2";
inline constexpr const char *CardScanLine = "扫码点餐";
inline constexpr const char *CardNoKey = "房台“%1”还没有桌码，请先生成桌码！";
// %1 is the desk's name, and the message asks the user to shorten the link base.
inline constexpr const char *CardLinkTooLong = "房台“%1”的桌码链接过长，无法生成二维码，请缩短手机点餐地址！";
inline constexpr const char *CardsNoDesk = "所选房台已不存在，没有可打印的桌牌！";

} // namespace vz::texts
