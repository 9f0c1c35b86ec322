/*
 * Turns the comma-separated host field of the settings into host and port pairs, and turns such a
 * list back into libpq's two comma-separated strings. ParseServerList handles the entries in
 * order. Each entry is a path starting with a slash, a bracketed address, a host:port pair, or a
 * bare host or address. Each host is checked against a character pattern, each port against
 * 1..65535, and each server against the earlier ones. The first bad entry ends parsing with an
 * empty list and its message, so a caller gets every server or none. JoinedHosts and JoinedPorts
 * keep the order, so the nth host pairs with the nth port.
 */
#include "ServerList.h"

#include "DbConnectTexts.h"

#include <QRegularExpression>
#include <QStringList>

namespace vz {

namespace {
QString u(const char *text) {
    return QString::fromUtf8(text);
}

// ipv6 picks the address pattern of hex digits, colons and dots. Both patterns need at least one
// character.
bool validHost(const QString &host, bool ipv6) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression v6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return (ipv6 ? v6 : name).match(host).hasMatch();
}
} // namespace

QString ServerAddress::shown() const {
    // A colon marks an IPv6 address, so it is bracketed to keep its colons apart from the port:
    // "::1" with 5432 shows as "[::1]:5432".
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return h + QLatin1Char(':') + QString::number(port);
}

ServerList ParseServerList(const QString &text, int defaultPort) {
    ServerList out;
    // A list with one bad entry is no list: nothing of it is used.
    const auto refuse = [](const QString &why) { return ServerList{{}, why}; };
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) {
            // "a,,b" or a trailing comma: a server left out by mistake is said, not skipped.
            return refuse(u(entries.size() > 1 ? texts::DbServerEmptyEntry : texts::DbNoServer));
        }
        ServerAddress a;
        a.port = defaultPort;
        QString portText;
        bool bracketed = false;
        if (entry.startsWith(QLatin1Char('/'))) {
            // libpq's socket folder on this computer: a path, its port the settings' own.
            a.host = entry;
            out.servers << a;
            continue;
        }
        if (entry.startsWith(QLatin1Char('['))) {
            const qsizetype close = entry.indexOf(QLatin1Char(']'));
            // "[::1]:5433" gives close 4, host "::1" and port text "5433". Text after the bracket
            // that is not ":port" clears bracketed, so the name pattern refuses the colons.
            // Without ']' the host keeps its '[' and is refused the same way.
            bracketed = close > 0;
            a.host = bracketed ? entry.mid(1, close - 1) : entry;
            const QString rest = bracketed ? entry.mid(close + 1) : QString();
            if (rest.startsWith(QLatin1Char(':')))
                portText = rest.mid(1);
            else if (!rest.isEmpty())
                bracketed = false;
        } else if (entry.count(QLatin1Char(':')) == 1) {
            a.host = entry.section(QLatin1Char(':'), 0, 0).trimmed();
            portText = entry.section(QLatin1Char(':'), 1).trimmed();
            // "host:" becomes "?", which fails toInt and yields port 0, so it is refused rather
            // than given the default port.
            if (portText.isEmpty())
                portText = QStringLiteral("?");
        } else {
            // An IPv6 address without brackets has no port.
            a.host = entry;
            // With two or more colons, bracketed only selects the IPv6 pattern; the port stays
            // defaultPort.
            bracketed = entry.contains(QLatin1Char(':'));
        }
        if (a.host.isEmpty() || !validHost(a.host, bracketed))
            return refuse(u(texts::DbServerBadEntry).arg(entry));
        if (!portText.isEmpty()) {
            bool number = false;
            a.port = portText.toInt(&number);
            if (!number)
                a.port = 0;
        }
        if (a.port < 1 || a.port > 65535)
            return refuse(u(texts::DbServerBadPort).arg(entry));
        // Equality compares host and port, so with default 5432 the entries "a" and "a:5432" are
        // duplicates.
        if (out.servers.contains(a))
            return refuse(u(texts::DbServerTwice).arg(a.shown()));
        out.servers << a;
    }
    return out;
}

QString JoinedHosts(const QList<ServerAddress> &servers) {
    QStringList hosts;
    for (const ServerAddress &s : servers)
        hosts << s.host;
    return hosts.join(QLatin1Char(','));
}

QString JoinedPorts(const QList<ServerAddress> &servers) {
    QStringList ports;
    for (const ServerAddress &s : servers)
        ports << QString::number(s.port);
    return ports.join(QLatin1Char(','));
}

} // namespace vz
