#pragma once

#include "Connection.h"

#include <QList>
#include <QString>

namespace vz {

// A table and column that name a master row (dish, desk, supplier…) by its code. Both are
// names from the program, never typed text.
struct CodeUse {
    QString table;
    QString column;
};

// Moves every reference from oldNo to newNo, one update per table, inside the caller's
// transaction; nothing to do when the code stays. A failing update throws DbError, and
// failedTable (when given) names the table it failed on.
void CarryCode(Connection &c, const QList<CodeUse> &uses, const QString &oldNo, const QString &newNo,
               QString *failedTable = nullptr);

} // namespace vz
