#pragma once

// Labels and messages of the start-up, login and main windows that the shared texts do not hold.
namespace vz::texts {

inline constexpr const char *LoginCaption = "系统登录";
inline constexpr const char *AgainLoginCaption = "重新登录";
inline constexpr const char *UpdatePasswordCaption = "修改口令";
inline constexpr const char *CreateDatabaseCaption = "新建数据库";

inline constexpr const char *LabelLoginNo = "工  号";
inline constexpr const char *LabelLoginPassword = "密  码";
inline constexpr const char *HintLoginNo = "输入工号";
inline constexpr const char *HintLoginPassword = "输入密码";
inline constexpr const char *LabelNo = "工号";
inline constexpr const char *LabelPassword = "口令";
inline constexpr const char *LabelOldPassword = "原口令";
inline constexpr const char *LabelNewPassword = "新口令";
inline constexpr const char *LabelRepeatPassword = "重复新口令";
inline constexpr const char *ButtonOk = "确定";
inline constexpr const char *ButtonExit = "退出";

inline constexpr const char *CreateDatabaseIntro =
    "这是本机第一次启动，将新建一个空的数据库，只有系统管理员（工号 001）一个操作员。\n请为工号 001 设置口令：";
inline constexpr const char *LabelRepeat = "重复口令";
inline constexpr const char *EmptyPassword = "口令不能为空，请重新输入！";
inline constexpr const char *PasswordsDiffer = "两次输入的口令不一致，请重新输入！";
inline constexpr const char *CreateDatabaseFailed = "新建数据库失败：";

inline constexpr const char *MainReportTitle = "主窗口";
inline constexpr const char *ExitReportTitle = "退出系统";
inline constexpr const char *VersionTag = "V3.2";
inline constexpr const char *HelpButtonHint = "帮助";
inline constexpr const char *SplashSubtitle = "餐饮娱乐管理系统";

} // namespace vz::texts
