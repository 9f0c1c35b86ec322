#pragma once

#include "MemberCards.h"
#include "Money.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

// One payment kind of the checkout's grid: its code, its name and the amount as typed (empty:
// not used).
struct PayRow {
    QString psno;
    QString name;
    QString amount;

    bool used() const { return !amount.trimmed().isEmpty(); }
    Money value() const; // an empty or unreadable amount counts 0
};

// Digits with at most one decimal point and two decimals, no sign; empty is allowed (row unused).
// Also accepts what a cashier has half typed ("12.").
bool ValidPayAmountText(const QString &text);

// The most one payment kind may carry: far above any bill, far below what the sums of a day can hold.
inline Money MaxPayAmount() {
    return Money::units(100000000) - Money::fromRaw(100); // 99999999.99
}
// An amount typed that reads as a number no larger than MaxPayAmount (empty: unused, in range).
bool PayAmountInRange(const QString &text);

// The payment grid of the checkout, in PSNO order.
struct PayGrid {
    QList<PayRow> rows;

    int rowOf(const QString &psno) const;
    Money total() const;   // 付款总额: sum of the amounts
    int usedCount() const; // rows with an amount
    // For each row with an amount: name, ":", the amount as typed, ";".
    QString remark() const;
};

// Who can pay on credit or by card at this checkout: the desk's member card (the number the screen
// holds and the card as loaded) and the credit account chosen.
struct PayParties {
    QString cardNo;
    std::optional<MemberCard> card;
    QString vipNo;
    std::optional<CreditAccount> credit;
};

// The questions and messages of the checkout; the window shows them, a test answers them.
class CheckoutDialogue {
public:
    virtual ~CheckoutDialogue() = default;
    virtual bool ask(const QString &question) = 0;
    virtual void tell(const QString &message) = 0;
};

enum class PayCheckMode { Check, Edit };

// Refuses an amount beyond MaxPayAmount on any row, naming the limit; then checks the credit and
// member-card rows (from the first that triggers the test on) and sums the grid. A failed row is
// cleared; total then holds the sum so far.
struct PayCheck {
    bool ok = true;
    Money total;
};
PayCheck CheckPayGrid(PayGrid &grid, PayCheckMode mode, int editedRow, const PayParties &parties,
                      CheckoutDialogue &dialogue);

enum class PartiesCheck { Yes, NoMem, NoVip };
PartiesCheck CheckPayParties(const PayGrid &grid, const PayParties &parties);

// "F1 结帐" up to the save: asks what is to be collected or given back, fills the cash row and
// returns whether to settle. The grid keeps the amounts the receipt is to carry; when the cashier
// says no, it is back as it was before the step. selectedRow: the row picked for a single kind
// (-1: cash).
// cashTendered and change: the cash the guest hands over and what goes back, for the receipt.
struct CheckoutPlan {
    bool settle = false;
    Money paidTotal;
    Money cashTendered;
    Money change;
};
CheckoutPlan PlanCheckout(PayGrid &grid, Money trueMoney, int selectedRow, const PayParties &parties,
                          CheckoutDialogue &dialogue);

// What goes back to the guest: the payments beyond the amount collected, 0 when not more.
Money ChangeDue(Money paid, Money trueMoney);

// TRUEMONEY × 100 / amount due, to two decimals without trailing zeros; empty when nothing is due.
QString CollectedPercent(Money trueMoney, Money total);

} // namespace vz
