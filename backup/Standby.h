#pragma once

#include "BackupTarget.h"
#include "ServerList.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <optional>

namespace arkwell {

// PostgreSQL's own streaming replication, set up and watched from Arkwell: a hot standby made
// by pg_basebackup keeps a copy of the venue's server on a second computer, and takes over when
// the primary dies. Nothing here copies data itself.

inline constexpr const char *DefaultSlot = "vavazavi_standby";

// "HOST:PORT" (or a host alone, on defaultPort) as the other connection settings read it.
std::optional<vz::ServerAddress> ParseAddress(const QString &text, int defaultPort, QString *why);
// The server settings for another address: the same user, password and tools.
PgServer AtAddress(const PgServer &server, const vz::ServerAddress &address);

struct StandbySetup {
    // The standby's data folder on this computer: missing or empty.
    QString dataFolder;
    PgServer primary;
    // The replication slot on the primary: the primary keeps the WAL the standby has not yet
    // received, however long it was away.
    QString slot = QString::fromLatin1(DefaultSlot);
};

// pg_basebackup -R -S slot -X stream into the folder: a copy that starts as a standby of the
// primary. The slot is made when missing; one that another standby uses is refused. A failed copy
// leaves neither the folder's contents nor a slot it made.
Outcome SetupStandby(const StandbySetup &setup, const Progress &progress = {});

// A standby as the primary sees it (pg_stat_replication).
struct StandbyLink {
    QString name;
    QString address;
    QString state;     // streaming, catchup, ...
    QString syncState; // sync, async, potential, quorum
    QString lagBytes;  // WAL written on the primary and not yet replayed there
    QString replayLag; // seconds
};

struct ServerState {
    bool answered = false;
    QString error;
    bool standby = false; // pg_is_in_recovery()
    QString version;
    // A primary: synchronous_standby_names and its standbys.
    QString syncNames;
    QList<StandbyLink> standbys;
    // A standby: the primary it receives from, how far its replay is behind.
    QString receiving; // pg_stat_wal_receiver's status; empty when not connected
    QString upstream;
    QString unreplayedBytes;
    QString sinceLastReplay; // seconds since the last replayed transaction
};

ServerState ReadServerState(const PgServer &server);
// The state in the user's words, one line each.
QStringList DescribeState(const vz::ServerAddress &where, const ServerState &state);

enum class ReplicationMode { Synchronous, Asynchronous };
// Sets synchronous_standby_names on the primary (ALTER SYSTEM, then pg_reload_conf()).
// Synchronous is refused while no standby streams: every commit would wait for none.
Outcome SetReplicationMode(const PgServer &primary, ReplicationMode mode);

struct PromoteRequest {
    PgServer standby;
    // The old primary; when empty it is read from the standby's primary_conninfo.
    QList<vz::ServerAddress> oldPrimaries;
    int waitSeconds = 60;
};

// "切换到备用服务器": refused while the old primary still answers as a primary; else
// pg_promote(), waits until the standby takes writes, turns synchronous replication off there
// (it has no standby yet) and says what to do with the old primary.
Outcome Promote(const PromoteRequest &request, const Progress &progress = {});

// The keyword = value pairs of a libpq connection string, quotes and escapes undone.
QMap<QString, QString> ConninfoValues(const QString &conninfo);
// host and port entries of a libpq connection string (primary_conninfo).
QList<vz::ServerAddress> ConninfoServers(const QString &conninfo);

} // namespace arkwell
