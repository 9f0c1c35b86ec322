#pragma once

#include "Connection.h"

namespace vz {

// A level may use a function unless a row says otherwise. A lookup that fails denies: a
// database error must never open a function the level was refused.
bool HasRight(Connection &c, const QString &levelNo, const QString &code);

} // namespace vz
