#pragma once

#include "Limits.h"

// The longest texts the output-station tables hold, for what the station pages take; the database
// test of the limits compares each with the schema.
namespace vz::limits {

inline constexpr int StationCodeLength = 3;      // OUTROOMSET.OSNO and the codes it names
inline constexpr int StationNameLength = 16;     // OUTROOMSET.OSNAME
inline constexpr int TicketPrinterLength = 50;   // LOCALOUTROOMSET.PRINTNO
inline constexpr int StationRowIdLength = 20;    // OUTDESK.ID, LOCALOUTROOMSET.ID
inline constexpr int WorkstationNameLength = 30; // LOCALOUTROOMSET.WSNAME

} // namespace vz::limits
