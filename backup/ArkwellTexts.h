#pragma once

// What Arkwell tells the user.
namespace arkwell::texts {

inline constexpr const char *Caption = "数据备份管理";
inline constexpr const char *PathCaption = "请选择路径";
inline constexpr const char *PickDatabase = "请选择数据库：";
inline constexpr const char *PickOperation = "请选择数据库操作类型";
inline constexpr const char *BackupChoice = "备份整个数据库";
inline constexpr const char *RestoreChoice = "恢复整个数据库";
inline constexpr const char *FilePath = "文件路径：";
inline constexpr const char *Browse = "...";
inline constexpr const char *Run = "执行";
inline constexpr const char *Exit = "退出";
inline constexpr const char *PathOk = "&O确定";
inline constexpr const char *PathCancel = "&C取消";
inline constexpr const char *FileFilter = "数据库备份文件 (*.dat)";

inline constexpr const char *HintCaption = "提示";
inline constexpr const char *AskCaption = "提问";
inline constexpr const char *ErrorCaption = "错误";
inline constexpr const char *NoBackupFolder = "请先选定数据库备份文件存放路径。";
inline constexpr const char *NoBackupFile = "请先选定数据库备份文件。";
// %1 and %2: the database and the path (backup), the path and the database (restore).
inline constexpr const char *BackupAction = "将 %1 \r    备份到 %2";
inline constexpr const char *RestoreAction = "将 %1 \r    恢复到 %2";
inline constexpr const char *AskPrefix = "你确定要";
inline constexpr const char *AskSuffix = "吗？";
inline constexpr const char *NameMismatch = "名称不匹配！";
inline constexpr const char *RenameFirst = "如果你确定要这样恢复，请先改备份文件名。";
inline constexpr const char *RenameOrForce = "如果你确定要这样恢复，请先改备份文件名，或加上 --force。";
// %1 the databases listed.
inline constexpr const char *WhichDatabase = "有多个数据库（%1），请用 --database 指明要恢复到哪一个。";
inline constexpr const char *Forced = "按 --force 继续恢复。";
// The live data before a restore, kept under another name until the user removes them.
// %1 the database or the file.
inline constexpr const char *KeptDatabase = "恢复前的数据库已保留为 %1。";
inline constexpr const char *KeptFile = "恢复前的数据已保留在文件 %1。";
inline constexpr const char *RemoveKeptLater = "确认不再需要后请删除它。";
inline constexpr const char *AskRemoveKept = "要现在删除它吗？";
inline constexpr const char *KeptRemoved = "已删除 %1。";
inline constexpr const char *NotKept = "%1 不是恢复前保留的数据，不能删除。";
inline constexpr const char *Succeeded = "成功！";
inline constexpr const char *Failed = "失败！";
inline constexpr const char *FailureHints =
    "请检查以下事项：1、备份数据库时，备份文件存放的磁盘空间是否足够。\n"
    "                2、恢复数据库时，将所有使用该数据库的应用程序关闭。\n\n"
    "重试该操作，但愿你好运气。如果还是不行，请和厂商联系。";
// %1 the number of other sessions, %2 the database.
inline constexpr const char *AskEndSessions =
    "还有 %1 个其他连接正在使用数据库 "
    "%2。\n恢复前必须断开这些连接，其他工作站上未保存的操作将会丢失。\n确定要断开吗？";

// Stages shown while the work runs.
inline constexpr const char *StageDump = "正在备份数据库...";
inline constexpr const char *StageVerify = "正在检查备份文件...";
inline constexpr const char *StageLoad = "正在恢复数据到临时数据库...";
inline constexpr const char *StageCheck = "正在检查恢复的数据...";
inline constexpr const char *StageSwap = "正在替换数据库...";
inline constexpr const char *StageDone = "完成";

// Why a step failed.
inline constexpr const char *ToolMissing =
    "找不到程序 %1，请安装 PostgreSQL 客户端程序（postgresql-client）。";
inline constexpr const char *ToolFailed = "%1 执行失败（退出码 %2）：%3";
inline constexpr const char *ToolTooOld =
    "%1 的版本（%2）低于数据库服务器（%3），请安装相同或更新版本的 PostgreSQL 客户端。";
inline constexpr const char *NotABackup = "文件 %1 不是有效的数据库备份文件。";
inline constexpr const char *BadBackup = "备份文件 %1 已损坏：%2";
inline constexpr const char *NoSchema = "%1 中没有本系统的数据（缺少表 %2）。";
inline constexpr const char *WrongKind = "文件 %1 是%2的备份，不能恢复到%3数据库。";
inline constexpr const char *KindPostgres = "PostgreSQL";
inline constexpr const char *KindSqlite = "SQLite";
inline constexpr const char *InUse = "数据库 %1 正被其他程序使用（例如 Mezzor），请先关闭这些程序再恢复。";
inline constexpr const char *SessionsRefused = "数据库 %1 仍有其他连接，恢复已取消，数据库未作任何改变。";
inline constexpr const char *CannotOpen = "无法打开数据库 %1：%2";
inline constexpr const char *CannotWrite = "无法写入文件 %1：%2";
inline constexpr const char *CannotRemove = "无法删除 %1：%2";
inline constexpr const char *DatabaseUnknown = "找不到数据库 %1。";
inline constexpr const char *NoDatabase = "没有可备份的数据库。";

} // namespace arkwell::texts
