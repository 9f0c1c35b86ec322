/*
 * Manages material documents (purchase, return, transfer, write-off) from entry to execution.
 * Pending headers and lines live in the local database with VALIDFLAG 0 and are written by
 * SavePendingDocument, AddPendingLine, SavePendingLine and TotalPendingDocument; a header must
 * exist before lines can be added to it. ExecuteDocument reloads that pending copy and checks it.
 * Then, in one shared-database transaction under the locked business day, it writes the header,
 * lines, day-stock moves, cost and supplier postings and, for a transfer, a receiving document.
 * Finally it flags the header executed and removes the local copy. A number present in the shared
 * FOODWLB counts as executed, so executing the same document again only removes the leftover local
 * copy.
 */
#include "MaterialStore.h"

#include "DayLock.h"
#include "MaterialTexts.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "StampKeys.h"
#include "StockLimits.h"
#include "StockStore.h"
#include "StockTexts.h"

#include <map>
#include <tuple>

namespace vz {

namespace {

namespace mt = texts::material;

// The column order must match every VALUES list and SELECT written against it (insertHeader,
// SavePendingDocument, writeTransferIn), which supply 15 values in this order.
const QString HeaderColumns =
    QStringLiteral("WLNO, BUSIDATE, STNO, inSTNO, DOCTYPENO, JHNO, UINO, ZYNO, DJDATE, "
                   "TOTALMONEY, PAYMONEY, REMARK, VALIDFLAG, BNNO, CZDATE");

// BUSIDATE, PAYMONEY and VALIDFLAG are not read. An unknown type letter becomes a purchase.
MaterialDocument readDocument(const Query &q) {
    MaterialDocument d;
    d.WLNO = q.text(QStringLiteral("WLNO"));
    d.kind = KindOfLetter(q.text(QStringLiteral("DOCTYPENO"))).value_or(DocKind::Purchase);
    d.STNO = q.text(QStringLiteral("STNO"));
    d.inSTNO = q.text(QStringLiteral("inSTNO"));
    d.JHNO = q.text(QStringLiteral("JHNO"));
    d.UINO = q.text(QStringLiteral("UINO"));
    d.ZYNO = q.text(QStringLiteral("ZYNO"));
    d.DJDATE = q.date(QStringLiteral("DJDATE"));
    d.TOTALMONEY = q.money(QStringLiteral("TOTALMONEY"));
    d.REMARK = q.text(QStringLiteral("REMARK"));
    d.BNNO = q.text(QStringLiteral("BNNO"));
    d.CZDATE = q.dateTime(QStringLiteral("CZDATE"));
    return d;
}

// Positional aggregate in MaterialLine's field order: ID, WLNO, FOODNO, FOODNAME, UNIT, DJ, SL,
// JE, REMARK.
MaterialLine readLine(const Query &q) {
    return {
        q.text(QStringLiteral("ID")),       q.text(QStringLiteral("WLNO")), q.text(QStringLiteral("FOODNO")),
        q.text(QStringLiteral("FOODNAME")), q.text(QStringLiteral("UNIT")), q.money(QStringLiteral("DJ")),
        q.money(QStringLiteral("SL")),      q.money(QStringLiteral("JE")),  q.text(QStringLiteral("REMARK"))};
}

// Any shared FOODWLB row with this number counts, whatever its VALIDFLAG. The posting inserts the
// header with VALIDFLAG 0 and sets it to 1 before committing, so a committed row is an executed
// one.
bool isExecuted(Connection &shared, const QString &wlno) {
    Query q(shared, QStringLiteral("SELECT WLNO FROM FOODWLB WHERE WLNO = :WLNO"));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
    return q.next();
}

bool storeExists(Connection &shared, const QString &stno) {
    Query q(shared, QStringLiteral("SELECT STNO FROM STORE WHERE STNO = :STNO"));
    q.bind(QStringLiteral(":STNO"), stno).exec();
    return q.next();
}

bool supplierExists(Connection &shared, const QString &uino) {
    Query q(shared, QStringLiteral("SELECT UINO FROM UNITINFO WHERE UINO = :UINO"));
    q.bind(QStringLiteral(":UINO"), uino).exec();
    return q.next();
}

// A line as the scratch store keeps it, with the columns no screen sets.
struct ScratchLine {
    MaterialLine line;
    // SellMoney and SaleMode are kept as raw QVariant so that null values reach insertLine
    // unchanged.
    QVariant sellMoney;
    QVariant saleMode;
};

// Ordered by ID. This order drives the shared line inserts and which price wins in adjustCosts.
QList<ScratchLine> loadScratchLines(Connection &local, const QString &wlno) {
    Query q(local,
            QStringLiteral("SELECT ID, WLNO, FOODNO, FOODNAME, UNIT, DJ, SL, JE, REMARK, SellMoney, SaleMode "
                           "FROM FOODWLMXB WHERE WLNO = :WLNO ORDER BY ID"));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
    QList<ScratchLine> out;
    while (q.next())
        out.append({readLine(q), q.value(QStringLiteral("SellMoney")), q.value(QStringLiteral("SaleMode"))});
    return out;
}

// What can be refused before the shared database is touched.
std::optional<QString> refusal(const MaterialDocument &doc, const QList<ScratchLine> &lines) {
    // A document without lines is refused before any other check.
    if (lines.isEmpty())
        return tr8(mt::NoLines).arg(doc.WLNO);
    // The message names the store by the document's role, through the kind letter.
    if (doc.STNO.isEmpty())
        return tr8(mt::NoStore).arg(DocumentStoreLabel(QString(KindLetter(doc.kind))));
    // A transfer needs a receiving store that differs from the sending one.
    if (doc.kind == DocKind::Transfer) {
        if (doc.inSTNO.isEmpty())
            return tr8(mt::NoStore).arg(tr8(mt::StoreTransferIn));
        if (doc.inSTNO == doc.STNO)
            return tr8(mt::SameStore);
    }
    if (KindNeedsSupplier(doc.kind) && doc.UINO.isEmpty())
        return tr8(mt::NoSupplier);
    // Reports the first offending line only. Quantity must be above zero; a price of zero is
    // allowed.
    for (const ScratchLine &l : lines) {
        if (l.line.SL <= Money())
            return tr8(mt::QuantityNotPositive).arg(l.line.FOODNAME);
        if (l.line.DJ < Money())
            return tr8(mt::PriceNegative).arg(l.line.FOODNAME);
    }
    return std::nullopt;
}

// The day-stock moves of a document, one per store, item and movement, in that order, so that
// two documents always take the rows in the same order and never wait for each other in a circle.
using StockKey = std::tuple<QString, QString, int>;

// Sums quantities per key. For example, two purchase lines of item X with 2 and 3 into store S
// give one move (S, X, Purchase) = 5. A transfer line gives two keys, one out of STNO and one into
// inSTNO.
std::map<StockKey, Money> stockMoves(const MaterialDocument &doc, const QList<ScratchLine> &lines) {
    std::map<StockKey, Money> moves;
    // operator[] creates a zero Money for a new key before adding to it.
    auto add = [&](const QString &store, const QString &food, StockMovement m, Money qty) {
        moves[{store, food, static_cast<int>(m)}] += qty;
    };
    for (const ScratchLine &l : lines) {
        switch (doc.kind) {
        case DocKind::Purchase:
            add(doc.STNO, l.line.FOODNO, StockMovement::Purchase, l.line.SL);
            break;
        case DocKind::Return:
            add(doc.STNO, l.line.FOODNO, StockMovement::Return, l.line.SL);
            break;
        case DocKind::Transfer:
            add(doc.STNO, l.line.FOODNO, StockMovement::TransferOut, l.line.SL);
            add(doc.inSTNO, l.line.FOODNO, StockMovement::TransferIn, l.line.SL);
            break;
        case DocKind::WriteOff:
            add(doc.STNO, l.line.FOODNO, StockMovement::WriteOff, l.line.SL);
            break;
        }
    }
    return moves;
}

// BUSIDATE is left NULL and VALIDFLAG 0; the final UPDATE in ExecuteDocument sets both in the same
// transaction. inSTNO is written only for transfers.
void insertHeader(Connection &shared, const MaterialDocument &doc, Money total) {
    Query q(shared,
            QStringLiteral("INSERT INTO FOODWLB (%1) VALUES (:WLNO, NULL, :STNO, :inSTNO, :DOCTYPENO, "
                           ":JHNO, :UINO, :ZYNO, :DJDATE, :TOTALMONEY, 0, :REMARK, 0, :BNNO, :CZDATE)")
                .arg(HeaderColumns));
    q.bind(QStringLiteral(":WLNO"), doc.WLNO)
        .bind(QStringLiteral(":STNO"), doc.STNO)
        .bindTextOrNull(QStringLiteral(":inSTNO"), doc.kind == DocKind::Transfer ? doc.inSTNO : QString())
        .bind(QStringLiteral(":DOCTYPENO"), QString(KindLetter(doc.kind)))
        .bindTextOrNull(QStringLiteral(":JHNO"), doc.JHNO)
        .bindTextOrNull(QStringLiteral(":UINO"), doc.UINO)
        .bindTextOrNull(QStringLiteral(":ZYNO"), doc.ZYNO)
        .bind(QStringLiteral(":DJDATE"), doc.DJDATE)
        .bind(QStringLiteral(":TOTALMONEY"), total)
        .bindTextOrNull(QStringLiteral(":REMARK"), doc.REMARK)
        .bind(QStringLiteral(":BNNO"), doc.BNNO)
        .bind(QStringLiteral(":CZDATE"), doc.CZDATE)
        .exec();
}

// JE is the amount recomputed at execution, not the scratch JE; YFMONEY starts at 0.
void insertLine(Connection &shared, const ScratchLine &l, Money amount) {
    Query q(shared,
            QStringLiteral("INSERT INTO FOODWLMXB (ID, WLNO, FOODNO, FOODNAME, UNIT, SL, DJ, JE, YFMONEY, "
                           "SellMoney, REMARK, SaleMode) VALUES (:ID, :WLNO, :FOODNO, :FOODNAME, :UNIT, "
                           ":SL, :DJ, :JE, 0, :SellMoney, :REMARK, :SaleMode)"));
    q.bind(QStringLiteral(":ID"), l.line.ID)
        .bind(QStringLiteral(":WLNO"), l.line.WLNO)
        .bind(QStringLiteral(":FOODNO"), l.line.FOODNO)
        .bind(QStringLiteral(":FOODNAME"), l.line.FOODNAME)
        .bind(QStringLiteral(":UNIT"), l.line.UNIT)
        .bind(QStringLiteral(":SL"), l.line.SL)
        .bind(QStringLiteral(":DJ"), l.line.DJ)
        .bind(QStringLiteral(":JE"), amount)
        .bind(QStringLiteral(":SellMoney"), Money::fromSql(l.sellMoney))
        .bindTextOrNull(QStringLiteral(":REMARK"), l.line.REMARK)
        .bindTextOrNull(QStringLiteral(":SaleMode"), l.saleMode.toString())
        .exec();
}

// The receiving side of a transfer, as an executed document of its own with the same lines.
QString writeTransferIn(Connection &shared, const QString &wlno, const QString &operatorNo,
                        const QDate &day) {
    // The receiving document gets its own number, drawn with TransferInLetter for the business
    // day.
    const QString inNo =
        NextSerial(shared, operatorNo, TransferInLetter, day.toString(QStringLiteral("yyyy-MM-dd")));
    // Built once per process. It copies the sending header with the receiving store as STNO,
    // inSTNO NULL, VALIDFLAG 1, the bound business date and the current time. It reads the sending
    // header, so it must run after insertHeader.
    static const SqlPair header = SqlPair::build([](const Dialect &d) {
        return QStringLiteral(
                   "INSERT INTO FOODWLB (%1) SELECT :WLNO1, %2, inSTNO, NULL, :DOCTYPENO, JHNO, UINO, ZYNO, "
                   "DJDATE, TOTALMONEY, PAYMONEY, REMARK, 1, BNNO, %3 FROM FOODWLB WHERE WLNO = :WLNO2")
            .arg(HeaderColumns, d.dateParam(QStringLiteral(":BUSIDATE")), d.now());
    });
    Query(shared, header)
        .bind(QStringLiteral(":WLNO1"), inNo)
        .bind(QStringLiteral(":BUSIDATE"), day)
        .bind(QStringLiteral(":DOCTYPENO"), QString(TransferInLetter))
        .bind(QStringLiteral(":WLNO2"), wlno)
        .exec();
    // Two lines of one item share their key here; the key of these lines is not unique.
    static const SqlPair lines = SqlPair::build([](const Dialect &d) {
        // The copy reads the sending lines already inserted in this transaction, so it must follow
        // insertLine. Each new ID joins the first 8 characters of the source ID with FOODNO.
        return QStringLiteral(
                   "INSERT INTO FOODWLMXB (ID, WLNO, FOODNO, FOODNAME, UNIT, SL, DJ, JE, YFMONEY, "
                   "SellMoney, REMARK, SaleMode) SELECT %1, :WLNO1, FOODNO, FOODNAME, UNIT, SL, DJ, JE, "
                   "YFMONEY, SellMoney, REMARK, SaleMode FROM FOODWLMXB WHERE WLNO = :WLNO2 ORDER BY ID")
            .arg(d.concat({QStringLiteral("substr(ID, 1, 8)"), QStringLiteral("FOODNO")}));
    });
    Query(shared, lines).bind(QStringLiteral(":WLNO1"), inNo).bind(QStringLiteral(":WLNO2"), wlno).exec();
    return inNo;
}

// The payable moves by the document's total (negative for a return) and the ledger records it
// with the balance after the move.
void postToSupplier(Connection &shared, const MaterialDocument &doc, Money total, const QString &operatorNo,
                    const QDate &day) {
    // Adds the signed total to the supplier's payable. If no row is updated the supplier is
    // unknown, and the throw abandons the whole posting.
    Query pay(shared, QStringLiteral("UPDATE UNITINFO SET NOPAY = NOPAY + :NOPAY WHERE UINO = :UINO"));
    pay.bind(QStringLiteral(":NOPAY"), total).bind(QStringLiteral(":UINO"), doc.UINO).exec();
    if (pay.rowsAffected() != 1)
        throw DbError(tr8(mt::UnknownSupplier).arg(doc.UINO));
    // Reads the balance back inside the same transaction so YE is the value after this document.
    Query balance(shared, QStringLiteral("SELECT NOPAY FROM UNITINFO WHERE UINO = :UINO"));
    balance.bind(QStringLiteral(":UINO"), doc.UINO).exec();
    balance.next();
    const Money ye = balance.money(QStringLiteral("NOPAY"));
    const bool purchase = doc.kind == DocKind::Purchase;
    // The ledger entry takes its own serial, letter W, for the business day.
    const QString jsno =
        NextSerial(shared, operatorNo, QLatin1Char('W'), day.toString(QStringLiteral("yyyy-MM-dd")));
    static const SqlPair ledger = SqlPair::build([](const Dialect &d) {
        // A purchase records the total in JF and a debit mark; a return records it in DF with a
        // credit mark. JSNO and DJNO tie the entry to its serial and to the material document.
        return QStringLiteral(
                   "INSERT INTO GYSJSWLB (JSNO, BUSIDATE, UINO, DJNO, PZHM, ZY, JF, DF, JD, YE, BNNO, "
                   "CZDATE) "
                   "VALUES (:JSNO, :BUSIDATE, :UINO, :DJNO, '', :ZY, :JF, :DF, :JD, :YE, :BNNO, %1)")
            .arg(d.now());
    });
    Query(shared, ledger)
        .bind(QStringLiteral(":JSNO"), jsno)
        .bind(QStringLiteral(":BUSIDATE"), day)
        .bind(QStringLiteral(":UINO"), doc.UINO)
        .bind(QStringLiteral(":DJNO"), doc.WLNO)
        .bind(QStringLiteral(":ZY"), tr8(purchase ? mt::LedgerPurchase : mt::LedgerReturn))
        .bind(QStringLiteral(":JF"), purchase ? total : Money())
        .bind(QStringLiteral(":DF"), purchase ? Money() : total)
        .bind(QStringLiteral(":JD"), tr8(purchase ? mt::Debit : mt::Credit))
        .bind(QStringLiteral(":YE"), ye)
        .bind(QStringLiteral(":BNNO"), operatorNo)
        .exec();
}

// The items' cost follows the purchase price; of two lines of one item the later one counts.
void adjustCosts(Connection &shared, const QList<ScratchLine> &lines) {
    // Issues one UPDATE per distinct item. An item missing from CONTENTS simply updates nothing.
    std::map<QString, Money> cost;
    for (const ScratchLine &l : lines)
        cost[l.line.FOODNO] = l.line.DJ;
    for (const auto &[food, price] : cost)
        Query(shared, QStringLiteral("UPDATE CONTENTS SET COST = :COST WHERE FOODNO = :FOODNO"))
            .bind(QStringLiteral(":COST"), price)
            .bind(QStringLiteral(":FOODNO"), food)
            .exec();
}

} // namespace

// Maps each kind to its stored DOCTYPENO letter: J, T, C, B.
QChar KindLetter(DocKind kind) {
    switch (kind) {
    case DocKind::Purchase:
        return QLatin1Char('J');
    case DocKind::Return:
        return QLatin1Char('T');
    case DocKind::Transfer:
        return QLatin1Char('C');
    case DocKind::WriteOff:
        return QLatin1Char('B');
    }
    // Only reached for a value outside the four kinds; such a value is treated as a purchase.
    return QLatin1Char('J');
}

// Inverse of KindLetter. Letters without a kind, such as R, give nullopt.
std::optional<DocKind> KindOfLetter(const QString &letter) {
    for (DocKind k : {DocKind::Purchase, DocKind::Return, DocKind::Transfer, DocKind::WriteOff})
        if (letter == QString(KindLetter(k)))
            return k;
    return std::nullopt;
}

bool KindNeedsSupplier(DocKind kind) {
    return kind == DocKind::Purchase || kind == DocKind::Return;
}

// Rounds quantity × price to whole hundredths, half away from zero, and negates it for returns.
// For example, 1.5 × 0.333 = 0.4995 becomes 0.50, and as a return -0.50.
Money LineAmount(DocKind kind, Money quantity, Money price) {
    const Money exact = quantity.times(price);
    // Money::Scale / 100 raw units is one hundredth. The division rounds the raw value to a count
    // of hundredths, and the multiplication scales it back.
    const Money cents =
        Money::fromRaw(divRoundHalfAway(exact.raw(), Money::Scale / 100) * (Money::Scale / 100));
    return kind == DocKind::Return ? -cents : cents;
}

// Validates lengths, then inserts or updates the local pending header. A new document takes its
// number from the shared serials first. The operator and time are stamped on every save.
StepResult SavePendingDocument(Connection &shared, Connection &local, MaterialDocument &doc,
                               const QString &operatorNo, const QDateTime &now) {
    // Checks the paper number and remark against their limits; the first too-long value refuses
    // the save.
    for (const auto &[label, value, width] :
         {std::tuple{mt::EntryPaperNo, doc.JHNO, limits::PaperNoLength},
          std::tuple{mt::EntryRemark, doc.REMARK, limits::MaterialRemarkLength}})
        if (StepResult r = CheckLength(tr8(label), value, width); !r)
            return r;
    // Only transfers keep a receiving store, so switching a document away from transfer drops it.
    if (doc.kind != DocKind::Transfer)
        doc.inSTNO.clear();
    doc.BNNO = operatorNo;
    doc.CZDATE = now;
    // An empty number means a new document. A number that is already set means an update of the
    // pending row.
    const bool adding = doc.WLNO.isEmpty();
    if (adding) {
        QString no;
        try {
            // A used-up serial range and database errors become refusals rather than exceptions.
            no = NextSerial(shared, operatorNo, KindLetter(doc.kind));
        } catch (const SerialsUsedUp &e) {
            return StepResult::refused(e.message());
        } catch (const DbError &e) {
            return StepResult::refused(BusyOrRethrow(e, mt::NoNumber));
        }
        // An empty number from the serials is refused as well.
        if (no.isEmpty())
            return StepResult::refused(tr8(mt::NoNumber));
        doc.WLNO = no;
    }
    Query q(local,
            adding
                ? QStringLiteral("INSERT INTO FOODWLB (%1) VALUES (:WLNO, NULL, :STNO, :inSTNO, :DOCTYPENO, "
                                 ":JHNO, :UINO, :ZYNO, :DJDATE, :TOTALMONEY, 0, :REMARK, 0, :BNNO, :CZDATE)")
                      .arg(HeaderColumns)
                : QStringLiteral("UPDATE FOODWLB SET STNO = :STNO, inSTNO = :inSTNO, DOCTYPENO = :DOCTYPENO, "
                                 "JHNO = :JHNO, UINO = :UINO, ZYNO = :ZYNO, DJDATE = :DJDATE, "
                                 "TOTALMONEY = :TOTALMONEY, REMARK = :REMARK, BNNO = :BNNO, "
                                 "CZDATE = :CZDATE WHERE WLNO = :WLNO AND VALIDFLAG = 0"));
    // STNO may be stored NULL here, because a pending document can still lack a store; refusal
    // catches that at execution.
    q.bind(QStringLiteral(":WLNO"), doc.WLNO)
        .bindTextOrNull(QStringLiteral(":STNO"), doc.STNO)
        .bindTextOrNull(QStringLiteral(":inSTNO"), doc.inSTNO)
        .bind(QStringLiteral(":DOCTYPENO"), QString(KindLetter(doc.kind)))
        .bindTextOrNull(QStringLiteral(":JHNO"), doc.JHNO)
        .bindTextOrNull(QStringLiteral(":UINO"), doc.UINO)
        .bindTextOrNull(QStringLiteral(":ZYNO"), doc.ZYNO)
        .bind(QStringLiteral(":DJDATE"), doc.DJDATE)
        .bind(QStringLiteral(":TOTALMONEY"), doc.TOTALMONEY)
        .bindTextOrNull(QStringLiteral(":REMARK"), doc.REMARK)
        .bind(QStringLiteral(":BNNO"), doc.BNNO)
        .bind(QStringLiteral(":CZDATE"), doc.CZDATE)
        .exec();
    // The update matches nothing when the local header is gone or is not pending; either way the
    // save is refused.
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(mt::DocumentMissing).arg(doc.WLNO));
    return StepResult::done();
}

