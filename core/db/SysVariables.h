#pragma once

#include "Connection.h"

namespace vz {

// Named text values of the venue. Names match without regard to case ("Busidate" reads
// "BusiDate"). Both report failure by their result; inside a transaction a failure also makes
// that transaction roll back at its commit.
QString GetSysVariable(Connection &c, const QString &name);
// The same read for steps whose figures depend on the value (the bill): a failing statement
// throws DbError naming the variable instead of reading as empty. A missing row reads empty.
QString ReadSysVariable(Connection &c, const QString &name);
bool SetSysVariable(Connection &c, const QString &name, const QString &value);

} // namespace vz
