#pragma once

#include "Connection.h"
#include "StepResult.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace vz {

// The code whose holders manage everybody's rights; the system always keeps one of them.
inline const QString RightManagerCode = QStringLiteral("miRight");

// One function code of MENU with the state a level has for it.
struct MenuRight {
    QString code;    // MENUNO
    QString caption; // MENUNAME
    bool allowed = true;
};

struct RightsSaveResult {
    StepResult step;          // done: every right written (or nothing needed writing)
    bool writeFailed = false; // refused because the database refused a write, not because the last
                              // rights manager would go
    int written = 0;          // rows inserted or changed
    QStringList notSaved;     // captions of the rights whose write failed
};

// Valid MENU rows in display order (allowed left true).
QList<MenuRight> LoadMenu(Connection &c);
// The same, each with HasRight(levelNo, code).
QList<MenuRight> LoadMenuRights(Connection &c, const QString &levelNo);

// Inserts the row when there is none, updates it when it differs; false for an equal row or a
// failed write of the row (swallowed: inside a transaction the failure still makes the outer
// commit roll back). A lost connection, a time limit or a lock wait throws.
bool SaveRight(Connection &c, const QString &levelNo, const QString &code, bool allowed, const QString &caption);

// Writes all rights of one level in one transaction: everything or nothing. Refused when it
// would leave no operator holding RightManagerCode.
RightsSaveResult SaveRights(Connection &c, const QString &levelNo, const QList<MenuRight> &rights);

// Operators who can log in (a password is set) and whose level may use code.
int CountRightHolders(Connection &c, const QString &code = RightManagerCode);

// Runs change in one transaction and rolls it back, returning refusalTail after the notice,
// when it takes the last operator holding RightManagerCode away. DbError propagates.
StepResult KeepingRightManager(Connection &c, const QString &refusalTail, const std::function<StepResult()> &change);

} // namespace vz
