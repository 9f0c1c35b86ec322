/*
 * Creates the venue's first database and tells whether one already holds the schema. fill picks
 * the demo venue or the empty venue. CreateFirstDatabase sends it to PostgreSQL or to a SQLite
 * file, and removes the SQLite file and its companion files when filling throws.
 * VenueDatabaseReady reads the stored schema version, where 0 means there are no tables yet.
 */
#include "FirstDatabase.h"

#include "Schema.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

namespace {
void fill(Connection &c, const QString &password, const DemoWorkstation *demo, const QString &venueName) {
    if (demo)
        CreateDemoDatabase(c, password, true, *demo);
    else
        CreateEmptyDatabase(c, password, venueName);
}
} // namespace

void CreateFirstDatabase(const WorkstationSettings &settings, const QString &password,
                         const DemoWorkstation *demo, const QString &venueName) {
    if (settings.verType() == QLatin1String("net")) {
        // One transaction: a failure leaves the database as empty as it was.
        auto conn = Connection::openPostgres(settings.postgresParams());
        fill(*conn, password, demo, venueName);
        return;
    }
    const QString file = settings.sqliteFile();
    // The file's folder is made first; mkpath also succeeds when the folder already exists.
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        auto conn = Connection::openSqlite(file);
        fill(*conn, password, demo, venueName);
    } catch (const DbError &) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        throw;
    }
}

bool VenueDatabaseReady(const WorkstationSettings &settings) {
    if (settings.verType() == QLatin1String("net")) {
        CreatePostgresDatabaseIfMissing(settings.postgresParams());
        return Schema::storedVersion(*Connection::openPostgres(settings.postgresParams())) != 0;
    }
    // A missing file answers false without opening a connection to it.
    if (!QFileInfo::exists(settings.sqliteFile()))
        return false;
    return Schema::storedVersion(*Connection::openSqlite(settings.sqliteFile())) != 0;
}

} // namespace vz
