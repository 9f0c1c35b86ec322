#pragma once

#include "Connection.h"

namespace vz::test {

// The longest text a column takes, as the schema of the database under test says it: on
// PostgreSQL its declared width or a length check, on SQLite the length check of its table or of
// the triggers that stand for one. -1 for a column without a width.
int ColumnWidth(Connection &c, const QString &table, const QString &column);

} // namespace vz::test
