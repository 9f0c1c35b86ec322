/*
 * Reads one level's SYSRIGHTSET row for a function code: a missing row allows, a found row decides
 * by RSRIGHT.
 */
#include "Rights.h"

#include "Query.h"

namespace vz {

bool HasRight(Connection &c, const QString &levelNo, const QString &code)
{
    Query q(c, QStringLiteral("SELECT RSRIGHT FROM SYSRIGHTSET WHERE LNO = :LNO AND RSFUN = :RSFUN"));
    q.bind(QStringLiteral(":LNO"), levelNo).bind(QStringLiteral(":RSFUN"), code).exec();
    return q.next() ? q.flag(QStringLiteral("RSRIGHT")) : true;
}

} // namespace vz
