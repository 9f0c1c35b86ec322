/*
 * Names a target: PostgreSQL's database name, else the SQLite file's name without folder or last
 * suffix.
 */
#include "BackupTarget.h"

#include <QFileInfo>

namespace arkwell {

QString Target::displayName() const {
    // Example: /data/shop.v2.db gives shop.v2.
    return kind == Kind::Postgres ? database : QFileInfo(database).completeBaseName();
}

} // namespace arkwell
