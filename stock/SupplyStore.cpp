/*
 * Writes the inventory master data: suppliers, the supplier category tree, stores and settlement
 * methods. Each routine validates the code first and then opens a Transaction; every refusal
 * returns before commit(), so nothing it wrote inside the transaction is committed. Stores and
 * settlement methods share saveCodeRow through a CodeTable description. A changed code is carried
 * with CarryCode to the tables listed in supplierUsers and storeUsers. Deletes go through
 * DeleteUnusedRow with the same table lists, so a row is kept while anything still names it.
 * Adding or deleting a category first takes the shared writer turn, so numbering and child checks
 * see a tree no other adder is changing.
 */
#include "SupplyStore.h"

#include "CodeCarry.h"

#include "OperationLog.h"
#include "Query.h"
#include "RowExists.h"
#include "StockLimits.h"
#include "SupplyTexts.h"
#include "Texts.h"
#include "WriterTurn.h"

namespace vz {

namespace st = texts::supply;

namespace {

bool exists(Connection &c, const QString &sql, const QString &param, const QString &value) {
    return RowExists(c, sql, param, value);
}

// This overload widens the int to qint64, so the row check binds a 64-bit integer for the numeric
// UTNO columns.
bool exists(Connection &c, const QString &sql, const QString &param, int value) {
    return RowExists(c, sql, param, qint64(value));
}

// This is the refusal for a row that an update or delete no longer found; the label and code go
// into the shared missing-row sentence.
StepResult missing(const char *label, const QString &no) {
    return RowMissingRefusal(tr8(label), no);
}

// Fills KeyExists with the translated label as %1 and the code as %2.
StepResult taken(const char *label, const QString &no) {
    return StepResult::refused(tr8(st::KeyExists).arg(tr8(label), no));
}

// Tables that name a supplier, in the order the code is carried and the use is looked for.
const QStringList &supplierUsers() {
    // Built once, on first call, as a function-local static.
    static const QStringList tables = {QStringLiteral("SUPPLYPAY"), QStringLiteral("GYSJSWLB"),
                                       QStringLiteral("FOODWLB")};
    return tables;
}

// Stock rows, material documents (both stores of a transfer), consumption lines and the
// dispatch stations that take their dishes from a store.
const QList<CodeUse> &storeUsers() {
    // Each entry is one table and column pair, so a table with two store columns is listed twice
    // and both columns are carried and checked.
    static const QList<CodeUse> uses = {{QStringLiteral("DAYJZB"), QStringLiteral("STNO")},
                                        {QStringLiteral("FOODWLB"), QStringLiteral("STNO")},
                                        {QStringLiteral("FOODWLB"), QStringLiteral("inSTNO")},
                                        {QStringLiteral("XSB"), QStringLiteral("STNO")},
                                        {QStringLiteral("OUTROOMSET"), QStringLiteral("STNO")}};
    return uses;
}

// A code table of two columns (stores, settlement methods): insert, or update the row
// originalNo, refusing a code another row already has.
// A changed code is carried to the uses in the same transaction.
struct CodeTable {
    // These names are pasted into SQL with arg(), so they must be fixed identifiers, never user
    // text.
    QString table, keyColumn, nameColumn;
    const char *keyLabel;
    const char *rowLabel;
    // The maximum code length, handed to CheckKey.
    int keyLength;
    // This defaults to empty, so a table that lists no uses carries a changed code nowhere.
    QList<CodeUse> uses{};
};

StepResult saveCodeRow(Connection &c, const CodeTable &t, const QString &originalNo, const QString &no,
                       const QString &name, const QString &operatorNo) {
    // The code is checked before the transaction opens, so a malformed code never reaches the
    // database.
    if (auto r = CheckKey(tr8(t.keyLabel), no, t.keyLength); !r)
        return r;
    Transaction tx(c);
    // The duplicate check runs only when the code changes, because an unchanged row would match
    // itself. For example, saving "2" as "2" skips the check, while "2" renamed to "3" is refused
    // if "3" already exists.
    if (originalNo != no &&
        exists(c, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :NO").arg(t.keyColumn, t.table),
               QStringLiteral(":NO"), no))
        return taken(t.keyLabel, no);
    // An empty originalNo means insert; any other value means update that row.
    if (originalNo.isEmpty()) {
        Query q(c, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:NO, :NAME)")
                       .arg(t.table, t.keyColumn, t.nameColumn));
        q.bind(QStringLiteral(":NO"), no).bind(QStringLiteral(":NAME"), name).exec();
    } else {
        // The key column itself is rewritten here, with the row found by its old code.
        Query q(c, QStringLiteral("UPDATE %1 SET %2 = :NO, %3 = :NAME WHERE %2 = :OLD")
                       .arg(t.table, t.keyColumn, t.nameColumn));
        q.bind(QStringLiteral(":NO"), no)
            .bind(QStringLiteral(":NAME"), name)
            .bind(QStringLiteral(":OLD"), originalNo);
        q.exec();
        // If no row was updated, the original row has gone meanwhile. Returning here leaves the
        // transaction uncommitted. The uses are carried only after the row update has succeeded.
        if (q.rowsAffected() != 1)
            return missing(t.rowLabel, originalNo);
        CarryCode(c, t.uses, originalNo, no);
    }
    // The action word tells an addition from a change. The last argument holds the old code only
    // when it differs, and an empty string otherwise.
    LogOperation(c, operatorNo, originalNo.isEmpty() ? QStringLiteral("增加") : QStringLiteral("修改"),
                 t.table, no, originalNo == no ? QString() : originalNo);
    tx.commit();
    return StepResult::done();
}

// storeUsers() builds its list on first call, so this namespace-scope initialisation does not
// depend on the order of static initialisation. The CodeTable keeps its own copy of the list.
const CodeTable storeTable{QStringLiteral("STORE"),
                           QStringLiteral("STNO"),
                           QStringLiteral("STNAME"),
                           st::StoreNoLabel,
                           st::StoreLabel,
                           limits::StockCodeLength,
                           storeUsers()};
// No uses are given here, so renaming a settlement method carries its code to no other table.
// Deletion checks BalaTypeUses instead.
const CodeTable balaTypeTable{QStringLiteral("BALATYPE"), QStringLiteral("BTNO"), QStringLiteral("BTNAME"),
                              st::BalaTypeNoLabel,        st::BalaTypeLabel,      limits::StockCodeLength};

// Two workstations adding a category at once must not both read the same highest number:
// PostgreSQL's read-committed snapshots would let them, so adders take turns first.
void lockCategories(Connection &c) {
    TakeWriterTurn(c, WriterTurn::SupplierCategories);
}

} // namespace

