/*
 * Carries out the member card and credit account changes against the database: balance steps
 * (top-up, deduction, repayment), saving a card's details and terms, and adding, changing or
 * deleting cards and accounts. Each public step checks its input first. It then opens a
 * Transaction, reads and locks the affected row, writes through PostAccountMove or its own SQL,
 * and logs the operation under the operator bnno. It commits only at the end, so every early
 * return hands back a StepResult refusal without a commit. The helpers in the anonymous namespace
 * build refusal texts from membertexts, validate payment kinds and field lengths, and read the
 * locked card or debt row.
 */
#include "MemberStore.h"

#include "AccountMoves.h"
#include "MemberCards.h"
#include "MemberTexts.h"
#include "OperationLog.h"
#include "Operators.h"
#include "PayKinds.h"
#include "Query.h"
#include "RowExists.h"
#include "Sql.h"
#include "Texts.h"

namespace vz {

namespace {

namespace mt = membertexts;

// Converts the UTF-8 narrow literals of membertexts and texts to QString, so the Chinese words in
// them arrive intact.
QString t8(const char *s) {
    return QString::fromUtf8(s);
}

// Fills the text's %1 with a, and fills %2 with b and %3 with c only when they are given. A null
// QString skips its arg call, while an empty but non-null one still fills the placeholder.
// Example: WouldOverdraw with card 8001, 30.00 and 50.00 reads 储值卡8001的剩余金额只有30.00元，不能减少50.00元！
StepResult refused(const char *text, const QString &a, const QString &b = {}, const QString &c = {}) {
    QString s = t8(text).arg(a);
    if (!b.isNull())
        s = s.arg(b);
    if (!c.isNull())
        s = s.arg(c);
    return StepResult::refused(s);
}

// Always two decimals, so amounts in refusal texts read like 30.00.
QString amountText(Money m) {
    return m.toString(2);
}

// Movement rows always name a payment kind: an empty psno is recorded as the cash kind's code.
QString payKindOrCash(const QString &psno) {
    return psno.isEmpty() ? QString::fromLatin1(paykind::Cash) : psno;
}

// Free, credit and card kinds can never pay for a top-up, deduction or repayment;
// TopUpPaymentKinds leaves out the same three.
bool usablePayKind(const QString &psno) {
    return psno != QLatin1String(paykind::Free) && psno != QLatin1String(paykind::Credit) &&
           psno != QLatin1String(paykind::Card);
}

// Checks every (label, value, limit) and gives the first refusal.
StepResult checkLengths(std::initializer_list<std::tuple<const char *, QString, int>> fields) {
    // Stops at the first field over its limit, so the cashier is told about one field at a time,
    // in the order the caller lists them.
    for (const auto &[label, value, limit] : fields)
        if (auto r = CheckLength(t8(label), value, limit); !r)
            return r;
    return StepResult::done();
}

// The locked card row as the balance steps need it: ISMEMCard, to compare with the cardkind codes,
// and RemainMoney.
struct CardState {
    QString kind;
    Money remaining;
};

// Reads the card inside the caller's transaction. The SqlPair gives Query one form with FOR
// UPDATE, to hold the row until the transaction ends, and the same select without it. No row gives
// nullopt, which callers turn into a not-found refusal. The kind is trimmed so surrounding blanks
// do not stop it equalling cardkind::Points.
std::optional<CardState> lockCard(Connection &c, const QString &cardNo) {
    const QString sql = QStringLiteral("SELECT ISMEMCard, RemainMoney FROM BMEMBER WHERE CARDNO = :no");
    Query q(c, SqlPair{sql + QStringLiteral(" FOR UPDATE"), sql});
    q.bind(QStringLiteral(":no"), cardNo).exec();
    if (!q.next())
        return std::nullopt;
    return CardState{q.text(QStringLiteral("ISMEMCard")).trimmed(), q.money(QStringLiteral("RemainMoney"))};
}

// The same locking read as lockCard, for a credit account's OWEMONEY. RepayCredit quotes this
// value, and DeleteCreditAccount requires it to be zero.
std::optional<Money> lockDebt(Connection &c, const QString &vipNo) {
    const QString sql = QStringLiteral("SELECT OWEMONEY FROM VIPMEMBER WHERE VIPNO = :no");
    Query q(c, SqlPair{sql + QStringLiteral(" FOR UPDATE"), sql});
    q.bind(QStringLiteral(":no"), vipNo).exec();
    if (!q.next())
        return std::nullopt;
    return q.money(QStringLiteral("OWEMONEY"));
}

// Empty is cash; any other kind must be one of the payment kinds a top-up may be paid with, or
// the movement would name a kind no handover counts.
StepResult checkMove(Connection &c, Money amount, const QString &psno) {
    // Zero is refused for every step. Negative amounts pass here and are left to the step;
    // RepayCredit refuses them itself.
    if (amount.isZero())
        return StepResult::refused(t8(mt::AmountZero));
    // The three excluded kinds are refused before any query runs, so they are rejected even if
    // PAYSORT lists them.
    if (!usablePayKind(psno))
        return refused(mt::BadPayKind, QuotedTyped(psno));
    if (psno.isEmpty())
        return StepResult::done();
    // Any other code must exist in PAYSORT. This reads the table on every call, before the step's
    // transaction opens.
    for (const CodeName &kind : TopUpPaymentKinds(c))
        if (kind.code == psno)
            return StepResult::done();
    return refused(mt::BadPayKind, QuotedTyped(psno));
}

// Fills the fields common to every movement. The caller then sets the amount field (balance or
// consumed) with the sign its step needs.
AccountMove moveOf(const QString &kind, const QString &no, const QString &why, const QString &psno,
                   const QString &bnno) {
    AccountMove m;
    m.accKind = kind;
    m.accNo = no;
    m.moveKind = why;
    m.psno = payKindOrCash(psno);
    m.bnno = bnno;
    return m;
}

} // namespace

// Besides text that does not parse, a parsed amount whose raw value is not a multiple of 100 also
// gives nullopt.
std::optional<Money> ParseAmount(const QString &text) {
    const std::optional<Money> m = Money::parse(text);
    if (!m || m->raw() % 100 != 0)
        return std::nullopt;
    return m;
}

// The three excluded codes are bound as parameters, so this list agrees with usablePayKind; rows
// come sorted by code.
CodeList TopUpPaymentKinds(Connection &c) {
    CodeList out;
    Query q(c, QStringLiteral("SELECT PSNO, PSNAME FROM PAYSORT WHERE PSNO NOT IN (:free, :credit, :card) "
                              "ORDER BY PSNO"));
    q.bind(QStringLiteral(":free"), paykind::Free)
        .bind(QStringLiteral(":credit"), paykind::Credit)
        .bind(QStringLiteral(":card"), paykind::Card)
        .exec();
    while (q.next())
        out.append({q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME"))});
    return out;
}

// Order matters. The input check runs before the transaction, the card row is locked before its
// kind is tested, and the log is written before commit so the movement and its log are committed
// together.
StepResult TopUpCard(Connection &c, const QString &cardNo, Money amount, const QString &psno,
                     const QString &bnno) {
    if (auto r = checkMove(c, amount, psno); !r)
        return r;
    Transaction t(c);
    const std::optional<CardState> card = lockCard(c, cardNo);
    if (!card)
        return refused(mt::NoCard, cardNo);
    // Only points cards are turned away; any other kind value counts as stored value, as
    // MemberCard::storedValue also treats it.
    if (card->kind == cardkind::Points)
        return refused(mt::NotStoredValue, cardNo);
    AccountMove m = moveOf(accountmove::Card, cardNo, accountmove::TopUp, psno, bnno);
    // The amount goes to RemainMoney with its sign. A negative amount is a reduction, which
    // NoOverdraw refuses when it would leave the balance below zero.
    m.balance = amount;
    switch (PostAccountMove(c, m, MoveGuard::NoOverdraw)) {
    case MoveOutcome::Done:
        break;
    case MoveOutcome::NoAccount:
        return refused(mt::NoCard, cardNo);
    case MoveOutcome::NotEnough:
        // Example: remaining 30.00 and amount -50.00 give 只有30.00元，不能减少50.00元. Here -amount states
        // the size of the reduction, and remaining is the value read under the lock.
        return refused(mt::WouldOverdraw, cardNo, amountText(card->remaining), amountText(-amount));
    }
    // The log records the signed amount as text.
    LogOperation(c, bnno, t8(mt::TopUp), QStringLiteral("BMEMBER"), cardNo, amount.toString());
    t.commit();
    return StepResult::done();
}

StepResult DeductCard(Connection &c, const QString &cardNo, Money amount, const QString &psno,
                      const QString &bnno) {
    if (auto r = checkMove(c, amount, psno); !r)
        return r;
    Transaction t(c);
    const std::optional<CardState> card = lockCard(c, cardNo);
    if (!card)
        return refused(mt::NoCard, cardNo);
    // Only a points card can be deducted from; TopUpCard refuses the opposite kind.
    if (card->kind != cardkind::Points)
        return refused(mt::NotPoints, cardNo);
    AccountMove m = moveOf(accountmove::Card, cardNo, accountmove::Deduction, psno, bnno);
    // A deduction lowers CONSUMEMONEY by amount; a negative amount, which checkMove lets through,
    // raises it.
    m.consumed = -amount;
    // Any outcome other than Done is reported as a missing card.
    if (PostAccountMove(c, m) != MoveOutcome::Done)
        return refused(mt::NoCard, cardNo);
    LogOperation(c, bnno, t8(mt::Deduct), QStringLiteral("BMEMBER"), cardNo, amount.toString());
    t.commit();
    return StepResult::done();
}

StepResult RepayCredit(Connection &c, const QString &vipNo, Money amount, const QString &psno,
                       const QString &bnno) {
    // Checked before checkMove, which would let a negative repayment through. Zero would also be
    // caught there, but gets this message first.
    if (amount <= Money())
        return StepResult::refused(t8(mt::RepayNotPositive));
    if (auto r = checkMove(c, amount, psno); !r)
        return r;
    Transaction t(c);
    const std::optional<Money> debt = lockDebt(c, vipNo);
    if (!debt)
        return refused(mt::NoAccount, vipNo);
    AccountMove m = moveOf(accountmove::Credit, vipNo, accountmove::Repayment, psno, bnno);
    // Repayment lowers the debt, so the movement's balance is negative. With NoOverdraw,
    // PostAccountMove answers NotEnough rather than take OWEMONEY below zero.
    m.balance = -amount;
    switch (PostAccountMove(c, m, MoveGuard::NoOverdraw)) {
    case MoveOutcome::Done:
        break;
    case MoveOutcome::NoAccount:
        return refused(mt::NoAccount, vipNo);
    case MoveOutcome::NotEnough:
        // Example: owing 80.00 and repaying 100.00 gives 只欠80.00元，不能归还100.00元; debt is the amount
        // read under the lock.
        return refused(mt::RepayTooMuch, vipNo, amountText(*debt), amountText(amount));
    }
    LogOperation(c, bnno, t8(mt::Repay), QStringLiteral("VIPMEMBER"), vipNo, amount.toString());
    t.commit();
    return StepResult::done();
}

StepResult SaveMemberCard(Connection &c, const QString &originalNo, const CardInfo &card,
                          const QString &password, const QString &bnno) {
    // Every check that needs no database runs before the transaction. The number of an existing
    // card cannot change, so a non-empty originalNo that differs from card.cardNo is refused.
    if (auto r = CheckKey(t8(mt::CardNo), card.cardNo, memberlimits::CardNo); !r)
        return r;
    if (!originalNo.isEmpty() && originalNo != card.cardNo)
        return refused(mt::KeyFixed, t8(mt::CardNo));
    // Measured with TypedLength against memberlimits::Password.
    if (TypedLength(password) > memberlimits::Password)
        return refused(mt::PasswordTooLong, QString::number(memberlimits::Password));
    if (auto r = checkLengths({{mt::CardName, card.cardName, memberlimits::Name},
                               {mt::IdCard, card.idCard, memberlimits::IdCard},
                               {mt::Telephone, card.telephone, memberlimits::Telephone},
                               {mt::Unit, card.memUnit, memberlimits::Unit},
                               {mt::Address, card.address, memberlimits::Address},
                               {mt::Remark, card.remark, memberlimits::Remark}});
        !r)
        return r;
    // The hash is computed before the transaction opens. An empty password gives a null hash: it
    // is stored as NULL on a new card and leaves the stored hash alone on an existing one.
    const QString hash = password.isEmpty() ? QString() : HashPassword(password, PasswordUse::Card);

    Transaction t(c);
    if (originalNo.isEmpty()) {
        // A new card needs its type: CARDTYPE and REBATE are copied from MEMBERTYPE into the new
        // card row.
        Query type(c, QStringLiteral("SELECT CARDTYPE, REBATE FROM MEMBERTYPE WHERE MTNO = :mt"));
        type.bind(QStringLiteral(":mt"), card.mtno).exec();
        // An empty mtno is refused even if MEMBERTYPE has a row with an empty key.
        if (card.mtno.isEmpty() || !type.next())
            return StepResult::refused(t8(mt::NoTypeChosen));
        // The duplicate check runs inside the transaction, just before the insert.
        if (RowExists(c, QStringLiteral("SELECT 1 FROM BMEMBER WHERE CARDNO = :no"), QStringLiteral(":no"),
                      card.cardNo))
            return StepResult::refused(t8(texts::KeyTaken).arg(t8(mt::CardNo), card.cardNo));
        // Built once on first use. JOINDATE gets the dialect's expression from d.now() written
        // into the SQL, not a bound value.
        static const SqlPair insert = SqlPair::build([](const Dialect &d) {
            return QStringLiteral(
                       "INSERT INTO BMEMBER (CARDNO, MTNO, CARDTYPE, ISMEMCard, CARDNAME, IDCARD, "
                       "TELEPHONE, MEMUNIT, ADRESS, Remark, REBATE, PWDHASH, JOINDATE) VALUES (:no, :mt, "
                       ":ct, :kind, :name, :id, :tel, :unit, :addr, :rem, :rebate, :hash, %1)")
                .arg(d.now());
        });
        Query(c, insert)
            .bind(QStringLiteral(":no"), card.cardNo)
            .bind(QStringLiteral(":mt"), card.mtno)
            .bindTextOrNull(QStringLiteral(":ct"), type.text(QStringLiteral("CARDTYPE")))
            .bind(QStringLiteral(":kind"),
                  card.cardKind == cardkind::Points ? cardkind::Points : cardkind::StoredValue)
            .bindTextOrNull(QStringLiteral(":name"), card.cardName)
            .bindTextOrNull(QStringLiteral(":id"), card.idCard)
            .bindTextOrNull(QStringLiteral(":tel"), card.telephone)
            .bindTextOrNull(QStringLiteral(":unit"), card.memUnit)
            .bindTextOrNull(QStringLiteral(":addr"), card.address)
            .bindTextOrNull(QStringLiteral(":rem"), card.remark)
            .bind(QStringLiteral(":rebate"), int(type.integer(QStringLiteral("REBATE"))))
            .bindTextOrNull(QStringLiteral(":hash"), hash)
            .exec();
        LogOperation(c, bnno, QStringLiteral("增加"), QStringLiteral("BMEMBER"), card.cardNo);
    } else {
        // The password columns appear only when a new hash was given. BADTRIES then goes to 0 and
        // LOCKUNTIL to NULL, which lifts a lock from wrong tries.
        Query u(c, QStringLiteral("UPDATE BMEMBER SET CARDNAME = :name, IDCARD = :id, TELEPHONE = :tel, "
                                  "MEMUNIT = :unit, ADRESS = :addr, Remark = :rem%1 WHERE CARDNO = :no")
                       .arg(hash.isEmpty() ? QString()
                                            : QStringLiteral(", PWDHASH = :hash, BADTRIES = 0, LOCKUNTIL = NULL")));
        u.bindTextOrNull(QStringLiteral(":name"), card.cardName)
            .bindTextOrNull(QStringLiteral(":id"), card.idCard)
            .bindTextOrNull(QStringLiteral(":tel"), card.telephone)
            .bindTextOrNull(QStringLiteral(":unit"), card.memUnit)
            .bindTextOrNull(QStringLiteral(":addr"), card.address)
            .bindTextOrNull(QStringLiteral(":rem"), card.remark)
            .bind(QStringLiteral(":no"), originalNo);
        // Bound only when the :hash placeholder is in the SQL.
        if (!hash.isEmpty())
            u.bind(QStringLiteral(":hash"), hash);
        u.exec();
        // Zero rows means no card has originalNo any more; the refusal returns without committing.
        if (u.rowsAffected() != 1)
            return RowMissingRefusal(t8(mt::CardNo), originalNo);
        LogOperation(c, bnno, QStringLiteral("修改"), QStringLiteral("BMEMBER"), originalNo);
    }
    t.commit();
    return StepResult::done();
}

StepResult SaveCardTerms(Connection &c, const QString &cardNo, int rebate, const QString &cardKind,
                         const QString &bnno) {
    // The range is 0 to 100 inclusive, where 10 means 10 % off.
    if (rebate < 0 || rebate > 100)
        return StepResult::refused(t8(mt::RebateRange));
    // Normalized as in SaveMemberCard: anything but points becomes stored value.
    const QString kind = cardKind == cardkind::Points ? cardkind::Points : cardkind::StoredValue;
    Transaction t(c);
    const std::optional<CardState> card = lockCard(c, cardNo);
    if (!card)
        return RowMissingRefusal(t8(mt::CardNo), cardNo);
    // Only a change to points is blocked, and only while RemainMoney is non-zero. Switching back
    // to stored value, or keeping the kind, is always allowed.
    if (kind == cardkind::Points && card->kind != cardkind::Points && !card->remaining.isZero())
        return refused(mt::KindHasBalance, cardNo, amountText(card->remaining));
    Query(c, QStringLiteral("UPDATE BMEMBER SET REBATE = :r, ISMEMCard = :k WHERE CARDNO = :no"))
        .bind(QStringLiteral(":r"), rebate)
        .bind(QStringLiteral(":k"), kind)
        .bind(QStringLiteral(":no"), cardNo)
        .exec();
    LogOperation(c, bnno, QStringLiteral("修改"), QStringLiteral("BMEMBER"), cardNo);
    t.commit();
    return StepResult::done();
}

StepResult DeleteMemberCard(Connection &c, const QString &cardNo, const QString &bnno) {
    Transaction t(c);
    const std::optional<CardState> card = lockCard(c, cardNo);
    if (!card)
        return RowMissingRefusal(t8(mt::CardNo), cardNo);
    // RemainMoney must be exactly zero whatever the card's kind, so a negative balance blocks
    // deletion too.
    if (!card->remaining.isZero())
        return refused(mt::CardHasBalance, cardNo, amountText(card->remaining));
    // DeleteUnusedRow refuses while an OPENDESK row still names the card. The transaction is
    // committed only after a successful delete.
    const StepResult r =
        DeleteResult(DeleteUnusedRow(c, QStringLiteral("BMEMBER"), QStringLiteral("CARDNO"), cardNo,
                                     {{QStringLiteral("OPENDESK"), QStringLiteral("CARDNO")}}, bnno),
                     t8(mt::CardNo), cardNo);
    if (r)
        t.commit();
    return r;
}

StepResult SaveCreditAccount(Connection &c, const QString &originalNo, const CreditInfo &a,
                             const QString &bnno) {
    // The account number is checked against the card number's length limit.
    if (auto r = CheckKey(t8(mt::VipNo), a.vipNo, memberlimits::CardNo); !r)
        return r;
    if (!originalNo.isEmpty() && originalNo != a.vipNo)
        return refused(mt::KeyFixed, t8(mt::VipNo));
    if (auto r = checkLengths({{mt::CardName, a.vipName, memberlimits::Name},
                               {mt::Telephone, a.telephone, memberlimits::Telephone},
                               {mt::Unit, a.memUnit, memberlimits::Unit},
                               {mt::Address, a.address, memberlimits::Address},
                               {mt::Remark, a.remark, memberlimits::Remark}});
        !r)
        return r;
    Transaction t(c);
    const bool adding = originalNo.isEmpty();
    // The duplicate check runs only when adding. An update targets a.vipNo, which equals
    // originalNo after the check above.
    if (adding && RowExists(c, QStringLiteral("SELECT 1 FROM VIPMEMBER WHERE VIPNO = :no"),
                            QStringLiteral(":no"), a.vipNo))
        return StepResult::refused(t8(texts::KeyTaken).arg(t8(mt::VipNo), a.vipNo));
    // New accounts get VALID = 1; neither statement touches the credit limit or the debt.
    Query q(c,
            adding
                ? QStringLiteral("INSERT INTO VIPMEMBER (VIPNO, VIPNAME, TELEPHONE, MEMUNIT, ADRESS, Remark, "
                                 "VALID) VALUES (:no, :name, :tel, :unit, :addr, :rem, 1)")
                : QStringLiteral("UPDATE VIPMEMBER SET VIPNAME = :name, TELEPHONE = :tel, MEMUNIT = :unit, "
                                 "ADRESS = :addr, Remark = :rem WHERE VIPNO = :no"));
    q.bind(QStringLiteral(":no"), a.vipNo)
        .bindTextOrNull(QStringLiteral(":name"), a.vipName)
        .bindTextOrNull(QStringLiteral(":tel"), a.telephone)
        .bindTextOrNull(QStringLiteral(":unit"), a.memUnit)
        .bindTextOrNull(QStringLiteral(":addr"), a.address)
        .bindTextOrNull(QStringLiteral(":rem"), a.remark)
        .exec();
    // For an update, zero rows means the account no longer exists.
    if (q.rowsAffected() != 1)
        return RowMissingRefusal(t8(mt::VipNo), originalNo);
    LogOperation(c, bnno, adding ? QStringLiteral("增加") : QStringLiteral("修改"),
                 QStringLiteral("VIPMEMBER"), a.vipNo);
    t.commit();
    return StepResult::done();
}

StepResult DeleteCreditAccount(Connection &c, const QString &vipNo, const QString &bnno) {
    Transaction t(c);
    const std::optional<Money> debt = lockDebt(c, vipNo);
    if (!debt)
        return RowMissingRefusal(t8(mt::VipNo), vipNo);
    // Any non-zero debt blocks deletion, and the refusal quotes the amount.
    if (!debt->isZero())
        return refused(mt::AccountHasDebt, vipNo, amountText(*debt));
    // Also refused while RECEMONEY still names the account; commit follows only a successful
    // delete.
    const StepResult r =
        DeleteResult(DeleteUnusedRow(c, QStringLiteral("VIPMEMBER"), QStringLiteral("VIPNO"), vipNo,
                                     {{QStringLiteral("RECEMONEY"), QStringLiteral("VIPNO")}}, bnno),
                     t8(mt::VipNo), vipNo);
    if (r)
        t.commit();
    return r;
}

} // namespace vz
