#pragma once

#include "Connection.h"

namespace vz {

// Named text values of the venue. Names match without regard to case ("Busidate" reads
// "BusiDate"). A missing row reads empty; a failing statement throws DbError (naming the variable
// when the failure has no kind of its own), so that an outage never reads as an empty value.
QString GetSysVariable(Connection &c, const QString &name);
QString ReadSysVariable(Connection &c, const QString &name);
// Always true; database errors throw.
bool SetSysVariable(Connection &c, const QString &name, const QString &value);

} // namespace vz
