#pragma once

#include "Connection.h"
#include "Money.h"

#include <QString>

namespace vz {

namespace accountmove {
// Whose balance moves.
inline const QString Card = QStringLiteral("M");   // BMEMBER: RemainMoney
inline const QString Credit = QStringLiteral("V"); // VIPMEMBER: OWEMONEY
// Why it moves.
inline const QString Opening = QStringLiteral("O");
inline const QString TopUp = QStringLiteral("T");
inline const QString Deduction = QStringLiteral("D");
inline const QString Repayment = QStringLiteral("R");
inline const QString Payment = QStringLiteral("P");
inline const QString PaymentBack = QStringLiteral("B");
} // namespace accountmove

// One change of a member card or a credit account. Every change of RemainMoney / OWEMONEY,
// CONSUMEMONEY and BUYTIME goes through here, so each equals the sum of its ACCOUNTMOVE rows.
struct AccountMove {
    QString accKind; // accountmove::Card or accountmove::Credit
    QString accNo;
    QString moveKind;
    Money balance;  // added to RemainMoney (card) or OWEMONEY (account)
    Money consumed; // added to CONSUMEMONEY
    int visits = 0; // added to BUYTIME
    QString psno;   // payment kind of a top-up or repayment; the card or credit kind of a bill
    QString sklsh;  // receipt of a bill payment and its reversal
    QString bnno;   // operator
};

// NoOverdraw: the stored-value balance of a card, or the debt of an account, may not end below
// 0 (a points card has no balance to protect). The test sits in the update itself, so two
// workstations paying with one card at once can never overdraw it.
enum class MoveGuard { None, NoOverdraw };
enum class MoveOutcome { Done, NoAccount, NotEnough };

// Inside the caller's transaction: one relative update and its movement row. Nothing is written
// unless Done. Database errors throw DbError.
MoveOutcome PostAccountMove(Connection &c, const AccountMove &m, MoveGuard guard = MoveGuard::None);

// Takes back what a receipt moved on every card and account it touched, whichever they are now
// on the receipt: the opposite of each one's net. Running it twice takes nothing back twice.
void ReverseReceiptMoves(Connection &c, const QString &sklsh, const QString &bnno);

} // namespace vz
