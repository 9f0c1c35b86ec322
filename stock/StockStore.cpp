/*
 * Reads and writes stock. `AddDayStock` maps each movement to its DAYJZB column, adds to it and
 * moves XCSL up or down by the same amount. The opening-stock functions switch
 * `CONTENTS.StoreFlag` inside a transaction and write an operation-log line, and `RunOpeningStock`
 * claims each listed item with a guarded update before passing its quantity to `AddDayStock`. The
 * statistics are built as SQL text plus a list of named parameters, which `BindStockParams` binds
 * and `RunStockStatement` reads into `StockLine` values. Stock changes end with a
 * `MasterKey::Stock` change notice.
 */
#include "StockStore.h"

#include "ChangeNotice.h"
#include "DayLock.h"
#include "OperationLog.h"
#include "Query.h"
#include "StockTexts.h"
#include "SysVariables.h"

#include <QSqlRecord>

namespace vz {

namespace {

// `inflow` decides the sign of the XCSL change; `createsRow` decides whether a missing day row is
// inserted or the write is dropped.
struct MovementColumn {
    const char *column;
    bool inflow;
    bool createsRow;
};

// For example, Purchase gives RKSL as an inflow that may create its row, while TableSale gives
// YYSL as an outflow that only updates an existing row.
MovementColumn columnOf(StockMovement m) {
    switch (m) {
    case StockMovement::Opening:
        return {"JZSL", true, true};
    case StockMovement::Purchase:
        return {"RKSL", true, true};
    case StockMovement::TransferIn:
        return {"DRSL", true, true};
    case StockMovement::TableSale:
        return {"YYSL", false, false};
    case StockMovement::Consumption:
        return {"XHSL", false, false};
    case StockMovement::OutsideSale:
        return {"WXSL", false, true};
    case StockMovement::TransferOut:
        return {"DCSL", false, true};
    case StockMovement::Return:
        return {"THSL", false, true};
    case StockMovement::WriteOff:
        return {"BSSL", false, true};
    }
    // Reached only for a value outside the listed enumerators; it falls back to the opening column
    // as an inflow.
    return {"JZSL", true, true};
}

// Compares with the translated choices, so the text must match exactly what the drop-down offers,
// not a key.
bool isStockLimit(const QString &limit) {
    return StockLimitChoices().contains(limit);
}

// The four sub-selects of the history each take their own copy of the filters.
QString filterPieces(const StockFilter &f, int n, StockParams &params) {
    // The suffix `n` keeps the placeholders of the four sub-selects apart. For example, `n` = 2
    // with store "1" adds `" AND J.STNO = :STNO2"` and the pair (`":STNO2"`, "1"), so no name is
    // bound twice.
    QString sql;
    if (!f.store.isEmpty()) {
        sql += QStringLiteral(" AND J.STNO = :STNO%1").arg(n);
        params.append({QStringLiteral(":STNO%1").arg(n), f.store});
    }
    if (!f.bigCategory.isEmpty()) {
        sql += QStringLiteral(" AND S.BSNO = :BSNO%1").arg(n);
        params.append({QStringLiteral(":BSNO%1").arg(n), f.bigCategory});
    }
    return sql;
}

// Reads column 0 as the code and column 1 as the name, so the select must list them in that order.
QList<CodeName> loadCodeNames(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    QList<CodeName> out;
    while (q.next())
        out.append({q.raw().value(0).toString(), q.raw().value(1).toString()});
    return out;
}

} // namespace

// The order here is the order of the drop-down; `LoadOpeningStockList` also matches two of these
// texts against `CONTENTS`.
QStringList StockLimitChoices() {
    return {tr8(texts::stock::LimitNone), tr8(texts::stock::LimitKept), tr8(texts::stock::LimitNotSupplied)};
}

// The column always grows by `quantity`, while XCSL moves by the signed change. Consumption of 3,
// for example, adds 3 to XCSL column XHSL and -3 to XCSL.
bool AddDayStock(Connection &c, StockMovement movement, const QString &store, const QString &foodNo,
                 const QDate &date, Money quantity) {
    const MovementColumn m = columnOf(movement);
    const QString col = QLatin1String(m.column);
    const Money change = m.inflow ? quantity : -quantity;
    // Table sales and consumption only update: a missing row leaves `rowsAffected` at 0, and the
    // function returns false without sending a change notice.
    if (!m.createsRow) {
        Query q(c, QStringLiteral("UPDATE DAYJZB SET %1 = %1 + :QTY, XCSL = XCSL + :CHANGE "
                                  "WHERE STNO = :STNO AND BUSIDATE = :BUSIDATE AND FOODNO = :FOODNO")
                       .arg(col));
        q.bind(QStringLiteral(":QTY"), quantity)
            .bind(QStringLiteral(":CHANGE"), change)
            .bind(QStringLiteral(":STNO"), store)
            .bind(QStringLiteral(":BUSIDATE"), date)
            .bind(QStringLiteral(":FOODNO"), foodNo)
            .exec();
        if (q.rowsAffected() == 0)
            return false;
        NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
        return true;
    }
    // One statement, so that two workstations moving the same row never both insert it.
    Query q(c, QStringLiteral("INSERT INTO DAYJZB (STNO, BUSIDATE, FOODNO, %1, XCSL) "
                              "VALUES (:STNO, :BUSIDATE, :FOODNO, :QTY, :CHANGE) "
                              "ON CONFLICT (BUSIDATE, STNO, FOODNO) DO UPDATE SET "
                              "%1 = DAYJZB.%1 + excluded.%1, XCSL = DAYJZB.XCSL + excluded.XCSL")
                   .arg(col));
    // On conflict the inserted values (`excluded`) are added to the stored ones, so this behaves
    // like the update when the row exists. For example, a row with JZSL 5 and XCSL 5 that takes a
    // purchase of 2 ends with RKSL +2 and XCSL 7. The ON CONFLICT target requires a unique key on
    // those three columns.
    q.bind(QStringLiteral(":STNO"), store)
        .bind(QStringLiteral(":BUSIDATE"), date)
        .bind(QStringLiteral(":FOODNO"), foodNo)
        .bind(QStringLiteral(":QTY"), quantity)
        .bind(QStringLiteral(":CHANGE"), change)
        .exec();
    // What is left of a limited dish shows on every ordering window.
    NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
    return true;
}

// BusiDate is stored as text in yyyy-MM-dd form. Any other text, including an empty one, throws
// `DbError` with that text in the message.
QDate CurrentBusiDate(Connection &c) {
    const QString text = GetSysVariable(c, QStringLiteral("BusiDate"));
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw DbError(tr8(texts::stock::BadBusiDate).arg(text));
    return d;
}

// Only types 01 and 02 match. When a quick code fits several items, ORDER BY FOODNO makes the
// lowest code the one returned.
std::optional<QString> FindStockItem(Connection &c, const QString &typed) {
    Query q(c, QStringLiteral("SELECT FOODNO FROM CONTENTS WHERE (FOODNO = :no1 OR SHORTCAT = :NO2) "
                              "AND (FTNO = '01' OR FTNO = '02') ORDER BY FOODNO"));
    q.bind(QStringLiteral(":no1"), typed).bind(QStringLiteral(":NO2"), typed).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("FOODNO"));
}

