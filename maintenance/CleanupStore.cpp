#include "CleanupStore.h"

#include "DayLock.h"
#include "Query.h"

namespace vz {

namespace {

// One statement of a group, in both dialects, with the dates it binds.
struct Step {
    SqlPair sql;
};

Step plain(const char *sql) {
    const QString text = QString::fromLatin1(sql);
    return {SqlPair{text, text}};
}

Step built(const std::function<QString(const Dialect &)> &text) {
    return {SqlPair::build(text)};
}

// Business dates of a clean-up: the current one (under the lock) and the chosen range.
struct Dates {
    QDate busiDate;
    QDate from;
    QDate to;
};

void runSteps(Connection &c, const QList<Step> &steps, const Dates &d) {
    for (const Step &s : steps) {
        Query q(c, s.sql);
        const QString &text = q.sql();
        if (text.contains(QLatin1String(":BusiDate")))
            q.bind(QStringLiteral(":BusiDate"), d.busiDate);
        if (text.contains(QLatin1String(":BegDate")))
            q.bind(QStringLiteral(":BegDate"), d.from);
        if (text.contains(QLatin1String(":EndDate")))
            q.bind(QStringLiteral(":EndDate"), d.to);
        q.exec();
    }
}

QString inRange(const Dialect &d, const QString &column) {
    return d.dayRange(column, QStringLiteral(":BegDate"), QStringLiteral(":EndDate"));
}

// The counters of the current business date stay: a serial issued today is never issued again.
QString notToday(const Dialect &d) {
    return QStringLiteral("NOT (%1)").arg(d.sameDay(QStringLiteral("SDATE"), QStringLiteral(":BusiDate")));
}

QList<Step> stockSteps() {
    return {plain("UPDATE UNITINFO SET BEGINNOPAY = 0, NOPAY = 0"),
            plain("DELETE FROM FOODWLMXB"),
            plain("DELETE FROM FOODWLB"),
            plain("DELETE FROM BALAWLB"),
            plain("DELETE FROM PAYRETAIL"),
            plain("DELETE FROM SUPPLYPAY"),
            plain("DELETE FROM GYSJSWLB"),
            plain("DELETE FROM DAYJZB"),
            plain("DELETE FROM XSB"),
            plain("UPDATE CONTENTS SET STORECOUNT = 0, StoreFlag = 0, BeginFlag = 0")};
}

QList<Step> basicSteps() {
    return {plain("DELETE FROM CONTENTS"), plain("DELETE FROM DESK")};
}

QList<Step> currentDaySteps() {
    auto today = [](const Dialect &d, const QString &column) {
        return d.sameDay(column, QStringLiteral(":BusiDate"));
    };
    return {
        built([today](const Dialect &d) {
            return QStringLiteral(
                       "DELETE FROM DAYCONSUME WHERE XFLSH IN (SELECT XFLSH FROM OPENDESK WHERE %1)")
                .arg(today(d, QStringLiteral("BusiDate")));
        }),
        built([today](const Dialect &d) {
            return QStringLiteral("DELETE FROM SKMXB WHERE SKLSH IN (SELECT SKLSH FROM RECEMONEY WHERE %1)")
                .arg(today(d, QStringLiteral("BusiDate")));
        }),
        built([today](const Dialect &d) {
            return QStringLiteral("DELETE FROM RECEMONEY WHERE %1").arg(today(d, QStringLiteral("BusiDate")));
        }),
        built([today](const Dialect &d) {
            return QStringLiteral("DELETE FROM OPENDESK WHERE %1").arg(today(d, QStringLiteral("BusiDate")));
        }),
    };
}

QList<Step> allHistorySteps() {
    return {plain("DELETE FROM SKMXB"),
            plain("DELETE FROM DAYCONSUME"),
            plain("DELETE FROM RECEMONEY"),
            plain("DELETE FROM OPENDESK"),
            plain("DELETE FROM CONSUME"),
            plain("DELETE FROM ALLSKMXB"),
            plain("DELETE FROM ALLRECEMONEY"),
            plain("DELETE FROM ALLOPENDESK"),
            plain("DELETE FROM SUMBILL"),
            plain("DELETE FROM SUMPAY"),
            plain("DELETE FROM SUMBAND"),
            plain("DELETE FROM SUMSETTLED"),
            plain("DELETE FROM SUMFOOD"),
            plain("DELETE FROM SUMSTAFF"),
            plain("DELETE FROM SUMMONTH"),
            plain("DELETE FROM SUMDAY"),
            plain("DELETE FROM PAY"),
            plain("DELETE FROM PAYLIST"),
            plain("DELETE FROM ORDERDISHES"),
            plain("DELETE FROM OTHERRECE"),
            built([](const Dialect &d) {
                return QStringLiteral("DELETE FROM SERIAL WHERE %1").arg(notToday(d));
            }),
            plain("DELETE FROM PAYRETAIL"),
            plain("DELETE FROM SUPPLYPAY"),
            plain("DELETE FROM GYSJSWLB"),
            plain("DELETE FROM DAYJZB"),
            plain("DELETE FROM FOODWLMXB"),
            plain("DELETE FROM FOODWLB"),
            plain("DELETE FROM XSB"),
            plain("UPDATE UNITINFO SET BEGINNOPAY = 0, NOPAY = 0"),
            plain("UPDATE CONTENTS SET STORECOUNT = 0, ADDCOUNT = 0, BeginFlag = 0")};
}

// Rows of a child table whose parent row lies in the range.
Step childrenInRange(const char *child, const char *key, const char *parent, const char *dateColumn) {
    return built([=](const Dialect &d) {
        return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE %4)")
            .arg(QLatin1String(child), QLatin1String(key), QLatin1String(parent),
                 inRange(d, QLatin1String(dateColumn)));
    });
}

Step rowsInRange(const char *table, const char *dateColumn) {
    return built([=](const Dialect &d) {
        return QStringLiteral("DELETE FROM %1 WHERE %2")
            .arg(QLatin1String(table), inRange(d, QLatin1String(dateColumn)));
    });
}

Step monthsTouched(const char *table) {
    return built([=](const Dialect &d) {
        return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT FIRSTDAY FROM SUMMONTH WHERE FIRSTDAY <= %3 "
                              "AND LASTDAY >= %4)")
            .arg(QLatin1String(table),
                 QLatin1String(qstrcmp(table, "SUMMONTH") == 0 ? "FIRSTDAY" : "MONTHLY = 1 AND BusiDate"),
                 d.dateParam(QStringLiteral(":EndDate")), d.dateParam(QStringLiteral(":BegDate")));
    });
}

