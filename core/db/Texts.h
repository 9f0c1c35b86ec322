#pragma once

// The system's own words, kept once so that every window says the same thing.
namespace vz::texts {

inline constexpr const char *AppTitle = "vavazavi";
inline constexpr const char *InfoCaption = "信息提示";
inline constexpr const char *ErrorCaption = "错误";
inline constexpr const char *QuestionCaption = "问题";
inline constexpr const char *HintCaption = "提示";

inline constexpr const char *NoRight = "对不起你没有该权限！";
inline constexpr const char *SystemBusy = "系统正忙，请稍后再试！";
inline constexpr const char *DatabaseBusy = "数据库忙，请稍后再试！";
inline constexpr const char *DatabaseDown = "数据库未启动，请启动后重新进入！";
inline constexpr const char *AlreadyRunning = "vavazavi已经被运行！";
inline constexpr const char *WrongLogin = "工号密码输入错误，请重新输入！";
inline constexpr const char *WrongPassword = "口令不正确，请重新输入！";
inline constexpr const char *PasswordChanged = "口令已修改！";
inline constexpr const char *AskLogOff = "确定要注销吗？";
inline constexpr const char *AskExit = "确定要退出吗？";
inline constexpr const char *DayNotBegun = "日始尚未进行，不能营业！";
inline constexpr const char *NotInThisVersion = "该功能在本版本中尚未提供。";

inline constexpr const char *AskDelete = "你确定要删除该记录吗？";
inline constexpr const char *Deleted = "删除记录成功！";
inline constexpr const char *CannotDelete = "不能删除记录，数据已被使用";
inline constexpr const char *AskSaveChanges = "当前记录已修改，是否保存？";
// What a failed save names, instead of the list of possible reasons when the cause is known.
inline constexpr const char *KeyTaken = "%1“%2”已存在！";
inline constexpr const char *RowTaken = "该记录已存在！"; // a key the user never sees
inline constexpr const char *FieldRequired = "%1不能为空！";
inline constexpr const char *BadValue = "%1的值“%2”无效！";
inline constexpr const char *CannotSave =
    "不能插入/修改记录,可能由以下原因造成：\n1．输入不完整\n2．键值重复\n3．数据已经被使用（关联）";

inline constexpr const char *InputAdd = "&A增加";
inline constexpr const char *InputDelete = "&D删除";
inline constexpr const char *InputOk = "&Y确定";
inline constexpr const char *InputCancel = "&C取消";
inline constexpr const char *InputExit = "&X退出";
inline constexpr const char *PlainExit = "退出";
inline constexpr const char *EscExit = "Esc 退出";
inline constexpr const char *HelpButton = "帮助";
inline constexpr const char *QueryButton = "查询";
inline constexpr const char *QueryRunning = "正在查询，请稍候……";
inline constexpr const char *QueryCancel = "取消查询";
inline constexpr const char *PrintButton = "打印";
inline constexpr const char *PreviewButton = "预览";
inline constexpr const char *HelpTitle = "vavazavi 帮助";
inline constexpr const char *HelpMissing = "找不到帮助页面：";
inline constexpr const char *HelpMissingHint = "请确认帮助文件夹 help 随程序一起安装。";
inline constexpr const char *PleaseWait = "正在处理，请稍候……";

inline constexpr const char *DatabaseUnreachable = "数据库连接中断，正在重试…";
inline constexpr const char *StatusSystemDate = "系统日期： ";
inline constexpr const char *StatusBusiDate = "营业日期： ";
inline constexpr const char *CaptionOperator = "操作员：";
inline constexpr const char *CaptionLevel = "职务：";

// A key typed by the user, and the row it names.
inline constexpr const char *RowChangedElsewhere = "该记录已被其他工作站修改或删除，已重新读取。";
inline constexpr const char *RowMissing = "%1“%2”不存在，可能已被其它工作站删除！";
inline constexpr const char *ColNumber = "编号";
inline constexpr const char *KeyRequired = "%1不能为空！";
inline constexpr const char *KeyTooLong = "%1“%2”不能超过%3个字符！";

// Captions that windows and reports of several folders show for the same field.
inline constexpr const char *ColPayKind = "付款方式";
inline constexpr const char *ColGuestName = "客人姓名";

} // namespace vz::texts
