/*
 * Makes writers of one kind take turns across workstations by taking a PostgreSQL
 * transaction-scoped advisory lock keyed by the enum value.
 */
#include "WriterTurn.h"

#include "Query.h"

namespace vz {

void TakeWriterTurn(Connection &c, WriterTurn kind) {
    if (!c.isPostgres())
        return;
    Query(c, QStringLiteral("SELECT pg_advisory_xact_lock(:k)"))
        .bind(QStringLiteral(":k"), static_cast<qint64>(kind))
        .exec();
}

} // namespace vz
