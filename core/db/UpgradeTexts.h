#pragma once

// What the start-up says while it upgrades an older database: the backup first, then a rehearsal
// on a copy, then the database itself.
namespace vz::upgradetexts {

// stored version, this program's version
inline constexpr const char *NeedsProgram =
    "数据库 %1 的版本（%2）比本程序（%3）旧，需要升级；本程序不能在升级前备份，请先启动 Mezzor 完成升级。";
// database, its version, this program's version
inline constexpr const char *Newer = "数据库 %1 的版本（%2）比本程序（%3）新，请先升级本程序";
// backup file (may be empty), why, version kept
inline constexpr const char *BackupFailed = "升级前的备份 %1 没有做成：%2\n数据库未升级，仍为版本 %3。";
// sessions, database, backup file
inline constexpr const char *OthersConnected =
    "还有 %1 个连接在使用数据库 %2（其他工作站、手机点菜服务或备份程序）。升级前要在数据库的副本上预演，"
    "复制时不能有其他连接：请先关闭它们，再启动本程序。\n数据库未升级。升级前的备份：%3";
// in place of the backup's file when the upgrade stops before the backup
inline constexpr const char *NoBackupYet = "（尚未备份）";
// copy, why, backup file
inline constexpr const char *CopyFailed = "预演升级用的副本 %1 没有做成：%2\n数据库未升级。升级前的备份：%3";
// the failed step and why, version kept, backup file
inline constexpr const char *RehearsalFailed =
    "在数据库的副本上预演升级时失败：%1\n正式数据库未改动，仍为版本 %2。升级前的备份：%3";
// why, version kept, backup file
inline constexpr const char *LiveFailed = "升级失败：%1\n数据库未改动，仍为版本 %2。升级前的备份：%3";
// from, to, backup file
inline constexpr const char *Upgraded = "数据库已从版本 %1 升级到版本 %2。升级前的备份：%3";
// step number, file name
inline constexpr const char *StepNamed = "第 %1 步（%2）";
inline constexpr const char *StepNumbered = "第 %1 步";
// step, why
inline constexpr const char *StepFailed = "升级%1失败：%2";

inline constexpr const char *StageBackup = "正在备份数据库……";
inline constexpr const char *StageRehearsal = "正在数据库的副本上预演升级……";
inline constexpr const char *StageUpgrade = "正在升级数据库……";

} // namespace vz::upgradetexts
