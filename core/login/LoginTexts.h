/*
 * Fixed Chinese UTF-8 texts for the first-start choice, database creation, login, re-login and
 * password change windows, the opening checklist, and the main and splash windows. They are kept
 * as inline constexpr pointers, so every file that includes the header shares one definition. The
 * callers in this code turn each one into a QString with QString::fromUtf8 or tr8 where it is
 * used.
 */
#pragma once

// Labels and messages of the start-up, login and main windows that the shared texts do not hold.
namespace vz::texts {

inline constexpr const char *LoginCaption = "系统登录";
inline constexpr const char *AgainLoginCaption = "重新登录";
inline constexpr const char *UpdatePasswordCaption = "修改口令";
inline constexpr const char *CreateDatabaseCaption = "新建数据库";

// The login labels hold two spaces between their two characters. TfrmAgainLogin instead uses the
// unspaced LabelNo and LabelPassword below.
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

// TfrmCreateDatabase shows this text for an empty venue. When it makes a demo it shows
// CreateDemoIntro instead, and the venue-name row is absent.
inline constexpr const char *CreateDatabaseIntro =
    "这是本机第一次启动，将新建一个空的酒家，只有系统管理员（工号 001）一个操作员。\n请输入酒家名称，并为工号 001 设置口令：";
inline constexpr const char *LabelVenueName = "酒家名称";
// TfrmCreateDatabase::btnOKClick checks its fields in this order: venue name, empty password, then
// the two passwords differing. It shows these messages in the same order.
inline constexpr const char *EmptyVenueName = "酒家名称不能为空，请输入！";
inline constexpr const char *CreateDemoIntro =
    "将新建示例酒家“粤香楼酒家”，带有菜谱、房台和几位示例操作员，用来熟悉本系统。\n所有示例操作员使用同一个口令，请设置：";
inline constexpr const char *LabelRepeat = "重复口令";
inline constexpr const char *EmptyPassword = "口令不能为空，请重新输入！";
inline constexpr const char *PasswordsDiffer = "两次输入的口令不一致，请重新输入！";
// Ends with a full-width colon because the DbError message is appended straight after it.
inline constexpr const char *CreateDatabaseFailed = "新建数据库失败：";

inline constexpr const char *FirstStartCaption = "欢迎使用 vavazavi";
inline constexpr const char *FirstStartIntro = "这台电脑第一次启动本系统。请选择酒家的数据放在哪里：";
inline constexpr const char *FirstStartEmpty = "在本机新建一个空的酒家";
inline constexpr const char *FirstStartEmptyHint = "单机使用：数据保存在本机的数据库文件中";
inline constexpr const char *FirstStartServer = "连接酒家的数据库服务器";
inline constexpr const char *FirstStartServerHint = "多台工作站共用一个数据库；服务器上还没有数据库时将新建";
inline constexpr const char *FirstStartDemo = "打开示例酒家";
inline constexpr const char *FirstStartDemoHint = "“粤香楼酒家”的示例数据，用来熟悉本系统";
inline constexpr const char *VenueUnreachable = "无法使用酒家的数据库：";
inline constexpr const char *ButtonDbSettings = "连接设置";
// StartUp::runOnce asks this when the login window could not connect; a yes opens
// EditConnectionSettings.
inline constexpr const char *AskDbSettings = "要修改数据库连接设置吗？";

inline constexpr const char *OpeningTitle = "开业准备";
inline constexpr const char *OpeningIntro = "开始营业前还缺少以下设置，点击按钮打开相应的窗口添加：";

inline constexpr const char *MainReportTitle = "主窗口";
inline constexpr const char *ExitReportTitle = "退出系统";
inline constexpr const char *VersionTag = "V3.2";
inline constexpr const char *HelpButtonHint = "帮助";
inline constexpr const char *SplashSubtitle = "餐饮娱乐管理系统";

} // namespace vz::texts
