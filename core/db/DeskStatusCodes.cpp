#include "DeskStatusCodes.h"

#include "ChangeNotice.h"
#include "Query.h"
#include "Sql.h"

namespace vz {

namespace {
// A step that holds or changes a desk changes what the screens show of it and of its open
// record: both are named, the desk for the maps, the record for a window showing it.
// The desk's notice, and with it (withDesk) the desk's own: one statement however many records.
void notifyRecords(Connection &c, const QString &deskNo, bool withDesk) {
    // Only PostgreSQL sends notices.
    if (!c.isPostgres())
        return;
    const QString records = QStringLiteral("SELECT CAST(:kind AS VARCHAR) || XFLSH AS P FROM OPENDESK "
                                           "WHERE DESKNO = :desk AND BALAFLAG = :open");
    Query q(c, QStringLiteral("SELECT pg_notify(:channel, P) FROM (%1) N")
                   .arg(withDesk ? QStringLiteral("SELECT CAST(:deskkey AS VARCHAR) AS P UNION ALL ") + records
                                 : records));
    q.bind(QStringLiteral(":channel"), QLatin1String(ChangeListener::Channel))
        .bind(QStringLiteral(":kind"), ChangeKind::Record + QLatin1Char(':'))
        .bind(QStringLiteral(":desk"), deskNo)
        .bind(QStringLiteral(":open"), false);
    if (withDesk)
        q.bind(QStringLiteral(":deskkey"), ChangeKind::Desk + QLatin1Char(':') + deskNo);
    q.exec();
    q.raw().finish();
}

void notifyDesk(Connection &c, const QString &deskNo) {
    notifyRecords(c, deskNo, true);
}
} // namespace

void NotifyOpenRecords(Connection &c, const QString &deskNo) {
    notifyRecords(c, deskNo, false);
}

QString GetDeskStatus(Connection &c, const QString &deskNo) {
    Query q(c, QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = :strDeskNo"));
    q.bind(QStringLiteral(":strDeskNo"), deskNo).exec();
    return q.next() ? q.text(QStringLiteral("STATUS")).trimmed() : DeskStatusCode::Unknown;
}

bool SetDeskStatus(Connection &c, const QString &deskNo, const QString &status) {
    Query q(c, QStringLiteral("UPDATE DESK SET STATUS = :cStatus WHERE DESKNO = :strDeskNo"));
    q.bind(QStringLiteral(":cStatus"), status).bind(QStringLiteral(":strDeskNo"), deskNo).exec();
    if (q.rowsAffected() != 1)
        return false;
    notifyDesk(c, deskNo);
    return true;
}

bool ChangeDeskStatus(Connection &c, const QString &deskNo, const QStringList &from, const QString &to) {
    // The allowed statuses are few and fixed: one bound parameter each.
    QStringList marks;
    for (int i = 0; i < from.size(); ++i)
        marks << QStringLiteral(":f%1").arg(i);
    Query q(c, QStringLiteral("UPDATE DESK SET STATUS = :to WHERE DESKNO = :desk AND STATUS IN (%1)")
                   .arg(marks.join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":to"), to).bind(QStringLiteral(":desk"), deskNo);
    for (int i = 0; i < from.size(); ++i)
        q.bind(marks[i], from[i]);
    q.exec();
    if (q.rowsAffected() != 1)
        return false;
    notifyDesk(c, deskNo);
    return true;
}

QString LockDeskStatus(Connection &c, const QString &deskNo) {
    Query q(c, SqlPair{QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = :DESKNO FOR UPDATE"),
                       QStringLiteral("SELECT STATUS FROM DESK WHERE DESKNO = :DESKNO")});
    q.bind(QStringLiteral(":DESKNO"), deskNo).exec();
    const QString status = q.next() ? q.text(QStringLiteral("STATUS")).trimmed() : QString();
    q.raw().finish();
    // A step locks the desk it changes (its status, record or lines): the other workstations
    // hear of it when the step commits, and not at all when it is rolled back.
    if (!status.isEmpty())
        notifyDesk(c, deskNo);
    return status;
}

std::pair<QString, QString> LockDeskPair(Connection &c, const QString &first, const QString &second) {
    if (first < second) {
        const QString a = LockDeskStatus(c, first);
        return {a, LockDeskStatus(c, second)};
    }
    const QString b = LockDeskStatus(c, second);
    return {LockDeskStatus(c, first), b};
}

} // namespace vz
