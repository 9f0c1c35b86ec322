/*
 * Confirms an order: it moves a record's pending lines from the local scratch store (m_local) into
 * DAYCONSUME on the shared database (m_db). ConfirmOrder reads the lines with Valid false and asks
 * JudgeConfirmation three times: on the lines alone, after the desk is held, and after the
 * returnable quantities are read. It then writes inside one Transaction. On PostgreSQL with a
 * valid business day, holdInOneStatement and writeInOneStatement each do their part in a single
 * statement. Otherwise LockBusinessDay, holdDesk and linesTaken run, then writeConfirmed,
 * explodeSetMeals, moveDayStock and priceConfirmed, in that order. Each of those steps finds the
 * new lines by Valid = false, until priceConfirmed sets it true.
 */
#include "OrderStore.h"

#include "BillKinds.h"
#include "ChangeNotice.h"
#include "DayLock.h"
#include "DeskStatus.h"
#include "DishKinds.h"
#include "OrderConfirmRules.h"
#include "OrderTexts.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "StockStore.h"
#include "StockTexts.h"
#include "Texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>

// "落单": the pending lines of the scratch store into DAYCONSUME. Read, judged by
// JudgeConfirmation stage by stage, then written in one transaction.

namespace vz {

namespace {

// PRICE * ORDERCOUNT * TC / 100 in 1/10000 units, rounded half away from zero.
QString rewardExpression() {
    // With price 12.5, count 2 and TC 10 (stored as 125000, 20000 and 10), the product is
    // 25,000,000,000, and dividing by 1,000,000 gives 25000, which is 2.5. Adding half the
    // divisor, with the product's sign, makes the truncating integer division round half away from
    // zero. For example, -1,500,000 becomes (-1,500,000 - 500,000) / 1,000,000 = -2.
    const QString p = QStringLiteral("(PRICE * ORDERCOUNT * TC)");
    return QStringLiteral("((%1 + CASE WHEN %1 < 0 THEN -500000 ELSE 500000 END) / 1000000)").arg(p);
}

} // namespace

// Returns a refusal for judged failures, money out of range and database errors. When placedIds is
// given, it is refilled with each pending line's scratch ID mapped to the ID its row carries in
// DAYCONSUME.
StepResult OrderStore::ConfirmOrder(const QString &xflsh, QHash<qint64, qint64> *placedIds) {
    try {
        // First judgement on the pending lines alone, before any transaction or lock is taken.
        ConfirmFacts facts;
        facts.pending = readPending(xflsh);
        if (StepResult r = JudgeConfirmation(facts); !r)
            return r;

        // Every early return below leaves before t.commit(), so nothing from that attempt is
        // committed.
        Transaction t(m_db);
        // The day before the desk, as every dated write: the stock the order moves is booked on
        // the date a running day run leaves. The server takes the day, the desk and the record in
        // one statement and writes in one more.
        const bool oneStatement = m_db.isPostgres();
        // Rows already in DAYCONSUME within the pending lines' ID range, keyed by ID, each as
        // "XFLSH\nFOODNO". PlaceLines uses them to choose each line's placement.
        QHash<qint64, QString> taken;
        QDate day;
        QString deskNo;
        // The single statement returns the business day and fills facts.hold, taken and deskNo
        // together. An unreadable BusiDate comes back as an invalid QDate.
        if (oneStatement) {
            day = holdInOneStatement(xflsh, facts, taken, deskNo);
        } else {
            // The day's shared lock is taken before the desk, the same order the single statement
            // keeps.
            day = LockBusinessDay(m_db, DayLockMode::Shared).busiDate;
            facts.hold = holdDesk(xflsh);
        }
        // Second judgement, now with the hold: whether the record is open, the desk's status, and
        // whether the record is still on that desk.
        if (StepResult r = JudgeConfirmation(facts); !r)
            return r;
        // Checked again under the desk's lock, before anything is written: read in a statement of
        // its own, which sees what another workstation committed while we waited for the desk.
        facts.returnable = returnable(xflsh, PendingReturns(facts.pending));
        if (StepResult r = JudgeConfirmation(facts); !r)
            return r;

        // The step path reads the taken IDs only now, after the desk is held, so rows another
        // workstation committed meanwhile are seen.
        if (!oneStatement)
            taken = linesTaken(facts.pending);
        // placed has one entry per pending line. The mapping loop below indexes it in step with
        // facts.pending.
        const QList<LinePlacement> placed = PlaceLines(xflsh, facts.pending, taken);
        // IDs given to the renumbered lines, in the order of those lines in pending.
        QList<qint64> renumbered;
        // Without a valid day the steps below refuse the stock move as they always did.
        if (oneStatement && day.isValid()) {
            renumbered = writeInOneStatement(xflsh, deskNo, facts.pending, placed, day);
        } else {
            renumbered = writeConfirmed(xflsh, facts.pending, placed);
            explodeSetMeals(xflsh);
            moveDayStock(xflsh, day);
            priceConfirmed(xflsh);
        }
        // Renumbered lines take the renumbered IDs in turn; any other placement maps to its own
        // ID. Example: pending 7, 8, 9 with 8 and 9 renumbered to 40 and 41 gives 7→7, 8→40, 9→41.
        if (placedIds) {
            placedIds->clear();
            qsizetype next = 0;
            for (qsizetype i = 0; i < facts.pending.size(); ++i)
                placedIds->insert(facts.pending[i].id, placed[i] == LinePlacement::Renumbered
                                                           ? renumbered.value(next++)
                                                           : facts.pending[i].id);
        }
        // Only from here is the shared database changed for good; the scratch store is cleared
        // after this.
        t.commit();
    } catch (const MoneyRangeError &e) {
        // A money value out of range becomes a refusal with that error's message, not a logged
        // database failure.
        return StepResult::refused(e.message());
    } catch (const DbError &e) {
        qWarning().noquote() << "ConfirmOrder" << xflsh << e.message();
        // The failure is logged with the record's serial. The refusal carries whatever
        // BusyOrRethrow makes of the error.
        return StepResult::refused(BusyOrRethrow(e));
    }

    // The scratch store is another database: cleared only once the shared lines are safe. Should
    // this fail, the next confirmation skips the lines already written.
    try {
        // Runs outside the try above, so a failure here can no longer undo the committed
        // confirmation.
        DiscardPending(xflsh);
    } catch (const DbError &e) {
        qWarning().noquote() << "ConfirmOrder: pending lines of" << xflsh << "not cleared:" << e.message();
    }
    return StepResult::done();
}

// Reads the scratch store, not the shared database. ORDER BY ID matters: linesTaken and
// holdInOneStatement take the first and last line as the lowest and highest ID.
QList<PendingOrderLine> OrderStore::readPending(const QString &xflsh) {
    QList<PendingOrderLine> pending;
    Query q(m_local, QStringLiteral("SELECT ID, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
                                    "TOTALMONEY, COST, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, "
                                    "OldXFLSH, SEATNO FROM DayCONSUME WHERE XFLSH = :XFLSH AND Valid = :valid "
                                    "ORDER BY ID"));
    // Pending lines are those still marked Valid false in the scratch store.
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), false).exec();
    while (q.next()) {
        PendingOrderLine l;
        l.id = q.integer(QStringLiteral("ID"));
        l.consumeTime = q.dateTime(QStringLiteral("CONSUMETIME"));
        l.foodNo = q.text(QStringLiteral("FOODNO"));
        l.name = q.text(QStringLiteral("NAME"));
        l.unit = q.text(QStringLiteral("UNIT"));
        l.price = q.money(QStringLiteral("PRICE"));
        l.count = q.money(QStringLiteral("ORDERCOUNT"));
        l.totalMoney = q.money(QStringLiteral("TOTALMONEY"));
        l.cost = q.money(QStringLiteral("COST"));
        l.type = q.text(QStringLiteral("TYPE"));
        l.remark = q.text(QStringLiteral("REMARK"));
        l.remark1 = q.text(QStringLiteral("REMARK1"));
        l.zyno = q.text(QStringLiteral("ZYNO"));
        l.tc = q.integer(QStringLiteral("TC"));
        l.rewardMoney = q.money(QStringLiteral("REWARDMONEY"));
        l.oldXflsh = q.text(QStringLiteral("OldXFLSH"));
        l.seatNo = int(q.integer(QStringLiteral("SEATNO")));
        pending << l;
    }
    return pending;
}