// A refusal returns before `commit`, so the flag change is never committed.
StepResult AddToOpeningList(Connection &c, const QString &foodNo, const QString &operatorNo) {
    Transaction t(c);
    Query q(c, QStringLiteral("UPDATE CONTENTS SET StoreFlag = :StoreFlag WHERE FOODNO = :NO "
                              "AND (FTNO = '01' OR FTNO = '02')"));
    q.bind(QStringLiteral(":StoreFlag"), true).bind(QStringLiteral(":NO"), foodNo).exec();
    // Exactly one row must change; zero means the code is unknown or the item is of another type.
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::stock::NotStockItem));
    LogOperation(c, operatorNo, QStringLiteral("增加"), QStringLiteral("期初库存"), foodNo);
    NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
    t.commit();
    return StepResult::done();
}

StepResult RemoveFromOpeningList(Connection &c, const QString &foodNo, const QString &operatorNo) {
    Transaction t(c);
    // Unlike adding, this has no type condition, so any item can be taken off the list; zero rows
    // means the code is unknown.
    Query q(c, QStringLiteral("UPDATE CONTENTS SET StoreFlag = :StoreFlag WHERE FOODNO = :NO"));
    q.bind(QStringLiteral(":StoreFlag"), false).bind(QStringLiteral(":NO"), foodNo).exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::stock::ItemMissing));
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("期初库存"), foodNo);
    NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
    t.commit();
    return StepResult::done();
}

