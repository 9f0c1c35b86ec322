#include "SysVariables.h"

#include "Query.h"

namespace vz {

namespace {
const char *const ReadFailedText = "系统变量“%1”读取失败：%2";
} // namespace

QString ReadSysVariable(Connection &c, const QString &name) {
    try {
        Query q(c, QStringLiteral("SELECT vrvalue FROM SYSVARIABLE WHERE vrname = :vrname"));
        q.bind(QStringLiteral(":vrname"), name).exec();
        return q.next() ? q.text(QStringLiteral("vrvalue")) : QString();
    } catch (const DbError &e) {
        // A failure of its own kind is named by that kind; another is told with the variable.
        if (e.kind() != DbError::Kind::Other)
            throw;
        throw DbError(tr8(ReadFailedText).arg(name, e.message()));
    }
}

QString GetSysVariable(Connection &c, const QString &name) {
    return ReadSysVariable(c, name);
}

bool SetSysVariable(Connection &c, const QString &name, const QString &value)
{
    Query q(c, QStringLiteral("INSERT INTO SYSVARIABLE(vrname, vrvalue) VALUES(:vrname, :vrvalue) "
                              "ON CONFLICT (vrname) DO UPDATE SET vrvalue = excluded.vrvalue"));
    q.bind(QStringLiteral(":vrname"), name).bind(QStringLiteral(":vrvalue"), value).exec();
    return true;
}

} // namespace vz
