#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <optional>

namespace vz {

// Master data of the inventory side: suppliers, their category tree, stores and settlement
// methods. Every routine runs in one transaction and either writes everything or nothing;
// database failures throw DbError, refusals come back as the sentence the user reads.

struct SupplierRow {
    QString UINO;
    QString UINAME;
    QString UISHORTNAME;
    QString LINKMAN;
    QString TEL;
    QString ADRESS;
    QString REMARK;
    QString TAXNO;
    QString BANK;
    std::optional<int> UTNO; // the category chosen in the tree
};

struct StoreRow {
    QString STNO;
    QString STNAME;
};

struct BalaTypeRow {
    QString BTNO;
    QString BTNAME;
};

// Delivered with the database: the main store and the root of the category tree.
inline constexpr const char *MainStoreNo = "1";
inline constexpr int RootCategoryNo = 1;

// The opening payable to write: only when the box is ticked and holds an amount; empty text or
// text that is not an amount leaves both payables as they are.
std::optional<Money> OpeningPayable(bool setOpening, const QString &typed);

// Inserts when originalNo is empty, otherwise updates the supplier originalNo; a changed code is
// carried to payments, settled documents and material documents. A given opening payable sets
// both BEGINNOPAY and NOPAY. A missing category refuses with the screen's save failure.
// Every save and delete below writes its line of the operation log RZ under operatorNo.
StepResult SaveSupplier(Connection &c, const QString &originalNo, const SupplierRow &row,
                        std::optional<Money> openingPayable, const QString &operatorNo);
// Refused while payments, settled documents or material documents name the supplier.
StepResult DeleteSupplier(Connection &c, const QString &supplierNo, const QString &operatorNo);

// A new category under parentNo takes the highest number in use plus one, drawn under a lock so
// that two workstations adding at once get different numbers; *newNo receives it.
StepResult AddCategory(Connection &c, int parentNo, const QString &name, const QString &operatorNo,
                       int *newNo = nullptr);
StepResult RenameCategory(Connection &c, int categoryNo, const QString &name, const QString &operatorNo);
// Refused for the root, for a category with sub-categories and for one holding suppliers.
StepResult DeleteCategory(Connection &c, int categoryNo, const QString &operatorNo);

// The main store keeps its code and is never deleted; a store that stock rows, documents or
// dispatch stations name is kept too. A changed store code is carried to all of them in the
// save's transaction: a failure leaves every row as it was.
StepResult SaveStore(Connection &c, const QString &originalNo, const StoreRow &row,
                     const QString &operatorNo);
StepResult DeleteStore(Connection &c, const QString &storeNo, const QString &operatorNo);

StepResult SaveBalaType(Connection &c, const QString &originalNo, const BalaTypeRow &row,
                        const QString &operatorNo);
// Refused while a supplier's payment line names the method.
StepResult DeleteBalaType(Connection &c, const QString &balaTypeNo, const QString &operatorNo);

} // namespace vz
