/*
 * Checks and settles the payment grid of checkout. Each PayRow holds a payment kind code, its name
 * and the typed amount text, and PayGrid sums and finds its rows. CheckPayGrid tests rows against
 * the loaded credit account and member card, and CheckPayParties requires a card or account number
 * for rows that need one. PlanCheckout combines both checks, works out the cash collected or
 * handed back, and asks the cashier to settle. Questions and messages go through CheckoutDialogue,
 * and a row whose amount fails a check is cleared in place.
 */
#include "PayGrid.h"

#include "CheckoutTexts.h"
#include "PayKinds.h"
#include "Sql.h"

#include <QRegularExpression>

namespace vz {

namespace {

// Kind codes as QString, compared with the trimmed psno of each row.
const QString CashKind = QString::fromLatin1(paykind::Cash);
const QString CreditKind = QString::fromLatin1(paykind::Credit);
const QString CardKind = QString::fromLatin1(paykind::Card);

// A party counts as loaded only when its record exists and its number is not blank after trimming.
bool cardLoaded(const PayParties &p) {
    return p.card && !p.card->cardNo.trimmed().isEmpty();
}
bool creditLoaded(const PayParties &p) {
    return p.credit && !p.credit->vipNo.trimmed().isEmpty();
}

} // namespace

// Empty or unparseable text counts as zero, so such a row adds nothing to the totals.
Money PayRow::value() const {
    return Money::parse(amount.trimmed()).value_or(Money());
}

// Accepts digits with at most two decimals and no sign. The empty text, a lone point and 12. all
// match, so text can be checked while it is still being typed.
bool ValidPayAmountText(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^[0-9]*(\\.[0-9]{0,2})?$"));
    return re.match(text).hasMatch();
}

// Empty counts as in range; text that does not parse is out of range, as is anything above
// MaxPayAmount.
bool PayAmountInRange(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const std::optional<Money> m = Money::parse(t);
    return m && *m <= MaxPayAmount();
}

namespace {
// The first row whose amount is out of range is cleared and the limit told; false then.
bool amountsInRange(PayGrid &grid, CheckoutDialogue &dialogue) {
    for (PayRow &row : grid.rows)
        if (!PayAmountInRange(row.amount)) {
            row.amount.clear();
            dialogue.tell(tr8(texts::checkout::PayAmountTooLarge).arg(MaxPayAmount().toString(2)));
            return false;
        }
    return true;
}
} // namespace

int PayGrid::rowOf(const QString &psno) const {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].psno.trimmed() == psno)
            return i;
    return -1;
}

Money PayGrid::total() const {
    Money sum;
    for (const PayRow &r : rows)
        sum += r.value();
    return sum;
}

int PayGrid::usedCount() const {
    int n = 0;
    for (const PayRow &r : rows)
        n += r.used() ? 1 : 0;
    return n;
}

QString PayGrid::remark() const {
    QString text;
    for (const PayRow &r : rows)
        if (r.used())
            text += r.name.trimmed() + QLatin1Char(':') + r.amount.trimmed() + QLatin1Char(';');
    return text;
}

PayCheck CheckPayGrid(PayGrid &grid, PayCheckMode mode, int editedRow, const PayParties &parties,
                      CheckoutDialogue &dialogue) {
    PayCheck result;
    // On a range failure, the total is taken after the offending row was cleared.
    if (!amountsInRange(grid, dialogue)) {
        result.ok = false;
        result.total = grid.total();
        return result;
    }
    // Once set, testing stays on for every later used row. In Check mode the first credit row
    // turns it on, and card rows after that row are tested too. In Edit mode it starts at the
    // edited row when that row is credit or card.
    bool testing = false;
    for (int i = 0; i < grid.rows.size(); ++i) {
        PayRow &row = grid.rows[i];
        if (!row.used())
            continue;
        const QString kind = row.psno.trimmed();
        const bool credit = kind == CreditKind;
        const bool card = kind == CardKind;
        if (mode == PayCheckMode::Check && credit)
            testing = true;
        if (mode == PayCheckMode::Edit && i == editedRow && (credit || card))
            testing = true;
        if (testing) {
            bool passed = true;
            if (credit) {
                if (!creditLoaded(parties)) {
                    dialogue.tell(tr8(texts::checkout::PickCreditFirst));
                    passed = false;
                } else if (row.value() > parties.credit->available() &&
                           !dialogue.ask(tr8(texts::checkout::AskOverCreditLimit))) {
                    passed = false;
                }
            } else if (card) {
                if (!cardLoaded(parties)) {
                    dialogue.tell(tr8(texts::checkout::PickCardFirst));
                    passed = false;
                } else if (parties.card->storedValue() && parties.card->remaining < row.value()) {
                    dialogue.tell(tr8(texts::checkout::CardBalanceLow));
                    passed = false;
                }
            }
            // A failed row is cleared and the check stops, so result.total holds only the rows
            // before it.
            if (!passed) {
                row.amount.clear();
                result.ok = false;
                return result;
            }
        }
        result.total += row.value();
    }
    return result;
}

PartiesCheck CheckPayParties(const PayGrid &grid, const PayParties &parties) {
    for (const PayRow &r : grid.rows) {
        if (!r.used())
            continue;
        // Rows are matched by displayed name against the translated meanings of two fixed kinds,
        // not by psno. The kind at index 3 needs a card number and the one at index 2 an account
        // number, and the first failing row decides.
        if (r.name.trimmed() == tr8(paykind::FixedKinds[3].meaning) && parties.cardNo.trimmed().isEmpty())
            return PartiesCheck::NoMem;
        if (r.name.trimmed() == tr8(paykind::FixedKinds[2].meaning) && parties.vipNo.trimmed().isEmpty())
            return PartiesCheck::NoVip;
    }
    return PartiesCheck::Yes;
}

