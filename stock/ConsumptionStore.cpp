/*
 * Handles consumption lines kept in XSB: it reads consumable items, saves and deletes pending
 * lines, executes a document against the day stock, and reads the executed lines for printing. The
 * flag valid separates pending lines (false) from executed ones (true). Every update and delete
 * here filters on it, so a line that has been executed is never changed through these routines.
 * The expected order is to save the lines first, which draws the document number on the first new
 * line. Then ExecuteConsumption runs with that number, and LoadPrintedConsumption lists the
 * result.
 */
#include "ConsumptionStore.h"

#include "ConsumptionTexts.h"
#include "DayLock.h"
#include "MaterialStore.h"
#include "MaterialTexts.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "StampKeys.h"
#include "StockLimits.h"
#include "StockStore.h"

namespace vz {

namespace {

namespace ct = texts::consumption;

// Ingredients and single dishes whose opening stock is set.
const QString Consumable = QStringLiteral("(FTNO = '01' OR FTNO = '02') AND BeginFlag = 1");

// Drains the query in the order it returns rows, so an empty result gives an empty list. Columns
// are read by name, so the select must name FOODNO, NAME, UNIT, SSNO, COST and PRICE.
QList<ConsumptionItem> readItems(Query &q) {
    QList<ConsumptionItem> out;
    while (q.next())
        out.append({q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                    q.text(QStringLiteral("UNIT")), q.text(QStringLiteral("SSNO")),
                    q.money(QStringLiteral("COST")), q.money(QStringLiteral("PRICE"))});
    return out;
}

// Lines with the names of their store, staff member and operator; any of them may be missing.
const QString LineSelect = QStringLiteral(
    "SELECT X.ID, X.XSNO, X.STNO, S.STNAME, X.FOODNO, X.FOODNAME, X.UNIT, X.DJ, X.SJ, X.SL, X.ZJE, "
    "X.SellMoney, X.ZYNO, G.NAME AS ZYNAME, X.REMARK, X.BNNO, B.BNNAME, X.CZDATE, X.valid, X.BUSIDATE "
    "FROM XSB X LEFT JOIN STORE S ON S.STNO = X.STNO LEFT JOIN GZRYB G ON G.ZYNO = X.ZYNO "
    "LEFT JOIN BMAN B ON B.BNNO = X.BNNO ");

// Maps every column of LineSelect by name. STNAME, ZYNAME and BNNAME come from LEFT JOINs, so a
// line whose store, staff or operator code names no row is still read.
QList<ConsumptionLine> readLines(Query &q) {
    QList<ConsumptionLine> out;
    while (q.next()) {
        ConsumptionLine l;
        l.ID = q.text(QStringLiteral("ID"));
        l.XSNO = q.text(QStringLiteral("XSNO"));
        l.STNO = q.text(QStringLiteral("STNO"));
        l.STNAME = q.text(QStringLiteral("STNAME"));
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.FOODNAME = q.text(QStringLiteral("FOODNAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.DJ = q.money(QStringLiteral("DJ"));
        l.SJ = q.money(QStringLiteral("SJ"));
        l.SL = q.money(QStringLiteral("SL"));
        l.ZJE = q.money(QStringLiteral("ZJE"));
        l.SellMoney = q.money(QStringLiteral("SellMoney"));
        l.ZYNO = q.text(QStringLiteral("ZYNO"));
        l.ZYNAME = q.text(QStringLiteral("ZYNAME"));
        l.REMARK = q.text(QStringLiteral("REMARK"));
        l.BNNO = q.text(QStringLiteral("BNNO"));
        l.BNNAME = q.text(QStringLiteral("BNNAME"));
        l.CZDATE = q.dateTime(QStringLiteral("CZDATE"));
        l.valid = q.flag(QStringLiteral("valid"));
        l.BUSIDATE = q.date(QStringLiteral("BUSIDATE"));
        out.append(l);
    }
    return out;
}

// True when the query yields at least one row. It binds the single parameter named by param.
bool exists(Connection &c, const QString &sql, const QString &param, const QString &value) {
    Query q(c, sql);
    q.bind(param, value).exec();
    return q.next();
}

} // namespace

// Ordering by BSNO and then SSNO keeps the categories of one big category together.
CodeList LoadConsumptionCategories(Connection &c) {
    Query q(c, QStringLiteral("SELECT SSNO, SSName FROM SPECSORT ORDER BY BSNO, SSNO"));
    q.exec();
    CodeList out;
    while (q.next())
        out.append({q.text(QStringLiteral("SSNO")), q.text(QStringLiteral("SSName"))});
    return out;
}

// Consumable is spliced in with arg, so only items of type 01 or 02 with BeginFlag 1 are listed.
QList<ConsumptionItem> LoadCategoryItems(Connection &c, const QString &ssno) {
    Query q(c, QStringLiteral("SELECT FOODNO, NAME, UNIT, SSNO, COST, PRICE FROM CONTENTS WHERE SSNO = :SSNO "
                              "AND %1 ORDER BY FOODNO")
                   .arg(Consumable));
    q.bind(QStringLiteral(":SSNO"), ssno).exec();
    return readItems(q);
}

// The same prefix pattern is bound to both placeholders, so the code and the quick code are
// matched alike. The ESCAPE clause lets backslashes in the pattern mark wildcard characters as
// literal.
QList<ConsumptionItem> FilterConsumptionItems(Connection &c, const QString &typed) {
    Query q(c,
            QStringLiteral("SELECT FOODNO, NAME, UNIT, SSNO, COST, PRICE FROM CONTENTS WHERE %1 AND "
                           "(FOODNO LIKE :no1 ESCAPE '\\' OR SHORTCAT LIKE :NO2 ESCAPE '\\') ORDER BY FOODNO")
                .arg(Consumable));
    const QString pattern = StartsWithPattern(typed);
    q.bind(QStringLiteral(":no1"), pattern).bind(QStringLiteral(":NO2"), pattern).exec();
    return readItems(q);
}

// An empty text gives nothing here, although the filter would return every item for it. Otherwise
// the first match in FOODNO order wins: typed "12" with items "120" and "1201" gives "120".
std::optional<ConsumptionItem> FindConsumptionItem(Connection &c, const QString &typed) {
    if (typed.isEmpty())
        return std::nullopt;
    const QList<ConsumptionItem> items = FilterConsumptionItems(c, typed);
    if (items.isEmpty())
        return std::nullopt;
    return items.first();
}

// Both amounts go through LineAmount with purchase rules. ZJE is quantity times the cost DJ, and
// SellMoney is quantity times the price SJ. For example, SL 2 and DJ 3.50 give ZJE 7.00.
void PriceConsumptionLine(ConsumptionLine &line) {
    line.ZJE = LineAmount(DocKind::Purchase, line.SL, line.DJ);
    line.SellMoney = LineAmount(DocKind::Purchase, line.SL, line.SJ);
}

// The ID stays empty, so SaveConsumptionLine inserts this line rather than updating one.
ConsumptionLine NewConsumptionLine(const ConsumptionItem &item, const QString &operatorNo) {
    ConsumptionLine l;
    l.STNO = QString::fromLatin1(OpeningStockStore);
    l.FOODNO = item.FOODNO;
    l.FOODNAME = item.NAME;
    l.UNIT = item.UNIT;
    l.DJ = item.COST;
    l.SJ = item.PRICE;
    l.SL = Money::units(1);
    l.BNNO = operatorNo;
    PriceConsumptionLine(l);
    return l;
}

// All checks run before any write. These are the remark length, a positive quantity, an existing
// store and an item that is still consumable. The amounts are then recomputed, so the stored ZJE
// and SellMoney always match SL whatever the caller left in them.
StepResult SaveConsumptionLine(Connection &c, ConsumptionLine &line, QString *documentNo,
                               const QString &operatorNo, const QDateTime &now) {
    if (StepResult r = CheckLength(tr8(ct::ColRemark), line.REMARK, limits::SaleRemarkLength); !r)
        return r;
    // A quantity of zero is refused as well as a negative one.
    if (line.SL <= Money())
        return StepResult::refused(tr8(ct::QuantityNotPositive).arg(line.FOODNAME));
    if (!exists(c, QStringLiteral("SELECT STNO FROM STORE WHERE STNO = :STNO"), QStringLiteral(":STNO"),
                line.STNO))
        return StepResult::refused(tr8(ct::UnknownStore).arg(line.STNO));
    if (!exists(c,
                QStringLiteral("SELECT FOODNO FROM CONTENTS WHERE FOODNO = :FOODNO AND %1").arg(Consumable),
                QStringLiteral(":FOODNO"), line.FOODNO))
        return StepResult::refused(tr8(ct::UnknownItem).arg(line.FOODNO));
    PriceConsumptionLine(line);

    // A saved line is updated only while it is still pending. Only the store, quantity, amounts,
    // staff and remark change; the item and its cost and price stay as inserted.
    if (!line.ID.isEmpty()) {
        Query q(c,
                QStringLiteral("UPDATE XSB SET STNO = :STNO, SL = :SL, ZJE = :ZJE, SellMoney = :SellMoney, "
                               "ZYNO = :ZYNO, REMARK = :REMARK WHERE ID = :ID AND valid = :valid"));
        q.bind(QStringLiteral(":STNO"), line.STNO)
            .bind(QStringLiteral(":SL"), line.SL)
            .bind(QStringLiteral(":ZJE"), line.ZJE)
            .bind(QStringLiteral(":SellMoney"), line.SellMoney)
            .bindTextOrNull(QStringLiteral(":ZYNO"), line.ZYNO)
            .bindTextOrNull(QStringLiteral(":REMARK"), line.REMARK)
            .bind(QStringLiteral(":ID"), line.ID)
            .bind(QStringLiteral(":valid"), false)
            .exec();
        // No affected row means the line was deleted or executed after it was read.
        if (q.rowsAffected() != 1)
            return StepResult::refused(tr8(ct::LineGone));
        return StepResult::done();
    }

    // The document number is drawn once, outside the transaction, and written back through
    // documentNo. Later lines of the same document then reuse it. A used-up serial range, a
    // database error handled by BusyOrRethrow, or an empty number each end the save as a refusal
    // with no row written.
    if (documentNo->isEmpty()) {
        QString no;
        try {
            no = NextSerial(c, operatorNo, QLatin1Char('x'));
        } catch (const SerialsUsedUp &e) {
            return StepResult::refused(e.message());
        } catch (const DbError &e) {
            return StepResult::refused(BusyOrRethrow(e, ct::NoNumber));
        }
        if (no.isEmpty())
            return StepResult::refused(tr8(ct::NoNumber));
        *documentNo = no;
    }
    // The key draw and the insert share one transaction. The line's own fields are set only after
    // commit, so a throw before that leaves the line unchanged, though documentNo may already hold
    // the new number.
    Transaction t(c);
    const QString id = NextStampKey(c, QStringLiteral("XSB"), QStringLiteral("ID"), now);
    Query q(c,
            QStringLiteral("INSERT INTO XSB (ID, XSNO, STNO, FOODNO, FOODNAME, UNIT, DJ, SJ, SL, ZJE, "
                           "SellMoney, ZYNO, REMARK, SaleType, KHNO, BNNO, CZDATE, valid) VALUES (:ID, "
                           ":XSNO, :STNO, :FOODNO, :FOODNAME, :UNIT, :DJ, :SJ, :SL, :ZJE, :SellMoney, :ZYNO, "
                           ":REMARK, :SaleType, :KHNO, :BNNO, :CZDATE, :valid)"));
    // SaleType and KHNO are fixed texts, and valid false makes the new row pending.
    q.bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":XSNO"), *documentNo)
        .bind(QStringLiteral(":STNO"), line.STNO)
        .bind(QStringLiteral(":FOODNO"), line.FOODNO)
        .bind(QStringLiteral(":FOODNAME"), line.FOODNAME)
        .bind(QStringLiteral(":UNIT"), line.UNIT)
        .bind(QStringLiteral(":DJ"), line.DJ)
        .bind(QStringLiteral(":SJ"), line.SJ)
        .bind(QStringLiteral(":SL"), line.SL)
        .bind(QStringLiteral(":ZJE"), line.ZJE)
        .bind(QStringLiteral(":SellMoney"), line.SellMoney)
        .bindTextOrNull(QStringLiteral(":ZYNO"), line.ZYNO)
        .bindTextOrNull(QStringLiteral(":REMARK"), line.REMARK)
        .bind(QStringLiteral(":SaleType"), tr8(ct::SaleType))
        .bind(QStringLiteral(":KHNO"), QString::fromLatin1(ct::CustomerNone))
        .bind(QStringLiteral(":BNNO"), operatorNo)
        .bind(QStringLiteral(":CZDATE"), now)
        .bind(QStringLiteral(":valid"), false)
        .exec();
    t.commit();
    line.ID = id;
    line.XSNO = *documentNo;
    line.BNNO = operatorNo;
    line.CZDATE = now;
    return StepResult::done();
}

// Only a pending row can match. An executed line, or one already removed, leaves zero rows
// affected and is refused.
StepResult DeleteConsumptionLine(Connection &c, const QString &id) {
    Query q(c, QStringLiteral("DELETE FROM XSB WHERE ID = :ID AND valid = :valid"));
    q.bind(QStringLiteral(":ID"), id).bind(QStringLiteral(":valid"), false).exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(ct::LineGone));
    return StepResult::done();
}

