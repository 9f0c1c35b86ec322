#pragma once

#include <QList>
#include <QString>

namespace vz {

// One PostgreSQL server of the venue.
struct ServerAddress {
    QString host;
    int port = 5432;

    // "host:port", an IPv6 address in brackets.
    QString shown() const;
    bool operator==(const ServerAddress &) const = default;
};

struct ServerList {
    QList<ServerAddress> servers;
    // Why the text is no list of servers, in the user's words; empty when it is one.
    QString error;
    bool ok() const { return error.isEmpty() && !servers.isEmpty(); }
};

// The servers of a settings' host field: "192.168.1.10", or a list such as
// "192.168.1.10, 192.168.1.11:5433" (a standby after the primary). An entry without a port takes
// defaultPort, the settings' own port, so that a file of one host reads as it always did. Only
// the characters of a host name or address are taken: the list goes into libpq's connection text.
ServerList ParseServerList(const QString &text, int defaultPort);

// libpq's multi-host form of a list: the hosts and the ports, each comma-separated.
QString JoinedHosts(const QList<ServerAddress> &servers);
QString JoinedPorts(const QList<ServerAddress> &servers);

} // namespace vz
