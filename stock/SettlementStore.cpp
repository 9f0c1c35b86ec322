/*
 * Settles a supplier's payable against executed purchase (J) and return (T) documents whose
 * TOTALMONEY still differs from PAYMONEY. LoadUnsettledDocuments and LoadSelection read those
 * documents, and AmountDue sums what they still owe. SavePayment then does all its writes in one
 * retried transaction under the day lock: it marks each chosen document and its lines fully paid,
 * writes a SUPPLYPAY header with one PAYRETAIL line per document, lowers the supplier's NOPAY and
 * writes a credit line in the GYSJSWLB ledger whose DJNO is the payment number.
 * RecordPaymentMethod and FindPaymentVoucher later read and change that ledger line through the
 * PaymentLine filter. LoadPrintedPayment reads the header and its lines back for printing.
 */
#include "SettlementStore.h"

#include "DayLock.h"
#include "Query.h"
#include "SerialNumbers.h"
#include "SettlementTexts.h"
#include "StockLimits.h"

namespace vz {

namespace {

namespace stt = texts::settlement;

// Reads the current row, so the caller must already have moved to it with next(); the select must
// name WLNO, TOTALMONEY and PAYMONEY.
UnsettledDocument readUnsettled(const Query &q) {
    return {q.text(QStringLiteral("WLNO")), q.money(QStringLiteral("TOTALMONEY")),
            q.money(QStringLiteral("PAYMONEY"))};
}

// Only a payment's own ledger line: a document's line has the document's number in DJNO.
const QString PaymentLine = QStringLiteral("DJNO = :DJNO AND DJNO IN (SELECT SPNO FROM SUPPLYPAY)");

} // namespace

// A partly paid document stays in this list until PAYMONEY equals TOTALMONEY. Documents of other
// kinds, and those without VALIDFLAG = 1, never appear.
QList<UnsettledDocument> LoadUnsettledDocuments(Connection &c, const QString &supplierNo) {
    Query q(c, QStringLiteral(
                   "SELECT WLNO, TOTALMONEY, PAYMONEY FROM FOODWLB WHERE UINO = :UINO AND VALIDFLAG = 1 "
                   "AND TOTALMONEY <> PAYMONEY AND (DOCTYPENO = 'J' OR DOCTYPENO = 'T') ORDER BY WLNO"));
    q.bind(QStringLiteral(":UINO"), supplierNo).exec();
    QList<UnsettledDocument> out;
    while (q.next())
        out.append(readUnsettled(q));
    return out;
}

// Rebinds one prepared query per number and keeps the caller's order. Unknown numbers are skipped,
// so the result can be shorter than wlnos. Supplier and paid state are not checked here;
// SavePayment checks them again.
QList<UnsettledDocument> LoadSelection(Connection &c, const QStringList &wlnos) {
    QList<UnsettledDocument> out;
    Query q(c, QStringLiteral("SELECT WLNO, TOTALMONEY, PAYMONEY FROM FOODWLB WHERE WLNO = :WLNO"));
    for (const QString &wlno : wlnos) {
        q.bind(QStringLiteral(":WLNO"), wlno).exec();
        if (q.next())
            out.append(readUnsettled(q));
    }
    return out;
}

// Sums unpaid() over the selection; an empty selection gives a default-constructed Money.
Money AmountDue(const QList<UnsettledDocument> &selection) {
    Money due;
    for (const UnsettledDocument &d : selection)
        due += d.unpaid();
    return due;
}

// YFMONEY is each line's paid share; SavePayment sets it to JE on every line of a settled
// document.
QList<PaidLine> LoadPaidLines(Connection &c, const QString &wlno) {
    Query q(c, QStringLiteral(
                   "SELECT ID, WLNO, FOODNO, FOODNAME, UNIT, DJ, SL, JE, REMARK, YFMONEY FROM FOODWLMXB "
                   "WHERE WLNO = :WLNO ORDER BY ID, FOODNO"));
    q.bind(QStringLiteral(":WLNO"), wlno).exec();
    QList<PaidLine> out;
    while (q.next())
        out.append(
            {{q.text(QStringLiteral("ID")), q.text(QStringLiteral("WLNO")), q.text(QStringLiteral("FOODNO")),
              q.text(QStringLiteral("FOODNAME")), q.text(QStringLiteral("UNIT")),
              q.money(QStringLiteral("DJ")), q.money(QStringLiteral("SL")), q.money(QStringLiteral("JE")),
              q.text(QStringLiteral("REMARK"))},
             q.money(QStringLiteral("YFMONEY"))});
    return out;
}

PaymentResult SavePayment(Connection &c, const QString &supplierNo, const QStringList &wlnos, Money paid,
                          const QString &operatorNo) {
    PaymentResult result;
    // Refused before any database work, so no number is drawn and nothing is locked.
    if (supplierNo.isEmpty()) {
        result.step = StepResult::refused(tr8(stt::NoSupplier));
        return result;
    }
    // Duplicates are removed because the second update of the same document would match no row and
    // refuse the whole payment. The sort makes payments that share documents update them in the
    // same sequence.
    QStringList ordered = wlnos;
    ordered.sort();
    ordered.removeDuplicates();
    RunPosting(c, [&] {
        // RunPosting may run this body a second time, so the result from a failed first attempt is
        // cleared.
        result = {};
        Transaction t(c);
        const LockedDay day = LockBusinessDay(c);
        const QString busiText = day.busiDate.toString(QStringLiteral("yyyy-MM-dd"));
        // Each document moves from unsettled to settled once, whoever pays it at the same moment.
        QList<UnsettledDocument> settled;
        for (const QString &wlno : ordered) {
            Query read(c,
                       QStringLiteral("SELECT WLNO, TOTALMONEY, PAYMONEY FROM FOODWLB WHERE WLNO = :WLNO"));
            read.bind(QStringLiteral(":WLNO"), wlno).exec();
            // The update is a compare-and-set on the PAYMONEY just read. If another workstation
            // paid the document in between, or the document is not this supplier's, not valid, not
            // J or T, or already settled, it matches no row.
            Query take(
                c, QStringLiteral("UPDATE FOODWLB SET PAYMONEY = TOTALMONEY WHERE WLNO = :WLNO AND UINO = "
                                  ":UINO AND VALIDFLAG = 1 AND (DOCTYPENO = 'J' OR DOCTYPENO = 'T') AND "
                                  "PAYMONEY <> TOTALMONEY AND PAYMONEY = :PAYMONEY"));
            const bool found = read.next();
            take.bind(QStringLiteral(":WLNO"), wlno)
                .bind(QStringLiteral(":UINO"), supplierNo)
                .bind(QStringLiteral(":PAYMONEY"), found ? read.money(QStringLiteral("PAYMONEY")) : Money())
                .exec();
            // Returning here skips the commit, so no document of the selection is settled.
            if (!found || take.rowsAffected() != 1) {
                result.step = StepResult::refused(tr8(stt::DocumentGone).arg(wlno));
                return;
            }
            // settled keeps the values read before the update, so unpaid() is the amount this
            // payment covers.
            settled.append(readUnsettled(read));
        }
        const QString spno = NextSerial(c, operatorNo, QLatin1Char('F'), busiText);
        // Built once per process; the insert time comes from the database's own clock expression,
        // not from the workstation's.
        static const SqlPair payment = SqlPair::build([](const Dialect &d) {
            return QStringLiteral(
                       "INSERT INTO SUPPLYPAY (SPNO, BUSIDATE, UINO, TOTALMONEY, PAYMONEY, BNNO, CZDATE) "
                       "VALUES (:SPNO, :BUSIDATE, :UINO, :TOTALMONEY, :PAYMONEY, :BNNO, %1)")
                .arg(d.now());
        });
        Query(c, payment)
            .bind(QStringLiteral(":SPNO"), spno)
            .bind(QStringLiteral(":BUSIDATE"), day.busiDate)
            .bind(QStringLiteral(":UINO"), supplierNo)
            .bind(QStringLiteral(":TOTALMONEY"), AmountDue(settled))
            .bind(QStringLiteral(":PAYMONEY"), paid)
            .bind(QStringLiteral(":BNNO"), operatorNo)
            .exec();
        // Each PAYRETAIL line records the document's full total and the part this payment covered.
        for (const UnsettledDocument &d : settled) {
            Query(c, QStringLiteral("INSERT INTO PAYRETAIL (SPNO, WLLSH, TOTALMONEY, TRUEMONEY) "
                                    "VALUES (:SPNO, :WLLSH, :TOTALMONEY, :TRUEMONEY)"))
                .bind(QStringLiteral(":SPNO"), spno)
                .bind(QStringLiteral(":WLLSH"), d.WLNO)
                .bind(QStringLiteral(":TOTALMONEY"), d.TOTALMONEY)
                .bind(QStringLiteral(":TRUEMONEY"), d.unpaid())
                .exec();
            Query(c, QStringLiteral("UPDATE FOODWLMXB SET YFMONEY = JE WHERE WLNO = :WLNO"))
                .bind(QStringLiteral(":WLNO"), d.WLNO)
                .exec();
        }
        // For example, a selection due 500.00 paid with 450.00 marks every document fully paid but
        // lowers NOPAY by 450.00 only.
        Query lower(c, QStringLiteral("UPDATE UNITINFO SET NOPAY = NOPAY - :NOPAY WHERE UINO = :UINO"));
        lower.bind(QStringLiteral(":NOPAY"), paid).bind(QStringLiteral(":UINO"), supplierNo).exec();
        // No matching UNITINFO row means the supplier no longer exists, so the payment is refused
        // without commit.
        if (lower.rowsAffected() != 1) {
            result.step = StepResult::refused(tr8(stt::NoSupplier));
            return;
        }
        // Read after the update inside the same transaction, so YE is the balance left after this
        // payment.
        Query balance(c, QStringLiteral("SELECT NOPAY FROM UNITINFO WHERE UINO = :UINO"));
        balance.bind(QStringLiteral(":UINO"), supplierNo).exec();
        balance.next();
        const QString jsno = NextSerial(c, operatorNo, QLatin1Char('W'), busiText);
        static const SqlPair ledger = SqlPair::build([](const Dialect &d) {
            return QStringLiteral("INSERT INTO GYSJSWLB (JSNO, UINO, DJNO, DF, JD, YE, BNNO, CZDATE) "
                                  "VALUES (:JSNO, :UINO, :DJNO, :DF, :JD, :YE, :BNNO, %1)")
                .arg(d.now());
        });
        // DJNO is the payment number, which is what PaymentLine matches when the method or voucher
        // is read or recorded later.
        Query(c, ledger)
            .bind(QStringLiteral(":JSNO"), jsno)
            .bind(QStringLiteral(":UINO"), supplierNo)
            .bind(QStringLiteral(":DJNO"), spno)
            .bind(QStringLiteral(":DF"), paid)
            .bind(QStringLiteral(":JD"), tr8(stt::LedgerCredit))
            .bind(QStringLiteral(":YE"), balance.money(QStringLiteral("NOPAY")))
            .bind(QStringLiteral(":BNNO"), operatorNo)
            .exec();
        t.commit();
        result.step = StepResult::done();
        result.SPNO = spno;
    });
    return result;
}

// Gives nullopt when the payment has no ledger line of its own.
std::optional<QString> FindPaymentVoucher(Connection &c, const QString &spno) {
    Query q(c, QStringLiteral("SELECT PZHM FROM GYSJSWLB WHERE ") + PaymentLine);
    q.bind(QStringLiteral(":DJNO"), spno).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("PZHM"));
}

