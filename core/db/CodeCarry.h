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
// transaction; nothing to do when the code stays. The day sums that kept a copy of a carried
// column (SumCopiesOf) are carried with it, so a summed day names the code as the archive does.
// A failing update throws DbError, and failedTable (when given) names the table it failed on.
void CarryCode(Connection &c, const QList<CodeUse> &uses, const QString &oldNo, const QString &newNo,
               QString *failedTable = nullptr);

// The columns of the day sums copied from `use` when a day was summed.
QList<CodeUse> SumCopiesOf(const CodeUse &use);

// A desk's bills count in the department the desk is in now, as the views count them: the summed
// days whose kept bills of the desk name another department (none, for a desk deleted) are summed
// again. In the caller's transaction, after the desk row was written or deleted.
void FollowDeskDepartment(Connection &c, const QString &deskNo);

// The big-category sums follow the menu as the views do: after a dish moved to another category,
// or a category to another big category, the days that sold such dishes have their big-category
// sums worked out again from the dish sums. In the caller's transaction, after the menu rows were
// written.
void FollowDishCategory(Connection &c, const QString &foodNo);
void FollowCategoryBand(Connection &c, const QString &ssNo);

} // namespace vz
