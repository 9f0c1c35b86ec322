#pragma once

#include "ServerList.h"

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

// One server of a list, as a test found it.
struct HostCheck {
    ServerAddress server;
    bool answered = false;
    // pg_is_in_recovery(): a standby answers read-only.
    bool standby = false;
    // The version when it answered, else why not, as the database said.
    QString detail;
};

struct ConnectionCheck {
    bool ok = false;
    // The server's name and version when ok, else why it could not connect, as the database said.
    // For a list of servers: one line per server, then what is wrong when not ok.
    QString report;
    // A list of servers: each one's answer, in the list's order.
    QList<HostCheck> hosts;
};

// Connects once and closes again. sqliteIsFolder: the path is a folder of database files.
// A list of servers is tested one by one: it passes when exactly one of them is the read-write
// primary (the others may be standbys or down), as the workstations then find it.
ConnectionCheck CheckConnection(const DbEndpoint &endpoint, bool sqliteIsFolder = false);

} // namespace vz
