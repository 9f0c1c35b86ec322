#pragma once

#include "Connection.h"
#include "LoginContext.h"

#include <optional>

namespace vz {

// What a password guards, which sets the cost of its hash. An operator's password is typed at
// login only; a member card's is checked at the till while guests wait, and a card is guarded
// mainly by its lock after a few wrong tries, so its hash is cheaper.
enum class PasswordUse { Operator, Card };

// Salted slow hash (argon2id); the stored string carries its own salt and cost, so a hash made at
// another cost still verifies.
QString HashPassword(const QString &password, PasswordUse use = PasswordUse::Operator);
bool VerifyPassword(const QString &storedHash, const QString &password);
// True when the stored hash was made at another cost than the one of its use today.
bool PasswordNeedsRehash(const QString &storedHash, PasswordUse use);

// An operator's row as a login reads it: the stored hash and the operator fields (LevelName empty
// when the level row is missing). None for an unknown code. Verifying the hash is left to the
// caller, who may do it off the thread of the connection.
struct LoginCandidate {
    QString hash;
    LoginContext who;
};
std::optional<LoginCandidate> ReadLoginCandidate(Connection &c, const QString &operatorNo);

// Verifies the pair against the stored hash and fills the operator fields of ctx from the
// matched row. On a mismatch ctx stays as it was. Database errors propagate.
bool CheckOperatorLogin(Connection &c, LoginContext &ctx, const QString &operatorNo, const QString &password);

// True only when exactly one operator's hash was replaced; database errors throw.
bool ChangeOperatorPassword(Connection &c, const QString &operatorNo, const QString &newPassword);

// Writes a new operator (number exactly three characters) with the hash of password.
void AddOperator(Connection &c, const QString &operatorNo, const QString &name, const QString &password,
                 const QString &levelNo, const QString &remark = {});

} // namespace vz
