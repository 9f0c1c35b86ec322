#pragma once

// Captions shown by several windows of the desk folder, kept once.
namespace vz::texts::tables {

inline constexpr const char *No = "编号";
inline constexpr const char *Name = "名称";
inline constexpr const char *Category = "类别";
inline constexpr const char *Department = "部门";
inline constexpr const char *Guests = "人数";
inline constexpr const char *Count = "数量";
inline constexpr const char *Staff = "提成员工";
inline constexpr const char *Remark = "备注";
// The guests' company (a dish's unit of measure is another caption).
inline constexpr const char *GuestUnit = "单位";

} // namespace vz::texts::tables
