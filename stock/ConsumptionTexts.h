/*
 * Holds the fixed wording of the consumption screen, its printed consumption list and the stock
 * ledger screen as UTF-8 literals in two namespaces. Each is an inline constexpr pointer, so every
 * file that includes the header shares one definition. Callers turn them into QString themselves:
 * the demo month reads UnknownItem through tr8 and arg, SaleType through fromUtf8 and CustomerNone
 * through fromLatin1. Entries holding %1 expect QString::arg to fill the placeholder.
 */
#pragma once

// Words of the consumption screen, its printed list and the routines behind them.
namespace vz::texts::consumption {

inline constexpr const char *Caption = "消库处理";
inline constexpr const char *Report = "消库处理";
inline constexpr const char *Page = "人工销库";
// A relative path; the backslash is escaped in the literal, so the string itself holds a single
// separator.
inline constexpr const char *Help = "htm\\消库处理窗口.htm";
// States the same rule UnknownItem names: an item needs opening stock set before it can be
// consumed by hand.
inline constexpr const char *OnlyBegun = "只有设置期初库存的消费项目才能做人工消耗处理";

// The bracketed key names here and in Items and CodeBox are only part of the label text; they bind
// no key.
inline constexpr const char *Categories = "消费类别[F8]";
inline constexpr const char *Items = "消费项目列表[F9]";
inline constexpr const char *ItemsHint = "双击鼠标左键可以增加选中项目";
inline constexpr const char *CodeBox = "输入编号或快捷方式后按回车[F1]";
inline constexpr const char *CodeBoxHint = "按上下箭头可以在列表中选择";
inline constexpr const char *ListTitle = "销库记录";

inline constexpr const char *ColCode = "编号";
inline constexpr const char *ColName = "名称";
inline constexpr const char *ColUnit = "单位";
inline constexpr const char *ColCost = "成本价";
inline constexpr const char *ColPrice = "售价";
inline constexpr const char *ColQuantity = "数量";
inline constexpr const char *ColTotalCost = "总成本";
inline constexpr const char *ColSales = "销售金额";
inline constexpr const char *ColStaff = "经手人";
inline constexpr const char *ColOperator = "操作员工";
inline constexpr const char *ColEntered = "操作日期";
inline constexpr const char *ColRemark = "备注";
inline constexpr const char *ColDocument = "销售单号";

inline constexpr const char *EntryCost = "进价";
inline constexpr const char *EntryCostAmount = "成本额";
inline constexpr const char *EntrySales = "销售额";
inline constexpr const char *EntryStaff = "员工";
inline constexpr const char *EntryStore = "仓库";

inline constexpr const char *ExecuteButton = "执行";
inline constexpr const char *PrintButton = "打印";

inline constexpr const char *UnknownCode = "该消费项目编码不存在！";
inline constexpr const char *NothingChosen = "请选择消费项目或输入消费项目编码！";
inline constexpr const char *AskExecute = "确定要执行单据吗？";
inline constexpr const char *Executed = "数据执行完毕！";
// %1 is filled by QString::arg; the wording asks for more than zero, so it fits a zero quantity as
// well as a negative one.
inline constexpr const char *QuantityNotPositive = "消耗数量必须大于0（%1）！";
inline constexpr const char *UnknownStore = "仓库%1不存在！";
// The demo month throws DbError with this text, the item code put in for %1, when a planned draw
// names an item missing from its consumable list.
inline constexpr const char *UnknownItem = "消费项目%1不存在或未设置期初库存！";
inline constexpr const char *LineGone = "该销库记录已执行或已被删除！";
inline constexpr const char *NoNumber = "无法取得销售单号，请稍后再试！";

// Written as the SaleType value of every consumption line the demo month bulk-inserts into XSB;
// the ledger's UsedByDocuments holds the same text but is a separate literal, so changing one
// leaves the other as it is.
inline constexpr const char *SaleType = "消耗";
// Put into KHNO of those lines through fromLatin1, so it has to stay plain ASCII.
inline constexpr const char *CustomerNone = "0";

// The printed list.
inline constexpr const char *RepStoreSell = "frmRepStoreSell";
inline constexpr const char *PrintTitle = "消耗单";
inline constexpr const char *PrintSerial = "流水号";
inline constexpr const char *PrintStore = "仓库";
inline constexpr const char *PrintOperator = "操作员工";
inline constexpr const char *PrintUnitPrice = "单价";
inline constexpr const char *PrintAmount = "金额";
inline constexpr const char *PrintSubtotal = "小计";
inline constexpr const char *PrintSum = "合计";

} // namespace vz::texts::consumption

// The stock ledger screen.
namespace vz::texts::ledger {

inline constexpr const char *Caption = "库存帐务";
inline constexpr const char *Help = "htm\\库存帐务窗口.htm";
inline constexpr const char *PageDocuments = "单据查询";
inline constexpr const char *PageLines = "货品明细";
inline constexpr const char *PageItem = "单品查询";
inline constexpr const char *PageConsumption = "消耗查询";
inline constexpr const char *Begin = "开始日期";
inline constexpr const char *End = "结束日期";
inline constexpr const char *Supplier = "往来单位";
inline constexpr const char *Item = "指定货品";
inline constexpr const char *ToLines = "明细";
inline constexpr const char *ToDocuments = "单据";

inline constexpr const char *ColDate = "日期";
inline constexpr const char *ColType = "类型";
inline constexpr const char *ColStore = "仓库";
inline constexpr const char *ColDocument = "单据编号";
inline constexpr const char *ColStaff = "经手员工";
inline constexpr const char *ColTotal = "总金额";
inline constexpr const char *ColCode = "编号";
inline constexpr const char *ColName = "名称";
inline constexpr const char *ColUnit = "单位";
inline constexpr const char *ColPrice = "单价";
inline constexpr const char *ColQuantity = "数量";
inline constexpr const char *ColAmount = "金额";
inline constexpr const char *ColRemark = "备注";
inline constexpr const char *ColSerial = "消耗流水号";
inline constexpr const char *ColCostPrice = "成本价";
inline constexpr const char *ColCost = "成本";
inline constexpr const char *ColSellPrice = "售价";
inline constexpr const char *ColSales = "销售额";
inline constexpr const char *ColHandler = "经手人";
inline constexpr const char *ColOperator = "操作员工";
inline constexpr const char *ColEntered = "操作日期";
inline constexpr const char *ColBalance = "结存";
// The rows of an item's running balance that are no document line.
inline constexpr const char *CarriedIn = "结转";
inline constexpr const char *UsedAtTables = "营业";
inline constexpr const char *UsedByDocuments = "消耗";
inline constexpr const char *SoldOutside = "外销";

} // namespace vz::texts::ledger