StepResult SetOpeningQuantity(Connection &c, const QString &foodNo, Money quantity,
                              const QString &operatorNo) {
    Transaction t(c);
    // The StoreFlag condition limits the change to items already on the list; any other item is
    // refused as not on it.
    Query q(c, QStringLiteral(
                   "UPDATE CONTENTS SET ADDCOUNT = :ADDCOUNT WHERE FOODNO = :NO AND StoreFlag = :StoreFlag"));
    q.bind(QStringLiteral(":ADDCOUNT"), quantity)
        .bind(QStringLiteral(":NO"), foodNo)
        .bind(QStringLiteral(":StoreFlag"), true)
        .exec();
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::stock::NotOnList));
    LogOperation(c, operatorNo, QStringLiteral("修改"), QStringLiteral("期初库存"), foodNo,
                 quantity.toString());
    NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
    t.commit();
    return StepResult::done();
}

// Runs outside a transaction and writes no log line and no change notice; the `<>` condition
// touches only rows still flagged.
void ClearOpeningList(Connection &c) {
    Query q(c, QStringLiteral("UPDATE CONTENTS SET StoreFlag = :StoreFlag WHERE StoreFlag <> :StoreFlag2"));
    q.bind(QStringLiteral(":StoreFlag"), false).bind(QStringLiteral(":StoreFlag2"), false).exec();
}

// The shared day lock fixes the business date for the whole run. An invalid date throws before
// anything is written.
int RunOpeningStock(Connection &c, const QString &operatorNo) {
    Transaction t(c);
    const LockedDay day = LockBusinessDay(c, DayLockMode::Shared);
    if (!day.busiDate.isValid())
        throw DbError(tr8(texts::stock::BadBusiDate).arg(QString()));
    const QDate busiDate = day.busiDate;
    QList<QPair<QString, Money>> items;
    {
        Query q(c, QStringLiteral("SELECT FOODNO, ADDCOUNT FROM CONTENTS WHERE StoreFlag = :StoreFlag "
                                  "AND BeginFlag = :BeginFlag ORDER BY FOODNO"));
        q.bind(QStringLiteral(":StoreFlag"), true).bind(QStringLiteral(":BeginFlag"), false).exec();
        while (q.next())
            items.append({q.text(QStringLiteral("FOODNO")), q.money(QStringLiteral("ADDCOUNT"))});
    }
    int done = 0;
    for (const auto &[foodNo, quantity] : items) {
        // Taking the item first makes its opening stock count once, even if another
        // workstation runs the list at the same moment or changed the quantity meanwhile.
        Query take(c, QStringLiteral("UPDATE CONTENTS SET STORECOUNT = ADDCOUNT, StoreFlag = :StoreFlag1, "
                                     "BeginFlag = :BeginFlag1 WHERE FOODNO = :NO AND StoreFlag = :StoreFlag2 "
                                     "AND BeginFlag = :BeginFlag2 AND ADDCOUNT = :ADDCOUNT"));
        // Matches only while the item is still listed, not yet begun, and holds the quantity read
        // above. If another workstation took it or changed ADDCOUNT in between, no row changes.
        take.bind(QStringLiteral(":StoreFlag1"), false)
            .bind(QStringLiteral(":BeginFlag1"), true)
            .bind(QStringLiteral(":NO"), foodNo)
            .bind(QStringLiteral(":StoreFlag2"), true)
            .bind(QStringLiteral(":BeginFlag2"), false)
            .bind(QStringLiteral(":ADDCOUNT"), quantity)
            .exec();
        // A skipped item gets no day-stock entry, no log line and no count.
        if (take.rowsAffected() != 1)
            continue;
        // The Opening movement adds the quantity to both JZSL and XCSL of store "1" on the
        // business date, creating the row if needed.
        AddDayStock(c, StockMovement::Opening, QString::fromLatin1(OpeningStockStore), foodNo, busiDate,
                    quantity);
        LogOperation(c, operatorNo, QStringLiteral("修改"), QStringLiteral("期初库存"), foodNo,
                     quantity.toString());
        ++done;
    }
    // Sent once after the loop, even when no item was set.
    NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
    t.commit();
    return done;
}