// Lines are deleted before their header inside one local transaction, so the two go together.
void DeletePendingDocument(Connection &local, const QString &wlno) {
    Transaction t(local);
    for (const char *sql :
         {"DELETE FROM FOODWLMXB WHERE WLNO = :WLNO", "DELETE FROM FOODWLB WHERE WLNO = :WLNO"})
        Query(local, QString::fromLatin1(sql)).bind(QStringLiteral(":WLNO"), wlno).exec();
    t.commit();
}

// Returns the pending documents of one kind, ordered by number.
QList<MaterialDocument> LoadPendingDocuments(Connection &local, DocKind kind) {
    Query q(local, QStringLiteral(
                       "SELECT %1 FROM FOODWLB WHERE VALIDFLAG = 0 AND DOCTYPENO = :DOCTYPENO ORDER BY WLNO")
                       .arg(HeaderColumns));
    q.bind(QStringLiteral(":DOCTYPENO"), QString(KindLetter(kind))).exec();
    QList<MaterialDocument> out;
    while (q.next())
        out.append(readDocument(q));
    return out;
}

std::optional<MaterialDocument> LoadPendingDocument(Connection &local, const QString &wlno) {
    Query q(local,
            QStringLiteral("SELECT %1 FROM FOODWLB WHERE VALIDFLAG = 0 AND WLNO = :WLNO").arg(HeaderColumns));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
    if (!q.next())
        return std::nullopt;
    return readDocument(q);
}

