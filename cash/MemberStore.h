#pragma once

#include "CashLimits.h"
#include "CodeName.h"
#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QString>
#include <optional>

namespace vz {

// What the member information page edits of a card; balances are never part of it.
struct CardInfo {
    QString cardNo{};
    QString mtno{};     // card type, fixed when the card is added
    QString cardKind{}; // cardkind::
    QString cardName{};
    QString idCard{};
    QString telephone{};
    QString memUnit{};
    QString address{};
    QString remark{};
};

// What the guests page edits of a credit account; the limit and the debt are not part of it.
struct CreditInfo {
    QString vipNo{};
    QString vipName{};
    QString telephone{};
    QString memUnit{};
    QString address{};
    QString remark{};
};

// An amount typed into the top-up, deduction or repayment dialog: a number with at most two
// decimals, a sign allowed; anything else gives nothing.
std::optional<Money> ParseAmount(const QString &text);

// Payment kinds a top-up or repayment may be paid with: every kind but 免单, 挂帐 and 会员卡.
CodeList TopUpPaymentKinds(Connection &c);

// Balance steps. Each runs in one transaction: one relative update of the card or account and
// its movement row (payment kind psno, empty meaning cash, and the operator). Refusals say why
// in the system's words and write nothing; database errors throw DbError.
// RemainMoney += amount of a stored-value card; a negative amount never takes it below 0.
StepResult TopUpCard(Connection &c, const QString &cardNo, Money amount, const QString &psno,
                     const QString &bnno);
// CONSUMEMONEY -= amount of a points card.
StepResult DeductCard(Connection &c, const QString &cardNo, Money amount, const QString &psno,
                      const QString &bnno);
// OWEMONEY -= amount (more than 0) of a credit account, never more than it owes.
StepResult RepayCredit(Connection &c, const QString &vipNo, Money amount, const QString &psno,
                       const QString &bnno);

// Adds (originalNo empty) or changes a card's own details; the card number of an existing card
// stays. A non-empty password replaces the stored hash and lifts a lock of wrong tries, an empty
// one keeps it. Empty texts are
// stored as NULL. A new card takes its type's name and discount rate.
StepResult SaveMemberCard(Connection &c, const QString &originalNo, const CardInfo &card,
                          const QString &password, const QString &bnno);
// The discount rate and kind of a card (page "会员消费"); a stored-value card keeps its kind
// while it holds money.
StepResult SaveCardTerms(Connection &c, const QString &cardNo, int rebate, const QString &cardKind,
                         const QString &bnno);
// Refused while the card holds money or an open desk carries it.
StepResult DeleteMemberCard(Connection &c, const QString &cardNo, const QString &bnno);

StepResult SaveCreditAccount(Connection &c, const QString &originalNo, const CreditInfo &account,
                             const QString &bnno);
// Refused while the account owes money or a receipt names it.
StepResult DeleteCreditAccount(Connection &c, const QString &vipNo, const QString &bnno);

} // namespace vz
