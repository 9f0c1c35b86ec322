/*
 * Finds which station of a workstation prints a dish ordered at a desk by joining the dish's
 * category and dispatch type to the stations (OUTROOMSET), the workstation's local station rows
 * (LOCALOUTROOMSET) and each station's desks (OUTDESK). GetTicketRoute takes the first row for one
 * dish and desk. GetTicketRoutes answers many pairs at once with sliced IN queries and keeps the
 * same first row for each pair. The file also reads and writes the workstation's LocalOutType
 * setting, which ticket printing reads with a Part default and the stock and list views read with
 * an All default.
 */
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

TicketRoute routeOf(const Query &q) {
    TicketRoute route;
    route.found = true;
    route.OSNAME = q.text(QStringLiteral("OSNAME"));
    route.PrintNo = q.text(QStringLiteral("PrintNo"));
    route.PTNO = q.text(QStringLiteral("PTNO"));
    route.TicketCount = int(q.integer(QStringLiteral("TicketCount")));
    // Only a Screen-only station prints no paper; Both still does.
    route.paper = q.integer(QStringLiteral("SCREENMODE")) != int(ScreenMode::Screen);
    return route;
}

} // namespace

TicketRoute GetTicketRoute(Connection &c, const QString &wsname, const QString &dishNo,
                           const QString &deskNo) {
    Query q(c, QString::fromLatin1(RouteSelect));
    q.bind(QStringLiteral(":WSNAME"), wsname)
        .bind(QStringLiteral(":NO"), dishNo)
        .bind(QStringLiteral(":DESKNO"), deskNo)
        .exec();
    // With no row, the default TicketRoute comes back.
    return q.next() ? routeOf(q) : TicketRoute();
}

QHash<DishAtDesk, TicketRoute> GetTicketRoutes(Connection &c, const QString &wsname,
                                               const QList<DishAtDesk> &pairs) {
    QHash<DishAtDesk, TicketRoute> routes;
    QStringList dishes, desks;
    // Distinct dish and desk lists, in first-seen order, feed the IN lists.
    for (const auto &[dish, desk] : pairs) {
        if (!dishes.contains(dish))
            dishes << dish;
        if (!desks.contains(desk))
            desks << desk;
    }
    // A run's lines are a few desks and dishes: bound in slices, the statement stays short.
    constexpr int Slice = 100;
    // Every dish slice is crossed with every desk slice: 250 dishes and 30 desks give 3 × 1 = 3
    // queries, each with at most 100 + 100 placeholders.
    for (int d = 0; d < dishes.size(); d += Slice) {
        const QStringList someDishes = dishes.mid(d, Slice);
        for (int k = 0; k < desks.size(); k += Slice) {
            const QStringList someDesks = desks.mid(k, Slice);
            QStringList dishMarks, deskMarks;
            for (int i = 0; i < someDishes.size(); ++i)
                dishMarks << QStringLiteral(":n%1").arg(i);
            for (int i = 0; i < someDesks.size(); ++i)
                deskMarks << QStringLiteral(":k%1").arg(i);
            // Each pair's first row in GetTicketRoute's order is its route.
            Query q(c, QStringLiteral(
                           "SELECT C.FOODNO AS ROUTEDISH, D.DESKNO AS ROUTEDESK, R.OSNAME, L.PrintNo, R.TicketCount, "
                           "R.PTNO, R.SCREENMODE "
                           "FROM CONTENTS C, SPECSORT S, OUTTYPE O, OUTROOMSET R, LOCALOUTROOMSET L, OUTDESK D "
                           "WHERE C.SSNO = S.SSNO AND S.OUTNO = O.OUTNO AND O.OUTNO = R.OUTNO AND R.OSNO = L.OSNO "
                           "AND L.OSNO = D.OSNO AND L.WSNAME = :WSNAME AND C.FOODNO IN (%1) AND D.DESKNO IN (%2) "
                           "ORDER BY C.FOODNO, D.DESKNO, R.OSNO, L.ID")
                           .arg(dishMarks.join(QStringLiteral(", ")), deskMarks.join(QStringLiteral(", "))));
            q.bind(QStringLiteral(":WSNAME"), wsname);
            for (int i = 0; i < someDishes.size(); ++i)
                q.bind(dishMarks[i], someDishes[i]);
            for (int i = 0; i < someDesks.size(); ++i)
                q.bind(deskMarks[i], someDesks[i]);
            q.exec();
            // Rows come sorted by dish and desk, then by GetTicketRoute's station and local ID
            // order, so keeping only the first row of each pair gives the same route a single
            // lookup would.
            while (q.next()) {
                const DishAtDesk key(q.text(QStringLiteral("ROUTEDISH")), q.text(QStringLiteral("ROUTEDESK")));
                if (!routes.contains(key))
                    routes.insert(key, routeOf(q));
            }
        }
    }
    // Only the pairs asked for: a desk and a dish of two different lines make no route.
    QHash<DishAtDesk, TicketRoute> asked;
    // The IN lists also match dish and desk pairs that no line asked for; those are dropped here.
    for (const DishAtDesk &pair : pairs) {
        const auto it = routes.constFind(pair);
        if (it != routes.cend())
            asked.insert(pair, it.value());
    }
    return asked;
}

bool HandlesItem(Connection &c, const QString &wsname, const QString &dishNo, const QString &deskNo) {
    return GetTicketRoute(c, wsname, dishNo, deskNo).found;
}

QStringList DishesNoStationMakes(Connection &c, const QString &deskNo, const QStringList &dishNos) {
    // A dish's name comes back when no station that has any local row serves this desk for the
    // dish's category; the check is not limited to one workstation. A dish number missing from
    // CONTENTS gives no name, and a repeated number is checked once.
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
    // No row gives 0, and a negative count is raised to 0.
    return q.next() ? std::max(0, int(q.integer(QStringLiteral("CNT")))) : 0;
}

QString LocalOutTypeText(LocalOutMode mode) {
    return mode == LocalOutMode::All ? QStringLiteral("All") : QStringLiteral("Part");
}

QString ReadLocalOutType(const WorkstationSettings *settings) {
    return settings ? settings->softValue(LocalOutTypeKey) : QString();
}

LocalOutMode LocalOutModeForTickets(const WorkstationSettings *settings) {
    // Anything but exactly "All", including an empty or missing value, means Part for tickets.
    return ReadLocalOutType(settings) == QLatin1String("All") ? LocalOutMode::All : LocalOutMode::Part;
}

LocalOutMode LocalOutModeForStockAndList(const WorkstationSettings *settings) {
    // Anything but exactly "Part" means All for stock and the list, so a missing value gives Part
    // for tickets but All here.
    return ReadLocalOutType(settings) == QLatin1String("Part") ? LocalOutMode::Part : LocalOutMode::All;
}

LocalOutMode LocalOutModeForTickets(const TfrmBaseDataModule &dm) {
    return LocalOutModeForTickets(dm.Settings);
}

LocalOutMode LocalOutModeForStockAndList(const TfrmBaseDataModule &dm) {
    return LocalOutModeForStockAndList(dm.Settings);
}

bool WriteLocalOutType(WorkstationSettings *settings, LocalOutMode mode, QString *why) {
    // The reason is written only when the caller passes somewhere to keep it. Without settings,
    // the message names an empty path.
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
