/*
 * Display words for the stock settings, opening-stock and stock statistics screens and their two
 * reports, each an inline constexpr C string so every file that includes the header shares one
 * definition. Entries with a %1 carry a placeholder for the offending value, which is filled in
 * before the sentence is shown. The three limit words are also data: they are stored in
 * CONTENTS.LIMIT and compared as exact text, so changing their wording changes what existing rows
 * mean.
 */
#pragma once

// Words of the stock settings, opening-stock and stock statistics screens and their reports,
// kept once for the windows and the routines behind them.
namespace vz::texts::stock {

// Stock control modes of CONTENTS.LIMIT, compared as exact text by ordering and the reports.
inline constexpr const char *LimitNone = "不限";
// Any change to these three words must also be made to the rows that already hold them, or those
// rows match no mode.
inline constexpr const char *LimitKept = "有限";
inline constexpr const char *LimitNotSupplied = "不供应";
// One line that explains all three modes for display. Its wording has to stay in step with the
// three values above.
inline constexpr const char *LimitHint =
    "不限：不参与库存操作  有限：可以进行库存操作 不供应：营业时不允许点菜";

// Stock settings screen.
inline constexpr const char *KcglCaption = "库存设置";
inline constexpr const char *KcglReport = "库存管理";
// A relative help page path, written with an escaped Windows backslash as the separator.
inline constexpr const char *KcglHelp = "htm\\库存管理窗口.htm";
inline constexpr const char *PageOpening = "期初设置";
inline constexpr const char *BigCategoriesBox = "酒菜大类";
inline constexpr const char *CategoriesBox = "酒菜类别";
inline constexpr const char *ItemsBox = "酒菜库存";
inline constexpr const char *ComponentsBox = "由以下项目组成：";
inline constexpr const char *LimitNote = "如须点菜时自动进行库存操作，请将酒菜限量设为\"有限\"";
inline constexpr const char *OpeningButton = "库存期初设置";
inline constexpr const char *OpeningPrintButton = "期初打印";
inline constexpr const char *CountTicketButton = "盘点小票";

// Opening-stock screen.
inline constexpr const char *StoreCaption = "库存期初调整";
inline constexpr const char *StoreHelp = "htm\\库存调整窗口.htm";
// The ampersand marks the next letter as the button's keyboard accelerator, so that letter is not
// shown as text.
inline constexpr const char *AdjustButton = "&Y调整";
inline constexpr const char *CandidatesBox = "配料及单品";
inline constexpr const char *OpeningListBox = "货品明细：";
inline constexpr const char *CodeBoxLabel = "输入编号或快捷方式后按回车";
// The adjacent literals join into one note at compile time. The trailing space is part of the
// text.
inline constexpr const char *StoreNote = "库存期初调整可以手工增减酒菜库存数量，适用库存期初库存数量和库存金"
                                         "额设置。进货退货操作应该使用物流管理功能。只有配"
                                         "料和单品才能进行库存调整。设置期初库存后才能进行库存管理！ ";
inline constexpr const char *MainStoreNote = "期初设置仓库默认为主仓库";
inline constexpr const char *NotStockItem = "该消费项目编码不存在或该消费项目不是单品或配料！";
inline constexpr const char *AskAdjust = "你确定要进行库存调整吗？";
// %1 receives the quantity exactly as it was typed, so the user sees the rejected text.
inline constexpr const char *QuantityNotNumber = "数量“%1”不是有效的数字，请重新输入！";
inline constexpr const char *NotOnList = "该消费项目已不在货品明细中，可能已被其它工作站清除！";
inline constexpr const char *ItemMissing = "该消费项目不存在，可能已被其它工作站删除！";
inline constexpr const char *NoLimitForComposite = "合成和套餐不能设置限量！";
// The three choices named in this sentence must agree with LimitNone, LimitKept and
// LimitNotSupplied.
inline constexpr const char *UnknownLimit = "限量“%1”无效，只能选择不限、有限或不供应！";
// %1 receives the business date that could not be used.
inline constexpr const char *BadBusiDate = "营业日期“%1”无效，请先进行日始！";

// Stock statistics screen.
inline constexpr const char *StatCaption = "库存统计";
inline constexpr const char *StatHelp = "htm\\库存统计窗口.htm";
inline constexpr const char *PageOfDay = "库存查询";
inline constexpr const char *PageHistory = "历史库存";
inline constexpr const char *ChooseStore = "指定仓库";
inline constexpr const char *ChooseBigCategory = "指定大类";
inline constexpr const char *Range = "查询范围";
inline constexpr const char *RangeAll = "所有消费项目";
inline constexpr const char *RangePurchase = "进货消费项目";
inline constexpr const char *BeginDate = "开始日期";
inline constexpr const char *EndDate = "结束日期";
// A mark placed inside a cell as a flag, not a column caption.
inline constexpr const char *PurchaseTick = "√";

// Column captions.
inline constexpr const char *ColNo = "编号";
inline constexpr const char *ColName = "名称";
inline constexpr const char *ColDishName = "酒菜名称";
inline constexpr const char *ColBigCategoryName = "大类名称";
inline constexpr const char *ColCategoryName = "类别名称";
inline constexpr const char *ColUnit = "单位";
inline constexpr const char *ColSalePrice = "售价";
inline constexpr const char *ColUnitPrice = "单价";
inline constexpr const char *ColCost = "成本";
inline constexpr const char *ColOpeningStock = "期初库存";
inline constexpr const char *ColLimit = "限量";
inline constexpr const char *ColType = "类型";
inline constexpr const char *ColCount = "数量";
inline constexpr const char *ColStock = "库存";
inline constexpr const char *ColAddCount = "增减";
// These captions keep the abbreviated column names of the day stock rows as their identifiers.
inline constexpr const char *ColJZSL = "结转";
inline constexpr const char *ColRKSL = "入库";
inline constexpr const char *ColDRSL = "调入";
inline constexpr const char *ColYYSL = "营业";
inline constexpr const char *ColXHSL = "消耗";
inline constexpr const char *ColWXSL = "外销";
inline constexpr const char *ColDCSL = "调出";
inline constexpr const char *ColTHSL = "退货";
inline constexpr const char *ColBSSL = "报损";
inline constexpr const char *ColXCSL = "现存";
inline constexpr const char *ColJHSL = "进货";

// Reports.
inline constexpr const char *RepChecked = "frmRepChecked";
inline constexpr const char *RepStock = "frmRepStock";
inline constexpr const char *CheckedTitle = "期初库存";
inline constexpr const char *StockTitle = "库存报表";
// Header labels end in a full-width colon so that the value can follow directly.
inline constexpr const char *PrintTime = "打印时间：";
inline constexpr const char *AllStores = "所有仓库";
inline constexpr const char *AllBigCategories = "所有大类";
// The date range labels of the report header, paired with BeginDate and EndDate on the screen.
inline constexpr const char *BeginDateLabel = "开始日期：";
inline constexpr const char *EndDateLabel = "结束日期：";
inline constexpr const char *ColCategory = "类别";
inline constexpr const char *ColPrice = "价格";
inline constexpr const char *ColStoreCount = "库存量";
inline constexpr const char *ColTotalCost = "总成本";
inline constexpr const char *ColTotalMoney = "总金额";

} // namespace vz::texts::stock