// Fills the hold in stages and returns early at each gap. With no open record, recordOpen stays
// false. With the desk in any status other than occupied or continued, stillOnDesk stays false.
// JudgeConfirmation then decides on the returned facts.
ConfirmFacts::DeskHold OrderStore::holdDesk(const QString &xflsh) {
    // Holds the desk, then its open record, so that no checkout or clearing slips in between.
    // Every step that changes a desk takes the desk first: two workstations never wait on each
    // other in a circle.
    ConfirmFacts::DeskHold hold;
    QString deskNo;
    {
        // This read takes no lock. It only finds which desk to lock, and the record is checked
        // again once that desk is held.
        Query where(m_db, QStringLiteral(
                              "SELECT DESKNO FROM OPENDESK WHERE XFLSH = :XFLSH AND BALAFLAG = :balaflag"));
        where.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":balaflag"), false).exec();
        if (!where.next())
            return hold;
        hold.recordOpen = true;
        deskNo = where.text(QStringLiteral("DESKNO"));
    }
    // LockDeskStatus is given the desk number and returns the desk's status, which is compared
    // below.
    hold.deskStatus = LockDeskStatus(m_db, deskNo);
    if (hold.deskStatus != DeskStatusCode::Occupied && hold.deskStatus != DeskStatusCode::Continued)
        return hold;
    // Moved or cleared while we waited for the desk: the record is no longer this desk's.
    Query open(m_db, SqlPair{QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE XFLSH = :XFLSH AND "
                                            "BALAFLAG = :balaflag AND DESKNO = :DESKNO FOR UPDATE"),
                             QStringLiteral("SELECT XFLSH FROM OPENDESK WHERE XFLSH = :XFLSH AND "
                                            "BALAFLAG = :balaflag AND DESKNO = :DESKNO")});
    open.bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":balaflag"), false)
        .bind(QStringLiteral(":DESKNO"), deskNo)
        .exec();
    // False when the record was moved to another desk or closed while this call waited for the
    // desk.
    hold.stillOnDesk = open.next();
    // Releases the result set. Any row lock taken stays with the transaction.
    open.raw().finish();
    return hold;
}

