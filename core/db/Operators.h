#pragma once

#include "Connection.h"
#include "LoginContext.h"

namespace vz {

// Salted slow hash (argon2id); the stored string carries its own salt and cost.
QString HashPassword(const QString &password);
bool VerifyPassword(const QString &storedHash, const QString &password);

// Verifies the pair against the stored hash and fills the operator fields of ctx from the
// matched row. On a mismatch ctx stays as it was. Database errors propagate.
bool CheckOperatorLogin(Connection &c, LoginContext &ctx, const QString &operatorNo, const QString &password);

// True only when exactly one operator's hash was replaced; database errors throw.
bool ChangeOperatorPassword(Connection &c, const QString &operatorNo, const QString &newPassword);

// Writes a new operator (number exactly three characters) with the hash of password.
void AddOperator(Connection &c, const QString &operatorNo, const QString &name, const QString &password,
                 const QString &levelNo, const QString &remark = {});

} // namespace vz
