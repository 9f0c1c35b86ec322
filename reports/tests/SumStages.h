#pragma once

// The stages an analysis test runs its fixture through, each of which must leave every figure as
// it was: read from the views; the cleared business archived as the day close leaves it and the
// finished days summed; every day of the month summed and the archive emptied, so that only the
// sums can give the figures.
#include "Connection.h"
#include "DaySummary.h"
#include "Query.h"

#include <QDate>
#include <QTest>
#include <QSqlError>
#include <QSqlQuery>

namespace vz::test {

// Unprepared: PostgreSQL prepares no CREATE TABLE AS.
inline void RunAll(Connection &c, std::initializer_list<const char *> statements) {
    for (const char *sql : statements) {
        QSqlQuery q(c.db());
        if (!q.exec(QString::fromUtf8(sql)))
            throw DbError(q.lastError().text() + QLatin1Char('\n') + QString::fromUtf8(sql));
    }
}

// Moves every bill none of whose records is still open into the archive: its receipt with its
// payment lines, its records and their confirmed lines; the staged lines of those records go.
inline void ArchiveCleared(Connection &c) {
    Transaction t(c);
    RunAll(c, {
        "CREATE TEMPORARY TABLE DONE AS SELECT K.SKLSH FROM (SELECT SKLSH FROM RECEMONEY UNION "
        "SELECT SKLSH FROM OPENDESK WHERE SKLSH IS NOT NULL) K WHERE NOT EXISTS "
        "(SELECT 1 FROM OPENDESK O WHERE O.SKLSH = K.SKLSH AND O.BALAFLAG = 0)",
        "INSERT INTO ALLRECEMONEY (SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, FOOD, SPEC, LOW, ROOM, "
        "SECIVE, REBATE, PRESENT, SCOT, REWARDMONEY, ORDERREWARD, COST, Remark, PAYFLAG, NMNO, BNNO, CZDATE) "
        "SELECT SKLSH, BusiDate, CARDNO, VIPNO, TOTALMONEY, TRUEMONEY, FOOD, SPEC, LOW, ROOM, SECIVE, REBATE, "
        "PRESENT, SCOT, REWARDMONEY, ORDERREWARD, COST, Remark, PAYFLAG, NMNO, BNNO, CZDATE FROM RECEMONEY "
        "WHERE SKLSH IN (SELECT SKLSH FROM DONE)",
        "INSERT INTO ALLSKMXB (SKLSH, PSNO, SKMONEY) SELECT SKLSH, PSNO, SKMONEY FROM SKMXB "
        "WHERE SKLSH IN (SELECT SKLSH FROM DONE)",
        "INSERT INTO ALLOPENDESK (XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, CLIENTNAME, REMARK, "
        "RELATIONNO, CombineTime, CARDNO, BALAFLAG, ZYBH, REWARD, ServicePrecent, Rebate, ISSCOT, isMainDesk, "
        "ORDERNO, NMNO, BNNO, CZDATE) SELECT XFLSH, BusiDate, SKLSH, DESKNO, CSNO, DOCNO, CLIENTCOUNT, "
        "CLIENTNAME, REMARK, RELATIONNO, CombineTime, CARDNO, BALAFLAG, ZYBH, REWARD, ServicePrecent, Rebate, "
        "ISSCOT, isMainDesk, ORDERNO, NMNO, BNNO, CZDATE FROM OPENDESK WHERE SKLSH IN (SELECT SKLSH FROM DONE)",
        "INSERT INTO CONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, "
        "SERVICE, REBATEMONEY, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY) SELECT ID, XFLSH, CONSUMETIME, "
        "FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, TOTALMONEY, COST, SERVICE, REBATEMONEY, TYPE, REMARK, REMARK1, "
        "ZYNO, TC, REWARDMONEY FROM DAYCONSUME WHERE Valid = 1 AND XFLSH IN "
        "(SELECT XFLSH FROM OPENDESK WHERE SKLSH IN (SELECT SKLSH FROM DONE))",
        "DELETE FROM DAYCONSUME WHERE XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE SKLSH IN (SELECT SKLSH FROM DONE))",
        "DELETE FROM OPENDESK WHERE SKLSH IN (SELECT SKLSH FROM DONE)",
        "DELETE FROM SKMXB WHERE SKLSH IN (SELECT SKLSH FROM DONE)",
        "DELETE FROM RECEMONEY WHERE SKLSH IN (SELECT SKLSH FROM DONE)",
        "DROP TABLE DONE",
    });
    t.commit();
}

// Sums the given days (only the finished ones are); returns how many.
inline int SumDays(Connection &c, const QList<QDate> &days) {
    Transaction t(c);
    const int n = SummariseDays(c, days);
    t.commit();
    return n;
}

inline QList<QDate> DaysOfMonth(const QDate &any) {
    QList<QDate> days;
    for (int d = 1; d <= any.daysInMonth(); ++d)
        days << QDate(any.year(), any.month(), d);
    return days;
}

// Runs `check` on the fixture as loaded; with its cleared bills archived and `days` summed, of
// which `finished` can be; with the parties still open dropped (they were never business), every
// day of the month summed and `emptied` run, so that the sums alone give what it empties.
template <typename Check>
void ThroughSumStages(Connection &c, const QList<QDate> &days, int finished,
                      std::initializer_list<const char *> emptied, Check check) {
    check();
    if (QTest::currentTestFailed())
        return;
    ArchiveCleared(c);
    QCOMPARE(SumDays(c, days), finished);
    check();
    if (QTest::currentTestFailed())
        return;
    RunAll(c, {"DELETE FROM DAYCONSUME", "DELETE FROM OPENDESK", "DELETE FROM SKMXB", "DELETE FROM RECEMONEY"});
    const QList<QDate> month = DaysOfMonth(days.first());
    QCOMPARE(SumDays(c, month), int(month.size()) - finished);
    QCOMPARE(SumSegments(c, month.first(), month.last()).first().kind, SumSegment::Month);
    RunAll(c, emptied);
    check();
}

} // namespace vz::test