// Drops the SellMoney and SaleMode columns that only execution uses.
QList<MaterialLine> LoadPendingLines(Connection &local, const QString &wlno) {
    QList<MaterialLine> out;
    for (const ScratchLine &l : loadScratchLines(local, wlno))
        out.append(l.line);
    return out;
}

// Only items with FTNO 01 or 02 can be put on a material document.
QList<DocumentItem> LoadDocumentItems(Connection &shared) {
    Query q(shared,
            QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE FROM CONTENTS WHERE FTNO = '01' OR FTNO = '02' "
                           "ORDER BY FOODNO"));
    q.exec();
    QList<DocumentItem> out;
    while (q.next())
        out.append({q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                    q.text(QStringLiteral("UNIT")), q.money(QStringLiteral("PRICE"))});
    return out;
}

// Matches the typed text against code or short code. FTNO 02 items qualify only when their limit
// column equals the LimitKept text. With several matches, the lowest FOODNO wins.
std::optional<DocumentItem> FindDocumentItem(Connection &shared, const QString &typed) {
    Query q(shared,
            QStringLiteral("SELECT FOODNO, NAME, UNIT, PRICE FROM CONTENTS WHERE (FOODNO = :no1 OR "
                           "SHORTCAT = :NO2) AND (FTNO = '01' OR (FTNO = '02' AND \"limit\" = :LIMIT)) "
                           "ORDER BY FOODNO"));
    q.bind(QStringLiteral(":no1"), typed)
        .bind(QStringLiteral(":NO2"), typed)
        .bind(QStringLiteral(":LIMIT"), tr8(texts::stock::LimitKept))
        .exec();
    if (!q.next())
        return std::nullopt;
    return DocumentItem{q.text(QStringLiteral("FOODNO")), q.text(QStringLiteral("NAME")),
                        q.text(QStringLiteral("UNIT")), q.money(QStringLiteral("PRICE"))};
}