StepResult RecordPaymentMethod(Connection &c, const QString &spno, const QString &methodName,
                               const QString &voucher) {
    if (methodName.isEmpty())
        return StepResult::refused(tr8(stt::NoMethod));
    // The voucher length is checked before the transaction opens, so a long voucher never reaches
    // the database.
    if (StepResult r = CheckLength(tr8(stt::Voucher), voucher, limits::VoucherLength); !r)
        return r;
    Transaction t(c);
    Query q(c, QStringLiteral("UPDATE GYSJSWLB SET ZY = :ZY, PZHM = :PZHM WHERE ") + PaymentLine);
    q.bind(QStringLiteral(":ZY"), methodName)
        .bind(QStringLiteral(":PZHM"), voucher)
        .bind(QStringLiteral(":DJNO"), spno)
        .exec();
    // Anything but exactly one matched row is refused, and the transaction is left without commit.
    if (q.rowsAffected() != 1)
        return StepResult::refused(tr8(stt::PaymentUnknown));
    t.commit();
    return StepResult::done();
}

std::optional<PrintedPayment> LoadPrintedPayment(Connection &c, const QString &spno) {
    // The left joins keep a payment whose supplier or operator row is gone; only the names are
    // missing.
    Query h(c, QStringLiteral(
                   "SELECT S.SPNO, U.UINAME, B.BNNAME, S.CZDATE, S.TOTALMONEY, S.PAYMONEY FROM SUPPLYPAY S "
                   "LEFT JOIN UNITINFO U ON U.UINO = S.UINO LEFT JOIN BMAN B ON B.BNNO = S.BNNO "
                   "WHERE S.SPNO = :SPNO"));
    h.bind(QStringLiteral(":SPNO"), spno).exec();
    if (!h.next())
        return std::nullopt;
    PrintedPayment p{h.text(QStringLiteral("SPNO")),
                     h.text(QStringLiteral("UINAME")),
                     h.text(QStringLiteral("BNNAME")),
                     h.dateTime(QStringLiteral("CZDATE")),
                     h.money(QStringLiteral("TOTALMONEY")),
                     h.money(QStringLiteral("PAYMONEY")),
                     {}};
    // The lines are in document number order, one per document the payment settled.
    Query l(c, QStringLiteral(
                   "SELECT WLLSH, TOTALMONEY, TRUEMONEY FROM PAYRETAIL WHERE SPNO = :SPNO ORDER BY WLLSH"));
    l.bind(QStringLiteral(":SPNO"), spno).exec();
    while (l.next())
        p.lines.append({l.text(QStringLiteral("WLLSH")), l.money(QStringLiteral("TOTALMONEY")),
                        l.money(QStringLiteral("TRUEMONEY"))});
    return p;
}

} // namespace vz
