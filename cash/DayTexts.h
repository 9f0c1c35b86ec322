#pragma once

// What the day begin and day close tell the user.
namespace vz::texts::day {

inline constexpr const char *Caption = "日始日结";
inline constexpr const char *AutoCaption = "自动日始日结";
inline constexpr const char *HelpTopic = "htm\\日始日结窗口.htm";

inline constexpr const char *PageDay = "日始日结";
inline constexpr const char *PageIncome = "其他收入";
inline constexpr const char *BeginButton = "日始";
inline constexpr const char *EndButton = "日结";
inline constexpr const char *SubmitButton = "提交";

inline constexpr const char *StateClosed = "日始尚未进行！";
inline constexpr const char *StateOpen = "日始已经完成！";
inline constexpr const char *EndTime = "日结时间";
inline constexpr const char *EndOper = "日结员工";
inline constexpr const char *BeginTime = "日始时间";
inline constexpr const char *BeginOper = "日始员工";
inline constexpr const char *BusiDate = "营业日期";
inline constexpr const char *AutoBox = "自动进行日始日结";
inline constexpr const char *AutoHint = "每天第一次启动系统时自动进行前日日结和当日日始操作";
inline constexpr const char *DayNote =
    "日始是每天营业的开始，日始日期被系统作为当前营业日期，点单编号从1开始递增。日结是每天营业的结束，"
    "日结之后不能再进行营业。每天最多只能进行一次日始、一次日结。跨日营业的场所需要手工进行日始日结操作，"
    "正常情况下设置为\"自动进行日始日结\"即可。";
inline constexpr const char *IncomeNote =
    "其它收入用于输入每日的非营业收入，如门票、存包费、罚款等。其它收入提交以后，可以在销售分析中与营业收入"
    "统一打印报表。日结时自动提交其它收入，并将收入金额清零。系统每日只保留最后一次提交的其它收入，"
    "即日结时的其它收入金额为当日最终记录。";
inline constexpr const char *ColKind = "收入方式";
inline constexpr const char *ColAmount = "收入金额";

inline constexpr const char *DayNotClosed = "日结尚未进行！";
inline constexpr const char *OtherRunning = "另一个用户正在日始日结！";
inline constexpr const char *AskBegin = "确定要日始吗？";
inline constexpr const char *Beginning = "正在日始，需要一段时间，请稍侯...";
inline constexpr const char *BeginDone = "日始已经完成！";
inline constexpr const char *Submitted = "数据已提交！";
inline constexpr const char *UnsettledDesks = "还有未结帐的房台，请先结帐，再做日结！";
inline constexpr const char *HandOverFirst = "请先交班，再做日结！";
// Under those two, one line for each desk and cashier that stops the run. %1 department, desk
// number and name; %2 who settled it.
inline constexpr const char *OpenDeskItem = "%1：使用中，未结帐";
inline constexpr const char *SettledDeskItem = "%1：已结帐，未清台（收银员 %2）";
// %1 name (number), %2 bills, %3 their sum.
inline constexpr const char *CashierItem = "收银员 %1：%2张帐单未交班，共%3元";
inline constexpr const char *NameAndNumber = "%1（%2）";
inline constexpr const char *ListMore = "……等共%1项";
inline constexpr const char *AskEnd = "确定要日结吗？";
inline constexpr const char *AskEndAgain = "今天已进行过日结，确定还要日结吗？";
inline constexpr const char *Ending = "正在日结，需要一段时间，请稍侯...";
inline constexpr const char *EndDone = "日结已经完成！";
inline constexpr const char *Busy = "系统正忙，请稍后再试！";
inline constexpr const char *AutoRunning = "正在日始日结...";
inline constexpr const char *AutoDone = "日始日结操作已经完成！";
// The business date moved at another workstation between reading and running.
inline constexpr const char *DateMoved = "营业日期已由其它工作站改变，请核对后再试！";
inline constexpr const char *BadAmount = "收入金额只能输入数字和一个小数点，最多两位小数！";
inline constexpr const char *BadBusiDate = "营业日期无效，请系统管理员检查数据库中的营业日期！";
// The sums a close made disagree with the bills they sum; %1 lists the differences.
inline constexpr const char *SumsDisagree = "日结汇总与单据明细不符，日结未完成，数据未改动：\n%1";

} // namespace vz::texts::day
