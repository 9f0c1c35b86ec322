#include "DayLock.h"

#include "Query.h"

namespace vz {

LockedDay LockBusinessDay(Connection &c) {
    // A missing row could not be locked.
    Query(c, QStringLiteral("INSERT INTO SYSVARIABLE (vrname, vrvalue) VALUES ('DayOver', '0') "
                            "ON CONFLICT (vrname) DO NOTHING"))
        .exec();
    // SQLite's immediate transaction already keeps every other writer out.
    Query q(c, SqlPair{QStringLiteral("SELECT vrname, vrvalue FROM SYSVARIABLE "
                                      "WHERE vrname IN ('DayOver', 'BusiDate') ORDER BY vrname FOR UPDATE"),
                       QStringLiteral("SELECT vrname, vrvalue FROM SYSVARIABLE "
                                      "WHERE vrname IN ('DayOver', 'BusiDate')")});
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
