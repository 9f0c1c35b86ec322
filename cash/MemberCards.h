#pragma once

#include "Connection.h"
#include "Money.h"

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

// Reads only; database errors throw DbError.
std::optional<MemberCard> FindMemberCard(Connection &c, const QString &cardNo);
// The card only when the password matches its stored hash; a card saved without a password
// matches the empty password only.
std::optional<MemberCard> VerifyMemberCard(Connection &c, const QString &cardNo, const QString &password);
std::optional<CreditAccount> FindCreditAccount(Connection &c, const QString &vipNo);
QList<CreditAccount> CreditAccounts(Connection &c);

} // namespace vz
