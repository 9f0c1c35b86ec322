#pragma once

// The longest texts the database's columns hold, for what the user types into them: the windows
// stop the typing there and the business steps refuse anything longer. The database test of the
// limits compares each with the schema, so a window can never take more than its column holds.
namespace vz::limits {

// Columns that several folders fill.
inline constexpr int DeskNoLength = 3;       // DESK.DESKNO
inline constexpr int OperatorNoLength = 3;   // BMAN.BNNO
inline constexpr int DocNoLength = 15;       // OPENDESK.DOCNO
inline constexpr int GuestNameLength = 20;   // OPENDESK.CLIENTNAME
inline constexpr int OpenRemarkLength = 200; // OPENDESK.REMARK

// Staff, levels and rights.
inline constexpr int OperatorNameLength = 12; // BMAN.BNNAME
inline constexpr int LevelNoLength = 3;       // MANLEVEL.LNO
inline constexpr int LevelNameLength = 10;    // MANLEVEL.LNAME
inline constexpr int AreaNoLength = 3;        // AREA.ANO
inline constexpr int AreaNameLength = 10;     // AREA.ANAME
inline constexpr int TeamNoLength = 3;        // TEAM.GNO
inline constexpr int TeamNameLength = 10;     // TEAM.GNAME
inline constexpr int EmployeeNoLength = 4;    // GZRYB.ZYNO
inline constexpr int EmployeeNameLength = 10; // GZRYB.NAME
inline constexpr int StaffRemarkLength = 50;  // BMAN.REMARK, TEAM.REMARK, GZRYB.REMARK

} // namespace vz::limits
