#pragma once

// What the connection settings window says, in both programs.
namespace vz::texts {

inline constexpr const char *DbSettingsCaption = "数据库连接设置";
inline constexpr const char *DbSingle = "单机：本机的数据库文件";
inline constexpr const char *DbNet = "网络：酒家的数据库服务器";
inline constexpr const char *DbFile = "数据库文件";
inline constexpr const char *DbFolder = "数据库文件夹";
inline constexpr const char *DbServer = "服务器";
inline constexpr const char *DbPort = "端口";
inline constexpr const char *DbName = "数据库";
inline constexpr const char *DbUser = "用户";
inline constexpr const char *DbPassword = "口令";
inline constexpr const char *DbSslMode = "SSL 方式";
inline constexpr const char *DbBrowse = "...";
inline constexpr const char *DbTest = "测试连接";
inline constexpr const char *DbSave = "确定";
inline constexpr const char *DbCancel = "取消";
inline constexpr const char *DbSettingsFile = "设置文件：%1";

// %1: the server's name and version.
inline constexpr const char *DbTestPassed = "连接成功：%1";
// %1: why the connection could not be made, as the database said it.
inline constexpr const char *DbTestFailed = "连接失败：%1";
inline constexpr const char *DbNoFile = "数据库文件 %1 不存在";
inline constexpr const char *DbNoFolder = "文件夹 %1 不存在";
inline constexpr const char *DbNoServer = "没有填写服务器";
// The server field holds one server or a comma-separated list (a standby after the primary).
inline constexpr const char *DbServerHint =
    "一台或多台，用逗号分隔，可加“:端口”，例如 192.168.1.10, 192.168.1.11";
inline constexpr const char *DbServerEmptyEntry = "服务器列表中有空项，请删去多余的逗号";
inline constexpr const char *DbServerBadEntry =
    "服务器“%1”无效：请写主机名或 IP 地址，可加“:端口”，多台服务器用逗号分隔";
inline constexpr const char *DbServerBadPort = "服务器“%1”的端口无效，应为 1 到 65535";
inline constexpr const char *DbServerTwice = "服务器 %1 重复填写";
// Each server of a list, tested one by one. %1 the server, %2 the version or why it failed.
inline constexpr const char *DbHostPrimary = "%1：主服务器（可读写），%2";
inline constexpr const char *DbHostStandby = "%1：备用服务器（只读），%2";
inline constexpr const char *DbHostFailed = "%1：无法连接：%2";
inline constexpr const char *DbNoPrimary = "没有一台服务器可读写：工作站无法营业";
// %1 the servers that answer as primaries.
inline constexpr const char *DbTwoPrimaries =
    "%1 都是可读写的主服务器。两台主服务器会把营业数据分成两份，请立即停用旧的主服务器";
inline constexpr const char *DbNotSqlite = "文件 %1 不是 SQLite 数据库：%2";
// %1: the reason of the failed test.
inline constexpr const char *DbSaveAnyway = "连接测试没有通过：\n%1\n\n仍然保存这些设置吗？";
// %1: the settings file.
inline constexpr const char *DbCannotWrite = "设置文件 %1 无法写入。";
// Mezzor only: the workstation opens the chain's head-office database on the server.
inline constexpr const char *DbHeadOffice = "总部模式";
inline constexpr const char *DbHeadOfficeName = "总部数据库";
inline constexpr const char *DbHeadOfficeHint = "总部只看各门店汇总，不营业；数据库默认 vavazavi_hq";
inline constexpr const char *DbHeadOfficeNeedsNet = "总部模式需要网络版数据库（PostgreSQL），请选择“网络”";
inline constexpr const char *DbHeadOfficeBadName = "总部数据库名“%1”无效：只能用字母、数字和下划线";

} // namespace vz::texts