CheckoutPlan PlanCheckout(PayGrid &grid, Money trueMoney, int selectedRow, const PayParties &parties,
                          CheckoutDialogue &dialogue) {
    using namespace texts::checkout;
    CheckoutPlan plan;
    switch (CheckPayParties(grid, parties)) {
    case PartiesCheck::NoMem:
        dialogue.tell(tr8(NoMemberCard));
        return plan;
    case PartiesCheck::NoVip:
        dialogue.tell(tr8(NoCreditAccount));
        return plan;
    case PartiesCheck::Yes:
        break;
    }
    if (!amountsInRange(grid, dialogue))
        return plan;
    const auto yuan = [](Money m) { return m.toString() + tr8(Yuan); };

    if (grid.usedCount() > 0) {
        const Money paid = grid.total();
        // Example: 100 due, paid with card 70 and cash 50, gives difference -20, so change of 20
        // comes out of cash: the cash row is left at 30, cashTendered 50, change 20. With 100 due
        // and cash 60, the difference is +40, and after a yes the cash row becomes 100.
        const Money difference = trueMoney - paid;
        const int cash = grid.rowOf(CashKind);
        if (difference.isZero()) {
            plan.settle = dialogue.ask(tr8(AskSettle));
            if (cash >= 0)
                plan.cashTendered = grid.rows[cash].value();
        } else if (cash < 0) {
            // Neither the rest nor the change can be taken from cash in a grid without a cash kind.
            dialogue.tell(tr8(NoCashForChange));
            return plan;
        } else {
            PayRow &cashRow = grid.rows[cash];
            const QString before = cashRow.amount;
            const Money cashValue = cashRow.value();
            if (difference > Money()) {
                if (!dialogue.ask(tr8(AskCollect) + yuan(difference)))
                    return plan;
                cashRow.amount = (cashValue + difference).toString();
                plan.cashTendered = cashValue + difference;
            } else {
                const Money change = -difference;
                // The change comes out of the cash tendered; a card or an account gives none back.
                if (cashValue < change) {
                    dialogue.tell(tr8(NoCashForChange));
                    return plan;
                }
                if (!dialogue.ask(tr8(AskChange) + yuan(change)))
                    return plan;
                const Money rest = cashValue - change;
                // A cash row brought down to zero is left empty rather than showing 0.
                cashRow.amount = rest.isZero() ? QString() : rest.toString();
                plan.cashTendered = cashValue;
                plan.change = change;
            }
            plan.settle = dialogue.ask(tr8(AskSettle));
            // Declining to settle restores the cash row as it was typed and clears the cash
            // figures.
            if (!plan.settle) {
                cashRow.amount = before;
                plan.cashTendered = plan.change = Money();
            }
        }
        // Taken after the cash row was adjusted, so after an accepted collection or change it
        // equals trueMoney.
        plan.paidTotal = grid.total();
        return plan;
    }

    // A single kind: the whole amount on the row picked.
    int row = selectedRow >= 0 && selectedRow < grid.rows.size() ? selectedRow : grid.rowOf(CashKind);
    if (row < 0)
        return plan;
    PayRow &r = grid.rows[row];
    const QString kind = r.psno.trimmed();
    r.amount = trueMoney.toString();
    plan.paidTotal = trueMoney;
    // Every refusal below clears the amount written into the row and the paid total before handing
    // the plan back.
    const auto clear = [&] {
        r.amount.clear();
        plan.paidTotal = Money();
        return plan;
    };
    if (kind == CreditKind) {
        // The credit row is now the only used row, so the Check mode run tests just that row
        // against the account and its limit.
        if (!CheckPayGrid(grid, PayCheckMode::Check, row, parties, dialogue).ok)
            return clear();
    } else if (kind == CardKind) {
        // A card row needs a card number, a loaded card and, for a stored-value card, a balance of
        // at least the amount due.
        if (parties.cardNo.trimmed().isEmpty()) {
            dialogue.tell(tr8(NoMemberCard));
            return clear();
        }
        if (!cardLoaded(parties)) {
            dialogue.tell(tr8(PickCardFirst));
            return clear();
        }
        if (parties.card->storedValue() && parties.card->remaining < trueMoney) {
            dialogue.tell(tr8(CardBalanceLow));
            return clear();
        }
    }
    if (!dialogue.ask(r.name.trimmed() + tr8(Collects) + trueMoney.toString() + tr8(AskSettleTail)))
        return clear();
    plan.settle = true;
    // Only a cash row reports cash tendered; there is no change, since the row holds exactly the
    // amount due.
    if (kind == CashKind)
        plan.cashTendered = trueMoney;
    return plan;
}

Money ChangeDue(Money paid, Money trueMoney) {
    // Never negative: paying less than is due gives zero change.
    return paid > trueMoney ? paid - trueMoney : Money();
}

// The percentage of total that trueMoney makes up, to two decimals, with trailing zeros and a bare
// point dropped: 90 of 120 gives 75, 1 of 8 gives 12.5, and a zero total gives the empty text. The
// scale of the raw values cancels out in the ratio.
QString CollectedPercent(Money trueMoney, Money total) {
    if (total.isZero())
        return {};
    const double pct = double(trueMoney.raw()) * 100.0 / double(total.raw());
    QString s = QString::number(pct, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

} // namespace vz