// Proposes the price of the latest executed purchase line of the item, ordered by business date,
// saving time, number and line. Without one it falls back to CONTENTS.COST, and to zero if the
// item is unknown.
Money ProposedUnitPrice(Connection &shared, const QString &foodNo) {
    Query last(shared,
               QStringLiteral("SELECT M.DJ FROM FOODWLMXB M JOIN FOODWLB F ON F.WLNO = M.WLNO "
                              "WHERE F.VALIDFLAG = 1 AND F.DOCTYPENO = 'J' AND M.FOODNO = :FOODNO "
                              "ORDER BY F.BUSIDATE DESC, F.CZDATE DESC, F.WLNO DESC, M.ID DESC LIMIT 1"));
    last.bind(QStringLiteral(":FOODNO"), foodNo).exec();
    if (last.next())
        return last.money(QStringLiteral("DJ"));
    Query cost(shared, QStringLiteral("SELECT COST FROM CONTENTS WHERE FOODNO = :FOODNO"));
    cost.bind(QStringLiteral(":FOODNO"), foodNo).exec();
    return cost.next() ? cost.money(QStringLiteral("COST")) : Money();
}

// Appends one line to a pending document: quantity 1 at the proposed price, with the amount signed
// by the document's kind.
StepResult AddPendingLine(Connection &shared, Connection &local, const QString &wlno,
                          const DocumentItem &item, QString *lineId, const QDateTime &now) {
    const std::optional<MaterialDocument> doc = LoadPendingDocument(local, wlno);
    if (!doc)
        return StepResult::refused(tr8(mt::DocumentMissing).arg(wlno));
    QString id;
    {
        // The line ID is drawn from the shared database in its own committed transaction, before
        // the local insert.
        Transaction t(shared);
        id = NextStampKey(shared, QStringLiteral("FOODWLMXB"), QStringLiteral("ID"), now);
        t.commit();
    }
    // For a return, JE comes out negative through LineAmount.
    const Money one = Money::units(1);
    const Money price = ProposedUnitPrice(shared, item.FOODNO);
    Query q(local, QStringLiteral("INSERT INTO FOODWLMXB (ID, WLNO, FOODNO, FOODNAME, UNIT, DJ, SL, JE) "
                                  "VALUES (:ID, :WLNO, :FOODNO, :FOODNAME, :UNIT, :DJ, :SL, :JE)"));
    q.bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":WLNO"), wlno)
        .bind(QStringLiteral(":FOODNO"), item.FOODNO)
        .bind(QStringLiteral(":FOODNAME"), item.NAME)
        .bind(QStringLiteral(":UNIT"), item.UNIT)
        .bind(QStringLiteral(":DJ"), price)
        .bind(QStringLiteral(":SL"), one)
        .bind(QStringLiteral(":JE"), LineAmount(doc->kind, one, price))
        .exec();
    // lineId may be null when the caller does not need the new ID.
    if (lineId)
        *lineId = id;
    return StepResult::done();
}