// For each (FOODNO, TYPE) return key, sums the confirmed rows of that dish's type and of its
// ordered counterpart. A return's counterpart is an ordered line; any other type's counterpart is
// a gift line. Example: 3 ordered and one confirmed return of 1 (stored as -1) leaves 2 for the
// key (dish, returned).
QMap<ReturnKey, Money> OrderStore::returnable(const QString &xflsh, const QMap<ReturnKey, Money> &returns) {
    const QString returned = tr8(linekind::Returned);
    QMap<ReturnKey, Money> left;
    // An empty map returns here, which also keeps the IN list below from ever being empty.
    if (returns.isEmpty())
        return left;
    // The confirmed quantities of the returned dishes by type, in one statement; confirmed returns
    // are stored negative, so a dish's ordered and returned sums give what is left.
    QStringList foods;
    // Each dish is listed once, even when both its return and its returned gift are pending.
    for (auto it = returns.cbegin(); it != returns.cend(); ++it)
        if (!foods.contains(it.key().first))
            foods << it.key().first;
    QStringList marks;
    // One placeholder per dish (:no0, :no1, …), bound in the same order below.
    for (int i = 0; i < foods.size(); ++i)
        marks << QStringLiteral(":no%1").arg(i);
    Query q(m_db, QStringLiteral("SELECT FOODNO, TYPE, CAST(SUM(ORDERCOUNT) AS BIGINT) AS ORDERCOUNT FROM DAYCONSUME "
                                 "WHERE XFLSH = :XFLSH AND Valid = :valid AND FOODNO IN (%1) GROUP BY FOODNO, TYPE")
                      .arg(marks.join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":XFLSH"), xflsh).bind(QStringLiteral(":valid"), true);
    for (int i = 0; i < foods.size(); ++i)
        q.bind(marks[i], foods[i]);
    q.exec();
    QMap<ReturnKey, Money> sums;
    while (q.next())
        sums.insert(qMakePair(q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("TYPE"))),
                    q.money(QStringLiteral("ORDERCOUNT")));
    q.raw().finish();
    for (auto it = returns.cbegin(); it != returns.cend(); ++it) {
        const QString &food = it.key().first;
        const QString &type = it.key().second;
        const QString ordered = tr8(type == returned ? linekind::Ordered : linekind::Gift);
        // A type with no confirmed rows counts as zero, through the default value of QMap::value.
        left.insert(it.key(), sums.value(qMakePair(food, ordered)) + sums.value(qMakePair(food, type)));
    }
    return left;
}

// Collects every DAYCONSUME row whose ID falls between the first and last pending ID, whichever
// record it belongs to. The value is "XFLSH\nFOODNO", so PlaceLines can tell a line already
// written from an ID taken by something else.
QHash<qint64, QString> OrderStore::linesTaken(const QList<PendingOrderLine> &pending) {
    QHash<qint64, QString> taken;
    // first() and last() below need a non-empty list.
    if (pending.isEmpty())
        return taken;
    Query seen(m_db, QStringLiteral("SELECT ID, XFLSH, FOODNO FROM DAYCONSUME WHERE ID BETWEEN :LO AND :HI"));
    seen.bind(QStringLiteral(":LO"), pending.first().id)
        .bind(QStringLiteral(":HI"), pending.last().id)
        .exec();
    while (seen.next())
        taken.insert(seen.integer(QStringLiteral("ID")), seen.text(QStringLiteral("XFLSH")) +
                                                             QLatin1Char('\n') +
                                                             seen.text(QStringLiteral("FOODNO")));
    return taken;
}

// Returns the business day, parsed from BusiDate, and fills facts.hold, deskNo and taken from the
// single row the statement yields.
QDate OrderStore::holdInOneStatement(const QString &xflsh, ConfirmFacts &facts, QHash<qint64, QString> &taken,
                                     QString &deskNo) {
    // As LockBusinessDay (shared) and holdDesk: the day rows, the desk of the open record, then the
    // record if the desk is in use and still has it. A row locked after a wait is read as the
    // other workstation left it.
    Query q(m_db,
            QStringLiteral(
                "WITH day AS MATERIALIZED (SELECT vrname, vrvalue FROM SYSVARIABLE "
                "WHERE vrname IN ('DayOver', 'BusiDate') ORDER BY vrname FOR SHARE), "
                "rec AS (SELECT DESKNO FROM OPENDESK WHERE XFLSH = :x1 AND BALAFLAG = :open1), "
                "desk AS MATERIALIZED (SELECT D.DESKNO, D.STATUS FROM DESK D WHERE D.DESKNO = (SELECT DESKNO FROM rec) "
                "AND (SELECT COUNT(*) FROM day) >= 0 FOR UPDATE), "
                "held AS MATERIALIZED (SELECT XFLSH FROM OPENDESK WHERE XFLSH = :x2 AND BALAFLAG = :open2 "
                "AND DESKNO = (SELECT DESKNO FROM desk WHERE STATUS IN (:inuse, :continued)) FOR UPDATE) "
                "SELECT (SELECT vrvalue FROM day WHERE vrname = 'BusiDate') AS BUSIDATE, "
                "(SELECT COUNT(*) FROM rec) AS RECORDOPEN, (SELECT STATUS FROM desk) AS STATUS, "
                "(SELECT DESKNO FROM desk) AS DESKNO, "
                "(SELECT COUNT(*) FROM held) AS STILLONDESK, "
                "(SELECT json_agg(json_build_array(ID, XFLSH, FOODNO)) FROM DAYCONSUME "
                "WHERE ID BETWEEN :lo AND :hi) AS TAKEN"));
    q.bind(QStringLiteral(":x1"), xflsh)
        .bind(QStringLiteral(":open1"), false)
        .bind(QStringLiteral(":x2"), xflsh)
        .bind(QStringLiteral(":open2"), false)
        .bind(QStringLiteral(":inuse"), DeskStatusCode::Occupied)
        .bind(QStringLiteral(":continued"), DeskStatusCode::Continued)
        .bind(QStringLiteral(":lo"), facts.pending.isEmpty() ? qint64(1) : facts.pending.first().id)
        .bind(QStringLiteral(":hi"), facts.pending.isEmpty() ? qint64(0) : facts.pending.last().id)
        .exec();
    // The final SELECT has no FROM and is made of scalar subqueries, so it yields exactly one row.
    q.next();
    ConfirmFacts::DeskHold hold;
    hold.recordOpen = q.integer(QStringLiteral("RECORDOPEN")) > 0;
    // The status is read only for an open record, and trimmed so that whitespace around the stored
    // code does not stop the comparison with the status codes.
    hold.deskStatus = hold.recordOpen ? q.text(QStringLiteral("STATUS")).trimmed() : QString();
    hold.stillOnDesk = q.integer(QStringLiteral("STILLONDESK")) > 0;
    deskNo = q.text(QStringLiteral("DESKNO"));
    facts.hold = hold;
    // Each element is [ID, XFLSH, FOODNO], turned into the same "XFLSH\nFOODNO" form that
    // linesTaken produces.
    const QJsonArray rows = QJsonDocument::fromJson(q.text(QStringLiteral("TAKEN")).toUtf8()).array();
    for (const QJsonValue &row : rows) {
        const QJsonArray r = row.toArray();
        taken.insert(r.at(0).toInteger(), r.at(1).toString() + QLatin1Char('\n') + r.at(2).toString());
    }
    const QString busi = q.text(QStringLiteral("BUSIDATE"));
    q.raw().finish();
    // An empty or differently formatted BusiDate gives an invalid QDate, which sends ConfirmOrder
    // down the step path.
    return QDate::fromString(busi, QStringLiteral("yyyy-MM-dd"));
}

