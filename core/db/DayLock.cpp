#include "DayLock.h"

#include "Query.h"

namespace vz {

LockedDay LockBusinessDay(Connection &c, DayLockMode mode) {
    const bool shared = mode == DayLockMode::Shared;
    // A missing row could not be locked. A shared holder needs only BusiDate, which every run
    // locks too.
    if (!shared)
        Query(c, QStringLiteral("INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES ('DayOver', '0') "
                                "ON CONFLICT (vrname) DO NOTHING"))
            .exec();
    // SQLite's immediate transaction already keeps every other writer out.
    static const QString read =
        QStringLiteral("SELECT vrname, vrvalue FROM SYSVARIABLE WHERE vrname IN ('DayOver', 'BusiDate') "
                       "ORDER BY vrname");
    Query q(c, SqlPair{read + (shared ? QStringLiteral(" FOR SHARE") : QStringLiteral(" FOR UPDATE")), read});
    q.exec();
    LockedDay day;
    while (q.next()) {
        const QString name = q.text(QStringLiteral("vrname"));
        if (name.compare(QLatin1String("DayOver"), Qt::CaseInsensitive) == 0)
            day.dayOver = q.text(QStringLiteral("vrvalue"));
        else
            day.busiDate = QDate::fromString(q.text(QStringLiteral("vrvalue")), QStringLiteral("yyyy-MM-dd"));
    }
    return day;
}

} // namespace vz