// Updates one line of a pending document after checking the remark length, quantity above zero and
// price not negative. The amount is recomputed.
StepResult SavePendingLine(Connection &local, const QString &lineId, Money quantity, Money price,
                           const QString &remark) {
    if (StepResult r = CheckLength(tr8(mt::ColRemark), remark, limits::MaterialLineRemarkLength); !r)
        return r;
    // The join to a header with VALIDFLAG 0 restricts edits to lines of pending documents and also
    // provides the kind letter that signs JE.
    Query find(local,
               QStringLiteral("SELECT F.DOCTYPENO, M.FOODNAME FROM FOODWLMXB M JOIN FOODWLB F ON F.WLNO = "
                              "M.WLNO WHERE M.ID = :ID AND F.VALIDFLAG = 0"));
    find.bind(QStringLiteral(":ID"), lineId).exec();
    if (!find.next())
        return StepResult::refused(tr8(mt::LineMissing));
    const QString name = find.text(QStringLiteral("FOODNAME"));
    if (quantity <= Money())
        return StepResult::refused(tr8(mt::QuantityNotPositive).arg(name));
    if (price < Money())
        return StepResult::refused(tr8(mt::PriceNegative).arg(name));
    const DocKind kind = KindOfLetter(find.text(QStringLiteral("DOCTYPENO"))).value_or(DocKind::Purchase);
    Query q(local, QStringLiteral(
                       "UPDATE FOODWLMXB SET SL = :SL, DJ = :DJ, JE = :JE, REMARK = :REMARK WHERE ID = :ID"));
    q.bind(QStringLiteral(":SL"), quantity)
        .bind(QStringLiteral(":DJ"), price)
        .bind(QStringLiteral(":JE"), LineAmount(kind, quantity, price))
        .bindTextOrNull(QStringLiteral(":REMARK"), remark)
        .bind(QStringLiteral(":ID"), lineId)
        .exec();
    return StepResult::done();
}

