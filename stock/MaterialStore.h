#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

namespace vz {

// Material documents: purchases from a supplier, returns to it, transfers between stores and
// write-offs. A document is prepared on the workstation's scratch store (pending) and executed
// into the shared database in one transaction that moves the day stock, the supplier's payable
// and the supplier ledger. Database failures throw DbError; refusals come back as the sentence
// the user reads.

enum class DocKind { Purchase, Return, Transfer, WriteOff };

// The kind letter of DOCTYPE and of the document numbers: J, T, C, B.
QChar KindLetter(DocKind kind);
std::optional<DocKind> KindOfLetter(const QString &letter);
// Purchases and returns move the supplier's payable and need a supplier.
bool KindNeedsSupplier(DocKind kind);
// The kind of the document that executing a transfer writes for the receiving store.
inline constexpr QChar TransferInLetter = QLatin1Char('R');

// A line amount: quantity times unit price, rounded to the cent half away from zero; negative
// on a return.
Money LineAmount(DocKind kind, Money quantity, Money price);

struct MaterialDocument {
    QString WLNO; // empty until the first save draws the number
    DocKind kind = DocKind::Purchase;
    QString STNO;
    QString inSTNO; // receiving store of a transfer
    QString JHNO;
    QString UINO;
    QString ZYNO;
    QDate DJDATE;
    Money TOTALMONEY;
    QString REMARK;
    QString BNNO;
    QDateTime CZDATE;
};

struct MaterialLine {
    QString ID;
    QString WLNO;
    QString FOODNO;
    QString FOODNAME;
    QString UNIT;
    Money DJ;
    Money SL;
    Money JE;
    QString REMARK;
};

// An ingredient or single dish that a document line may name.
struct DocumentItem {
    QString FOODNO;
    QString NAME;
    QString UNIT;
    Money PRICE;
};

// Pending documents, on the scratch store (local); numbers and items come from the shared one.

// Saves the header: a new document draws its number from the shared database (*doc gets it),
// a changed one keeps it. Sets the operator, the time of saving and the kind.
StepResult SavePendingDocument(Connection &shared, Connection &local, MaterialDocument &doc,
                               const QString &operatorNo,
                               const QDateTime &now = QDateTime::currentDateTime());
// Removes a pending document with its lines.
void DeletePendingDocument(Connection &local, const QString &wlno);
// The pending documents of a kind in number order.
QList<MaterialDocument> LoadPendingDocuments(Connection &local, DocKind kind);
std::optional<MaterialDocument> LoadPendingDocument(Connection &local, const QString &wlno);
QList<MaterialLine> LoadPendingLines(Connection &local, const QString &wlno);

// Every ingredient and single dish, by code.
QList<DocumentItem> LoadDocumentItems(Connection &shared);
// By code or quick code as typed in the line dialog: an ingredient always, a single dish only
// when its stock is kept ("有限").
std::optional<DocumentItem> FindDocumentItem(Connection &shared, const QString &typed);
// The unit price a new line proposes: what the item cost on its last executed purchase, else its
// cost price; never its selling price, which would overstate every receipt.
Money ProposedUnitPrice(Connection &shared, const QString &foodNo);
// Adds a line of quantity 1 at the proposed unit price; its key is drawn from the shared
// database so that lines of two workstations never share one. *lineId gets the key.
StepResult AddPendingLine(Connection &shared, Connection &local, const QString &wlno,
                          const DocumentItem &item, QString *lineId = nullptr,
                          const QDateTime &now = QDateTime::currentDateTime());
// Changes a line's quantity, price and remark; the amount follows.
StepResult SavePendingLine(Connection &local, const QString &lineId, Money quantity, Money price,
                           const QString &remark);
void DeletePendingLine(Connection &local, const QString &lineId);
// Closing the line dialog: a document with lines takes their sum as its total; one without
// keeps the total it had.
void TotalPendingDocument(Connection &local, const QString &wlno);

// Names shown for codes on the screens, in code order: suppliers by short name, staff members
// and operators by name.
CodeList LoadSupplierShortNames(Connection &shared);
CodeList LoadStaffNames(Connection &shared);
CodeList LoadOperatorNames(Connection &shared);

// Executing.

struct ExecuteResult {
    StepResult step;              // refused: nothing posted, with why
    bool alreadyExecuted = false; // posted before; only the scratch copy was removed
    QString note;                 // beside a done step: that it had been executed, or that its scratch
                                  // copy could not be removed
    QString receivingWlno;        // the transfer-in document a transfer wrote
    QDate busiDate;               // the business date it was posted to
    bool executed() const { return step.ok && !alreadyExecuted; }
};

// Posts the pending document wlno into the shared database in one transaction: the header and
// lines copied with the total recomputed from the lines, the day stock moved line by line in
// store and item order, a purchase's unit prices as the items' cost when adjustCost (the last
// line of an item wins), the payable moved and a ledger line written for a purchase or return,
// the receiving document written for a transfer. The business date is read under the day lock.
// The scratch copy is removed only after the commit. A document whose number is already
// executed is only removed from the scratch store.
ExecuteResult ExecuteDocument(Connection &shared, Connection &local, const QString &wlno,
                              const QString &operatorNo, bool adjustCost);

// Runs a posting transaction, once more when another workstation was in the way (a deadlock, a
// serialisation failure or a lock held too long); a second such failure becomes "系统正忙，请稍后再试！".
void RunPosting(Connection &c, const std::function<void()> &posting);

// The printed document of an executed document.
struct PrintedDocument {
    QString WLNO, DOCTYPENO, STNAME, inSTNAME, JHNO, ZYNAME, UTNAME, UISHORTNAME, REMARK;
    Money TOTALMONEY;
    QList<MaterialLine> lines;
};
std::optional<PrintedDocument> LoadPrintedDocument(Connection &shared, const QString &wlno);
// Its title and store label by kind letter ("进货单" / "进货仓库", ...).
QString DocumentTitle(const QString &kindLetter);
QString DocumentStoreLabel(const QString &kindLetter);

} // namespace vz
