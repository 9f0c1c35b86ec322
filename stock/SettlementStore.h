#pragma once

#include "Connection.h"
#include "MaterialStore.h"
#include "Money.h"
#include "StepResult.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace vz {

// Paying suppliers: the unsettled purchases and returns of a supplier, the payment that settles
// a selection of them, and the payment method recorded on its ledger line afterwards. The
// selection belongs to the screen that holds it; nothing of it is kept in a shared table.

struct UnsettledDocument {
    QString WLNO;
    Money TOTALMONEY;
    Money PAYMONEY;
    Money unpaid() const { return TOTALMONEY - PAYMONEY; }
};

// Executed purchases and returns of the supplier that are not settled, by number.
QList<UnsettledDocument> LoadUnsettledDocuments(Connection &c, const QString &supplierNo);
// The documents wlnos as they stand now, in the order given; numbers no longer found are left out.
QList<UnsettledDocument> LoadSelection(Connection &c, const QStringList &wlnos);
// The amount due for a selection: its unpaid amounts, returns counting negative.
Money AmountDue(const QList<UnsettledDocument> &selection);
// The lines of a document with what is paid of them.
struct PaidLine {
    MaterialLine line;
    Money YFMONEY;
};
QList<PaidLine> LoadPaidLines(Connection &c, const QString &wlno);

struct PaymentResult {
    StepResult step;
    QString SPNO;
};

// Settles the documents wlnos of the supplier with the amount paid, in one transaction: each
// document is taken from unsettled to settled by one update that must change its row (so two
// workstations paying it pay it once), the payment and its document lines are written, the
// payable falls by the amount paid and the ledger line carries the balance read after that.
PaymentResult SavePayment(Connection &c, const QString &supplierNo, const QStringList &wlnos, Money paid,
                          const QString &operatorNo);

// The voucher number recorded on a payment's ledger line; nothing when spno is no payment.
std::optional<QString> FindPaymentVoucher(Connection &c, const QString &spno);
// Records the method's name and the voucher number on the payment's ledger line.
StepResult RecordPaymentMethod(Connection &c, const QString &spno, const QString &methodName,
                               const QString &voucher);

// The printed payment.
struct PrintedPayment {
    QString SPNO, UINAME, BNNAME;
    QDateTime CZDATE;
    Money TOTALMONEY, PAYMONEY;
    struct Line {
        QString WLLSH;
        Money TOTALMONEY, TRUEMONEY;
    };
    QList<Line> lines;
};
std::optional<PrintedPayment> LoadPrintedPayment(Connection &c, const QString &spno);

} // namespace vz