// Writes the lines, the set meals' components, their prices, the stock move and the change notices
// in one statement, already Valid. Returns the IDs given to renumbered lines. Example: ORDERID at
// 100 with 2 renumbered lines and 3 components gives N = 5 and stores 105. FIRST is 101, so the
// renumbered lines get 101 and 102, and the components 103 to 105.
QList<qint64> OrderStore::writeInOneStatement(const QString &xflsh, const QString &deskNo,
                                              const QList<PendingOrderLine> &pending,
                                              const QList<LinePlacement> &placed, const QDate &day) {
    const QString returned = tr8(linekind::Returned);
    const QString returnedGift = tr8(linekind::ReturnedGift);
    // The lines to write, as rows of bound values; a renumbered line carries its place among the
    // new numbers, which the statement draws with the set meals' components.
    QStringList rows;
    QList<const PendingOrderLine *> written;
    QList<int> renumbered;
    int renumber = 0;
    for (int i = 0; i < pending.size(); ++i) {
        // Lines already in DAYCONSUME get no row. Their IDs still map to themselves in
        // ConfirmOrder.
        if (placed[i] == LinePlacement::AlreadyWritten)
            continue;
        const int n = int(written.size());
        // RENUM is 0 for a line that keeps its ID, and 1, 2, … for renumbered lines in pending
        // order. Each row's placeholders are suffixed with its position n among the written rows.
        rows << QStringLiteral("(%1, CAST(:i%1 AS BIGINT), %2, CAST(:t%1 AS TIMESTAMP), CAST(:f%1 AS VARCHAR), "
                               "CAST(:n%1 AS VARCHAR), CAST(:u%1 AS VARCHAR), CAST(:p%1 AS BIGINT), "
                               "CAST(:c%1 AS BIGINT), CAST(:k%1 AS BIGINT), CAST(:y%1 AS VARCHAR), "
                               "CAST(:r%1 AS VARCHAR), CAST(:s%1 AS VARCHAR), CAST(:z%1 AS VARCHAR), "
                               "CAST(:tc%1 AS INTEGER), CAST(:o%1 AS VARCHAR), CAST(:seat%1 AS INTEGER))")
                    .arg(n)
                    .arg(placed[i] == LinePlacement::Renumbered ? ++renumber : 0);
        written << &pending[i];
    }
    // Nothing to write means no IDs are drawn and no notice is sent.
    if (written.isEmpty())
        return {};
    const QString price = QStringLiteral("l.PRICE"), count = QStringLiteral("l.ORDERCOUNT");
    const QString reward = QStringLiteral("((l.PRICE * l.ORDERCOUNT * l.TC + CASE WHEN l.PRICE * l.ORDERCOUNT * l.TC "
                                          "< 0 THEN -500000 ELSE 500000 END) / 1000000)");
    // A WITH part that only selects runs only when it is referenced. The final SELECT counts note
    // so the notifications go out, and stock refers to held so its rows are locked first. The
    // INSERT and UPDATE parts run in any case. pg_notify delivers only when the transaction
    // commits.
    const QString sql =
        QStringLiteral(
            "WITH p (ORD, ID, RENUM, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, COST, TYPE, REMARK, "
            "REMARK1, ZYNO, TC, OLDXFLSH, SEATNO) AS (VALUES %1), "
            // Set meals and their components, by the meal's place and the recipe's order.
            "parts AS (SELECT m.ORD, m.CONSUMETIME, m.ORDERCOUNT AS MEALCOUNT, m.ZYNO, m.TC, m.OLDXFLSH, m.SEATNO, "
            "MC.NAME AS MEALNAME, C.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT, "
            "row_number() OVER (ORDER BY m.ORD, F.ID) AS K FROM p m "
            "JOIN CONTENTS MC ON MC.FOODNO = m.FOODNO AND MC.FTNO = :setmeal "
            "JOIN FOODMAKEUP F ON F.MAINFOODNO = m.FOODNO JOIN CONTENTS C ON C.FOODNO = F.FOODNO), "
            "need AS (SELECT (SELECT COUNT(*) FROM parts) + :renumbered AS N), "
            "ids AS (INSERT INTO ORDERID (K, ID) SELECT 1, N FROM need WHERE N > 0 "
            "ON CONFLICT (K) DO UPDATE SET ID = ORDERID.ID + EXCLUDED.ID RETURNING ID - (SELECT N FROM need) + 1 AS FIRST), "
            "lines AS (SELECT CASE WHEN RENUM > 0 THEN (SELECT FIRST FROM ids) + RENUM - 1 ELSE ID END AS ID, "
            "CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, COST, TYPE, REMARK, REMARK1, ZYNO, TC, OLDXFLSH, SEATNO "
            "FROM p UNION ALL "
            "SELECT (SELECT FIRST FROM ids) + :renumbered2 + K - 1, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, %2, 0, "
            "CAST(:gift1 AS VARCHAR), substr(CAST(:setremark AS VARCHAR) || MEALNAME, 1, 20), NULL, ZYNO, TC, OLDXFLSH, "
            "SEATNO FROM parts), "
            // Priced as confirmed lines are; a limited single dish moves the day stock of its store
            // when the day has a row for it there, and the line remembers where.
            "priced AS (SELECT l.*, C.FOODNO AS KNOWN, C.COST AS DISHCOST, CASE WHEN C.FTNO = :single "
            "AND C.\"limit\" = :limited THEN %3 END AS STORE FROM lines l LEFT JOIN CONTENTS C ON C.FOODNO = l.FOODNO "
            "LEFT JOIN SPECSORT S ON S.SSNO = C.SSNO), "
            "moved AS (SELECT l.*, CASE WHEN EXISTS (SELECT 1 FROM DAYJZB J WHERE J.STNO = l.STORE "
            "AND J.FOODNO = l.FOODNO AND J.BUSIDATE = :day1) THEN l.STORE END AS STOCKSTNO FROM priced l), "
            "ins AS (INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, ORDERCOUNT, "
            "TOTALMONEY, COST, SERVICE, REBATEMONEY, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, Valid, OldXFLSH, "
            "SendFlag, PrintFlag, DisplayFlag, OutFlag, SEATNO, STOCKSTNO, STOCKDATE) "
            "SELECT l.ID, :xflsh, l.CONSUMETIME, l.FOODNO, l.NAME, l.UNIT, l.PRICE, l.ORDERCOUNT, "
            "CASE WHEN l.TYPE IN (:gift2, :retgift1) THEN 0 ELSE %4 END, "
            "CASE WHEN l.KNOWN IS NULL THEN l.COST ELSE %5 END, 0, 0, l.TYPE, l.REMARK, l.REMARK1, l.ZYNO, l.TC, "
            "CASE WHEN l.TYPE IN (:gift3, :retgift2) THEN 0 ELSE %6 END, 1, l.OLDXFLSH, 0, 0, 1, 0, l.SEATNO, "
            "l.STOCKSTNO, CASE WHEN l.STOCKSTNO IS NOT NULL THEN CAST(:day2 AS DATE) END FROM moved l "
            "RETURNING FOODNO, ORDERCOUNT, STOCKSTNO), "
            // The day rows in one order, dish by dish, so that two desks never wait on each other.
            "held AS MATERIALIZED (SELECT STNO FROM DAYJZB WHERE BUSIDATE = :day3 AND (STNO, FOODNO) IN "
            "(SELECT STOCKSTNO, FOODNO FROM ins) ORDER BY FOODNO, STNO FOR UPDATE), "
            "stock AS (UPDATE DAYJZB SET YYSL = YYSL + (SELECT SUM(i.ORDERCOUNT) FROM ins i WHERE "
            "i.STOCKSTNO = DAYJZB.STNO AND i.FOODNO = DAYJZB.FOODNO), XCSL = XCSL - (SELECT SUM(i.ORDERCOUNT) "
            "FROM ins i WHERE i.STOCKSTNO = DAYJZB.STNO AND i.FOODNO = DAYJZB.FOODNO) WHERE BUSIDATE = :day4 "
            "AND (STNO, FOODNO) IN (SELECT STOCKSTNO, FOODNO FROM ins) AND (SELECT COUNT(*) FROM held) >= 0 "
            "RETURNING STNO), "
            // The desk and its open records, and the stock left when it moved, told on commit.
            "note AS (SELECT pg_notify(:channel, K) FROM (SELECT CAST(:deskkey AS VARCHAR) AS K "
            "UNION ALL SELECT CAST(:recordkind AS VARCHAR) || XFLSH FROM OPENDESK WHERE DESKNO = :desk "
            "AND BALAFLAG = :open UNION ALL SELECT CAST(:stockkey AS VARCHAR) WHERE EXISTS (SELECT 1 FROM stock)) N) "
            "SELECT (SELECT COUNT(*) FROM ins) AS WRITTEN, (SELECT COUNT(*) FROM note) AS NOTICES, "
            "(SELECT FIRST FROM ids) AS FIRST")
            .arg(rows.join(QStringLiteral(", ")), fixedMul(QStringLiteral("MEALCOUNT"), QStringLiteral("FOODCOUNT")),
                 dishStoreExpression(), fixedMul(price, count), fixedMul(QStringLiteral("l.DISHCOST"), count),
                 reward);
    // Each placeholder appears once in the statement text, so a value used in several places is
    // bound below under several names (:day1 to :day4, :gift1 to :gift3).
    Query q(m_db, sql);
    for (int n = 0; n < written.size(); ++n) {
        const PendingOrderLine &l = *written[n];
        const QString i = QString::number(n);
        // Returns are stored negative.
        const bool isReturn = l.type == returned || l.type == returnedGift;
        q.bind(QStringLiteral(":i") + i, l.id)
            .bind(QStringLiteral(":t") + i, l.consumeTime.isValid() ? l.consumeTime : QDateTime::currentDateTime())
            .bind(QStringLiteral(":f") + i, l.foodNo)
            .bind(QStringLiteral(":n") + i, l.name)
            .bind(QStringLiteral(":u") + i, l.unit)
            .bind(QStringLiteral(":p") + i, l.price)
            .bind(QStringLiteral(":c") + i, isReturn ? Money() - l.count : l.count)
            .bind(QStringLiteral(":k") + i, l.cost)
            .bind(QStringLiteral(":y") + i, l.type);
        q.bindTextOrNull(QStringLiteral(":r") + i, l.remark);
        q.bindTextOrNull(QStringLiteral(":s") + i, l.remark1);
        q.bindTextOrNull(QStringLiteral(":z") + i, l.zyno);
        q.bind(QStringLiteral(":tc") + i, l.tc);
        q.bindTextOrNull(QStringLiteral(":o") + i, l.oldXflsh);
        // A seat number of zero or less is stored as NULL.
        if (l.seatNo > 0)
            q.bind(QStringLiteral(":seat") + i, l.seatNo);
        else
            q.bindNull(QStringLiteral(":seat") + i);
    }
    q.bind(QStringLiteral(":setmeal"), dishkind::SetMeal)
        .bind(QStringLiteral(":renumbered"), renumber)
        .bind(QStringLiteral(":renumbered2"), renumber)
        .bind(QStringLiteral(":gift1"), tr8(linekind::Gift))
        .bind(QStringLiteral(":setremark"), tr8(texts::order::SetMealRemark))
        .bind(QStringLiteral(":single"), dishkind::Single)
        .bind(QStringLiteral(":limited"), tr8(texts::order::Limited))
        .bind(QStringLiteral(":day1"), day)
        .bind(QStringLiteral(":xflsh"), xflsh)
        .bind(QStringLiteral(":gift2"), tr8(linekind::Gift))
        .bind(QStringLiteral(":retgift1"), returnedGift)
        .bind(QStringLiteral(":gift3"), tr8(linekind::Gift))
        .bind(QStringLiteral(":retgift2"), returnedGift)
        .bind(QStringLiteral(":day2"), day)
        .bind(QStringLiteral(":day3"), day)
        .bind(QStringLiteral(":day4"), day)
        .bind(QStringLiteral(":channel"), QLatin1String(ChangeListener::Channel))
        .bind(QStringLiteral(":recordkind"), ChangeKind::Record + QLatin1Char(':'))
        .bind(QStringLiteral(":open"), false)
        .bind(QStringLiteral(":stockkey"), ChangeKind::Master + QLatin1Char(':') + MasterKey::Stock);
    q.bind(QStringLiteral(":deskkey"), ChangeKind::Desk + QLatin1Char(':') + deskNo)
        .bind(QStringLiteral(":desk"), deskNo);
    // Binds whatever placeholders dishStoreExpression put into the STORE column.
    bindDishStore(q);
    q.exec();
    // The renumbered lines took the first new numbers, in their order.
    QList<qint64> renumberedIds;
    // FIRST is read only when there are renumbered lines, since they take the block's first
    // numbers, as the CASE in the lines part does.
    if (renumber > 0 && q.next())
        for (qint64 first = q.integer(QStringLiteral("FIRST")), k = 0; k < renumber; ++k)
            renumberedIds << first + k;
    q.raw().finish();
    return renumberedIds;
}

