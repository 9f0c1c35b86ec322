/*
 * Holds every message Arkwell shows, as UTF-8 byte strings. Callers turn them into QString and
 * fill them with QString::arg, so each %n must keep the meaning its comment and its callers give
 * it. The constants only hold text; which one is shown, and with which arguments, is decided by
 * the code that uses them, such as BackupJobs.cpp and ArkwellCommand.cpp.
 */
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
// In Qt, the & marks the next character as the button's keyboard mnemonic.
inline constexpr const char *PathOk = "&O确定";
inline constexpr const char *PathCancel = "&C取消";
// Uses Qt's file dialog filter syntax; *.dat matches the names BackupFileName produces.
inline constexpr const char *FileFilter = "数据库备份文件 (*.dat)";

inline constexpr const char *HintCaption = "提示";
inline constexpr const char *AskCaption = "提问";
inline constexpr const char *ErrorCaption = "错误";
inline constexpr const char *NoBackupFolder = "请先选定数据库备份文件存放路径。";
inline constexpr const char *NoBackupFile = "请先选定数据库备份文件。";
// %1 and %2: the database and the path (backup), the path and the database (restore).
inline constexpr const char *BackupAction = "将 %1 \r    备份到 %2";
// The carriage return breaks the line before the second argument, and the spaces indent it.
// RestoreNameMismatch fills this text with the file first, then the database.
inline constexpr const char *RestoreAction = "将 %1 \r    恢复到 %2";
inline constexpr const char *AskPrefix = "你确定要";
inline constexpr const char *AskSuffix = "吗？";
inline constexpr const char *NameMismatch = "名称不匹配！";
inline constexpr const char *RenameFirst = "如果你确定要这样恢复，请先改备份文件名。";
// The command-line form of RenameFirst, which also names --force as the other way out.
inline constexpr const char *RenameOrForce = "如果你确定要这样恢复，请先改备份文件名，或加上 --force。";
// %1 the databases listed.
inline constexpr const char *WhichDatabase = "有多个数据库（%1），请用 --database 指明要恢复到哪一个。";
// Printed to err after the mismatch, when --force lets the restore go on.
inline constexpr const char *Forced = "按 --force 继续恢复。";
// The live data before a restore, kept under another name until the user removes them.
// %1 the database or the file.
inline constexpr const char *KeptDatabase = "恢复前的数据库已保留为 %1。";
// KeptNotice picks KeptDatabase for PostgreSQL, where %1 is the kept database's name, and this
// text for SQLite, where %1 is the kept file's path; the command line then appends
// RemoveKeptLater.
inline constexpr const char *KeptFile = "恢复前的数据已保留在文件 %1。";
inline constexpr const char *RemoveKeptLater = "确认不再需要后请删除它。";
inline constexpr const char *AskRemoveKept = "要现在删除它吗？";
inline constexpr const char *KeptRemoved = "已删除 %1。";
// %1 is a name RemoveKept refused: one without the kept marker, the database itself, or a file
// outside the database's folder.
inline constexpr const char *NotKept = "%1 不是恢复前保留的数据，不能删除。";
inline constexpr const char *Succeeded = "成功！";
inline constexpr const char *Failed = "失败！";
// The embedded newlines and leading spaces line the second item up under the first.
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
// BackupJobs reports these stages with rising percentages. A backup reports dump at 10 and verify
// at 70. A restore reports verify at 5, then load, swap and check at values that depend on the
// back end, and done at 100.
inline constexpr const char *StageVerify = "正在检查备份文件...";
inline constexpr const char *StageLoad = "正在恢复数据到临时数据库...";
inline constexpr const char *StageCheck = "正在检查恢复的数据...";
inline constexpr const char *StageSwap = "正在替换数据库...";
inline constexpr const char *StageDone = "完成";

// Why a step failed.
inline constexpr const char *ToolMissing =
    "找不到程序 %1，请安装 PostgreSQL 客户端程序（postgresql-client）。";
// %1 the program, %2 its exit code, %3 what it reported.
inline constexpr const char *ToolFailed = "%1 执行失败（退出码 %2）：%3";
// %1 the program, %2 its version, %3 the server's version.
inline constexpr const char *ToolTooOld =
    "%1 的版本（%2）低于数据库服务器（%3），请安装相同或更新版本的 PostgreSQL 客户端。";
