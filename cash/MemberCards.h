#pragma once

#include "Connection.h"
#include "Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

namespace cardkind {
inline const QString StoredValue = QStringLiteral("0"); // 储值卡: pays from its balance
inline const QString Points = QStringLiteral("1");      // 积分卡: counts what was consumed
} // namespace cardkind

// A member card with its type, as the pick dialog and checkout show it.
struct MemberCard {
    QString cardNo;
    QString cardType; // MEMBERTYPE.CARDTYPE
    QString cardKind; // cardkind::
    QString cardName;
    QString idCard;
    QString memUnit;
    int rebate = 0;  // the type's discount rate: 10 means 10 % off
    Money remaining; // RemainMoney
    Money consumed;  // CONSUMEMONEY
    bool storedValue() const { return cardKind != cardkind::Points; }
};

// A credit account (挂帐).
struct CreditAccount {
    QString vipNo;
    QString vipName;
    QString memUnit;
    QString address;
    QString telephone;
    QString remark;
    Money maxOwe; // 挂帐上限
    Money owe;    // 已挂金额
    Money available() const { return maxOwe - owe; } // 可挂金额
};

// A six-digit password is guarded by limiting its tries: this many wrong ones in a row lock the
// card for this long on every workstation.
namespace cardlock {
inline constexpr int Tries = 5;
inline constexpr int Minutes = 15;
} // namespace cardlock

// What a password check of a card came to.
struct CardCheck {
    std::optional<MemberCard> card; // the right password was given
    QDateTime lockedUntil;          // valid: refused, the card is locked until then
    bool lockedNow = false;         // this try was the one that locked it
    // The cashier's message when no card came out: the lock with its end, or the one text that
    // does not tell a missing card from a wrong password.
    QString refusal() const;
};

// Reads only; database errors throw DbError.
std::optional<MemberCard> FindMemberCard(Connection &c, const QString &cardNo);
// The card only when the password matches its stored hash and the card is not locked; a card
// saved without a password matches the empty password only. A wrong password counts a try in
// one conditional update, so tries from several workstations at once all count; the try that
// locks the card writes the lock to the operation log under bnno. The right password sets the
// count back and brings a hash made at an older cost to today's. now: the workstation's clock.
// Database errors throw DbError.
CardCheck CheckMemberCard(Connection &c, const QString &cardNo, const QString &password, const QString &bnno,
                          const QDateTime &now = QDateTime::currentDateTime());
// The card of CheckMemberCard, for callers that need no reason.
std::optional<MemberCard> VerifyMemberCard(Connection &c, const QString &cardNo, const QString &password,
                                           const QString &bnno = {});
std::optional<CreditAccount> FindCreditAccount(Connection &c, const QString &vipNo);
QList<CreditAccount> CreditAccounts(Connection &c);

} // namespace vz
