#include "DaySummary.h"

#include "Query.h"
#include "SysVariables.h"

namespace vz {

namespace {

// A day's bills with the department of their main record, as the settled-bill view counts them:
// only archived rows, since a finished day has nothing left in the working tables.
const QString PendingBills =
    QStringLiteral(" FROM SUMDAY S"
                   " JOIN ALLRECEMONEY R ON R.BusiDate = S.BusiDate"
                   " JOIN ALLOPENDESK M ON M.SKLSH = R.SKLSH AND M.isMainDesk = 1 AND M.BALAFLAG = 1"
                   " LEFT JOIN DESK D ON D.DESKNO = M.DESKNO");
const QString PendingKeys = QStringLiteral("R.BusiDate, COALESCE(R.NMNO, ''), COALESCE(D.DEPARTNO, '')");

const QStringList SumSteps = {
    QStringLiteral(
        "INSERT INTO SUMBILL (BusiDate, NMNO, DEPARTNO, BILLS, GUESTS, FOOD, SPEC, LOW, ROOM, SERVICE, "
        "REBATE, TOTAL, RECEIVED, SCOT, REWARD, COST) SELECT ") +
        PendingKeys +
        QStringLiteral(", COUNT(*), SUM(COALESCE((SELECT SUM(A.CLIENTCOUNT) FROM ALLOPENDESK A "
                       "WHERE A.SKLSH = R.SKLSH), 0)), SUM(R.FOOD), SUM(R.SPEC), SUM(R.LOW), SUM(R.ROOM), "
                       "SUM(R.SECIVE), SUM(R.REBATE), SUM(R.TOTALMONEY), SUM(R.TRUEMONEY), SUM(R.SCOT), "
                       "SUM(R.REWARDMONEY + R.ORDERREWARD), SUM(R.COST)") +
        PendingBills + QStringLiteral(" WHERE S.PENDING = 1 GROUP BY ") + PendingKeys,
    // A payment line of nothing is no payment.
    QStringLiteral("INSERT INTO SUMPAY (BusiDate, NMNO, DEPARTNO, PSNO, PAYS, AMOUNT) SELECT ") +
        PendingKeys + QStringLiteral(", COALESCE(P.PSNO, ''), COUNT(*), SUM(P.SKMONEY)") + PendingBills +
        QStringLiteral(
            " JOIN ALLSKMXB P ON P.SKLSH = R.SKLSH WHERE S.PENDING = 1 AND P.SKMONEY <> 0 GROUP BY ") +
        PendingKeys + QStringLiteral(", COALESCE(P.PSNO, '')"),
    QStringLiteral("INSERT INTO SUMBAND (BusiDate, NMNO, DEPARTNO, BSNO, AMOUNT, COST) SELECT ") +
        PendingKeys + QStringLiteral(", COALESCE(G.BSNO, ''), SUM(L.TOTALMONEY), SUM(L.COST)") +
        PendingBills +
        QStringLiteral(" JOIN ALLOPENDESK O ON O.SKLSH = R.SKLSH AND O.BALAFLAG = 1"
                       " JOIN CONSUME L ON L.XFLSH = O.XFLSH"
                       " LEFT JOIN CONTENTS C ON C.FOODNO = L.FOODNO"
                       " LEFT JOIN SPECSORT G ON G.SSNO = C.SSNO"
                       " WHERE S.PENDING = 1 GROUP BY ") +
        PendingKeys + QStringLiteral(", COALESCE(G.BSNO, '')"),
    QStringLiteral("UPDATE SUMDAY SET PENDING = 0 WHERE PENDING = 1"),
};

void run(Connection &c, const QString &sql) {
    Query(c, sql).exec();
}

} // namespace

QList<QDate> UnsummedDays(Connection &c, const QDate &through) {
    QList<QDate> days{through};
    Query q(c, QStringLiteral("SELECT DISTINCT R.BusiDate FROM RECEMONEY R WHERE R.BusiDate < :d "
                              "AND NOT EXISTS (SELECT 1 FROM SUMDAY S WHERE S.BusiDate = R.BusiDate) "
                              "ORDER BY R.BusiDate"));
    q.bind(QStringLiteral(":d"), through).exec();
    while (q.next())
        days.append(q.date(QStringLiteral("BusiDate")));
    return days;
}

int SummariseDays(Connection &c, const QList<QDate> &days) {
    int summed = 0;
    for (const QDate &day : days) {
        Query mark(c, SqlPair::build([](const Dialect &d) {
                       return QStringLiteral("INSERT INTO SUMDAY (BusiDate, PENDING) SELECT %1, 1 "
                                             "WHERE NOT EXISTS (SELECT 1 FROM SUMDAY WHERE BusiDate = :d) "
                                             "AND NOT EXISTS (SELECT 1 FROM RECEMONEY WHERE BusiDate = :d) "
                                             "AND NOT EXISTS (SELECT 1 FROM OPENDESK O JOIN ALLRECEMONEY R "
                                             "ON R.SKLSH = O.SKLSH WHERE R.BusiDate = :d)")
                           .arg(d.dateParam(QStringLiteral(":d")));
                   }));
        summed += mark.bind(QStringLiteral(":d"), day).exec().rowsAffected();
    }
    if (summed > 0)
        for (const QString &sql : SumSteps)
            run(c, sql);
    return summed;
}

int RebuildDaySummaries(Connection &c) {
    // Years of archive are read whole: far past the limit meant for a workstation's steps.
    StatementTimeout limit(c, 30 * 60 * 1000);
    Transaction t(c);
    for (const char *table : {"SUMBAND", "SUMPAY", "SUMBILL", "SUMDAY"})
        run(c, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const QDate busiDate =
        QDate::fromString(GetSysVariable(c, QStringLiteral("BusiDate")).left(10), Qt::ISODate);
    Query first(c, QStringLiteral("SELECT MIN(BusiDate) AS FIRSTDAY FROM ALLRECEMONEY"));
    first.exec();
    QList<QDate> days;
    if (first.next() && !first.value(QStringLiteral("FIRSTDAY")).isNull() && busiDate.isValid())
        // Every calendar day, also the quiet ones: a day left unsummed is read from the views.
        for (QDate d = first.date(QStringLiteral("FIRSTDAY")); d < busiDate; d = d.addDays(1))
            days.append(d);
    const int summed = SummariseDays(c, days);
    t.commit();
    return summed;
}

QList<QDate> SummedDays(Connection &c, const QDate &from, const QDate &to) {
    QList<QDate> out;
    Query q(c, QStringLiteral("SELECT BusiDate FROM SUMDAY WHERE BusiDate >= :f AND BusiDate <= :t "
                              "ORDER BY BusiDate"));
    q.bind(QStringLiteral(":f"), from).bind(QStringLiteral(":t"), to).exec();
    while (q.next())
        out.append(q.date(QStringLiteral("BusiDate")));
    return out;
}

} // namespace vz