// Returns nothing when the box is unticked or the text is blank; otherwise the text is trimmed and
// handed to Money::parse. For example, (true, " 12.5 ") parses "12.5", while (false, "100") gives
// nullopt.
std::optional<Money> OpeningPayable(bool setOpening, const QString &typed) {
    const QString t = typed.trimmed();
    if (!setOpening || t.isEmpty())
        return std::nullopt;
    return Money::parse(t);
}

StepResult SaveSupplier(Connection &c, const QString &originalNo, const SupplierRow &row,
                        std::optional<Money> openingPayable, const QString &operatorNo) {
    // The supplier code is validated before any database work.
    if (auto r = CheckKey(tr8(st::SupplierNoLabel), row.UINO, limits::StockCodeLength); !r)
        return r;
    Transaction t(c);
    // The category comes from the tree; none, or one deleted meanwhile, is the save's failure.
    if (!row.UTNO || !exists(c, QStringLiteral("SELECT UTNO FROM UNITTYPE WHERE UTNO = :UTNO"),
                             QStringLiteral(":UTNO"), *row.UTNO))
        return StepResult::refused(tr8(st::SaveFailed));
    const bool isNew = originalNo.isEmpty();
    // For an insert, originalNo is empty, so any non-empty code is checked against the existing
    // suppliers.
    if (originalNo != row.UINO && exists(c, QStringLiteral("SELECT UINO FROM UNITINFO WHERE UINO = :UINO"),
                                         QStringLiteral(":UINO"), row.UINO))
        return taken(st::SupplierNoLabel, row.UINO);

    // The uses are re-pointed before the supplier row itself is renamed. If the update below then
    // finds no row, the early return leaves these carries uncommitted too.
    if (!isNew && originalNo != row.UINO) {
        QList<CodeUse> uses;
        for (const QString &table : supplierUsers())
            uses.append({table, QStringLiteral("UINO")});
        CarryCode(c, uses, originalNo, row.UINO);
    }

    // Shared by the insert and the update. Dereferencing UTNO relies on the check above having
    // already refused an empty category.
    auto bindRow = [&](Query &q) {
        // The new code uses :UINO1 because the update's WHERE clause binds the old code under
        // :UINO.
        q.bind(QStringLiteral(":UINO1"), row.UINO)
            .bind(QStringLiteral(":UINAME"), row.UINAME)
            .bind(QStringLiteral(":UISHORTNAME"), row.UISHORTNAME)
            .bind(QStringLiteral(":LINKMAN"), row.LINKMAN)
            .bind(QStringLiteral(":TEL"), row.TEL)
            .bind(QStringLiteral(":ADRESS"), row.ADRESS)
            .bind(QStringLiteral(":REMARK"), row.REMARK)
            .bind(QStringLiteral(":TAXNO"), row.TAXNO)
            .bind(QStringLiteral(":BANK"), row.BANK)
            .bind(QStringLiteral(":UTNO"), *row.UTNO);
    };
    if (isNew) {
        Query q(c, QStringLiteral(
                       "INSERT INTO UNITINFO (UINO, UINAME, UISHORTNAME, LINKMAN, TEL, ADRESS, REMARK, "
                       "TAXNO, BANK, UTNO, BEGINNOPAY, NOPAY) VALUES (:UINO1, :UINAME, :UISHORTNAME, "
                       ":LINKMAN, :TEL, :ADRESS, :REMARK, :TAXNO, :BANK, :UTNO, :BEGINNOPAY, :NOPAY)"));
        bindRow(q);
        // A new supplier without an opening amount gets a default-constructed Money for both
        // payables.
        const Money opening = openingPayable.value_or(Money());
        q.bind(QStringLiteral(":BEGINNOPAY"), opening).bind(QStringLiteral(":NOPAY"), opening).exec();
    } else {
        Query q(c, QStringLiteral(
                       "UPDATE UNITINFO SET UINO = :UINO1, UINAME = :UINAME, UISHORTNAME = :UISHORTNAME, "
                       "LINKMAN = :LINKMAN, TEL = :TEL, ADRESS = :ADRESS, REMARK = :REMARK, "
                       "TAXNO = :TAXNO, BANK = :BANK, UTNO = :UTNO WHERE UINO = :UINO"));
        bindRow(q);
        q.bind(QStringLiteral(":UINO"), originalNo).exec();
        if (q.rowsAffected() != 1)
            return missing(st::SupplierLabel, originalNo);
        // On update, the payables are written only when an amount was given. The WHERE clause uses
        // row.UINO because the row already carries its new code.
        if (openingPayable) {
            Query pay(
                c, QStringLiteral("UPDATE UNITINFO SET BEGINNOPAY = :PAY, NOPAY = :PAY WHERE UINO = :UINO"));
            pay.bind(QStringLiteral(":PAY"), *openingPayable).bind(QStringLiteral(":UINO"), row.UINO).exec();
        }
    }
    LogOperation(c, operatorNo, isNew ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("UNITINFO"), row.UINO, originalNo == row.UINO ? QString() : originalNo);
    t.commit();
    return StepResult::done();
}

