/*
 * Deletes business data from the shared database in one transaction, choosing statement groups
 * from a CleanupChoice: stock, basic data, the business date's bills, all history, or a date
 * range. Each Step holds a statement for both dialects; runSteps binds only the dates its text
 * names, taking the business date read under the day lock and the chosen range, and reports
 * progress after each statement. Groups run in the order appended, and any bill clean-up ends by
 * freeing desks left with no open record. Only after that commit is a local database's copy of
 * three tables emptied, in a transaction of its own.
 */
#include "CleanupStore.h"

#include "ChangeNotice.h"
#include "DayLock.h"
#include "Query.h"

namespace vz {

namespace {

// One statement of a group, in both dialects, with the dates it binds.
struct Step {
    SqlPair sql;
};

// The same text serves both dialects, for statements with no dialect-specific syntax.
Step plain(const char *sql) {
    const QString text = QString::fromLatin1(sql);
    return {SqlPair{text, text}};
}

// The function is called once per dialect to build that dialect's text.
Step built(const std::function<QString(const Dialect &)> &text) {
    return {SqlPair::build(text)};
}

// Business dates of a clean-up: the current one (under the lock) and the chosen range.
struct Dates {
    QDate busiDate;
    QDate from;
    QDate to;
};

void runSteps(Connection &c, const QList<Step> &steps, const Dates &d, const CleanupProgress &progress) {
    int done = 0;
    for (const Step &s : steps) {
        Query q(c, s.sql);
        const QString &text = q.sql();
        // q.sql() is the text for this connection's dialect; a statement may name none, some or
        // all three dates, and only those it names are bound.
        if (text.contains(QLatin1String(":BusiDate")))
            q.bind(QStringLiteral(":BusiDate"), d.busiDate);
        if (text.contains(QLatin1String(":BegDate")))
            q.bind(QStringLiteral(":BegDate"), d.from);
        if (text.contains(QLatin1String(":EndDate")))
            q.bind(QStringLiteral(":EndDate"), d.to);
        q.exec();
        // Reported after each statement as (done, total): (3, 12) after the third of twelve; a
        // null progress is skipped.
        if (progress)
            progress(++done, int(steps.size()));
    }
}

// The range's ends are bound from the choice's from and to dates.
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

// Which days a clean-up of bills takes: the business date or the chosen range.
using DayTest = std::function<QString(const Dialect &, const QString &column)>;

QString today(const Dialect &d, const QString &column) {
    return d.sameDay(column, QStringLiteral(":BusiDate"));
}

// Everything of a bill goes by the bill's date: its receipt with its payments, every record of it
// (a party opened the day before it paid included) with their lines. A record without a bill goes
// by its own date. Records and lines go first, while the receipts still tell which are whose.
QList<Step> billSteps(const DayTest &onDay, bool archiveToo) {
    // Whether the record of `table` (named so in the statement) goes.
    auto recordGoes = [onDay](const Dialect &d, const QString &table) {
        // A record goes when its SKLSH is on a receipt of the day in either receipt table (the
        // unqualified BusiDate there is the receipt's), or when no receipt in either table has it
        // and its own BusiDate is on the day. A party opened before the range but paid within it
        // therefore goes with its receipt.
        return QStringLiteral("(%1.SKLSH IN (SELECT SKLSH FROM RECEMONEY WHERE %2) "
                              "OR %1.SKLSH IN (SELECT SKLSH FROM ALLRECEMONEY WHERE %3) "
                              "OR (%4 AND NOT EXISTS (SELECT 1 FROM RECEMONEY R WHERE R.SKLSH = %1.SKLSH) "
                              "AND NOT EXISTS (SELECT 1 FROM ALLRECEMONEY R WHERE R.SKLSH = %1.SKLSH)))")
            .arg(table, onDay(d, QStringLiteral("BusiDate")), onDay(d, QStringLiteral("BusiDate")),
                 onDay(d, table + QStringLiteral(".BusiDate")));
    };
    auto lines = [recordGoes](const char *lineTable, const char *recordTable) {
        return built([=](const Dialect &d) {
            // Lines are found through their record's XFLSH, so they must be deleted while the
            // record still exists.
            return QStringLiteral("DELETE FROM %1 WHERE XFLSH IN (SELECT XFLSH FROM %2 WHERE %3)")
                .arg(QLatin1String(lineTable), QLatin1String(recordTable),
                     recordGoes(d, QLatin1String(recordTable)));
        });
    };
    auto records = [recordGoes](const char *recordTable) {
        return built([=](const Dialect &d) {
            return QStringLiteral("DELETE FROM %1 WHERE %2")
                .arg(QLatin1String(recordTable), recordGoes(d, QLatin1String(recordTable)));
        });
    };
    auto payments = [onDay](const char *payTable, const char *receiptTable) {
        return built([=](const Dialect &d) {
            // Payments are found through their receipt's SKLSH, so they must go before the
            // receipts.
            return QStringLiteral("DELETE FROM %1 WHERE SKLSH IN (SELECT SKLSH FROM %2 WHERE %3)")
                .arg(QLatin1String(payTable), QLatin1String(receiptTable), onDay(d, QStringLiteral("BusiDate")));
        });
    };
    auto receipts = [onDay](const char *receiptTable) {
        return built([=](const Dialect &d) {
            return QStringLiteral("DELETE FROM %1 WHERE %2")
                .arg(QLatin1String(receiptTable), onDay(d, QStringLiteral("BusiDate")));
        });
    };
    // With archiveToo the order is DAYCONSUME, CONSUME, ALLOPENDESK, OPENDESK, SKMXB, RECEMONEY,
    // ALLSKMXB, ALLRECEMONEY: every record test runs while both receipt tables are still intact.
    QList<Step> steps{lines("DAYCONSUME", "OPENDESK")};
    if (archiveToo)
        steps << lines("CONSUME", "ALLOPENDESK") << records("ALLOPENDESK");
    steps << records("OPENDESK") << payments("SKMXB", "RECEMONEY") << receipts("RECEMONEY");
    if (archiveToo)
        steps << payments("ALLSKMXB", "ALLRECEMONEY") << receipts("ALLRECEMONEY");
    return steps;
}

QList<Step> currentDaySteps() {
    // Only the current tables, by the business date; the archive tables are untouched.
    return billSteps(today, false);
}

QList<Step> allHistorySteps() {
    // Everything goes without condition, except the SERIAL rows of the business date.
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
            plain("DELETE FROM SUMYEAR"),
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
    // The parent's rows must still exist when this runs, so each child step is placed before its
    // parent's own delete.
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

// A year's sums go with any of its days, as a month's do.
Step yearsTouched(const char *table) {
    return built([=](const Dialect &d) {
        // A year is touched when its first day is on or before the range's end and its last day on
        // or after its start. SUMYEAR itself matches by FIRSTDAY; for the other tables only the
        // MONTHLY = 2 rows dated on such a year's first day match.
        return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT FIRSTDAY FROM SUMYEAR WHERE FIRSTDAY <= %3 "
                              "AND LASTDAY >= %4)")
            .arg(QLatin1String(table),
                 QLatin1String(qstrcmp(table, "SUMYEAR") == 0 ? "FIRSTDAY" : "MONTHLY = 2 AND BusiDate"),
                 d.dateParam(QStringLiteral(":EndDate")), d.dateParam(QStringLiteral(":BegDate")));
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
    // The SUMFOOD and SUMSTAFF year and month rows come before SUMYEAR and SUMMONTH, because their
    // subqueries read those two tables to find the touched periods.
    QList<Step> steps = billSteps(inRange, true);
    steps << QList<Step>{
            // The day sums go with the bills they sum, by the bills' date.
            rowsInRange("SUMBILL", "BusiDate"),
            rowsInRange("SUMPAY", "BusiDate"),
            rowsInRange("SUMBAND", "BusiDate"),
            rowsInRange("SUMSETTLED", "BusiDate"),
            // A month's sums go with any of its days.
            yearsTouched("SUMFOOD"),
            yearsTouched("SUMSTAFF"),
            yearsTouched("SUMYEAR"),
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
                // Serials in the range go, except those of the business date even when it lies
                // inside the range.
                return QStringLiteral("DELETE FROM SERIAL WHERE %1 AND %2")
                    .arg(inRange(d, QStringLiteral("SDATE")), notToday(d));
            }),
            childrenInRange("PAYRETAIL", "SPNO", "SUPPLYPAY", "BUSIDATE"),
            // A payment's ledger line carries no date of its own: it goes with its payment.
            built([](const Dialect &d) {
                // The undated ledger lines are found through SUPPLYPAY, so this runs before
                // SUPPLYPAY's own rows go.
                return QStringLiteral("DELETE FROM GYSJSWLB WHERE %1 OR (BUSIDATE IS NULL AND DJNO IN "
                                      "(SELECT SPNO FROM SUPPLYPAY WHERE %2))")
                    .arg(inRange(d, QStringLiteral("BUSIDATE")), inRange(d, QStringLiteral("BUSIDATE")));
            }),
            rowsInRange("SUPPLYPAY", "BUSIDATE"),
            // The business date's day stock stays: ordering moves stock through it.
            built([](const Dialect &d) {
                // Rows in the range go, except the business date's row.
                return QStringLiteral("DELETE FROM DAYJZB WHERE %1 AND NOT (%2)")
                    .arg(inRange(d, QStringLiteral("BUSIDATE")), today(d, QStringLiteral("BUSIDATE")));
            }),
            childrenInRange("FOODWLMXB", "WLNO", "FOODWLB", "BUSIDATE"),
            rowsInRange("FOODWLB", "BUSIDATE"),
            rowsInRange("XSB", "BUSIDATE")};
    return steps;
}

// A desk whose records went is free again; one with an uncleared record left keeps its status,
// and a disabled desk stays disabled.
Step freeDesksWithoutRecord() {
    // Desks left with an OPENDESK record whose BALAFLAG is 0 keep their status.
    return plain("UPDATE DESK SET STATUS = '0' WHERE STATUS NOT IN ('0', '3') AND NOT EXISTS "
                 "(SELECT 1 FROM OPENDESK O WHERE O.DESKNO = DESK.DESKNO AND O.BALAFLAG = 0)");
}

} // namespace

CleanupStatus RunCleanup(Connection &c, Connection *local, const CleanupChoice &choice,
                         const CleanupProgress &progress) {
    // Checked before any lock or transaction, so a missing or reversed range changes nothing; from
    // equal to to is a one-day range.
    if (choice.range && (!choice.from.isValid() || !choice.to.isValid() || choice.from > choice.to))
        return CleanupStatus::RangeReversed;
    {
        StatementTimeout limit(c, CleanupTimeoutMs);
        Transaction t(c);
        // The business date is read under the lock before any statement runs, so every bound
        // :BusiDate is the same date.
        const LockedDay day = LockBusinessDay(c);
        Dates dates{day.busiDate, choice.from, choice.to};
        QList<Step> steps;
        // Several groups may be chosen; overlapping ones do no harm, since a second delete of an
        // emptied table removes nothing.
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
        // Added last so it sees only the records that are left after every chosen deletion.
        if (choice.currentDay || choice.allHistory || choice.range)
            steps += freeDesksWithoutRecord();
        runSteps(c, steps, dates, progress);
        // Sent inside the transaction, so the change notice and the deletions commit together.
        NotifyAllChanged(c);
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
        // With no BMAN row the left join gives an empty name, and the operator number is shown
        // instead.
        r.operatorShown = name.isEmpty() ? r.operatorNo : name;
        r.window = q.text(QStringLiteral("WIN"));
        r.action = q.text(QStringLiteral("ManAction"));
        r.desk = q.text(QStringLiteral("Desk"));
        rows << r;
    }
    return rows;
}

void DeleteWorkstationRow(Connection &c, const QString &station) {
    Transaction t(c);
    Query(c, QStringLiteral("DELETE FROM WORKSTATIONSTATUS WHERE WSNAME = :w"))
        .bind(QStringLiteral(":w"), station)
        .exec();
    // The notice is inside the transaction, so it commits only with the deletion.
    NotifyChange(c, ChangeKind::Master, MasterKey::Workstation);
    t.commit();
}

} // namespace vz
