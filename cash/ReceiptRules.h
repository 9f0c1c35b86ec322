#pragma once

#include "BillFigures.h"
#include "Money.h"
#include "PayGrid.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

// The rates of a consumption sort that the staff commission uses; rates are whole percents.
struct CommissionRates {
    Money quota;                        // MINMONEY
    int rate = 0, overRate = 0;         // "001" reservation
    int specRate = 0, specOverRate = 0; // "002" staff asked for by the guest
    int manaRate = 0, manaOverRate = 0; // "003" head waiter
};

// The staff commission of a bill on the amount collected: the plain rate up to the quota, the
// over rate beyond it. Unknown or empty codes give none.
Money StaffCommission(const QString &rewardCode, const CommissionRates &rates, Money collected);

// What the cashier entered on the checkout screen.
struct ReceiptEntries {
    PayGrid grid;      // the amounts the receipt carries
    Money trueMoney;   // "F7 实 收"
    Money shownTotal;  // the amount due the screen showed after its last "F3 计算"
    QString vipNo;     // the credit account chosen, empty when none
    QDateTime shownAt; // the time that computation charged to; invalid: not known
};

// The entries as the save reads them before touching the database: the card and credit lines
// and the payment description, or why they cannot be saved.
struct ReceiptEntryCheck {
    QString refusal; // empty: the entries may be saved
    Money cardAmount;
    Money creditAmount;
    QString remark; // "付款说明" of the receipt
};
ReceiptEntryCheck CheckReceiptEntries(const ReceiptEntries &e, bool settle);

// The desk's unsettled record as the save reads it, holding the desk.
struct ReceiptRecord {
    QString xflsh;
    QString relationNo; // empty: the record was never combined
    QString cardNo, staff, rewardCode;
    QString sklsh; // empty: no receipt yet
    QString balaMoneyInt;
    CommissionRates rates;
};

// What the save finds once it holds the desk. Read in this order; the reading stops at the first
// fact that refuses, and the later ones keep their defaults.
struct ReceiptFacts {
    bool deskInUse = false;
    int records = 0; // unsettled records of the desk
    ReceiptRecord record;
    bool split = false; // the bill is divided into parts, each settled on its own
    // The calculation's refusal (possibly without words); unset when the bill was computed.
    std::optional<QString> billRefused;
    BillFigures figures; // the bill as it is now
    // The bill computed again to ReceiptEntries::shownAt, only when the amount due moved and the
    // time is known and the calculation succeeded.
    std::optional<Money> totalAtShownTime;
};

// One payment line of the receipt (SKMXB).
struct ReceiptLine {
    QString psno;
    Money amount;
    bool operator==(const ReceiptLine &o) const { return psno == o.psno && amount == o.amount; }
};

// What the save writes, or why it writes nothing.
struct ReceiptPlan {
    QString refusal; // empty: write
    // Refused only because the time charge went on since the screen showed the bill.
    bool timeChargeChanged = false;
    BillFigures figures;      // the bill now, with the staff commission when it is to be written
    QList<ReceiptLine> lines; // the used lines with an amount, in grid order
};
ReceiptPlan PlanReceipt(const ReceiptEntries &e, const ReceiptEntryCheck &check, const ReceiptFacts &f);

} // namespace vz
