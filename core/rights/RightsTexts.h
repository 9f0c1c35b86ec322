/*
 * Holds the screens' user texts as UTF-8 literals that the screens pass through tr8 before showing
 * them. Texts with %1 are filled in by QString::arg. The refusal texts begin with a comma because
 * they are appended to KeepRightNotice to finish that sentence.
 */
#pragma once

// Words of the rights and staff screens, kept once for the windows and the routines behind them.
namespace vz::texts {

inline constexpr const char *RightsSaved = "设置已保存！";
// The notice under the rights pages, which the routines also enforce.
inline constexpr const char *KeepRightNotice = "系统至少要保留一个操作员工拥有\"员工管理\"权限";
// %1 receives the captions of the rights whose write failed; the text also says that the whole
// save was undone.
inline constexpr const char *RightsNotSavedFor = "设置保存失败，本次修改均未保存。未能保存的权限：%1";
// Refusal tails, one for each action that could remove the last holder of RightManagerCode: saving
// rights, deleting an operator, moving an operator to another level, and deleting a level.
inline constexpr const char *RefuseRightsSave = "，本次设置未保存！";
inline constexpr const char *RefuseOperatorDelete = "，不能删除该员工！";
inline constexpr const char *RefuseOperatorMove = "，不能把该员工调到其它级别！";
inline constexpr const char *RefuseLevelDelete = "，不能删除该级别！";

// %1 is the operator number as it was typed.
inline constexpr const char *OperatorNoLength = "员工编号“%1”必须是三个字符！";
inline constexpr const char *PasswordRequired = "请先为新员工设置密码！";
inline constexpr const char *PasswordMismatch = "两次输入的密码不一致，请重新输入！";
// The two words shown in place of a password, depending on whether one is set.
inline constexpr const char *PasswordSet = "已设置";
inline constexpr const char *PasswordNotSet = "未设置";
inline constexpr const char *OperatorMissing = "员工“%1”不存在，可能已被其它工作站删除！";
inline constexpr const char *LevelMissing = "员工级别“%1”不存在，请先选择级别！";
inline constexpr const char *LevelHasOperators = "该级别下还有操作员工，不能删除！";
inline constexpr const char *StandardNotMoney = "业绩标准“%1”不是有效的金额！";
inline constexpr const char *TeamMissing = "请先选择员工所属的组！";
inline constexpr const char *AreaMissing = "请先选择员工分组所属的分区！";

// Captions, report title, help path and page names of the rights screen; PageRights and
// RightsGroup are the same text, used once for the tab and once for the group box.
inline constexpr const char *RightCaption = "员工权限管理";
inline constexpr const char *RightReport = "员工权限";
inline constexpr const char *RightHelp = "htm\\员工权限管理窗口.htm";
inline constexpr const char *PageOperators = "操作员工";
inline constexpr const char *PageRights = "权限设置";
inline constexpr const char *PageLevels = "员工级别";
inline constexpr const char *RightsGroup = "权限设置";
inline constexpr const char *LevelsGroup = "员工级别";
inline constexpr const char *TickAll = "全选";
inline constexpr const char *UntickAll = "清除";
inline constexpr const char *RightsOk = "确定";
inline constexpr const char *RightsCancel = "取消";
inline constexpr const char *ColName = "姓名";
inline constexpr const char *ColPassword = "密码";
inline constexpr const char *ColPasswordAgain = "确认密码";
inline constexpr const char *ColRemark = "备注";
inline constexpr const char *ColLevel = "级别";

// The same set of texts for the commission staff screen.
inline constexpr const char *EmployeeCaption = "员工业绩管理";
inline constexpr const char *EmployeeReport = "员工业绩";
inline constexpr const char *EmployeeHelp = "htm\\员工业绩管理窗口.htm";
inline constexpr const char *PageEmployees = "提成员工";
inline constexpr const char *PageTeams = "员工分组";
inline constexpr const char *PageAreas = "员工分区";
inline constexpr const char *ColAreaName = "名称";
inline constexpr const char *ColTeamNo = "组号";
inline constexpr const char *ColTeamName = "组名";
inline constexpr const char *ColStandard = "业绩";
inline constexpr const char *EntryStandard = "业绩标准";

} // namespace vz::texts
