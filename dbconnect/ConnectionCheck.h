#pragma once

#include <QString>

namespace vz {

// Where a program's database is: an SQLite file (or, for Arkwell, the folder of the files) on
// this computer, or a PostgreSQL server.
struct DbEndpoint {
    bool net = false;
    QString sqlitePath;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString sslMode = QStringLiteral("prefer");

    bool operator==(const DbEndpoint &) const = default;
};

struct ConnectionCheck {
    bool ok = false;
    // The server's name and version when ok, else why it could not connect, as the database said.
    QString report;
};

// Connects once and closes again. sqliteIsFolder: the path is a folder of database files.
ConnectionCheck CheckConnection(const DbEndpoint &endpoint, bool sqliteIsFolder = false);

} // namespace vz