// An unknown mode is refused before any transaction starts. Composite items (FTNO 03 and 04) are
// refused; every other type is accepted.
StepResult SetStockLimit(Connection &c, const QString &foodNo, const QString &limit,
                         const QString &operatorNo) {
    if (!isStockLimit(limit))
        return StepResult::refused(tr8(texts::stock::UnknownLimit).arg(limit));
    Transaction t(c);
    Query type(c, QStringLiteral("SELECT FTNO FROM CONTENTS WHERE FOODNO = :NO"));
    type.bind(QStringLiteral(":NO"), foodNo).exec();
    if (!type.next())
        return StepResult::refused(tr8(texts::stock::ItemMissing));
    const QString ftno = type.text(QStringLiteral("FTNO"));
    if (ftno == QLatin1String("03") || ftno == QLatin1String("04"))
        return StepResult::refused(tr8(texts::stock::NoLimitForComposite));
    // LIMIT is an SQL keyword, so the column name is quoted.
    Query q(c, QStringLiteral("UPDATE CONTENTS SET \"limit\" = :LIMIT WHERE FOODNO = :NO"));
    q.bind(QStringLiteral(":LIMIT"), limit).bind(QStringLiteral(":NO"), foodNo).exec();
    // The select above already proved the item exists, so zero rows here means it was deleted in
    // between.
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(texts::stock::ItemMissing));
    LogOperation(c, operatorNo, QStringLiteral("修改"), QStringLiteral("CONTENTS"), foodNo, limit);
    NotifyChange(c, ChangeKind::Master, MasterKey::Stock);
    t.commit();
    return StepResult::done();
}

