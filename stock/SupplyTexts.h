/*
 * Display words of the stores and suppliers screen, together with the sentences the routines
 * behind it return. The labels are inserted into shared sentences: KeyExists takes a label and a
 * code, and the missing-row refusal takes a label. Each entry is an inline constexpr C string, so
 * including files share one definition.
 */
#pragma once

// Words of the stores and suppliers screen, kept once for the window and the routines behind it.
namespace vz::texts::supply {

inline constexpr const char *Caption = "库存基础设置";
inline constexpr const char *Report = "库存基础设置";
// A relative help page path.
inline constexpr const char *Help = "htm/库存基础设置窗口.htm";

inline constexpr const char *PageSuppliers = "供应商设置";
inline constexpr const char *PageCategories = "分类设置";
inline constexpr const char *PageStores = "仓库设置";
inline constexpr const char *PageBalaTypes = "结算方式";

inline constexpr const char *CategoriesBox = "供应商类别";
inline constexpr const char *SuppliersBox = "供应商";
inline constexpr const char *StoresBox = "仓库设置";

inline constexpr const char *ColNo = "编号";
inline constexpr const char *ColName = "名称";
inline constexpr const char *ColShortName = "简称";
inline constexpr const char *ColLinkman = "联系人";
inline constexpr const char *ColTel = "联系电话";
inline constexpr const char *ColAddress = "联系地址";
inline constexpr const char *ColRemark = "备注";
inline constexpr const char *ColBank = "开户行";
inline constexpr const char *ColTaxNo = "税号";

inline constexpr const char *EntryAddress = "地址";
inline constexpr const char *EntryBank = "开户行及帐号";
inline constexpr const char *EntryBeginNoPay = "期初应付款";
inline constexpr const char *EntryNoPay = "未结历史应付款";
// The caption of the tick box whose state is passed to OpeningPayable. The hint below warns
// against changing the amount after it has first been set.
inline constexpr const char *SetOpening = "设置期初应付款";
inline constexpr const char *SetOpeningHint = "仅在第一次设置，不要轻易改动!";
inline constexpr const char *EntryCategoryName = "分类名称";
inline constexpr const char *EntryStoreNo = "分类编号";
inline constexpr const char *EntryStoreName = "分类名称";
inline constexpr const char *EntryBalaTypeNo = "结算方式编号";
inline constexpr const char *EntryBalaTypeName = "结算方式名称";

// Names used in the routines' own messages.
inline constexpr const char *SupplierNoLabel = "供应商编号";
inline constexpr const char *SupplierLabel = "供应商";
inline constexpr const char *CategoryLabel = "供应商类别";
inline constexpr const char *StoreNoLabel = "仓库编号";
inline constexpr const char *StoreLabel = "仓库";
inline constexpr const char *BalaTypeNoLabel = "结算方式编号";
inline constexpr const char *BalaTypeLabel = "结算方式";

// Returned by SaveSupplier when no category was chosen or the chosen one has gone.
inline constexpr const char *SaveFailed = "数据库异常，不能保存,请稍后再试！";
inline constexpr const char *SupplierInUse = "该供应商已发生业务往来，不能删除！";
inline constexpr const char *CategoryHasChildren = "有下级供应商类别，不能删除";
inline constexpr const char *CategoryHasSuppliers = "有下级供应商，不能删除";
// %1 receives a label and %2 the rejected code.
inline constexpr const char *KeyExists = "%1“%2”已经存在，请换一个编号！";
// The store number written in these two sentences must agree with MainStoreNo.
inline constexpr const char *MainStoreKept = "主仓库（编号1）随系统提供，不能删除！";
inline constexpr const char *MainStoreKeepsNo = "主仓库（编号1）的编号不能修改！";

} // namespace vz::texts::supply