// Deletes the line whatever its document. The header total is not recomputed here;
// TotalPendingDocument does that.
void DeletePendingLine(Connection &local, const QString &lineId) {
    Query(local, QStringLiteral("DELETE FROM FOODWLMXB WHERE ID = :ID"))
        .bind(QStringLiteral(":ID"), lineId)
        .exec();
}

// The EXISTS guard leaves the total of a document without lines unchanged instead of setting it to
// the NULL that SUM over no rows gives.
void TotalPendingDocument(Connection &local, const QString &wlno) {
    Query q(local,
            QStringLiteral("UPDATE FOODWLB SET TOTALMONEY = (SELECT SUM(JE) FROM FOODWLMXB M WHERE M.WLNO = "
                           "FOODWLB.WLNO) WHERE WLNO = :WLNO AND VALIDFLAG = 0 AND EXISTS (SELECT 1 FROM "
                           "FOODWLMXB M WHERE M.WLNO = FOODWLB.WLNO)"));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
}

namespace {
// Reads the first two columns by position as code and name.
CodeList codeNames(Connection &c, const QString &sql) {
    Query q(c, sql);
    q.exec();
    CodeList out;
    while (q.next())
        out.append({q.raw().value(0).toString(), q.raw().value(1).toString()});
    return out;
}
} // namespace