// Rows are summed per item over the chosen stores. For example, MINSTORE 10 with XCSL 4 in one
// store and 3 in another gives XCSL 7 and JHSL 3.
StockStatement StockOfDayStatement(const StockFilter &filter, const QDate &busiDate) {
    StockStatement s;
    s.params.append({QStringLiteral(":BusiDate"), busiDate});
    // PostgreSQL sums BIGINT as NUMERIC: cast back so both back ends return integers.
    s.sql = QStringLiteral("SELECT J.FOODNO, C.NAME, C.UNIT, CAST(SUM(J.JZSL) AS BIGINT) AS JZSL, "
                           "CAST(SUM(J.RKSL) AS BIGINT) AS RKSL, "
                           "CAST(SUM(J.DRSL) AS BIGINT) AS DRSL, CAST(SUM(J.YYSL) AS BIGINT) AS YYSL, "
                           "CAST(SUM(J.XHSL) AS BIGINT) AS XHSL, CAST(SUM(J.WXSL) AS BIGINT) AS WXSL, "
                           "CAST(SUM(J.DCSL) AS BIGINT) AS DCSL, CAST(SUM(J.THSL) AS BIGINT) AS THSL, "
                           "CAST(SUM(J.BSSL) AS BIGINT) AS BSSL, CAST(SUM(J.XCSL) AS BIGINT) AS XCSL, "
                           "C.MINSTORE - CAST(SUM(J.XCSL) AS BIGINT) AS JHSL "
                           "FROM DAYJZB J, CONTENTS C, SPECSORT S "
                           "WHERE J.BUSIDATE = :BusiDate AND J.FOODNO = C.FOODNO AND C.SSNO = S.SSNO");
    if (!filter.store.isEmpty()) {
        s.sql += QStringLiteral(" AND J.STNO = :STNO");
        s.params.append({QStringLiteral(":STNO"), filter.store});
    }
    if (!filter.bigCategory.isEmpty()) {
        s.sql += QStringLiteral(" AND S.BSNO = :BSNO");
        s.params.append({QStringLiteral(":BSNO"), filter.bigCategory});
    }
    // MINSTORE is grouped so it can stand outside the sums and is counted once per item. HAVING
    // repeats the expression because the JHSL alias cannot be used there; a sum equal to MINSTORE
    // gives 0 and is kept.
    s.sql += QStringLiteral(" GROUP BY J.FOODNO, C.NAME, C.UNIT, C.MINSTORE");
    // The lower limit against the quantity of all chosen stores together, counted once.
    if (filter.purchaseOnly)
        s.sql += QStringLiteral(" HAVING C.MINSTORE - SUM(J.XCSL) >= 0");
    s.sql += QStringLiteral(" ORDER BY J.FOODNO");
    return s;
}

// A lists every item with a row in the range. B takes JZSL on the first date, C takes XCSL on the
// last date, and D sums the movements over the range. The left joins with COALESCE give 0 where
// the first or last date has no row, so an item with rows only on middle days shows JZSL 0 and
// XCSL 0.
StockStatement StockHistoryStatement(const StockFilter &filter, const QDate &begin, const QDate &end) {
    StockStatement s;
    const QString join = QStringLiteral(" AND J.FOODNO = C.FOODNO AND C.SSNO = S.SSNO");
    const QString from = QStringLiteral(" FROM DAYJZB J, CONTENTS C, SPECSORT S WHERE ");
    // Each sub-select has its own date placeholders and filter suffix (1 to 4), because the same
    // value is bound once under each name.
    s.params.append({QStringLiteral(":BegDate1"), begin});
    s.params.append({QStringLiteral(":EndDate1"), end});
    s.sql = QStringLiteral(
                "SELECT A.FOODNO, A.NAME, A.UNIT, COALESCE(B.JZSL, 0) AS JZSL, COALESCE(C.XCSL, 0) AS XCSL, "
                "COALESCE(D.RKSL, 0) AS RKSL, COALESCE(D.DRSL, 0) AS DRSL, COALESCE(D.YYSL, 0) AS YYSL, "
                "COALESCE(D.XHSL, 0) AS XHSL, COALESCE(D.WXSL, 0) AS WXSL, COALESCE(D.DCSL, 0) AS DCSL, "
                "COALESCE(D.THSL, 0) AS THSL, COALESCE(D.BSSL, 0) AS BSSL FROM "
                "(SELECT J.FOODNO, C.NAME, C.UNIT") +
            from + QStringLiteral("J.BUSIDATE >= :BegDate1 AND J.BUSIDATE <= :EndDate1") +
            filterPieces(filter, 1, s.params) + join +
            QStringLiteral(" GROUP BY J.FOODNO, C.NAME, C.UNIT) A");

    s.params.append({QStringLiteral(":BegDate2"), begin});
    s.sql += QStringLiteral(" LEFT JOIN (SELECT J.FOODNO, CAST(SUM(J.JZSL) AS BIGINT) AS JZSL") + from +
             QStringLiteral("J.BUSIDATE = :BegDate2") + filterPieces(filter, 2, s.params) + join +
             QStringLiteral(" GROUP BY J.FOODNO) B ON A.FOODNO = B.FOODNO");

    s.params.append({QStringLiteral(":EndDate3"), end});
    s.sql += QStringLiteral(" LEFT JOIN (SELECT J.FOODNO, CAST(SUM(J.XCSL) AS BIGINT) AS XCSL") + from +
             QStringLiteral("J.BUSIDATE = :EndDate3") + filterPieces(filter, 3, s.params) + join +
             QStringLiteral(" GROUP BY J.FOODNO) C ON A.FOODNO = C.FOODNO");

    s.params.append({QStringLiteral(":BegDate4"), begin});
    s.params.append({QStringLiteral(":EndDate4"), end});
    s.sql += QStringLiteral(" LEFT JOIN (SELECT J.FOODNO, CAST(SUM(J.RKSL) AS BIGINT) AS RKSL, "
                            "CAST(SUM(J.DRSL) AS BIGINT) AS DRSL, CAST(SUM(J.YYSL) AS BIGINT) AS YYSL, "
                            "CAST(SUM(J.XHSL) AS BIGINT) AS XHSL, CAST(SUM(J.WXSL) AS BIGINT) AS WXSL, "
                            "CAST(SUM(J.DCSL) AS BIGINT) AS DCSL, CAST(SUM(J.THSL) AS BIGINT) AS THSL, "
                            "CAST(SUM(J.BSSL) AS BIGINT) AS BSSL") +
             from + QStringLiteral("J.BUSIDATE >= :BegDate4 AND J.BUSIDATE <= :EndDate4") +
             filterPieces(filter, 4, s.params) + join +
             QStringLiteral(" GROUP BY J.FOODNO) D ON A.FOODNO = D.FOODNO");
    // Ordered by A's item code, since only A is sure to hold every item.
    s.sql += QStringLiteral(" ORDER BY A.FOODNO");
    return s;
}