// Pending lines of all documents, ordered by document then key, so each document's lines sit
// together.
QList<ConsumptionLine> LoadPendingConsumption(Connection &c) {
    Query q(c, LineSelect + QStringLiteral("WHERE X.valid = :valid ORDER BY X.XSNO, X.ID"));
    q.bind(QStringLiteral(":valid"), false).exec();
    return readLines(q);
}

ConsumptionResult ExecuteConsumption(Connection &c, const QString &xsno) {
    ConsumptionResult result;
    // result is reset at the start of the posting body, so counts from an earlier run of it never
    // carry over.
    RunPosting(c, [&] {
        result = {};
        Transaction t(c);
        // The business date is read under the day lock. An invalid date aborts the whole execution
        // with the day reported as over.
        const LockedDay day = LockBusinessDay(c);
        if (!day.busiDate.isValid())
            throw DbError(tr8(texts::material::BadBusiDate).arg(day.dayOver));
        // Store and item order, so that two executions take the day rows in the same order.
        Query lines(
            c, QStringLiteral("SELECT ID, STNO, FOODNO, SL FROM XSB WHERE XSNO = :XSNO AND valid = :valid "
                              "ORDER BY STNO, FOODNO, ID"));
        lines.bind(QStringLiteral(":XSNO"), xsno).bind(QStringLiteral(":valid"), false).exec();
        struct Pending {
            QString id, store, food;
            Money quantity;
        };
        QList<Pending> pending;
        // All lines are read into a list before any of them is updated.
        while (lines.next())
            pending.append({lines.text(QStringLiteral("ID")), lines.text(QStringLiteral("STNO")),
                            lines.text(QStringLiteral("FOODNO")), lines.money(QStringLiteral("SL"))});
        // Each line is first claimed by switching it to executed; then its quantity leaves the day
        // stock. If AddDayStock fails, the line is released back to pending with BUSIDATE cleared.
        // For example, with three lines, one already claimed elsewhere and one without a day row,
        // the result is executed 1 and waiting 1.
        for (const Pending &p : pending) {
            Query claim(c, QStringLiteral("UPDATE XSB SET valid = :valid1, BUSIDATE = :BUSIDATE "
                                          "WHERE ID = :ID AND valid = :valid2"));
            claim.bind(QStringLiteral(":valid1"), true)
                .bind(QStringLiteral(":BUSIDATE"), day.busiDate)
                .bind(QStringLiteral(":ID"), p.id)
                .bind(QStringLiteral(":valid2"), false)
                .exec();
            // Executed by another workstation since it was read.
            if (claim.rowsAffected() != 1)
                continue;
            if (AddDayStock(c, StockMovement::Consumption, p.store, p.food, day.busiDate, p.quantity)) {
                ++result.executed;
                continue;
            }
            Query release(c, QStringLiteral("UPDATE XSB SET valid = :valid, BUSIDATE = NULL WHERE ID = :ID"));
            release.bind(QStringLiteral(":valid"), false).bind(QStringLiteral(":ID"), p.id).exec();
            ++result.waiting;
        }
        // One commit covers every claim, stock change and release. busiDate is reported only once
        // that commit is done.
        t.commit();
        result.busiDate = day.busiDate;
    });
    return result;
}

QList<ConsumptionLine> LoadPrintedConsumption(Connection &c, const QString &xsno) {
    // Only executed lines are listed, in key order.
    Query q(c, LineSelect + QStringLiteral("WHERE X.XSNO = :XSNO AND X.valid = :valid ORDER BY X.ID"));
    q.bind(QStringLiteral(":XSNO"), xsno).bind(QStringLiteral(":valid"), true).exec();
    return readLines(q);
}

} // namespace vz
