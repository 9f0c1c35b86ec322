#include "Routing.h"

#include "DispatchTexts.h"
#include "KitchenStore.h"
#include "Query.h"
#include "Settings.h"
#include "TfrmBaseDataModule.h"

namespace vz {

namespace {
const QString LocalOutTypeKey = QStringLiteral("LocalOutType");

// The order makes "the first row" the same on both back ends.
const char *const RouteSelect =
    "SELECT R.OSNAME, L.PrintNo, R.TicketCount, R.PTNO, R.SCREENMODE "
    "FROM CONTENTS C, SPECSORT S, OUTTYPE O, OUTROOMSET R, LOCALOUTROOMSET L, OUTDESK D "
    "WHERE C.SSNO = S.SSNO AND S.OUTNO = O.OUTNO AND O.OUTNO = R.OUTNO AND R.OSNO = L.OSNO "
    "AND L.OSNO = D.OSNO AND L.WSNAME = :WSNAME AND C.FOODNO = :NO AND D.DESKNO = :DESKNO "
    "ORDER BY R.OSNO, L.ID";
} // namespace

TicketRoute GetTicketRoute(Connection &c, const QString &wsname, const QString &dishNo,
                           const QString &deskNo) {
    Query q(c, QString::fromLatin1(RouteSelect));
    q.bind(QStringLiteral(":WSNAME"), wsname)
        .bind(QStringLiteral(":NO"), dishNo)
        .bind(QStringLiteral(":DESKNO"), deskNo)
        .exec();
    TicketRoute route;
    if (!q.next())
        return route;
    route.found = true;
    route.OSNAME = q.text(QStringLiteral("OSNAME"));
    route.PrintNo = q.text(QStringLiteral("PrintNo"));
    route.PTNO = q.text(QStringLiteral("PTNO"));
    route.TicketCount = int(q.integer(QStringLiteral("TicketCount")));
    route.paper = q.integer(QStringLiteral("SCREENMODE")) != int(ScreenMode::Screen);
    return route;
}

bool HandlesItem(Connection &c, const QString &wsname, const QString &dishNo, const QString &deskNo) {
    return GetTicketRoute(c, wsname, dishNo, deskNo).found;
}

QStringList DishesNoStationMakes(Connection &c, const QString &deskNo, const QStringList &dishNos) {
    Query q(c, QStringLiteral("SELECT C.NAME FROM CONTENTS C WHERE C.FOODNO = :NO AND NOT EXISTS ("
                              "SELECT 1 FROM SPECSORT S, OUTROOMSET R, LOCALOUTROOMSET L, OUTDESK D "
                              "WHERE S.SSNO = C.SSNO AND R.OUTNO = S.OUTNO AND L.OSNO = R.OSNO "
                              "AND D.OSNO = R.OSNO AND D.DESKNO = :DESKNO)"));
    QStringList names;
    QStringList asked;
    for (const QString &no : dishNos) {
        if (asked.contains(no))
            continue;
        asked << no;
        q.bind(QStringLiteral(":NO"), no).bind(QStringLiteral(":DESKNO"), deskNo).exec();
        if (q.next())
            names << q.text(QStringLiteral("NAME"));
    }
    return names;
}

int GetStationCount(Connection &c) {
    Query q(c, QStringLiteral("SELECT COUNT(*) AS CNT FROM OUTROOMSET"));
    q.exec();
    return q.next() ? std::max(0, int(q.integer(QStringLiteral("CNT")))) : 0;
}

QString LocalOutTypeText(LocalOutMode mode) {
    return mode == LocalOutMode::All ? QStringLiteral("All") : QStringLiteral("Part");
}

QString ReadLocalOutType(const WorkstationSettings *settings) {
    return settings ? settings->softValue(LocalOutTypeKey) : QString();
}

LocalOutMode LocalOutModeForTickets(const WorkstationSettings *settings) {
    return ReadLocalOutType(settings) == QLatin1String("All") ? LocalOutMode::All : LocalOutMode::Part;
}

LocalOutMode LocalOutModeForStockAndList(const WorkstationSettings *settings) {
    return ReadLocalOutType(settings) == QLatin1String("Part") ? LocalOutMode::Part : LocalOutMode::All;
}

LocalOutMode LocalOutModeForTickets(const TfrmBaseDataModule &dm) {
    return LocalOutModeForTickets(dm.Settings);
}

LocalOutMode LocalOutModeForStockAndList(const TfrmBaseDataModule &dm) {
    return LocalOutModeForStockAndList(dm.Settings);
}

bool WriteLocalOutType(WorkstationSettings *settings, LocalOutMode mode, QString *why) {
    const auto refuse = [why](const QString &path) {
        if (why)
            *why = QString::fromUtf8(texts::LocalOutTypeNotSaved).arg(path);
        return false;
    };
    if (!settings)
        return refuse(QString());
    const QString path = settings->path();
    if (settings->setSoftValue(LocalOutTypeKey, LocalOutTypeText(mode)))
        return true;
    return refuse(path);
}

} // namespace vz