CodeList LoadSupplierShortNames(Connection &shared) {
    return codeNames(shared, QStringLiteral("SELECT UINO, UISHORTNAME FROM UNITINFO ORDER BY UINO"));
}

CodeList LoadStaffNames(Connection &shared) {
    return codeNames(shared, QStringLiteral("SELECT ZYNO, NAME FROM GZRYB ORDER BY ZYNO"));
}

CodeList LoadOperatorNames(Connection &shared) {
    return codeNames(shared, QStringLiteral("SELECT BNNO, BNNAME FROM BMAN ORDER BY BNNO"));
}

// Runs posting at most twice outside a transaction. If attempt 0 fails busy, the loop tries again;
// if attempt 1 also fails busy, it throws with the SystemBusy text added. Errors of any other kind
// are rethrown at once.
void RunPosting(Connection &c, const std::function<void()> &posting) {
    for (int attempt = 0;; ++attempt) {
        try {
            posting();
            return;
        } catch (const DbError &e) {
            // Inside a caller's transaction the whole of it is lost: only the caller can retry.
            if (e.kind() != DbError::Kind::Busy || c.inTransaction())
                throw;
            if (attempt > 0)
                throw DbError(tr8(mt::SystemBusy) + QLatin1Char('\n') + e.message(), DbError::Kind::Busy);
        }
    }
}

// A refusal, an already executed number, or success is reported in ExecuteResult. Checks that need
// only the local copy run before the shared transaction, and checks against shared data run inside
// it.
ExecuteResult ExecuteDocument(Connection &shared, Connection &local, const QString &wlno,
                              const QString &operatorNo, bool adjustCost) {
    ExecuteResult result;
    const std::optional<MaterialDocument> pending = LoadPendingDocument(local, wlno);
    if (!pending) {
        result.step = StepResult::refused(tr8(mt::DocumentMissing).arg(wlno));
        return result;
    }
    const MaterialDocument &doc = *pending;
    // Used both before and after posting. It removes the local copy, since the shared database
    // already holds the number.
    auto alreadyExecuted = [&] {
        DeletePendingDocument(local, wlno);
        result.alreadyExecuted = true;
        result.note = tr8(mt::AlreadyExecuted).arg(wlno);
        return result;
    };
    // Early check outside the transaction; it is repeated inside because another execution may
    // commit in between.
    if (isExecuted(shared, wlno))
        return alreadyExecuted();
    const QList<ScratchLine> lines = loadScratchLines(local, wlno);
    // Local-only checks, so an incomplete document never locks the business day.
    if (const std::optional<QString> why = refusal(doc, lines)) {
        result.step = StepResult::refused(*why);
        return result;
    }

    bool found = false;
    std::optional<QString> refused;
    RunPosting(shared, [&] {
        Transaction t(shared);
        // The whole posting is dated to the locked business day, not to the document date.
        const LockedDay day = LockBusinessDay(shared);
        if (!day.busiDate.isValid())
            throw DbError(tr8(mt::BadBusiDate).arg(day.dayOver));
        // Another execution of the same number committed meanwhile.
        found = isExecuted(shared, wlno);
        if (found)
            return;
        // For a transfer both stores are checked; otherwise the same store is checked twice.
        for (const QString &store : {doc.STNO, doc.kind == DocKind::Transfer ? doc.inSTNO : doc.STNO})
            if (!storeExists(shared, store)) {
                refused = tr8(mt::UnknownStore).arg(store);
                return;
            }
        // Leaving the lambda through a refusal skips t.commit(), so nothing of this attempt is
        // kept.
        if (KindNeedsSupplier(doc.kind) && !supplierExists(shared, doc.UINO)) {
            refused = tr8(mt::UnknownSupplier).arg(doc.UINO);
            return;
        }
        // Amounts are recomputed from SL and DJ, and their sum is the header total.
        Money total;
        QList<Money> amounts;
        for (const ScratchLine &l : lines) {
            amounts.append(LineAmount(doc.kind, l.line.SL, l.line.DJ));
            total += amounts.last();
        }
        // The operator only fills in a header that has no BNNO of its own.
        MaterialDocument copy = doc;
        copy.BNNO = doc.BNNO.isEmpty() ? operatorNo : doc.BNNO;
        insertHeader(shared, copy, total);
        for (qsizetype i = 0; i < lines.size(); ++i)
            insertLine(shared, lines.at(i), amounts.at(i));
        // The StockMovement is restored from the int part of the key.
        for (const auto &[key, qty] : stockMoves(doc, lines))
            AddDayStock(shared, static_cast<StockMovement>(std::get<2>(key)), std::get<0>(key),
                        std::get<1>(key), day.busiDate, qty);
        // Costs follow purchases only, and only when the caller asks.
        if (doc.kind == DocKind::Purchase && adjustCost)
            adjustCosts(shared, lines);
        if (KindNeedsSupplier(doc.kind))
            postToSupplier(shared, copy, total, operatorNo, day.busiDate);
        if (doc.kind == DocKind::Transfer)
            result.receivingWlno = writeTransferIn(shared, wlno, operatorNo, day.busiDate);
        // Flips this number from 0 to 1 and sets its business date. Matching anything other than
        // exactly one row throws out of the posting before commit.
        Query done(shared, QStringLiteral("UPDATE FOODWLB SET BUSIDATE = :BUSIDATE, VALIDFLAG = :VALIDFLAG1 "
                                          "WHERE VALIDFLAG = :VALIDFLAG2 AND WLNO = :WLNO"));
        done.bind(QStringLiteral(":BUSIDATE"), day.busiDate)
            .bind(QStringLiteral(":VALIDFLAG1"), true)
            .bind(QStringLiteral(":VALIDFLAG2"), false)
            .bind(QStringLiteral(":WLNO"), wlno)
            .exec();
        if (done.rowsAffected() != 1)
            throw DbError(tr8(mt::DocumentMissing).arg(wlno));
        // busiDate is filled only after a successful commit.
        t.commit();
        result.busiDate = day.busiDate;
    });
    // Another execution committed first, so this attempt wrote nothing.
    if (found)
        return alreadyExecuted();
    // A store or supplier missing in the shared data refuses the document, which stays pending
    // locally.
    if (refused) {
        result.step = StepResult::refused(*refused);
        return result;
    }
    // Executed for good: a failed removal is done again by the next try, which finds the number.
    try {
        // Removing the local copy is the last step; a failure is reported as a note, not as an
        // error.
        DeletePendingDocument(local, wlno);
    } catch (const DbError &) {
        result.note = tr8(mt::SystemBusy);
    }
    return result;
}