// Inserts each pending line not already written, still with Valid false, so the later steps can
// find it. A renumbered line draws a fresh ID from NextOrderID; other lines keep their scratch ID.
// Returns the drawn IDs in pending order.
QList<qint64> OrderStore::writeConfirmed(const QString &xflsh, const QList<PendingOrderLine> &pending,
                                         const QList<LinePlacement> &placed) {
    QList<qint64> renumbered;
    Query ins(m_db, QStringLiteral(
                        "INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                        "ORDERCOUNT, TOTALMONEY, COST, TYPE, REMARK, REMARK1, ZYNO, TC, REWARDMONEY, Valid, "
                        "OldXFLSH, SendFlag, PrintFlag, DisplayFlag, OutFlag, SEATNO) VALUES (:ID, :XFLSH, "
                        ":CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :MONEY, :COST, :TYPE, :REMARK, "
                        ":REMARK1, :ZYNO, :TC, :REWARDMONEY, :Valid, :OldXFLSH, :SendFlag, :PrintFlag, "
                        ":DisplayFlag, :OutFlag, :SEATNO)"));
    for (int i = 0; i < pending.size(); ++i) {
        const PendingOrderLine &l = pending[i];
        if (placed[i] == LinePlacement::AlreadyWritten)
            continue;
        // One ID drawn per renumbered line, in the same order ConfirmOrder uses to map them back.
        const qint64 id = placed[i] == LinePlacement::Renumbered ? NextOrderID(m_db) : l.id;
        if (placed[i] == LinePlacement::Renumbered)
            renumbered << id;
        ins.bind(QStringLiteral(":ID"), id)
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":CONSUMETIME"),
                  l.consumeTime.isValid() ? l.consumeTime : QDateTime::currentDateTime())
            .bind(QStringLiteral(":NO"), l.foodNo)
            .bind(QStringLiteral(":NAME"), l.name)
            .bind(QStringLiteral(":UNIT"), l.unit)
            .bind(QStringLiteral(":PRICE"), l.price)
            .bind(QStringLiteral(":COUNT"), l.count)
            .bind(QStringLiteral(":MONEY"), l.totalMoney)
            .bind(QStringLiteral(":COST"), l.cost)
            .bind(QStringLiteral(":TYPE"), l.type);
        ins.bindTextOrNull(QStringLiteral(":REMARK"), l.remark);
        ins.bindTextOrNull(QStringLiteral(":REMARK1"), l.remark1);
        ins.bindTextOrNull(QStringLiteral(":ZYNO"), l.zyno);
        ins.bind(QStringLiteral(":TC"), l.tc).bind(QStringLiteral(":REWARDMONEY"), l.rewardMoney);
        // Valid stays false until priceConfirmed. explodeSetMeals and moveDayStock select the new
        // lines by it.
        ins.bind(QStringLiteral(":Valid"), false);
        ins.bindTextOrNull(QStringLiteral(":OldXFLSH"), l.oldXflsh);
        ins.bind(QStringLiteral(":SendFlag"), false)
            .bind(QStringLiteral(":PrintFlag"), false)
            .bind(QStringLiteral(":DisplayFlag"), true)
            .bind(QStringLiteral(":OutFlag"), false);
        bindSeat(ins, l.seatNo);
        ins.exec();
    }
    // Returns are stored negative.
    Query(m_db, QStringLiteral("UPDATE DAYCONSUME SET ORDERCOUNT = 0 - ORDERCOUNT WHERE XFLSH = :XFLSH "
                               "AND Valid = :Valid AND (TYPE = :TYPE1 OR TYPE = :TYPE2)"))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":Valid"), false)
        .bind(QStringLiteral(":TYPE1"), tr8(linekind::Returned))
        .bind(QStringLiteral(":TYPE2"), tr8(linekind::ReturnedGift))
        .exec();
    return renumbered;
}

