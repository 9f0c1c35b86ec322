#include "MemberCards.h"

#include "Operators.h"
#include "Query.h"

namespace vz {

namespace {

const QString CardSelect = QStringLiteral(
    "SELECT M.CARDNO, T.CARDTYPE, M.ISMEMCard AS CardTp, M.CARDNAME, M.IDCARD, M.MEMUNIT, T.REBATE, "
    "M.RemainMoney AS YE, M.CONSUMEMONEY, M.PWDHASH FROM BMEMBER M, MEMBERTYPE T "
    "WHERE M.MTNO = T.MTNO AND M.CARDNO = :CardNO");

const QString CreditSelect = QStringLiteral(
    "SELECT VIPNO, VIPNAME, MEMUNIT, ADRESS, TELEPHONE, Remark, MAXOWEMONEY, OWEMONEY FROM VIPMEMBER");

MemberCard cardOf(const Query &q)
{
    MemberCard m;
    m.cardNo = q.text(QStringLiteral("CARDNO"));
    m.cardType = q.text(QStringLiteral("CARDTYPE"));
    m.cardKind = q.text(QStringLiteral("CardTp")).trimmed();
    m.cardName = q.text(QStringLiteral("CARDNAME"));
    m.idCard = q.text(QStringLiteral("IDCARD"));
    m.memUnit = q.text(QStringLiteral("MEMUNIT"));
    m.rebate = static_cast<int>(q.integer(QStringLiteral("REBATE")));
    m.remaining = q.money(QStringLiteral("YE"));
    m.consumed = q.money(QStringLiteral("CONSUMEMONEY"));
    return m;
}

CreditAccount creditOf(const Query &q)
{
    CreditAccount a;
    a.vipNo = q.text(QStringLiteral("VIPNO"));
    a.vipName = q.text(QStringLiteral("VIPNAME"));
    a.memUnit = q.text(QStringLiteral("MEMUNIT"));
    a.address = q.text(QStringLiteral("ADRESS"));
    a.telephone = q.text(QStringLiteral("TELEPHONE"));
    a.remark = q.text(QStringLiteral("Remark"));
    a.maxOwe = q.money(QStringLiteral("MAXOWEMONEY"));
    a.owe = q.money(QStringLiteral("OWEMONEY"));
    return a;
}

} // namespace

std::optional<MemberCard> FindMemberCard(Connection &c, const QString &cardNo)
{
    if (cardNo.trimmed().isEmpty())
        return std::nullopt;
    Query q(c, CardSelect);
    q.bind(QStringLiteral(":CardNO"), cardNo).exec();
    if (!q.next())
        return std::nullopt;
    return cardOf(q);
}

std::optional<MemberCard> VerifyMemberCard(Connection &c, const QString &cardNo, const QString &password)
{
    if (cardNo.trimmed().isEmpty())
        return std::nullopt;
    Query q(c, CardSelect);
    q.bind(QStringLiteral(":CardNO"), cardNo).exec();
    if (!q.next())
        return std::nullopt;
    // A card saved without a password is presented with none.
    const QString hash = q.text(QStringLiteral("PWDHASH")).trimmed();
    if (hash.isEmpty() ? !password.isEmpty() : !VerifyPassword(hash, password))
        return std::nullopt;
    return cardOf(q);
}

std::optional<CreditAccount> FindCreditAccount(Connection &c, const QString &vipNo)
{
    if (vipNo.trimmed().isEmpty())
        return std::nullopt;
    Query q(c, CreditSelect + QStringLiteral(" WHERE VIPNO = :vipno"));
    q.bind(QStringLiteral(":vipno"), vipNo).exec();
    if (!q.next())
        return std::nullopt;
    return creditOf(q);
}

QList<CreditAccount> CreditAccounts(Connection &c)
{
    QList<CreditAccount> out;
    Query q(c, CreditSelect + QStringLiteral(" ORDER BY VIPNO"));
    q.exec();
    while (q.next())
        out << creditOf(q);
    return out;
}

} // namespace vz
