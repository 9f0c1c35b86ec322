#include "CodeCarry.h"

#include "Query.h"

namespace vz {

void CarryCode(Connection &c, const QList<CodeUse> &uses, const QString &oldNo, const QString &newNo,
               QString *failedTable)
{
    if (oldNo == newNo)
        return;
    for (const CodeUse &use : uses) {
        try {
            Query(c, QStringLiteral("UPDATE %1 SET %2 = :NEW WHERE %2 = :OLD").arg(use.table, use.column))
                .bind(QStringLiteral(":NEW"), newNo)
                .bind(QStringLiteral(":OLD"), oldNo)
                .exec();
        } catch (const DbError &) {
            if (failedTable)
                *failedTable = use.table;
            throw;
        }
    }
}

} // namespace vz