// Last step of the step path. It sets COST from the dish's current cost times the count, but only
// where the dish still exists in CONTENTS; other lines keep the cost they were written with. Then
// it prices and validates the lines in two groups.
void OrderStore::priceConfirmed(const QString &xflsh) {
    const QString gift = tr8(linekind::Gift);
    const QString returnedGift = tr8(linekind::ReturnedGift);
    Query(m_db, QStringLiteral("UPDATE DAYCONSUME SET COST = (SELECT %1 FROM CONTENTS C "
                               "WHERE C.FOODNO = DAYCONSUME.FOODNO), SERVICE = 0, REBATEMONEY = 0 "
                               "WHERE XFLSH = :XFLSH AND Valid = :valid "
                               "AND EXISTS (SELECT 1 FROM CONTENTS C WHERE C.FOODNO = DAYCONSUME.FOODNO)")
                    .arg(fixedMul(QStringLiteral("C.COST"), QStringLiteral("DAYCONSUME.ORDERCOUNT"))))
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid"), false)
        .exec();

    // Lines other than gifts and returned gifts get price × count and the reward, and become
    // Valid.
    Query(m_db,
          QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = %1, Valid = :Valid1, REWARDMONEY = %2 "
                         "WHERE XFLSH = :XFLSH AND Valid = :valid2 AND TYPE <> :TYPE1 AND TYPE <> :TYPE2")
              .arg(fixedMul(QStringLiteral("PRICE"), QStringLiteral("ORDERCOUNT")), rewardExpression()))
        .bind(QStringLiteral(":Valid1"), true)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":valid2"), false)
        .bind(QStringLiteral(":TYPE1"), gift)
        .bind(QStringLiteral(":TYPE2"), returnedGift)
        .exec();

    // Gifts and returned gifts are valid with no money or reward. Together with the update above,
    // both groups of types are covered.
    Query(m_db,
          QStringLiteral("UPDATE DAYCONSUME SET TOTALMONEY = 0, Valid = :Valid1, REWARDMONEY = 0 "
                         "WHERE XFLSH = :XFLSH AND Valid = :Valid2 AND (TYPE = :TYPE1 OR TYPE = :TYPE2)"))
        .bind(QStringLiteral(":Valid1"), true)
        .bind(QStringLiteral(":XFLSH"), xflsh)
        .bind(QStringLiteral(":Valid2"), false)
        .bind(QStringLiteral(":TYPE1"), gift)
        .bind(QStringLiteral(":TYPE2"), returnedGift)
        .exec();
}

