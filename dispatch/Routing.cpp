#include "Routing.h"

#include "DispatchTexts.h"
#include "Query.h"
#include "Settings.h"
#include "TfrmBaseDataModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace vz {

namespace {
const QString LocalOutTypeKey = QStringLiteral("LocalOutType");

// The order makes "the first row" the same on both back ends.
const char *const RouteSelect =
    "SELECT R.OSNAME, L.PrintNo, R.TicketCount, R.PTNO "
    "FROM CONTENTS C, SPECSORT S, OUTTYPE O, OUTROOMSET R, LOCALOUTROOMSET L, OUTDESK D "
    "WHERE C.SSNO = S.SSNO AND S.OUTNO = O.OUTNO AND O.OUTNO = R.OUTNO AND R.OSNO = L.OSNO "
    "AND L.OSNO = D.OSNO AND L.WSNAME = :WSNAME AND C.FOODNO = :NO AND D.DESKNO = :DESKNO "
    "ORDER BY R.OSNO, L.ID";

// What the settings file needs to be written: an existing file that opens for writing, or a
// folder where a new file can be made (the file is replaced through a temporary one).
bool canWrite(const QString &path) {
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        return file.open(QIODevice::ReadWrite);
    }
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QTemporaryFile probe(path);
    return probe.open();
}

// Reads the file itself: settings objects of one process share what they could not write.
bool storedInFile(const QString &path, const QString &value) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[QorvanSoft]");
        else if (inGroup && line.startsWith(LocalOutTypeKey + QLatin1Char('=')))
            return line.mid(LocalOutTypeKey.size() + 1).trimmed() == value;
    }
    return false;
}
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
    return route;
}

bool HandlesItem(Connection &c, const QString &wsname, const QString &dishNo, const QString &deskNo) {
    return GetTicketRoute(c, wsname, dishNo, deskNo).found;
}

int GetStationCount(Connection &c) {
    try {
        Query q(c, QStringLiteral("SELECT COUNT(*) AS CNT FROM OUTROOMSET"));
        q.exec();
        if (q.next())
            return std::max(0, int(q.integer(QStringLiteral("CNT"))));
    } catch (const DbError &) {
        // Read as "no stations"; a surrounding transaction already knows it failed.
    }
    return 0;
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
    if (!canWrite(path))
        return refuse(path);
    const QString before = ReadLocalOutType(settings);
    const QString value = LocalOutTypeText(mode);
    settings->setSoftValue(LocalOutTypeKey, value);
    if (storedInFile(path, value))
        return true;
    // The settings object would keep the value it could not write: put the old one back.
    settings->setSoftValue(LocalOutTypeKey, before);
    return refuse(path);
}

} // namespace vz