inline constexpr const char *NotABackup = "文件 %1 不是有效的数据库备份文件。";
// %1 the file or database, %2 the reason, such as pg_restore's message or SQLite's integrity
// report cut to 600 characters.
inline constexpr const char *BadBackup = "备份文件 %1 已损坏：%2";
// %1 the file or database, %2 the missing table; verifyPostgres passes SCHEMAINFO.
inline constexpr const char *NoSchema = "%1 中没有本系统的数据（缺少表 %2）。";
// %1 the file, %2 the kind of backup it is, %3 the target's kind; both kinds come from
// KindPostgres or KindSqlite.
inline constexpr const char *WrongKind = "文件 %1 是%2的备份，不能恢复到%3数据库。";
inline constexpr const char *KindPostgres = "PostgreSQL";
inline constexpr const char *KindSqlite = "SQLite";
inline constexpr const char *InUse = "数据库 %1 正被其他程序使用（例如 Mezzor），请先关闭这些程序再恢复。";
// Returned when other sessions were found and ending them was not allowed; the scratch copy has
// already been dropped by then.
inline constexpr const char *SessionsRefused = "数据库 %1 仍有其他连接，恢复已取消，数据库未作任何改变。";
inline constexpr const char *CannotOpen = "无法打开数据库 %1：%2";
inline constexpr const char *CannotWrite = "无法写入文件 %1：%2";
inline constexpr const char *CannotRemove = "无法删除 %1：%2";
inline constexpr const char *DatabaseUnknown = "找不到数据库 %1。";
// The command line prints this text followed by the listing error.
inline constexpr const char *NoDatabase = "没有可备份的数据库。";

// The standby server and the switch to it.
inline constexpr const char *StandbyCaption = "备用服务器";
inline constexpr const char *StandbyButton = "备用服务器...";
inline constexpr const char *PromoteChoice = "切换到备用服务器";
inline constexpr const char *StandbyRefresh = "刷新";
inline constexpr const char *StandbySetupChoice = "建立备用服务器...";
inline constexpr const char *SyncChoice = "设为同步复制";
inline constexpr const char *AsyncChoice = "设为异步复制";
inline constexpr const char *StandbyAddress = "备用服务器地址：";
inline constexpr const char *StandbyFolder = "备用服务器的数据文件夹：";
inline constexpr const char *PrimaryAddress = "主服务器地址：";
inline constexpr const char *StageBaseBackup = "正在从主服务器复制数据（pg_basebackup）...";
inline constexpr const char *StagePromote = "正在把备用服务器切换为主服务器...";
// %1 the standby.
inline constexpr const char *AskPromote =
    "确定要把 %1 切换为主服务器吗？\n只有在原主服务器已经坏掉或已关闭时才能这样做。";
inline constexpr const char *AskSync =
    "设为同步复制后，每笔收款要等备用服务器也保存了才算完成：稍慢，但主服务器坏掉时不丢任何已保存的数据。\n"
    "备用服务器停止时，收款会一直等待，直到改回异步复制。确定吗？";
inline constexpr const char *AskAsync = "设为异步复制后，主服务器坏掉时可能丢失最后几秒的数据。确定吗？";

// What a server is. %1 the server, %2 its version.
inline constexpr const char *StatePrimary = "%1：主服务器（可读写），PostgreSQL %2";
inline constexpr const char *StateStandby = "%1：备用服务器（只读），PostgreSQL %2";
inline constexpr const char *StateUnreachable = "%1：无法连接：%2";
// %1 the server's present synchronous_standby_names value.
inline constexpr const char *StateSync = "复制方式：同步（synchronous_standby_names = %1）";
inline constexpr const char *StateAsync = "复制方式：异步";
// %1 name, %2 address, %3 state, %4 sync or async, %5 bytes behind, %6 seconds of replay lag.
inline constexpr const char *StateLink = "备用服务器 %1（%2）：%3，%4，落后 %5 字节，重放延迟 %6 秒";
inline constexpr const char *StateNoStandby = "没有备用服务器在复制。";
inline constexpr const char *StateReceiving = "正在从主服务器 %1 接收数据（%2）";
inline constexpr const char *StateNotReceiving = "没有连上主服务器：收不到新的数据";
// %1 bytes received but not replayed, %2 seconds since the last replayed transaction.
inline constexpr const char *StateReplay = "已收到未重放 %1 字节；最后重放的事务在 %2 秒前";
inline constexpr const char *Unknown = "未知";