StepResult DeleteSupplier(Connection &c, const QString &supplierNo, const QString &operatorNo) {
    QList<RowUse> uses;
    for (const QString &table : supplierUsers())
        uses.append({table, QStringLiteral("UINO")});
    // The same tables that receive a carried code are the ones checked for uses. InUse gets the
    // supplier's own sentence, and every other outcome goes to DeleteResult.
    const DeleteOutcome outcome =
        DeleteUnusedRow(c, QStringLiteral("UNITINFO"), QStringLiteral("UINO"), supplierNo, uses, operatorNo);
    if (outcome == DeleteOutcome::InUse)
        return StepResult::refused(tr8(st::SupplierInUse));
    return DeleteResult(outcome, tr8(st::SupplierLabel), supplierNo);
}

StepResult AddCategory(Connection &c, int parentNo, const QString &name, const QString &operatorNo,
                       int *newNo) {
    // A name that is empty after trimming is refused before any lock or transaction is taken.
    if (name.trimmed().isEmpty())
        return StepResult::refused(tr8(texts::KeyRequired).arg(tr8(st::EntryCategoryName)));
    Transaction t(c);
    // The turn is taken before the parent check and the MAX read, so two adders cannot compute the
    // same number.
    lockCategories(c);
    if (!exists(c, QStringLiteral("SELECT UTNO FROM UNITTYPE WHERE UTNO = :UTNO"), QStringLiteral(":UTNO"),
                parentNo))
        return missing(st::CategoryLabel, QString::number(parentNo));
    Query max(c, QStringLiteral("SELECT MAX(UTNO) AS UTNO FROM UNITTYPE"));
    max.exec();
    // The new number is the highest UTNO plus one. For example, if the highest is 7, the new
    // category gets 8; if the query yields no row, the number is 1.
    const int no = (max.next() ? int(max.integer(QStringLiteral("UTNO"))) : 0) + 1;
    Query q(c, QStringLiteral(
                   "INSERT INTO UNITTYPE (UTNO, PARENTUTNO, UTNAME) VALUES (:UTNO, :PARENTUTNO, :UTNAME)"));
    q.bind(QStringLiteral(":UTNO"), no)
        .bind(QStringLiteral(":PARENTUTNO"), parentNo)
        .bind(QStringLiteral(":UTNAME"), name)
        .exec();
    LogOperation(c, operatorNo, QStringLiteral("增加"), QStringLiteral("UNITTYPE"), QString::number(no));
    t.commit();
    // The number is written out only after commit, so a caller never receives the number of a
    // rolled-back insert.
    if (newNo)
        *newNo = no;
    return StepResult::done();
}