// Adds a gift line, unpriced and Valid false, for each component of every pending set meal.
// Components come in recipe order, and each meal reserves a block of IDs. Because this runs before
// moveDayStock and priceConfirmed, the components also move stock and get their cost. The meal
// line itself stays as written.
void OrderStore::explodeSetMeals(const QString &xflsh) {
    struct SetMeal {
        QString foodNo, name, zyno, oldXflsh;
        QDateTime consumeTime;
        Money count;
        qint64 tc = 0;
        int seatNo = 0;
        // The meal line's flags and seat are copied to each of its components.
        bool sendFlag = false, printFlag = false, displayFlag = true, outFlag = false;
    };
    QList<SetMeal> meals;
    {
        Query q(m_db,
                QStringLiteral("SELECT D.FOODNO, C.NAME, D.CONSUMETIME, D.ORDERCOUNT, D.ZYNO, D.TC, "
                               "D.OldXFLSH, D.SendFlag, D.PrintFlag, D.DisplayFlag, D.OutFlag, D.SEATNO "
                               "FROM DAYCONSUME D, CONTENTS C WHERE D.XFLSH = :XFLSH AND D.Valid = :valid "
                               "AND D.FOODNO = C.FOODNO AND C.FTNO = :FTNO ORDER BY D.ID"));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":valid"), false)
            .bind(QStringLiteral(":FTNO"), dishkind::SetMeal)
            .exec();
        while (q.next()) {
            SetMeal m;
            m.foodNo = q.text(QStringLiteral("FOODNO"));
            m.name = q.text(QStringLiteral("NAME"));
            m.consumeTime = q.dateTime(QStringLiteral("CONSUMETIME"));
            m.count = q.money(QStringLiteral("ORDERCOUNT"));
            m.zyno = q.text(QStringLiteral("ZYNO"));
            m.tc = q.integer(QStringLiteral("TC"));
            m.oldXflsh = q.text(QStringLiteral("OldXFLSH"));
            m.sendFlag = q.flag(QStringLiteral("SendFlag"));
            m.printFlag = q.flag(QStringLiteral("PrintFlag"));
            m.displayFlag = q.flag(QStringLiteral("DisplayFlag"));
            m.outFlag = q.flag(QStringLiteral("OutFlag"));
            m.seatNo = int(q.integer(QStringLiteral("SEATNO")));
            meals << m;
        }
    }
    if (meals.isEmpty())
        return;
    Query ins(m_db,
              QStringLiteral("INSERT INTO DAYCONSUME (ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                             "ORDERCOUNT, TOTALMONEY, COST, TYPE, REMARK, ZYNO, TC, REWARDMONEY, Valid, "
                             "OldXFLSH, SendFlag, PrintFlag, DisplayFlag, OutFlag, SEATNO) VALUES (:ID, :XFLSH, "
                             ":CONSUMETIME, :NO, :NAME, :UNIT, :PRICE, :COUNT, :MONEY, :COST, :TYPE, "
                             ":REMARK, :ZYNO, :TC, :REWARDMONEY, :Valid, :OldXFLSH, :SendFlag, :PrintFlag, "
                             ":DisplayFlag, :OutFlag, :SEATNO)"));
    for (const SetMeal &m : meals) {
        struct Part {
            QString foodNo, name, unit;
            Money price, foodCount;
        };
        QList<Part> parts;
        Query q(m_db, QStringLiteral(
                          "SELECT C.FOODNO, C.NAME, C.UNIT, C.PRICE, F.FOODCOUNT FROM CONTENTS C, "
                          "FOODMAKEUP F WHERE C.FOODNO = F.FOODNO AND F.MAINFOODNO = :NO ORDER BY F.ID"));
        q.bind(QStringLiteral(":NO"), m.foodNo).exec();
        while (q.next())
            parts << Part{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                          q.text(QStringLiteral("UNIT")), q.money(QStringLiteral("PRICE")),
                          q.money(QStringLiteral("FOODCOUNT"))};
        // REMARK holds 20 characters; a long set-meal name is cut rather than failing the order.
        const QString remark = (tr8(texts::order::SetMealRemark) + m.name).left(20);
        // A set meal with no recipe adds nothing and reserves no IDs.
        if (parts.isEmpty())
            continue;
        // The value returned is used as the first ID of the block, and id++ walks through it for
        // the components.
        qint64 id = ReserveOrderIDs(m_db, int(parts.size()));
        for (const Part &p : parts) {
            ins.bind(QStringLiteral(":ID"), id++)
                .bind(QStringLiteral(":XFLSH"), xflsh)
                .bind(QStringLiteral(":CONSUMETIME"), m.consumeTime)
                .bind(QStringLiteral(":NO"), p.foodNo)
                .bind(QStringLiteral(":NAME"), p.name)
                .bind(QStringLiteral(":UNIT"), p.unit)
                .bind(QStringLiteral(":PRICE"), p.price)
                .bind(QStringLiteral(":COUNT"), m.count.times(p.foodCount))
                .bind(QStringLiteral(":MONEY"), Money())
                .bind(QStringLiteral(":COST"), Money())
                .bind(QStringLiteral(":TYPE"), tr8(linekind::Gift))
                .bind(QStringLiteral(":REMARK"), remark);
            ins.bindTextOrNull(QStringLiteral(":ZYNO"), m.zyno);
            ins.bind(QStringLiteral(":TC"), m.tc)
                .bind(QStringLiteral(":REWARDMONEY"), Money())
                .bind(QStringLiteral(":Valid"), false);
            ins.bindTextOrNull(QStringLiteral(":OldXFLSH"), m.oldXflsh);
            ins.bind(QStringLiteral(":SendFlag"), m.sendFlag)
                .bind(QStringLiteral(":PrintFlag"), m.printFlag)
                .bind(QStringLiteral(":DisplayFlag"), m.displayFlag)
                .bind(QStringLiteral(":OutFlag"), m.outFlag);
            // The components are the set meal's guest's: a split by seat keeps the meal together.
            bindSeat(ins, m.seatNo);
            ins.exec();
        }
    }
}