// The day page uses only `busiDate`; the history page uses only `begin` and `end`.
StockStatement StockQueryRequest::statement() const {
    return history ? StockHistoryStatement(filter, begin, end) : StockOfDayStatement(filter, busiDate);
}

// The keys must match those read by `fromArguments`; `StockQueryRequest` travels through a
// `QVariantMap` as these values.
QVariantMap StockQueryRequest::toArguments() const {
    return {{QStringLiteral("history"), history},
            {QStringLiteral("store"), filter.store},
            {QStringLiteral("bigCategory"), filter.bigCategory},
            {QStringLiteral("purchaseOnly"), filter.purchaseOnly},
            {QStringLiteral("storeName"), storeName},
            {QStringLiteral("bigCategoryName"), bigCategoryName},
            {QStringLiteral("busiDate"), busiDate},
            {QStringLiteral("begin"), begin},
            {QStringLiteral("end"), end}};
}

// A missing key reads as false, an empty text or an invalid date.
StockQueryRequest StockQueryRequest::fromArguments(const QVariantMap &a) {
    StockQueryRequest r;
    r.history = a.value(QStringLiteral("history")).toBool();
    r.filter.store = a.value(QStringLiteral("store")).toString();
    r.filter.bigCategory = a.value(QStringLiteral("bigCategory")).toString();
    r.filter.purchaseOnly = a.value(QStringLiteral("purchaseOnly")).toBool();
    r.storeName = a.value(QStringLiteral("storeName")).toString();
    r.bigCategoryName = a.value(QStringLiteral("bigCategoryName")).toString();
    r.busiDate = a.value(QStringLiteral("busiDate")).toDate();
    r.begin = a.value(QStringLiteral("begin")).toDate();
    r.end = a.value(QStringLiteral("end")).toDate();
    return r;
}

