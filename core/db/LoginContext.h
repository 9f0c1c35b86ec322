#pragma once

#include <QString>

namespace vz {

// Who is logged in at this workstation. Keeps no password.
struct LoginContext {
    QString OperatorNo;   // BNNO of the matched row
    QString OperatorName; // BNNAME
    QString LevelNo;      // LNO
    QString LevelName;    // LNAME, empty when the level row is missing
    QString ComputerName; // WSNAME of this workstation
    QString VerType;      // "net" or "single"
    QString UnitName;     // system variable Unit
    QString BusiDate;     // "yyyy-mm-dd", as last read
};

} // namespace vz
