/*
 * Holds the fixed Chinese wording of the material documents screen, its line dialog, its messages,
 * its ledger summaries and its printed document as inline constexpr C strings, so each window and
 * routine points at one copy. Messages that contain %1 have one slot for a value supplied where
 * the message is shown, such as a document number, an item, a store or a business date. The
 * constants are grouped by where they appear: caption and tab pages, titles and store labels by
 * kind, list columns and header entries, line dialog, messages, ledger words and printed labels.
 */
#pragma once

// Words of the material documents screen, its line dialog and its printed document, kept once
// for the windows and the routines behind them.
namespace vz::texts::material {

// Caption and Report hold the same words but are separate constants, so changing one leaves the
// other as it is.
inline constexpr const char *Caption = "物流管理";
inline constexpr const char *Report = "物流管理";
// The backslash is escaped in the literal, so the stored path is a relative Windows-style path
// under htm.
inline constexpr const char *Help = "htm\\物流管理窗口.htm";

// One tab page per document kind, in the order of DocKind: purchase, return, transfer, write-off.
inline constexpr const char *PagePurchase = "进货管理";
inline constexpr const char *PageReturn = "退货处理";
inline constexpr const char *PageTransfer = "调拨处理";
inline constexpr const char *PageWriteOff = "报损处理";

// Titles of the document lists and of the printed documents, by kind.
inline constexpr const char *TitlePurchase = "进货单";
inline constexpr const char *TitleReturn = "退货单";
inline constexpr const char *TitleTransfer = "调拨单";
// TitleTransferIn has no DocKind of its own; it belongs to the receiving document that executing a
// transfer writes under a separate kind letter.
inline constexpr const char *TitleTransferIn = "调入单";
inline constexpr const char *TitleWriteOff = "报损单";

// The store label of each kind, on the list, the header and the printed document.
inline constexpr const char *StorePurchase = "进货仓库";
inline constexpr const char *StoreReturn = "退货仓库";
inline constexpr const char *StoreTransferOut = "调出仓库";
inline constexpr const char *StoreTransferIn = "调入仓库";
inline constexpr const char *StoreWriteOff = "报损仓库";
inline constexpr const char *StoreReceiving = "入库仓库";

inline constexpr const char *ColSerial = "流水号";
inline constexpr const char *ColNo = "编号";
inline constexpr const char *ColPaperNo = "单据编号";
inline constexpr const char *ColSupplier = "进货单位";
inline constexpr const char *ColUnitShort = "单位";
inline constexpr const char *ColStaff = "经办人";
inline constexpr const char *ColDocDate = "单据日期";
inline constexpr const char *ColTotal = "总金额";
inline constexpr const char *ColRemark = "备注";
inline constexpr const char *ColOperator = "操作员工";
inline constexpr const char *ColSavedAt = "操作日期";

inline constexpr const char *EntryPaperNo = "单据编号";
inline constexpr const char *EntrySupplier = "单位简称";
inline constexpr const char *EntryStaff = "员工编号";
inline constexpr const char *EntryRemark = "备注说明";
inline constexpr const char *EntryDocDate = "单据日期";
inline constexpr const char *LinesBox = "货品明细";
inline constexpr const char *LinesButton = "...";

inline constexpr const char *ColName = "名称";
inline constexpr const char *ColUnit = "单位";
inline constexpr const char *ColPrice = "单价";
inline constexpr const char *ColQuantity = "数量";
inline constexpr const char *ColAmount = "金额";
inline constexpr const char *ColNote = "说明";

// The ampersand marks the next letter as the Qt mnemonic, so Alt+E runs Execute and Alt+P runs
// Print; the ampersand is not shown.
inline constexpr const char *ExecuteButton = "&E执行";
inline constexpr const char *PrintButton = "&P打印";
inline constexpr const char *AdjustCost = "根据进货价格自动调整酒菜成本";

// Line dialog.
inline constexpr const char *LinesCaption = "货品明细";
inline constexpr const char *LinesHelp = "htm\\货品明细窗口.htm";
inline constexpr const char *ItemsBox = "配料及单品";
inline constexpr const char *CodeBox = "输入编号或快捷方式后按回车";
inline constexpr const char *LinesListBox = "货品明细：";
inline constexpr const char *EntryPrice = "价格";
// The escaped quotes put the word 有限 in quotation marks. That is the stock-kept setting
// FindDocumentItem requires of a single dish.
inline constexpr const char *LinesNote =
    "只有配料和单品才能进行物流管理操作，只有限量为\"有限\"的配料和单品才能自动调整库存";

// Messages.
inline constexpr const char *NoNumber = "数据库忙，请稍后再试！";
inline constexpr const char *ItemNotUsable =
    "该消费项目编码不存在或该消费项目不是单品或配料或该消费项目限量设置不是限量！";
inline constexpr const char *AskExecute = "你确定要执行当前物流单据吗？";
// The trailing spaces are part of the string, so trimming them changes the width of the shown
// message.
inline constexpr const char *Executed = "执行完毕！           ";
// This is the same sentence RunPosting reports after a second failure caused by another
// workstation.
inline constexpr const char *SystemBusy = "系统正忙，请稍后再试！";
// %1 is filled with the document number. The text says only the local pending copy was removed,
// which matches ExecuteResult's alreadyExecuted case.
inline constexpr const char *AlreadyExecuted = "单据%1已经执行过，已从本机待执行单据中移除！";
inline constexpr const char *NoLines = "单据%1没有货品明细，不能执行！";
inline constexpr const char *NoStore = "请选择%1！";
inline constexpr const char *NoSupplier = "请选择供应商！";
inline constexpr const char *SameStore = "调出仓库和调入仓库不能相同！";
inline constexpr const char *UnknownStore = "仓库“%1”不存在，请重新选择！";
inline constexpr const char *UnknownSupplier = "供应商“%1”不存在，请重新选择！";
inline constexpr const char *QuantityNotPositive = "货品%1的数量必须大于0！";
inline constexpr const char *PriceNegative = "货品%1的单价不能小于0！";
inline constexpr const char *DocumentMissing = "物流单据%1不存在或已经执行！";
inline constexpr const char *LineMissing = "该货品明细已不存在！";
inline constexpr const char *BadBusiDate = "营业日期“%1”无效，不能执行单据！";
inline constexpr const char *BadQuantity = "请输入有效的数量！";
inline constexpr const char *BadPrice = "请输入有效的价格！";

// Ledger summaries of the documents that move a payable.
inline constexpr const char *LedgerPurchase = "进货";
inline constexpr const char *LedgerReturn = "退货";
inline constexpr const char *Debit = "借";
inline constexpr const char *Credit = "贷";

// Printed document.
inline constexpr const char *RepWL = "frmRepWL";
// Each printed label ends in a full-width colon, so the value can follow it directly.
inline constexpr const char *PrintTime = "打印时间：";
inline constexpr const char *PrintStaff = "经手员工：";
inline constexpr const char *PrintSerial = "往来编号：";
inline constexpr const char *PrintPaperNo = "单据编号：";
// The inner spaces make this two-character label as wide as the four-character labels printed
// beside it.
inline constexpr const char *PrintRemark = "备    注：";
inline constexpr const char *PrintTotal = "总金额";
inline constexpr const char *PrintSupplierType = "单位类型：";
inline constexpr const char *PrintSupplierShort = "单位简称：";
inline constexpr const char *PrintReceiving = "调入仓库：";
inline constexpr const char *PrintSum = "合计：";

} // namespace vz::texts::material