// Titles cover R as well, the letter of the receiving document of a transfer. An unknown letter
// gives an empty string.
QString DocumentTitle(const QString &kindLetter) {
    static const std::map<QString, const char *> titles = {{QStringLiteral("J"), mt::TitlePurchase},
                                                           {QStringLiteral("T"), mt::TitleReturn},
                                                           {QStringLiteral("C"), mt::TitleTransfer},
                                                           {QStringLiteral("R"), mt::TitleTransferIn},
                                                           {QStringLiteral("B"), mt::TitleWriteOff}};
    const auto it = titles.find(kindLetter);
    return it == titles.end() ? QString() : tr8(it->second);
}

// Uses the same letters as DocumentTitle; an unknown letter gives an empty label.
QString DocumentStoreLabel(const QString &kindLetter) {
    static const std::map<QString, const char *> labels = {{QStringLiteral("J"), mt::StorePurchase},
                                                           {QStringLiteral("T"), mt::StoreReturn},
                                                           {QStringLiteral("C"), mt::StoreTransferOut},
                                                           {QStringLiteral("R"), mt::StoreTransferIn},
                                                           {QStringLiteral("B"), mt::StoreWriteOff}};
    const auto it = labels.find(kindLetter);
    return it == labels.end() ? QString() : tr8(it->second);
}

// Loads an executed document for printing, with names resolved through left joins, then its lines.
std::optional<PrintedDocument> LoadPrintedDocument(Connection &shared, const QString &wlno) {
    // Outer joins: a transfer or write-off has no supplier, and a document may lack a staff member.
    Query h(shared, QStringLiteral(
                        "SELECT F.WLNO, F.DOCTYPENO, S.STNAME, I.STNAME AS INSTNAME, F.JHNO, G.NAME AS "
                        "ZYNAME, T.UTNAME, U.UISHORTNAME, F.TOTALMONEY, F.REMARK FROM FOODWLB F "
                        "LEFT JOIN STORE S ON S.STNO = F.STNO LEFT JOIN STORE I ON I.STNO = F.inSTNO "
                        "LEFT JOIN GZRYB G ON G.ZYNO = F.ZYNO LEFT JOIN UNITINFO U ON U.UINO = F.UINO "
                        "LEFT JOIN UNITTYPE T ON T.UTNO = U.UTNO WHERE F.WLNO = :WLNO AND F.VALIDFLAG = 1"));
    h.bind(QStringLiteral(":WLNO"), wlno).exec();
    // A pending or unknown number gives nullopt.
    if (!h.next())
        return std::nullopt;
    PrintedDocument p;
    p.WLNO = h.text(QStringLiteral("WLNO"));
    p.DOCTYPENO = h.text(QStringLiteral("DOCTYPENO"));
    p.STNAME = h.text(QStringLiteral("STNAME"));
    p.inSTNAME = h.text(QStringLiteral("INSTNAME"));
    p.JHNO = h.text(QStringLiteral("JHNO"));
    p.ZYNAME = h.text(QStringLiteral("ZYNAME"));
    p.UTNAME = h.text(QStringLiteral("UTNAME"));
    p.UISHORTNAME = h.text(QStringLiteral("UISHORTNAME"));
    p.TOTALMONEY = h.money(QStringLiteral("TOTALMONEY"));
    p.REMARK = h.text(QStringLiteral("REMARK"));
    // Lines are ordered by ID, then FOODNO.
    Query l(shared,
            QStringLiteral("SELECT ID, WLNO, FOODNO, FOODNAME, UNIT, DJ, SL, JE, REMARK FROM FOODWLMXB "
                           "WHERE WLNO = :WLNO ORDER BY ID, FOODNO"));
    l.bind(QStringLiteral(":WLNO"), wlno).exec();
    while (l.next())
        p.lines.append(readLine(l));
    return p;
}

} // namespace vz
