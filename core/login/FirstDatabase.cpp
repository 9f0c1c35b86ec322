#include "FirstDatabase.h"

#include "DemoData.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

void CreateFirstDatabase(const WorkstationSettings &settings, const QString &password) {
    const QString file = settings.sqliteFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        auto conn = Connection::openSqlite(file);
        CreateEmptyDatabase(*conn, password);
    } catch (const DbError &) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        throw;
    }
}

} // namespace vz
