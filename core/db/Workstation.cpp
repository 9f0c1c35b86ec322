/*
 * Identifies this computer by its short host name and records it in the workstation tables.
 * RegisterWorkstation stores the name in the login context and inserts it once.
 * ReportWorkstationStatus upserts the status row for that name with the current screen, operator
 * and time, and announces the change inside one transaction. RegisterWorkstation must run first,
 * because the status row is keyed on ctx.ComputerName.
 */
#include "Workstation.h"

#include "ChangeNotice.h"

#include "Query.h"

#include <QSysInfo>

namespace vz {

QString LocalHostName()
{
    const QString full = QSysInfo::machineHostName();
    // For example, "desk7.office.local" gives "desk7". A name without a dot comes back whole, then
    // is cut to 30 characters.
    return full.section(QLatin1Char('.'), 0, 0).left(30);
}

bool RegisterWorkstation(Connection &c, LoginContext &ctx)
{
    ctx.ComputerName = LocalHostName();
    // ON CONFLICT DO NOTHING makes a later login from the same computer leave the existing row as
    // it is instead of failing.
    Query q(c, QStringLiteral("INSERT INTO WORKSTATION(WSNAME) VALUES(:ComputerName) ON CONFLICT (WSNAME) DO NOTHING"));
    q.bind(QStringLiteral(":ComputerName"), ctx.ComputerName).exec();
    return true;
}

void ReportWorkstationStatus(Connection &c, const LoginContext &ctx, const QString &window)
{
    Transaction t(c);
    Query q(c, QStringLiteral(
                   "INSERT INTO WORKSTATIONSTATUS(WSNAME, LoginTime, BNNO, \"window\", ManAction, Desk) "
                   "VALUES(:WSNAME, :LoginTime, :BNNO, :Window, :ManAction, :Desk) "
                   "ON CONFLICT (WSNAME) DO UPDATE SET LoginTime = excluded.LoginTime, BNNO = excluded.BNNO, "
                   "\"window\" = excluded.\"window\", ManAction = excluded.ManAction, Desk = excluded.Desk"));
    q.bind(QStringLiteral(":WSNAME"), ctx.ComputerName)
        .bind(QStringLiteral(":LoginTime"), QDateTime::currentDateTime())
        .bind(QStringLiteral(":BNNO"), ctx.OperatorNo)
        .bind(QStringLiteral(":Window"), window.left(20))
        .bind(QStringLiteral(":ManAction"), QString())
        .bind(QStringLiteral(":Desk"), QString())
        .exec();
    // The workstation monitor shows it at once.
    NotifyChange(c, ChangeKind::Master, MasterKey::Workstation);
    t.commit();
}

} // namespace vz
