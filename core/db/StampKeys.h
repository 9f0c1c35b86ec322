#pragma once

#include "Connection.h"

#include <QDateTime>

namespace vz {

// Line keys made from the moment of creation, "yyyymmddhhmmss". A second row in the same
// second takes the next free value instead of colliding; the key stays 14 digits. Table and
// column are names from the program, never typed text. Run it inside the transaction that
// inserts the row.
QString NextStampKey(Connection &c, const QString &table, const QString &column,
                     const QDateTime &now = QDateTime::currentDateTime());

} // namespace vz
