#pragma once

#include "Connection.h"
#include "LoginContext.h"

namespace vz {

// Short host name (up to the first dot), cut to the 30 characters of WSNAME.
QString LocalHostName();

// Adds this computer to WORKSTATION once and sets ctx.ComputerName. Database errors throw.
bool RegisterWorkstation(Connection &c, LoginContext &ctx);

// Records the screen this workstation shows now. Errors propagate.
void ReportWorkstationStatus(Connection &c, const LoginContext &ctx, const QString &window);

} // namespace vz
