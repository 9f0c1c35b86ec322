#pragma once

#include "Connection.h"

#include <QList>
#include <QString>

namespace vz {

// A standby of the venue's server as the primary reports it (pg_stat_replication).
struct StandbyLag {
    QString name;
    QString address;
    QString state;      // streaming, catchup, ...
    QString syncState;  // sync, async, potential, quorum
    QString lagBytes;   // written on the primary, not yet replayed on the standby; empty: not shown
    QString replaySecs; // replay lag in seconds
};

struct ServerRoles {
    // False on SQLite: a file has no server and no standby.
    bool shown = false;
    // The server this workstation writes to (the primary: connections take only a read-write one).
    QString primary;
    QList<StandbyLag> standbys;
};

// What the workstation monitor shows of the servers. The lag needs a role that may read the
// replication statistics (pg_monitor); others see the standby without its figures.
ServerRoles LoadServerRoles(Connection &c);

// One line each, in the monitor's words.
QStringList DescribeServerRoles(const ServerRoles &roles);

} // namespace vz