// Dispatches on the stored type: dates and booleans keep their type, and everything else is bound
// as text. The statements built here carry only texts, dates and booleans.
void BindStockParams(Query &q, const StockParams &params) {
    for (const auto &[name, v] : params) {
        if (v.metaType().id() == QMetaType::QDate)
            q.bind(name, v.toDate());
        else if (v.metaType().id() == QMetaType::Bool)
            q.bind(name, v.toBool());
        else
            q.bind(name, v.toString());
    }
}

// Only the day statement selects JHSL, so its presence in the result record decides whether it is
// read. Without it, `JHSL` stays empty and `needsPurchase` is false.
QList<StockLine> RunStockStatement(Connection &c, const StockStatement &statement) {
    Query q(c, statement.sql);
    BindStockParams(q, statement.params);
    q.exec();
    const bool withSuggestion = q.raw().record().indexOf(QStringLiteral("JHSL")) >= 0;
    QList<StockLine> lines;
    while (q.next()) {
        StockLine l;
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.NAME = q.text(QStringLiteral("NAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.JZSL = q.money(QStringLiteral("JZSL"));
        l.RKSL = q.money(QStringLiteral("RKSL"));
        l.DRSL = q.money(QStringLiteral("DRSL"));
        l.YYSL = q.money(QStringLiteral("YYSL"));
        l.XHSL = q.money(QStringLiteral("XHSL"));
        l.WXSL = q.money(QStringLiteral("WXSL"));
        l.DCSL = q.money(QStringLiteral("DCSL"));
        l.THSL = q.money(QStringLiteral("THSL"));
        l.BSSL = q.money(QStringLiteral("BSSL"));
        l.XCSL = q.money(QStringLiteral("XCSL"));
        if (withSuggestion)
            l.JHSL = q.money(QStringLiteral("JHSL"));
        lines.append(l);
    }
    return lines;
}

// Stores as code and name, in code order.
QList<CodeName> LoadStores(Connection &c) {
    return loadCodeNames(c, QStringLiteral("SELECT STNO, STNAME FROM STORE ORDER BY STNO"));
}

// Big categories from BRANDSORT as code and name, in code order.
QList<CodeName> LoadBigCategories(Connection &c) {
    return loadCodeNames(c, QStringLiteral("SELECT BSNO, BSName FROM BRANDSORT ORDER BY BSNO"));
}

// Only items whose mode is the LimitKept or LimitNone text are listed, which leaves out the third
// choice, and only types 01 and 02. Both totals are worked out here from the row, as cost and
// price each multiplied by STORECOUNT.
QList<OpeningStockLine> LoadOpeningStockList(Connection &c) {
    Query q(c, QStringLiteral(
                   "SELECT S.SSNAME, C.FOODNO, C.NAME, C.UNIT, C.PRICE, C.\"limit\" AS STOCKLIMIT, "
                   "C.STORECOUNT, C.COST FROM CONTENTS C, SPECSORT S "
                   "WHERE (C.\"limit\" = :Kept OR C.\"limit\" = :None) AND (C.FTNO = '01' OR C.FTNO = '02') "
                   "AND C.SSNO = S.SSNO ORDER BY C.FOODNO"));
    q.bind(QStringLiteral(":Kept"), tr8(texts::stock::LimitKept))
        .bind(QStringLiteral(":None"), tr8(texts::stock::LimitNone))
        .exec();
    QList<OpeningStockLine> lines;
    while (q.next()) {
        OpeningStockLine l;
        l.SSNAME = q.text(QStringLiteral("SSNAME"));
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.NAME = q.text(QStringLiteral("NAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.LIMIT = q.text(QStringLiteral("STOCKLIMIT"));
        l.PRICE = q.money(QStringLiteral("PRICE"));
        l.STORECOUNT = q.money(QStringLiteral("STORECOUNT"));
        l.totalCost = q.money(QStringLiteral("COST")).times(l.STORECOUNT);
        l.totalMoney = l.PRICE.times(l.STORECOUNT);
        lines.append(l);
    }
    return lines;
}

} // namespace vz