// Why a standby step is refused or failed.
inline constexpr const char *BadAddress = "地址“%1”无效：%2";
// The limits stated here, lowercase letters, digits and underscores up to 63 characters, must
// agree with the check that reports them.
inline constexpr const char *BadSlot = "复制槽名称“%1”无效：只能用小写字母、数字和下划线，最多 63 个字符。";
inline constexpr const char *FolderNotEmpty =
    "文件夹 %1 不是空的。备用服务器的数据要放进一个空文件夹，已有的数据不会被覆盖。";
inline constexpr const char *NotAPrimary = "%1 不是主服务器（它本身在恢复或复制中）。";
// %1 the primary, %2 a server setting, %3 its present value, %4 the value it needs.
inline constexpr const char *PrimaryNotReady = "主服务器 %1 不能复制：%2 = %3。请设为 %4 并重新启动它。";
inline constexpr const char *SlotInUse = "复制槽 %1 正被另一台备用服务器使用，请换一个名称（--slot）。";
// %1 the data folder, %2 the slot; the text names --standby-status as the way to check the result.
inline constexpr const char *StandbyReady =
    "备用服务器的数据已准备好：%1（复制槽 %2）。\n"
    "请用运行 PostgreSQL 的帐户启动这个数据文件夹的服务器，然后用“Arkwell "
    "--standby-status”查看它是否在复制。";
inline constexpr const char *NoStreamingStandby =
    "没有备用服务器在复制：设为同步后每笔收款都会等不到备用服务器而一直等待。请先建立并启动备用服务器。";
// %1 the primary's present synchronous_commit value.
inline constexpr const char *CommitNotWaiting =
    "注意：主服务器的 synchronous_commit 为 %1，收款不会等备用服务器；请把它设为 on。";
inline constexpr const char *ModeSync = "已设为同步复制：每笔收款都保存在两台服务器上。";
inline constexpr const char *ModeAsync = "已设为异步复制。";
inline constexpr const char *AlreadyPrimary = "%1 已经是主服务器，不需要切换。";
// %1 the standby, %2 why its old primary's address could not be read; the text names --old-primary
// as the remedy.
inline constexpr const char *NoOldPrimary =
    "无法从 %1 读出原主服务器的地址（%2）。请用 --old-primary 主机:端口 指明原主服务器，以便确认它已停止。";
// %1 the old primary.
inline constexpr const char *OldPrimaryAnswers =
    "原主服务器 %1 仍在运行，切换已取消。两台主服务器会把酒家的营业数据分成两份。\n"
    "请先关闭原主服务器（或拔掉它的网线），再切换到备用服务器。";
// %1 the standby, %2 the seconds waited, %3 the reason.
inline constexpr const char *PromoteTimedOut = "%1 在 %2 秒内没有成为主服务器：%3";
// %1 the new primary, %2 the old one.
inline constexpr const char *Promoted =
    "%1 已成为主服务器，可以读写。各工作站的服务器列表含有它时，会自动连到它。\n"
    "原主服务器 %2 不能再直接启动：它的数据已经过时，直接启动就会有两台主服务器。\n"
    "请在那台电脑上停掉 PostgreSQL，把它的数据文件夹移走或清空，然后运行\n"
    "  Arkwell --standby-setup 数据文件夹 --primary %1\n"
    "把它重建为新的备用服务器，再按需要设为同步复制。";
// %1 the workstation's list of servers.
inline constexpr const char *NoReadWriteServer =
    "服务器列表 %1 中没有一台可读写的主服务器。升级前的备份只从主服务器做，请先确认主服务器在运行。";
inline constexpr const char *SyncResetAfterPromote =
    "新主服务器暂时没有备用服务器，已改为异步复制，以免收款一直等待。";

} // namespace arkwell::texts