StepResult RenameCategory(Connection &c, int categoryNo, const QString &name, const QString &operatorNo) {
    if (name.trimmed().isEmpty())
        return StepResult::refused(tr8(texts::KeyRequired).arg(tr8(st::EntryCategoryName)));
    Transaction t(c);
    // A rename changes no numbering or children, so it takes no writer turn.
    Query q(c, QStringLiteral("UPDATE UNITTYPE SET UTNAME = :UTNAME WHERE UTNO = :UTNO"));
    q.bind(QStringLiteral(":UTNAME"), name).bind(QStringLiteral(":UTNO"), categoryNo).exec();
    if (q.rowsAffected() != 1)
        return missing(st::CategoryLabel, QString::number(categoryNo));
    LogOperation(c, operatorNo, QStringLiteral("修改"), QStringLiteral("UNITTYPE"),
                 QString::number(categoryNo));
    t.commit();
    return StepResult::done();
}

StepResult DeleteCategory(Connection &c, int categoryNo, const QString &operatorNo) {
    // The root is refused with the children sentence before any transaction is opened.
    if (categoryNo == RootCategoryNo)
        return StepResult::refused(tr8(st::CategoryHasChildren));
    Transaction t(c);
    // Taken like an addition's lock, so that no sub-category appears under it meanwhile.
    lockCategories(c);
    // Sub-categories are checked first and suppliers second, so a category that has both reports
    // its children.
    if (exists(c, QStringLiteral("SELECT UTNO FROM UNITTYPE WHERE PARENTUTNO = :PARENTUTNO"),
               QStringLiteral(":PARENTUTNO"), categoryNo))
        return StepResult::refused(tr8(st::CategoryHasChildren));
    if (exists(c, QStringLiteral("SELECT UINO FROM UNITINFO WHERE UTNO = :UTNO"), QStringLiteral(":UTNO"),
               categoryNo))
        return StepResult::refused(tr8(st::CategoryHasSuppliers));
    Query q(c, QStringLiteral("DELETE FROM UNITTYPE WHERE UTNO = :UTNO"));
    q.bind(QStringLiteral(":UTNO"), categoryNo).exec();
    // A second check for zero rows deleted catches a category removed by another workstation after
    // the checks above.
    if (q.rowsAffected() != 1)
        return missing(st::CategoryLabel, QString::number(categoryNo));
    LogOperation(c, operatorNo, QStringLiteral("删除"), QStringLiteral("UNITTYPE"),
                 QString::number(categoryNo));
    t.commit();
    return StepResult::done();
}

StepResult SaveStore(Connection &c, const QString &originalNo, const StoreRow &row,
                     const QString &operatorNo) {
    // The main store is compared as text, exactly as STNO is stored.
    const QString main = QString::fromLatin1(MainStoreNo);
    // Only changing the main store's code is refused; its name can still be saved.
    if (originalNo == main && row.STNO != main)
        return StepResult::refused(tr8(st::MainStoreKeepsNo));
    return saveCodeRow(c, storeTable, originalNo, row.STNO, row.STNAME, operatorNo);
}

StepResult DeleteStore(Connection &c, const QString &storeNo, const QString &operatorNo) {
    if (storeNo == QLatin1String(MainStoreNo))
        return StepResult::refused(tr8(st::MainStoreKept));
    // The delete checks the same table and column pairs that a store code is carried to.
    QList<RowUse> uses;
    for (const CodeUse &use : storeUsers())
        uses.append({use.table, use.column});
    return DeleteResult(DeleteUnusedRow(c, storeTable.table, storeTable.keyColumn, storeNo, uses, operatorNo),
                        tr8(storeTable.rowLabel), storeNo);
}

StepResult SaveBalaType(Connection &c, const QString &originalNo, const BalaTypeRow &row,
                        const QString &operatorNo) {
    return saveCodeRow(c, balaTypeTable, originalNo, row.BTNO, row.BTNAME, operatorNo);
}

// A settlement recorded for a supplier names the method on its payment line.
const QList<RowUse> &BalaTypeUses() {
    // Unlike the two-field uses of suppliers and stores, this entry carries a third field naming
    // BTNAME.
    static const QList<RowUse> uses{
        {QStringLiteral("GYSJSWLB"), QStringLiteral("ZY"), QStringLiteral("BTNAME")}};
    return uses;
}

StepResult DeleteBalaType(Connection &c, const QString &balaTypeNo, const QString &operatorNo) {
    // There is no special in-use sentence here, so DeleteResult words every outcome.
    return DeleteResult(DeleteUnusedRow(c, balaTypeTable.table, balaTypeTable.keyColumn, balaTypeNo,
                                        BalaTypeUses(), operatorNo),
                        tr8(balaTypeTable.rowLabel), balaTypeNo);
}

} // namespace vz