QList<Step> rangeSteps() {
    return {childrenInRange("DAYCONSUME", "XFLSH", "OPENDESK", "BusiDate"),
            childrenInRange("SKMXB", "SKLSH", "RECEMONEY", "BusiDate"),
            rowsInRange("RECEMONEY", "BusiDate"),
            rowsInRange("OPENDESK", "BusiDate"),
            childrenInRange("ALLSKMXB", "SKLSH", "ALLRECEMONEY", "BusiDate"),
            childrenInRange("CONSUME", "XFLSH", "ALLOPENDESK", "BusiDate"),
            rowsInRange("ALLRECEMONEY", "BusiDate"),
            rowsInRange("ALLOPENDESK", "BusiDate"),
            // The day sums go with the bills they sum.
            rowsInRange("SUMBILL", "BusiDate"),
            rowsInRange("SUMPAY", "BusiDate"),
            rowsInRange("SUMBAND", "BusiDate"),
            rowsInRange("SUMSETTLED", "BusiDate"),
            // A month's sums go with any of its days.
            monthsTouched("SUMFOOD"),
            monthsTouched("SUMSTAFF"),
            monthsTouched("SUMMONTH"),
            rowsInRange("SUMFOOD", "BusiDate"),
            rowsInRange("SUMSTAFF", "BusiDate"),
            rowsInRange("SUMDAY", "BusiDate"),
            childrenInRange("PAYLIST", "JKLSH", "PAY", "BUSIDATE"),
            rowsInRange("PAY", "BUSIDATE"),
            rowsInRange("OTHERRECE", "ORDATE"),
            built([](const Dialect &d) {
                return QStringLiteral("DELETE FROM SERIAL WHERE %1 AND %2")
                    .arg(inRange(d, QStringLiteral("SDATE")), notToday(d));
            }),
            childrenInRange("PAYRETAIL", "SPNO", "SUPPLYPAY", "BUSIDATE"),
            rowsInRange("SUPPLYPAY", "BUSIDATE"),
            rowsInRange("GYSJSWLB", "BUSIDATE"),
            rowsInRange("DAYJZB", "BUSIDATE"),
            childrenInRange("FOODWLMXB", "WLNO", "FOODWLB", "BUSIDATE"),
            rowsInRange("FOODWLB", "BUSIDATE"),
            rowsInRange("XSB", "BUSIDATE")};
}

