/*
 * Writes one RZ row stamped with the current local time. Each value is cut before binding: the
 * operator to 3 characters, the action to 4, and each parameter to 50, so an overlong value is
 * shortened and not refused.
 */
#include "OperationLog.h"

#include "Query.h"

namespace vz {

void LogOperation(Connection &c, const QString &operatorNo, const QString &action, const QString &param1,
                  const QString &param2, const QString &param3)
{
    Query(c, QStringLiteral("INSERT INTO RZ(RQSJ, GH, CZDZ, CS1, CS2, CS3) VALUES(:RQSJ, :VGH, :VCZDZ, :VCS1, :VCS2, :VCS3)"))
        .bind(QStringLiteral(":RQSJ"), QDateTime::currentDateTime())
        .bind(QStringLiteral(":VGH"), operatorNo.left(3))
        .bind(QStringLiteral(":VCZDZ"), action.left(4))
        .bind(QStringLiteral(":VCS1"), param1.left(50))
        .bind(QStringLiteral(":VCS2"), param2.left(50))
        .bind(QStringLiteral(":VCS3"), param3.left(50))
        .exec();
}

} // namespace vz
