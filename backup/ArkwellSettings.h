#pragma once

#include "BackupTarget.h"

#include <QList>
#include <QStringList>

namespace arkwell {

// Arkwell's own settings file (group QorvanSoft): which back end, where the server is and who
// connects, where the SQLite files lie, where backups go. Mezzor's settings are not read.
struct ArkwellSettings {
    static constexpr const char *EnvVar = "ARKWELL_SETTINGS";

    bool postgres = false;
    PgServer server;
    QString sqliteFolder;
    QString backupFolder;

    // Option --settings FILE, then the environment variable, then ~/.config/vavazavi/Arkwell.ini.
    static QString resolvePath(const QStringList &arguments);
    static ArkwellSettings load(const QString &path);

    // The databases of the system: on the server those whose name contains "Zozorurar", in
    // the folder the SQLite files whose name does; never the former data a restore kept. error
    // tells why none could be listed.
    QList<Target> listDatabases(QString *error = nullptr) const;
    // A database by its shown name, listed or not.
    Target target(const QString &name) const;
};

} // namespace arkwell
