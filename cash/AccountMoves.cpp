/*
 * Posts money and visit changes to a card or VIP member account and records each one in
 * ACCOUNTMOVE. PostAccountMove changes the account's running totals with one UPDATE, which may be
 * guarded against overdraw, and writes the journal row only when exactly one account row changed.
 * ReverseReceiptMoves sums a receipt's journal rows per account and posts the negated totals, so
 * the receipt then nets to zero and a second call finds nothing to reverse.
 */
#include "AccountMoves.h"

#include "Query.h"
#include "Sql.h"

#include <QList>

namespace vz {

namespace {

bool accountExists(Connection &c, const AccountMove &m)
{
    // A card account is looked up in BMEMBER by CARDNO; any other kind in VIPMEMBER by VIPNO.
    const bool card = m.accKind == accountmove::Card;
    Query q(c, card ? QStringLiteral("SELECT 1 AS X FROM BMEMBER WHERE CARDNO = :no")
                    : QStringLiteral("SELECT 1 AS X FROM VIPMEMBER WHERE VIPNO = :no"));
    q.bind(QStringLiteral(":no"), m.accNo).exec();
    return q.next();
}

} // namespace

MoveOutcome PostAccountMove(Connection &c, const AccountMove &m, MoveGuard guard)
{
    const bool card = m.accKind == accountmove::Card;
    // The same signed balance goes into RemainMoney for a card and into OWEMONEY for a VIP
    // account.
    QString sql = card ? QStringLiteral("UPDATE BMEMBER SET RemainMoney = RemainMoney + :b1, "
                                        "CONSUMEMONEY = CONSUMEMONEY + :c, BUYTIME = BUYTIME + :v WHERE CARDNO = :no")
                       : QStringLiteral("UPDATE VIPMEMBER SET OWEMONEY = OWEMONEY + :b1, "
                                        "CONSUMEMONEY = CONSUMEMONEY + :c, BUYTIME = BUYTIME + :v WHERE VIPNO = :no");
    // The guard joins the WHERE clause. A card passes when ISMEMCard equals "1" or the new
    // RemainMoney is not below zero, for example 30 plus -50 gives -20 and no row changes. A VIP
    // account passes when the new OWEMONEY is not below zero.
    if (guard == MoveGuard::NoOverdraw)
        sql += card ? QStringLiteral(" AND (ISMEMCard = :points OR RemainMoney + :b2 >= 0)")
                    : QStringLiteral(" AND OWEMONEY + :b2 >= 0");
    Query u(c, sql);
    u.bind(QStringLiteral(":b1"), m.balance)
        .bind(QStringLiteral(":c"), m.consumed)
        .bind(QStringLiteral(":v"), m.visits)
        .bind(QStringLiteral(":no"), m.accNo);
    if (guard == MoveGuard::NoOverdraw) {
        u.bind(QStringLiteral(":b2"), m.balance);
        if (card)
            u.bind(QStringLiteral(":points"), QStringLiteral("1"));
    }
    u.exec();
    // No changed row means the guard refused or the account is missing; accountExists tells the
    // two apart only under NoOverdraw. Without the guard the result is always NoAccount.
    if (u.rowsAffected() != 1)
        return guard == MoveGuard::NoOverdraw && accountExists(c, m) ? MoveOutcome::NotEnough : MoveOutcome::NoAccount;

    // Built once, on the first call. The dialect's now() expression stamps CZDATE in the database
    // itself.
    static const SqlPair insert = SqlPair::build([](const Dialect &d) {
        return QStringLiteral("INSERT INTO ACCOUNTMOVE (ACCKIND, ACCNO, MOVEKIND, BALANCE, CONSUMED, VISITS, PSNO, "
                              "SKLSH, BNNO, CZDATE) VALUES (:k, :no, :m, :b, :c, :v, :ps, :sk, :op, %1)")
            .arg(d.now());
    });
    Query(c, insert)
        .bind(QStringLiteral(":k"), m.accKind)
        .bind(QStringLiteral(":no"), m.accNo)
        .bind(QStringLiteral(":m"), m.moveKind)
        .bind(QStringLiteral(":b"), m.balance)
        .bind(QStringLiteral(":c"), m.consumed)
        .bind(QStringLiteral(":v"), m.visits)
        .bindTextOrNull(QStringLiteral(":ps"), m.psno)
        .bindTextOrNull(QStringLiteral(":sk"), m.sklsh)
        .bindTextOrNull(QStringLiteral(":op"), m.bnno)
        .exec();
    return MoveOutcome::Done;
}

void ReverseReceiptMoves(Connection &c, const QString &sklsh, const QString &bnno)
{
    QList<AccountMove> back;
    {
        // HAVING drops accounts whose moves already net to zero, such as those reversed earlier.
        Query q(c, QStringLiteral("SELECT ACCKIND, ACCNO, SUM(BALANCE) AS B, SUM(CONSUMED) AS C, SUM(VISITS) AS V "
                                  "FROM ACCOUNTMOVE WHERE SKLSH = :sk GROUP BY ACCKIND, ACCNO "
                                  "HAVING SUM(BALANCE) <> 0 OR SUM(CONSUMED) <> 0 OR SUM(VISITS) <> 0"));
        q.bind(QStringLiteral(":sk"), sklsh).exec();
        while (q.next()) {
            AccountMove m;
            m.accKind = q.text(QStringLiteral("ACCKIND")).trimmed();
            m.accNo = q.text(QStringLiteral("ACCNO"));
            m.moveKind = accountmove::PaymentBack;
            // Each total is negated: a summed balance of -50 is posted back as +50.
            m.balance = -q.money(QStringLiteral("B"));
            m.consumed = -q.money(QStringLiteral("C"));
            m.visits = -static_cast<int>(q.integer(QStringLiteral("V")));
            m.sklsh = sklsh;
            m.bnno = bnno;
            back << m;
        }
    }
    // The reading query closed with its block before any posting runs; each result of
    // PostAccountMove is ignored.
    for (const AccountMove &m : back)
        PostAccountMove(c, m); // an account deleted meanwhile has nothing left to give back
}

} // namespace vz
