/*
 * Holds the fixed texts of the dish, category, discount-scheme, output-type, unit and recipe setup
 * screens as UTF-8 string constants in one namespace. Each constant is an inline constexpr
 * pointer, so every file that includes the header shares one definition. Several texts carry %1/%2
 * placeholders that callers fill with QString::arg. MakeupStore builds its refusals from
 * MakeupSelf, MakeupCycle, MainDishMissing and CodeNotFound, passing each through tr8 first.
 */
#pragma once

// Words of the dish and recipe screens, kept once for the windows and the routines behind them.
// A namespace of their own, so that they never meet the other setup screens' names.
namespace vz::texts::food {

// Caption and report title hold the same words but are separate constants, so either can change
// without touching the other.
inline constexpr const char *FoodCaption = "酒菜设置";
inline constexpr const char *FoodReport = "酒菜设置";
// Help topics are relative paths with backslash separators, kept exactly as written.
inline constexpr const char *FoodHelp = "htm\\酒菜设置窗口.htm";
inline constexpr const char *MakeupCaption = "酒菜组成设置";
inline constexpr const char *MakeupHelp = "htm\\酒菜组成设置窗口.htm";

// Page captions repeat the wording of the box titles below but are distinct constants; changing
// one leaves the other as it is.
inline constexpr const char *PageDishes = "酒菜项目";
inline constexpr const char *PageCategories = "酒菜类别";
inline constexpr const char *PageSchemes = "酒菜折扣";
inline constexpr const char *PageBigCategories = "酒菜大类";
inline constexpr const char *PageOutTypes = "酒菜出品";
inline constexpr const char *PageMakeup = "酒菜组成";
inline constexpr const char *PageUnits = "单位设置";

inline constexpr const char *BoxBigCategories = "酒菜大类";
inline constexpr const char *BoxCategories = "酒菜类别";
inline constexpr const char *BoxDishes = "酒菜项目";
inline constexpr const char *MakeupTitle = "由以下项目组成";
inline constexpr const char *SchemeLinesTitle = "各酒菜类别折扣率";

// ColNo and ColCode, and likewise ColDishName and ColName, are separate constants, so screens can
// label code and name columns differently.
inline constexpr const char *ColCode = "编码";
inline constexpr const char *ColNo = "编号";
inline constexpr const char *ColBigName = "大类名称";
inline constexpr const char *ColCategoryName = "类别名称";
inline constexpr const char *ColDishName = "名称";
inline constexpr const char *ColUnit = "单位";
inline constexpr const char *ColPrice = "单价";
inline constexpr const char *ColTimePrice = "时价";
inline constexpr const char *ColShortcut = "快捷方式";
inline constexpr const char *ColCost = "成本";
inline constexpr const char *ColCommission = "提成";
inline constexpr const char *ColMaxStore = "库存上限";
inline constexpr const char *ColMinStore = "库存下限";
inline constexpr const char *ColDiscount = "打折";
inline constexpr const char *ColService = "服务";
inline constexpr const char *ColSpecial = "特殊消费";
inline constexpr const char *ColOut = "出品";
inline constexpr const char *ColSchemeName = "折扣方案名称";
inline constexpr const char *ColRemark = "备注";
inline constexpr const char *ColLineCategoryNo = "类别编号";
inline constexpr const char *ColLineCategory = "酒菜类别";
// Read with NoteSchemeLines: the rate is the part taken off, so a rate of 20 charges 80% of the
// price.
inline constexpr const char *ColRate = "折扣率";
inline constexpr const char *ColItem = "消费项目";
inline constexpr const char *ColCount = "数量";
inline constexpr const char *ColCategory = "类别";
inline constexpr const char *ColName = "名称";

inline constexpr const char *EntryDishName = "酒菜名称";
inline constexpr const char *EntryCostRate = "默认成本率 (%)";
inline constexpr const char *EntryOutType = "出台类型";
inline constexpr const char *EntryDiscount = "允许打折";
inline constexpr const char *EntryService = "加收服务费";
inline constexpr const char *EntrySpecial = "特殊消费";
inline constexpr const char *EntryUnitNo = "单位编号";
inline constexpr const char *EntryUnitName = "单位名称";
inline constexpr const char *EntryType = "类型";

inline constexpr const char *HintTimePrice = "点菜时允许修改价格";
inline constexpr const char *HintShortcut = "用于点菜时快速查询";
inline constexpr const char *HintCommission = "给员工的提成奖励";
inline constexpr const char *HintSpecial = "用于最低消费场合，特殊消费不计入最低消费";
inline constexpr const char *HintCostRate = "该类别中所有酒菜按此比例自动设置成本";
inline constexpr const char *HintOutType = "定义该类别酒菜如何进行吧厨出品和小票打印";

// Big category "9" is the one NewDishType and ChooseDishType treat as ingredients, forcing type
// "01" there.
inline constexpr const char *NoteBigCategory =
    "注意：系统固定配料大类的编号为9，请不要修改或删除，如果没有请自行增加编号9，名称为\"配料\"";
// SchemeNotNumber and SchemeTooSmall are the refusals that go with this rule.
inline constexpr const char *NoteSchemes = "用于定义不同类别按不同比例打折,编号必须大于100";
inline constexpr const char *NoteSchemeLines = "折扣率10表示9折,20表示8折,没有列出的酒菜不打折!";
inline constexpr const char *NoteOutTypes =
    "注意：如果不是在网络版中使用吧厨打印功能，出品类型一般不用修改，错误的改动可能导致系统运行不正常；"
    "如果要修改，吧厨出品模块中的设置也必须做相应改动。请仔细阅读吧厨出品相关在线帮助说明。";

inline constexpr const char *ButtonPrice = "&A价格";
inline constexpr const char *ButtonCost = "&D成本";
inline constexpr const char *ButtonMakeup = "组成设置";
inline constexpr const char *ButtonDishMakeup = "酒菜组成（配方）…";
inline constexpr const char *ButtonLineAdd = "增加";
inline constexpr const char *ButtonLineDelete = "删除";
inline constexpr const char *MakeupHeading = "由以下项目组成：";
inline constexpr const char *CandidatesComposite = "配料及单品";
inline constexpr const char *CandidatesSetMeal = "单品及合成";
inline constexpr const char *CodeBoxLabel = "输入编号或快捷方式后按回车";

inline constexpr const char *DishSaveFailed = "数据库异常，不能保存,请稍后再试！";
inline constexpr const char *DishInUse = "该消费项目已发生业务往来，不能删除！";
inline constexpr const char *CategoryInUse = "该消费类别已发生业务往来，不能删除！";
inline constexpr const char *SchemeNotNumber = "编号必须0-9的数字！";
inline constexpr const char *SchemeTooSmall = "编号必须大于100！";
inline constexpr const char *DuplicateLine = "不能插入重复值！";
// Composite ("03") and set meal ("04") are the only types HasComponents accepts, so these two
// texts cover every other type.
inline constexpr const char *PriceNeedsMakeup = "类型为合成或套餐时才能有组成项目生成价格！";
inline constexpr const char *CostNeedsMakeup = "类型为合成或套餐时才能有组成项目生成成本！";
// The amount goes between the First and Last halves, for example the ComponentPrice sum of 25
// makes the question read with 25 in the middle.
inline constexpr const char *AskPriceFirst = "酒菜组成项目总价为";
inline constexpr const char *AskPriceLast = "，确定要设置为酒菜价格吗？";
inline constexpr const char *AskCostFirst = "酒菜组成项目总成本为";
inline constexpr const char *AskCostLast = "，确定要设置为酒菜成本吗？";
// Asked when ChooseDishType returns clearsComponents; a yes leads to ClearMakeup.
inline constexpr const char *AskTypeChange = "改动类型将清除酒菜组成，确定要改动吗？";
inline constexpr const char *MakeupOnlyComposite = "只有类型为合成或套餐时才能设置组成项目！";
inline constexpr const char *CodeNotFound = "该消费项目编码不存在！";

// Refusals the screens add where the system had none.
inline constexpr const char *DishCodeTaken = "酒菜编号“%1”已被“%2”使用，请换一个编号！";
// %1 is the field label and %2 the code already present.
inline constexpr const char *CodeTaken = "%1“%2”已经存在，请换一个编号！";
inline constexpr const char *ChooseCategory = "请先在左边选择酒菜类别！";
inline constexpr const char *ChooseBigCategory = "请先在左边选择酒菜大类！";
inline constexpr const char *ChooseScheme = "请先选择折扣方案！";
// %1 is the field label and %2 the text that failed to parse.
inline constexpr const char *NotANumber = "%1“%2”不是有效的数字！";
// CheckNoCycle fills %1 with the component's name and %2, used twice, with the main dish's name.
inline constexpr const char *MakeupCycle = "“%1”已经直接或间接包含“%2”，不能再把它作为“%2”的组成项目！";
inline constexpr const char *MakeupSelf = "酒菜不能由它自己组成！";
// SaveComponent fills %1 with the main dish's code, not its name, because the row is gone.
inline constexpr const char *MainDishMissing = "酒菜“%1”不存在，可能已被其它工作站删除！";

inline constexpr const char *UnitList = "UNIT";
inline constexpr const char *LimitNone = "不限";
inline constexpr const char *Tick = "√";

} // namespace vz::texts::food