// Moves the day stock for pending lines of limited single dishes, in dish order. The step path
// calls this after explodeSetMeals, so the components are included. Composed dishes and set meals
// are left out in SQL; any other kind besides Single is dropped in the loop. Returns carry
// negative counts.
void OrderStore::moveDayStock(const QString &xflsh, const QDate &day) {
    struct Move {
        qint64 id;
        QString foodNo;
        Money count;
    };
    QList<Move> moves;
    {
        // By dish, so that two desks confirming at once take the day rows in one order.
        Query q(m_db,
                QStringLiteral("SELECT D.ID, D.FOODNO, D.ORDERCOUNT, C.FTNO FROM DAYCONSUME D, CONTENTS C "
                               "WHERE D.XFLSH = :XFLSH AND D.Valid = :Valid AND D.FOODNO = C.FOODNO "
                               "AND C.FTNO <> :FTNO3 AND C.FTNO <> :FTNO4 AND C.\"limit\" = :LIMIT "
                               "ORDER BY D.FOODNO, D.ID"));
        q.bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":Valid"), false)
            .bind(QStringLiteral(":FTNO3"), dishkind::Composed)
            .bind(QStringLiteral(":FTNO4"), dishkind::SetMeal)
            .bind(QStringLiteral(":LIMIT"), tr8(texts::order::Limited))
            .exec();
        while (q.next()) {
            // The query already drops composed dishes and set meals; this keeps single dishes
            // only.
            if (q.text(QStringLiteral("FTNO")) == dishkind::Single)
                moves << Move{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("FOODNO")),
                              q.money(QStringLiteral("ORDERCOUNT"))};
        }
    }
    // With nothing to move, an invalid day does not matter, so the check below comes after this
    // return.
    if (moves.isEmpty())
        return;
    if (!day.isValid())
        throw DbError(tr8(texts::stock::BadBusiDate).arg(QString()));
    // Signed quantities: a return gives its portions back. The line remembers the row it moved,
    // for a forced clear to give the stock back there.
    Query taken(m_db,
                QStringLiteral("UPDATE DAYCONSUME SET STOCKSTNO = :STNO, STOCKDATE = :DAY WHERE ID = :ID"));
    for (const Move &m : moves) {
        const QString store = GetDishStore(m.foodNo);
        // When AddDayStock returns false, the line is left without STOCKSTNO or STOCKDATE.
        if (!AddDayStock(m_db, StockMovement::TableSale, store, m.foodNo, day, m.count))
            continue;
        taken.bind(QStringLiteral(":STNO"), store)
            .bind(QStringLiteral(":DAY"), day)
            .bind(QStringLiteral(":ID"), m.id)
            .exec();
    }
}

} // namespace vz
