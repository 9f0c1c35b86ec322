#pragma once

#include <utility>

#include "Connection.h"

#include <QString>
#include <QStringList>

namespace vz {

// Status codes of DESK.STATUS, compared as one-character text everywhere.
namespace DeskStatusCode {
inline const QString Free = QStringLiteral("0");
inline const QString Occupied = QStringLiteral("1");
inline const QString Settled = QStringLiteral("2");
inline const QString Disabled = QStringLiteral("3");
inline const QString Reserved = QStringLiteral("4"); // shown only, never stored by us
inline const QString Continued = QStringLiteral("5");
inline const QString Unknown = QStringLiteral("-1"); // no such desk
} // namespace DeskStatusCode

// The stored status of a desk; "-1" when there is no such desk. Database errors throw DbError, so
// a broken connection never reads as a desk that does not exist.
QString GetDeskStatus(Connection &c, const QString &deskNo);
// Writes the status of one existing desk; false when there is no such desk. Database errors throw.
bool SetDeskStatus(Connection &c, const QString &deskNo, const QString &status);
// The status change of a business step: moves the desk to `to` only from one of `from`,
// in one statement, so that two workstations cannot both make the same change. False when
// the desk was not in one of those statuses (nothing written). Database errors throw DbError.
bool ChangeDeskStatus(Connection &c, const QString &deskNo, const QStringList &from, const QString &to);
// Inside a business transaction: holds the desk row until the commit and reads its status
// (empty when there is no such desk). Every step that also locks the open record takes the desk
// first, so two workstations on one desk never wait on each other in opposite order.
QString LockDeskStatus(Connection &c, const QString &deskNo);
// Both desks of a move or a combination, locked in one order for every pair so that A into B and
// B into A at once wait instead of deadlocking. Returns (first's status, second's status).
std::pair<QString, QString> LockDeskPair(Connection &c, const QString &first, const QString &second);
// Inside a step's transaction: tells the other workstations that the desk's open records changed
// (record:XFLSH each). The three steps above do it with the desk's own notice; a step changing a
// record without holding its desk calls this.
void NotifyOpenRecords(Connection &c, const QString &deskNo);

} // namespace vz
