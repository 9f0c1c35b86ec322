#pragma once

#include "Connection.h"

namespace vz {

// One line of the operation log RZ: who added, changed or deleted which row of master data.
// Runs inside the caller's transaction, so the log line and the change stand or fall together.
void LogOperation(Connection &c, const QString &operatorNo, const QString &action, const QString &param1,
                  const QString &param2 = {}, const QString &param3 = {});

} // namespace vz
