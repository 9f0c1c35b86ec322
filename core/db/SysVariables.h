#pragma once

#include "Connection.h"

namespace vz {

// Named text values of the venue. Names match without regard to case ("Busidate" reads
// "BusiDate"). Both report failure by their result; inside a transaction a failure also makes
// that transaction roll back at its commit.
QString GetSysVariable(Connection &c, const QString &name);
bool SetSysVariable(Connection &c, const QString &name, const QString &value);

} // namespace vz
