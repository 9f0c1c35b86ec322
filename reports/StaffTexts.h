/*
 * Defines the captions, help paths, report formats and column tables of the staff analyses and the
 * bill queries. Each ColumnText table decides which columns readRows converts and how, the order
 * in which grids and reports show them, and which ones the report totals. When a screen reads
 * several tables they are merged by name, and the first table's entry wins, so table order changes
 * how a shared column is read. Format strings hold %1 and %2 for QString::arg.
 */
#pragma once

#include "Texts.h"

// Words of the staff analyses, the bill queries and their reports, kept once.
namespace vz::texts::staff {

// How a result column is read and shown: text as it comes, money "0.00", a quantity (in 1/10000)
// without trailing zeros, a whole number, a margin with "%", a day "yyyy-MM-dd", a time "hh:mm".
// Payments is the receipt's payment text, "现金:300;微信支付:303.5;", shown with its amounts as money.
enum class Col { Text, Amount, Count, Number, Rate, Day, Time, Payments };

// One column of a grid or a report. Its position in the table is its display position.
struct ColumnText {
    // Must equal the statement's column name or alias. ResultRows looks names up case-sensitively,
    // which is why StaffDishColumns uses FoodNO while DishColumns uses FOODNO.
    const char *name; // the statement's column
    const char *caption;
    Col kind;
    // For example, TRUEMONEY is totalled in StaffBillColumns but TOTALMONEY is not.
    bool summed; // added up in the report's totals
};

inline constexpr const char *OperCaption = "员工操作分析";
inline constexpr const char *OperScreen = "操作分析";
// Help paths are relative and use backslash separators.
inline constexpr const char *OperHelp = "htm\\员工操作分析.htm";
inline constexpr const char *StatCaption = "业绩分析";
inline constexpr const char *StatHelp = "htm\\员工业绩分析.htm";
inline constexpr const char *BegDate = "开始日期";
inline constexpr const char *EndDate = "结束日期";
inline constexpr const char *Operator = "点菜员工";
inline constexpr const char *Employee = "提成员工";
inline constexpr const char *AllStaff = "所有员工";
inline constexpr const char *Export = "导出";
inline constexpr const char *ExportFilter = "CSV 文件 (*.csv);;PDF 文件 (*.pdf)";
inline constexpr const char *ExportCsvFilter = "CSV 文件 (*.csv)";
inline constexpr const char *ExportFailed = "导出失败：%1";
inline constexpr const char *Ranking = "员工排行";
inline constexpr const char *RepBeg = "开始日期：%1";
inline constexpr const char *RepEnd = "结束日期：%1";
// Total and Subtotal take the formatted amount as %1.
inline constexpr const char *Total = "合计：%1";
inline constexpr const char *Subtotal = "小计：%1";
// The StaffBillTotals statement is ordered by group name, so each group's rows come together under
// one head.
inline constexpr const char *GroupHead = "组别：%1";

// TALMONEY matches the alias ReadStaffPage gives the summed TOTALMONEY. RATE has no source column
// and is filled by fillRates from SellMoney and COST. The operator key BNNO is not listed and is
// read as an extra only when an operator is chosen.
inline constexpr ColumnText DishColumns[] = {{"FOODNO", "编号", Col::Text, false},
                                             {"NAME", "名称", Col::Text, false},
                                             {"UNIT", "单位", Col::Text, false},
                                             {"ORDERCNT", "点单", Col::Count, true},
                                             {"PRESENTCNT", "赠单", Col::Count, true},
                                             {"RETRUNCNT", "退单", Col::Count, true},
                                             {"RETRUNPRESENTCNT", "退赠", Col::Count, true},
                                             {"CNT", "总数", Col::Count, true},
                                             {"PRESENTMONEY", "赠单额", Col::Amount, true},
                                             {"TALMONEY", "总金额", Col::Amount, true},
                                             {"SellMoney", "销售额", Col::Amount, true},
                                             {"COST", "成本", Col::Amount, true},
                                             {"RATE", "毛利率", Col::Rate, true}};

// Shared by the operator bill and reservation pages. REMARK is shown through PaymentText, so each
// amount appears as money. RATE comes from TRUEMONEY and COST.
inline constexpr ColumnText BalanceColumns[] = {
    {"CZDATE", "日期", Col::Day, false},         {"XFLSH", "单号", Col::Text, false},
    {"DESKNAME", "房台", Col::Text, false},      {"CLIENTCOUNT", "人数", Col::Number, true},
    {"FOOD", "酒菜消费", Col::Amount, true},     {"LOW", "最低消费", Col::Amount, true},
    {"ROOM", "房间费", Col::Amount, true},       {"SECIVE", "服务费", Col::Amount, true},
    {"REBATE", "折扣", Col::Amount, true},       {"SCOT", "税额", Col::Amount, true},
    {"TOTALMONEY", "应收款", Col::Amount, true}, {"TRUEMONEY", "实收款", Col::Amount, true},
    {"REMARK", texts::ColPayKind, Col::Payments, false},    {"COST", "成本", Col::Amount, true},
    {"RATE", "毛利率", Col::Rate, true}};

// ZYNO is listed, so the person filter needs no extra column.
inline constexpr ColumnText StaffDishColumns[] = {
    {"FoodNO", "编号", Col::Text, false},        {"NAME", "消费项目", Col::Text, false},
    {"UNIT", "单位", Col::Text, false},          {"CNT", "总数", Col::Count, true},
    {"TOTALMONEY", "总金额", Col::Amount, true}, {"SellMoney", "销售额", Col::Amount, true},
    {"ZYNO", "员工编号", Col::Text, false},      {"ZYNAME", "员工姓名", Col::Text, false},
    {"TC", "提成金额", Col::Amount, true}};

// Has one row per employee, with the dish figures summed over the range.
inline constexpr ColumnText StaffDishTotalColumns[] = {
    {"ZYNO", "员工编号", Col::Text, false},     {"ZYNAME", "员工姓名", Col::Text, false},
    {"CNT", "总数", Col::Count, true},          {"TOTALMONEY", "总金额", Col::Amount, true},
    {"SellMoney", "销售额", Col::Amount, true}, {"TC", "提成金额", Col::Amount, true}};

// ZYBH, the person column, is not listed and is added as an extra. TREMONEY matches the alias of
// treMONEY.
inline constexpr ColumnText StaffBillColumns[] = {
    {"CZDATE", "日期", Col::Day, false},        {"XFLSH", "单号", Col::Text, false},
    {"DESKNAME", "房台", Col::Text, false},     {"CLIENTCOUNT", "人数", Col::Number, true},
    {"SCOT", "税额", Col::Amount, true},        {"TOTALMONEY", "应收款", Col::Amount, false},
    {"TRUEMONEY", "实收款", Col::Amount, true}, {"REMARK", texts::ColPayKind, Col::Payments, false},
    {"GNAME", "组别", Col::Text, false},        {"ZYNAME", "提成员工", Col::Text, false},
    {"RWNAME", "提成方式", Col::Text, false},   {"REWARDMONEY", "提成", Col::Amount, true},
    {"TREMONEY", "业绩", Col::Amount, true}};

// GNAME comes first because the rows are ordered by group. StandARD keeps the spelling the
// statement selects and groups on.
inline constexpr ColumnText StaffBillTotalColumns[] = {{"GNAME", "组别", Col::Text, false},
                                                       {"ZYNAME", "提成员工", Col::Text, false},
                                                       {"TRUEMONEY", "实收", Col::Amount, true},
                                                       {"SCOT", "税额", Col::Amount, true},
                                                       {"REWARDMONEY", "提成金额", Col::Amount, true},
                                                       {"PREMONEY", "预定业绩", Col::Amount, true},
                                                       {"SPECMONEY", "指定业绩", Col::Amount, true},
                                                       {"MANAMONEY", "领位业绩", Col::Amount, true},
                                                       {"TREMONEY", "业绩合计", Col::Amount, true},
                                                       {"StandARD", "业绩标准", Col::Amount, true}};

// The bill lists of the bill, member and credit queries.
inline constexpr ColumnText BillColumns[] = {
    {"CZDATE", "日期", Col::Day, false},         {"XFLSH", "单号", Col::Text, false},
    {"DOCNO", "手工单号", Col::Text, false},     {"DESKNAME", "房台", Col::Text, false},
    {"DSNAME", "类别", Col::Text, false},        {"CLIENTNAME", "姓名", Col::Text, false},
    {"CLIENTCOUNT", "人数", Col::Number, false}, {"OPENTIME", "开台", Col::Time, false},
    {"BALATIME", "结帐", Col::Time, false},      {"TRUEMONEY", "金额", Col::Amount, false},
    {"REMARK", "付款", Col::Payments, false},        {"CARDNO", "会员卡号", Col::Text, false},
    {"VIPNO", "挂帐人编号", Col::Text, false},   {"BNNAME", "结帐员工", Col::Text, false}};

// Read before BillReportColumns in personBills, so REMARK stays plain Text there instead of being
// reformatted as payments.
inline constexpr ColumnText PersonBillColumns[] = {
    {"CZDATE", "日期", Col::Day, false},       {"XFLSH", "单号", Col::Text, false},
    {"DESKNAME", "房台", Col::Text, false},    {"DSNAME", "类别", Col::Text, false},
    {"CLIENTNAME", "客人", Col::Text, false},  {"CLIENTCOUNT", "人数", Col::Number, false},
    {"OPENTIME", "开台", Col::Time, false},    {"BALATIME", "结帐", Col::Time, false},
    {"TRUEMONEY", "金额", Col::Amount, false}, {"REMARK", "备注", Col::Text, false},
    {"BNNAME", "员工", Col::Text, false}};

// What the bill, member and credit reports print.
inline constexpr ColumnText BillReportColumns[] = {
    {"CZDATE", "日期", Col::Day, false},       {"XFLSH", "单号", Col::Text, false},
    {"DOCNO", "手工单号", Col::Text, false},   {"DESKNAME", "房台名", Col::Text, false},
    {"FOOD", "酒菜", Col::Amount, true},       {"LOW", "低消", Col::Amount, true},
    {"ROOM", "房间费", Col::Amount, true},     {"SECIVE", "服务费", Col::Amount, true},
    {"REBATE", "折扣", Col::Amount, true},     {"SCOT", "税额", Col::Amount, true},
    {"TOTALMONEY", "应收", Col::Amount, true}, {"TRUEMONEY", "实收", Col::Amount, true},
    {"REMARK", texts::ColPayKind, Col::Payments, false},  {"BNNAME", "员工", Col::Text, false}};

// ZYNAME comes from the staff table join, not from the line view. XFLSH is read as an extra.
inline constexpr ColumnText LineColumns[] = {
    {"CZDATE", "日期", Col::Day, false},        {"ID", "单号", Col::Text, false},
    {"CONSUMETIME", "时间", Col::Time, false},  {"DESKNAME", "房台", Col::Text, false},
    {"FOODNO", "编号", Col::Text, false},       {"NAME", "名称", Col::Text, false},
    {"UNIT", "单位", Col::Text, false},         {"PRICE", "单价", Col::Amount, false},
    {"ORDERCOUNT", "数量", Col::Count, false},  {"TYPE", "单类", Col::Text, false},
    {"TOTALMONEY", "金额", Col::Amount, false}, {"BNNAME", "点单员工", Col::Text, false},
    {"ZYNAME", "提成员工", Col::Text, false},   {"TC", "提成金额", Col::Amount, false},
    {"SSNAME", "菜类", Col::Text, false},       {"BSNAME", "大类", Col::Text, false},
    {"REMARK", "说明", Col::Text, false}};

inline constexpr const char *BillCaption = "帐单查询";
inline constexpr const char *BillHelp = "htm\\帐单查询.htm";
inline constexpr const char *ChooseDepart = "指定部门";
inline constexpr const char *ChooseShift = "指定班次";
inline constexpr const char *Detail = "明细";
inline constexpr const char *AllDeparts = "所有部门";
inline constexpr const char *AllShifts = "所有班次";
// Filled with the chosen department or shift, or with AllDeparts or AllShifts when none is chosen.
inline constexpr const char *RepDepart = "指定部门：%1";
inline constexpr const char *RepShift = "指定班次：%1";
inline constexpr const char *LineCaption = "点单查询";
inline constexpr const char *LineScreen = "帐单查询";
inline constexpr const char *LineHelp = "htm\\点单查询.htm";
inline constexpr const char *BillNo = "帐单编号";
inline constexpr const char *MemberCaption = "会员查询";
inline constexpr const char *MemberHelp = "htm\\会员查询.htm";
inline constexpr const char *CardNo = "会员卡号";
inline constexpr const char *RepCard = "会员卡号：%1";
inline constexpr const char *AllMembers = "所有会员";
inline constexpr const char *CreditCaption = "挂帐查询";
inline constexpr const char *CreditHelp = "htm\\挂帐查询.htm";
inline constexpr const char *Account = "挂帐人";
inline constexpr const char *RepAccount = "挂帐人：%1";
inline constexpr const char *AllAccounts = "所有挂帐";
// A prompt caption for the credit query screen.
inline constexpr const char *CreditBillNo = "消费流水号";
inline constexpr const char *DetailCaption = "帐单明细";
inline constexpr const char *DetailHelp = "htm\\帐单明细.htm";
inline constexpr const char *DetailPage = "基本信息";
inline constexpr const char *PayGrid = "付款信息";
inline constexpr const char *PayKind = texts::ColPayKind;
inline constexpr const char *PayMoney = "付款金额";
inline constexpr const char *Lines = "点单";
// Uses the same caption as the REBATE entry of DetailFields.
inline constexpr const char *DetailRebate = "折 扣 率";
inline constexpr const char *DetailRemark = "备注说明";
// The detail window's values: caption and the vwAccountList column (or a name worked out).
inline constexpr const char *DetailFields[][2] = {
    {"营业日期", "CZDATE"},      {"帐单编号", "XFLSH"},          {"手工单号", "DOCNO"},
    {"房台名称", "DESKNAME"},    {"所属部门", "DSName"},         {"开台时间", "OPENTIME"},
    {texts::ColGuestName, "CLIENTNAME"},  {"客人数量", "CLIENTCOUNT"},    {"预订员工", "ORDERNAME"},
    {"消费类型", "CSNAME"},      {"服务费率", "ServicePrecent"}, {"折 扣 率", "REBATE"},
    {"最低消费", "LOW"},         {"房 间 费", "ROOM"},           {"酒菜消费", "FOOD"},
    {"普通酒菜", "NORMAL"},      {"特殊酒菜", "SPEC"},           {"服 务 费", "SECIVE"},
    {"折扣金额", "REBATEMONEY"}, {"收税金额", "SCOT"},           {"应收金额", "TOTALMONEY"},
    {"实收金额", "TRUEMONEY"},   {"结帐时间", "BALATIME"},       {"结帐员工", "BNNAME"},
    {texts::ColPayKind, "PAYKINDS"},    {"挂 帐 人", "VIPNAME"},        {"会员卡号", "CARDNO"},
    {"提成员工", "ZYNAME"},      {"提成方式", "RWNAME"},         {"提成金额", "REWARDMONEY"},
    {"备注说明", "REMARK"}};

// A list with a row per bill over more bills than a screen can use.
inline constexpr const char *TooManyBills =
    "所选日期内有 %1 张账单，按单列出一次最多 %2 张。\n请缩小日期范围；整段时间的合计请看营业分析。";

} // namespace vz::texts::staff
