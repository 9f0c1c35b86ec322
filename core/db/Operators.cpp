/*
 * Hashes and checks operator passwords in libsodium's crypto_pwhash string format, and reads or
 * writes BMAN rows for login and upkeep. Each libsodium entry point first goes through
 * ensureSodium. hashCost picks the work factor per use, so HashPassword and PasswordNeedsRehash
 * agree only when given the same use. Login reads the row through ReadLoginCandidate and fills the
 * LoginContext only after verification.
 */
#include "Operators.h"

#include "Query.h"

#include <sodium.h>

namespace vz {

namespace {
void ensureSodium()
{
    // Initialised once per process; a failed init is remembered, and every later call throws
    // again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("密码库初始化失败"));
}

// Test-only setting: CTest sets VZ_TEST_CHEAP_HASH=1 for test processes so that the suite does not
// spend its time hashing. The program never sets it and without it always takes the production cost.
struct HashCost {
    unsigned long long ops;
    size_t mem;
};
HashCost hashCost(PasswordUse use)
{
    // Checked before use, so test processes always get the minimum cost.
    if (qEnvironmentVariable("VZ_TEST_CHEAP_HASH") == QLatin1String("1"))
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    if (use == PasswordUse::Card)
        return {2, size_t(8) << 20}; // about 15 ms on one core of the till
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
} // namespace

QString HashPassword(const QString &password, PasswordUse use)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const HashCost cost = hashCost(use);
    // The output string carries the algorithm, its parameters and the salt, so verifying needs
    // nothing else.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), cost.ops, cost.mem) != 0)
        throw DbError(QStringLiteral("内存不足，无法保存口令"));
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &storedHash, const QString &password)
{
    ensureSodium();
    const QByteArray h = storedHash.toLatin1();
    // Empty or over-long stored text is refused before libsodium, whose hash string must fit
    // STRBYTES with its terminator.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool PasswordNeedsRehash(const QString &storedHash, PasswordUse use)
{
    ensureSodium();
    const QByteArray h = storedHash.toLatin1();
    // The same guard returns false, so an unusable stored hash is not reported as needing a
    // rehash.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const HashCost cost = hashCost(use);
    return crypto_pwhash_str_needs_rehash(h.constData(), cost.ops, cost.mem) != 0;
}

std::optional<LoginCandidate> ReadLoginCandidate(Connection &c, const QString &operatorNo)
{
    // The LEFT JOIN keeps an operator whose level row is missing; LNAME then reads empty.
    Query op(c, QStringLiteral("SELECT B.BNNO, B.BNNAME, B.BNPASSWORD, B.LNO, L.LNAME FROM BMAN B "
                               "LEFT JOIN MANLEVEL L ON L.LNO = B.LNO WHERE B.BNNO = :BNNO"));
    op.bind(QStringLiteral(":BNNO"), operatorNo).exec();
    if (!op.next())
        return std::nullopt;
    LoginCandidate r;
    r.hash = op.text(QStringLiteral("BNPASSWORD"));
    r.who.OperatorNo = op.text(QStringLiteral("BNNO"));
    r.who.OperatorName = op.text(QStringLiteral("BNNAME"));
    r.who.LevelNo = op.text(QStringLiteral("LNO"));
    r.who.LevelName = op.text(QStringLiteral("LNAME"));
    return r;
}

bool CheckOperatorLogin(Connection &c, LoginContext &ctx, const QString &operatorNo, const QString &password)
{
    const std::optional<LoginCandidate> found = ReadLoginCandidate(c, operatorNo);
    // An unknown operator and a wrong password both give false, and ctx is left unchanged.
    if (!found || !VerifyPassword(found->hash, password))
        return false;
    ctx.OperatorNo = found->who.OperatorNo;
    ctx.OperatorName = found->who.OperatorName;
    ctx.LevelNo = found->who.LevelNo;
    ctx.LevelName = found->who.LevelName;
    return true;
}

bool ChangeOperatorPassword(Connection &c, const QString &operatorNo, const QString &newPassword)
{
    Query q(c, QStringLiteral("UPDATE BMAN SET BNPASSWORD = :Password WHERE BNNO = :BNNO"));
    q.bind(QStringLiteral(":Password"), HashPassword(newPassword)).bind(QStringLiteral(":BNNO"), operatorNo).exec();
    // False when no BMAN row has that number.
    return q.rowsAffected() == 1;
}

void AddOperator(Connection &c, const QString &operatorNo, const QString &name, const QString &password,
                 const QString &levelNo, const QString &remark)
{
    if (operatorNo.size() != 3)
        throw DbError(QStringLiteral("操作员编号“%1”必须是三位").arg(operatorNo));
    Query q(c, QStringLiteral("INSERT INTO BMAN(BNNO, BNNAME, BNPASSWORD, LNO, Remark) "
                              "VALUES(:BNNO, :BNNAME, :BNPASSWORD, :LNO, :Remark)"));
    q.bind(QStringLiteral(":BNNO"), operatorNo)
        .bind(QStringLiteral(":BNNAME"), name)
        .bind(QStringLiteral(":BNPASSWORD"), HashPassword(password))
        .bind(QStringLiteral(":LNO"), levelNo)
        .bind(QStringLiteral(":Remark"), remark)
        .exec();
}

} // namespace vz
