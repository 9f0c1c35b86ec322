/*
 * Looks up member stored-value cards and credit accounts, and checks a card's password with a
 * lockout after repeated wrong tries. CheckMemberCard reads the card through CardSelect and
 * refuses it while LOCKUNTIL lies after now. A wrong password goes through countWrongTry. A right
 * one resets the try counter and lock and may rehash the password, guarded so a lock set meanwhile
 * by another workstation still stands. CardCheck::refusal turns the result into the message shown,
 * and the credit account reads share CreditSelect and creditOf.
 */
#include "MemberCards.h"

#include "MemberTexts.h"
#include "OperationLog.h"
#include "Operators.h"
#include "Query.h"

namespace vz {

namespace {

// The card row joined with its member type; PWDHASH, BADTRIES and LOCKUNTIL are used by
// CheckMemberCard only and are not copied into MemberCard by cardOf.
const QString CardSelect = QStringLiteral(
    "SELECT M.CARDNO, T.CARDTYPE, M.ISMEMCard AS CardTp, M.CARDNAME, M.IDCARD, M.MEMUNIT, T.REBATE, "
    "M.RemainMoney AS YE, M.CONSUMEMONEY, M.PWDHASH, M.BADTRIES, M.LOCKUNTIL FROM BMEMBER M, MEMBERTYPE T "
    "WHERE M.MTNO = T.MTNO AND M.CARDNO = :CardNO");

const QString CreditSelect = QStringLiteral(
    "SELECT VIPNO, VIPNAME, MEMUNIT, ADRESS, TELEPHONE, Remark, MAXOWEMONEY, OWEMONEY FROM VIPMEMBER");

MemberCard cardOf(const Query &q)
{
    MemberCard m;
    m.cardNo = q.text(QStringLiteral("CARDNO"));
    m.cardType = q.text(QStringLiteral("CARDTYPE"));
    // Trimmed so padding stored in the card kind column does not reach comparisons made on
    // cardKind.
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

// A blank or all-space number returns nothing without querying; so does a number with no row.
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

namespace {

// Gives an invalid QDateTime when the card has no row.
QDateTime lockEndOf(Connection &c, const QString &cardNo)
{
    Query q(c, QStringLiteral("SELECT LOCKUNTIL FROM BMEMBER WHERE CARDNO = :no"));
    q.bind(QStringLiteral(":no"), cardNo).exec();
    return q.next() ? q.dateTime(QStringLiteral("LOCKUNTIL")) : QDateTime();
}

// Counts a wrong try and gives the card's lock end after it: the lock this try set, one another
// try set between the read and this update (read again then), or an ended one.
QDateTime countWrongTry(Connection &c, const QString &cardNo, const QString &bnno, const QDateTime &now,
                        bool *lockedNow)
{
    // Suppose Tries were 3: BADTRIES 2 becomes 3, which reaches the limit, so LOCKUNTIL is set to
    // this value and the counter goes back to 0; BADTRIES 0 only becomes 1.
    const QDateTime until = now.addSecs(cardlock::Minutes * 60);
    // The update, the log entry and any re-read commit together, so a counted lock is always
    // logged.
    Transaction t(c);
    // The WHERE skips a card whose lock has not ended, so tries made during a lock neither count
    // nor extend it; RETURNING hands back the lock end after the update.
    Query q(c, QStringLiteral("UPDATE BMEMBER SET "
                              "LOCKUNTIL = CASE WHEN BADTRIES + 1 >= :tries THEN :until ELSE LOCKUNTIL END, "
                              "BADTRIES = CASE WHEN BADTRIES + 1 >= :tries2 THEN 0 ELSE BADTRIES + 1 END "
                              "WHERE CARDNO = :no AND (LOCKUNTIL IS NULL OR LOCKUNTIL <= :now) RETURNING LOCKUNTIL"));
    q.bind(QStringLiteral(":tries"), cardlock::Tries)
        .bind(QStringLiteral(":tries2"), cardlock::Tries)
        .bind(QStringLiteral(":until"), until)
        .bind(QStringLiteral(":no"), cardNo)
        .bind(QStringLiteral(":now"), now)
        .exec();
    QDateTime locked;
    if (q.next()) {
        // An ended lock stays as it was: the one this try set is the one still to come.
        locked = q.dateTime(QStringLiteral("LOCKUNTIL"));
        *lockedNow = locked.isValid() && locked > now;
        q.raw().finish(); // SQLite commits no transaction with a statement still open
        if (*lockedNow)
            LogOperation(c, bnno, tr8(membertexts::LockAction), QStringLiteral("BMEMBER"), cardNo,
                         sqlDateTimeText(locked));
    } else {
        // No row was updated: another try locked the card since the read, or the card is gone, so
        // its current lock end is read instead.
        locked = lockEndOf(c, cardNo);
    }
    t.commit();
    return locked;
}

} // namespace

// Empty when the card passed. Otherwise an unknown number and a wrong password give the same
// message, unless a lock is known.
QString CardCheck::refusal() const
{
    if (card)
        return {};
    if (lockedUntil.isValid())
        return tr8(membertexts::CardLocked)
            .arg(cardlock::Tries)
            .arg(lockedUntil.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return tr8(membertexts::WrongCard);
}

CardCheck CheckMemberCard(Connection &c, const QString &cardNo, const QString &password, const QString &bnno,
                          const QDateTime &now)
{
    CardCheck out;
    if (cardNo.trimmed().isEmpty())
        return out;
    Query q(c, CardSelect);
    q.bind(QStringLiteral(":CardNO"), cardNo).exec();
    if (!q.next())
        return out;
    const QString no = q.text(QStringLiteral("CARDNO"));
    const QDateTime lockEnd = q.dateTime(QStringLiteral("LOCKUNTIL"));
    // A locked card is refused before its password is looked at, so no try is counted while it is
    // locked.
    if (lockEnd.isValid() && lockEnd > now) {
        out.lockedUntil = lockEnd;
        return out;
    }
    // A card saved without a password is presented with none.
    const QString hash = q.text(QStringLiteral("PWDHASH")).trimmed();
    // A card without a hash accepts only an empty password. Any other entry, like a failed
    // verification, counts as a wrong try.
    if (hash.isEmpty() ? !password.isEmpty() : !VerifyPassword(hash, password)) {
        const QDateTime locked = countWrongTry(c, no, bnno, now, &out.lockedNow);
        // lockedUntil is set only when a lock is in force after this try; otherwise the caller
        // sees a plain wrong card.
        if (locked.isValid() && locked > now)
            out.lockedUntil = locked;
        return out;
    }
    // Only a stored hash that PasswordNeedsRehash reports for card use is replaced, with a new
    // hash of the password just verified.
    const bool rehash = !hash.isEmpty() && PasswordNeedsRehash(hash, PasswordUse::Card);
    // Most checks find nothing to set back and write nothing.
    if (q.integer(QStringLiteral("BADTRIES")) > 0 || lockEnd.isValid() || rehash) {
        // The CASE keeps a password changed since the read; the WHERE keeps a lock that other
        // tries set meanwhile.
        Query r(c, QStringLiteral("UPDATE BMEMBER SET BADTRIES = 0, LOCKUNTIL = NULL, "
                                  "PWDHASH = CASE WHEN PWDHASH = :old THEN :new ELSE PWDHASH END "
                                  "WHERE CARDNO = :no AND (LOCKUNTIL IS NULL OR LOCKUNTIL <= :now)"));
        r.bind(QStringLiteral(":old"), hash)
            .bind(QStringLiteral(":new"), rehash ? HashPassword(password, PasswordUse::Card) : hash)
            .bind(QStringLiteral(":no"), no)
            .bind(QStringLiteral(":now"), now)
            .exec();
        // Wrong tries elsewhere locked it since the read: the lock stands for the right password too.
        if (r.rowsAffected() != 1) {
            out.lockedUntil = lockEndOf(c, no);
            return out;
        }
    }
    // Built from the row read before the reset, so the balance shown is the one of that read.
    out.card = cardOf(q);
    return out;
}

// Keeps only the card, dropping any lock information, and relies on CheckMemberCard's default for
// the time.
std::optional<MemberCard> VerifyMemberCard(Connection &c, const QString &cardNo, const QString &password,
                                           const QString &bnno)
{
    return CheckMemberCard(c, cardNo, password, bnno).card;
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
    // All credit accounts in VIPNO order; empty list when there are none.
    Query q(c, CreditSelect + QStringLiteral(" ORDER BY VIPNO"));
    q.exec();
    while (q.next())
        out << creditOf(q);
    return out;
}

} // namespace vz