// A desk whose records went is free again; one with an uncleared record left keeps its status,
// and a disabled desk stays disabled.
Step freeDesksWithoutRecord() {
    return plain("UPDATE DESK SET STATUS = '0' WHERE STATUS NOT IN ('0', '3') AND NOT EXISTS "
                 "(SELECT 1 FROM OPENDESK O WHERE O.DESKNO = DESK.DESKNO AND O.BALAFLAG = 0)");
}

} // namespace

CleanupStatus RunCleanup(Connection &c, Connection *local, const CleanupChoice &choice) {
    if (choice.range && (!choice.from.isValid() || !choice.to.isValid() || choice.from > choice.to))
        return CleanupStatus::RangeReversed;
    {
        Transaction t(c);
        const LockedDay day = LockBusinessDay(c);
        Dates dates{day.busiDate, choice.from, choice.to};
        QList<Step> steps;
        if (choice.stock)
            steps += stockSteps();
        if (choice.basicData)
            steps += basicSteps();
        if (choice.currentDay)
            steps += currentDaySteps();
        if (choice.allHistory)
            steps += allHistorySteps();
        if (choice.range)
            steps += rangeSteps();
        if (choice.currentDay || choice.allHistory || choice.range)
            steps += freeDesksWithoutRecord();
        runSteps(c, steps, dates);
        t.commit();
    }
    // Not part of the shared transaction: emptied only once the shared data is gone for good.
    if (local) {
        Transaction t(*local);
        for (const char *table : {"DayCONSUME", "FOODWLB", "FOODWLMXB"})
            Query(*local, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))).exec();
        t.commit();
    }
    return CleanupStatus::Done;
}

QStringList RecentlyActiveWorkstations(Connection &c, const QString &self, const QDateTime &since) {
    Query q(c, QStringLiteral(
                   "SELECT WSNAME FROM WORKSTATIONSTATUS WHERE WSNAME <> :self AND LoginTime >= :since "
                   "AND \"window\" <> :left ORDER BY WSNAME"));
    q.bind(QStringLiteral(":self"), self)
        .bind(QStringLiteral(":since"), since)
        .bind(QStringLiteral(":left"), QStringLiteral("退出系统"))
        .exec();
    QStringList out;
    while (q.next())
        out << q.text(QStringLiteral("WSNAME"));
    return out;
}

QList<WorkstationRow> LoadWorkstations(Connection &c) {
    Query q(
        c, QStringLiteral("SELECT W.WSNAME, W.LoginTime, W.BNNO, B.BNNAME, W.\"window\" AS WIN, W.ManAction, "
                          "W.Desk FROM WORKSTATIONSTATUS W LEFT JOIN BMAN B ON B.BNNO = W.BNNO "
                          "ORDER BY W.WSNAME"));
    q.exec();
    QList<WorkstationRow> rows;
    while (q.next()) {
        WorkstationRow r;
        r.station = q.text(QStringLiteral("WSNAME"));
        r.time = q.dateTime(QStringLiteral("LoginTime"));
        r.operatorNo = q.text(QStringLiteral("BNNO"));
        const QString name = q.text(QStringLiteral("BNNAME"));
        r.operatorShown = name.isEmpty() ? r.operatorNo : name;
        r.window = q.text(QStringLiteral("WIN"));
        r.action = q.text(QStringLiteral("ManAction"));
        r.desk = q.text(QStringLiteral("Desk"));
        rows << r;
    }
    return rows;
}

void DeleteWorkstationRow(Connection &c, const QString &station) {
    Query(c, QStringLiteral("DELETE FROM WORKSTATIONSTATUS WHERE WSNAME = :w"))
        .bind(QStringLiteral(":w"), station)
        .exec();
}

} // namespace vz
