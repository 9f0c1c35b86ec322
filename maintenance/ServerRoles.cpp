/*
 * Reads from a PostgreSQL server the address it is reached at and each streaming standby's state,
 * then turns these into the workstation monitor's lines. LoadServerRoles returns an empty result
 * with shown false on SQLite. Otherwise it runs two queries: one for the server's own host and
 * port, and one over pg_stat_replication. Every column is converted to text on the server, so a
 * figure the server withholds comes back as an empty string, not NULL. DescribeServerRoles then
 * turns that result into one primary line, one line per standby, or a warning when there is no
 * standby.
 */
#include "ServerRoles.h"

#include "MaintenanceTexts.h"
#include "Query.h"

namespace vz {

namespace mt = texts::maintenance;

ServerRoles LoadServerRoles(Connection &c) {
    ServerRoles roles;
    // Replication is the server's own: SQLite has nothing to ask.
    if (!c.isPostgres())
        return roles;
    roles.shown = true;
    {
        // inet_server_addr and inet_server_port are NULL over a Unix-domain socket, so such a
        // connection shows as "localhost:0".
        Query q(c, QStringLiteral("SELECT COALESCE(host(inet_server_addr()), 'localhost') AS H, "
                                  "COALESCE(inet_server_port(), 0) AS P"));
        q.exec();
        // With no row, primary stays empty and the line shows an empty server.
        if (q.next())
            roles.primary =
                QStringLiteral("%1:%2").arg(q.text(QStringLiteral("H"))).arg(q.integer(QStringLiteral("P")));
    }
    // The lag is the byte distance from the current WAL position to the standby's replay position,
    // and replay_lag is rounded to one decimal. A NULL lag becomes an empty string, which is later
    // shown as unknown. A NULL replay_lag becomes "0". Ordering by application name keeps the
    // lines in a stable order between refreshes.
    Query q(c, QStringLiteral(
                   "SELECT application_name AS N, COALESCE(host(client_addr), '') AS A, "
                   "COALESCE(state, '') AS S, COALESCE(sync_state, '') AS Y, "
                   "COALESCE(pg_wal_lsn_diff(pg_current_wal_lsn(), replay_lsn)::bigint::text, '') AS L, "
                   "COALESCE(round(EXTRACT(EPOCH FROM replay_lag)::numeric, 1)::text, '0') AS R "
                   "FROM pg_stat_replication ORDER BY application_name"));
    q.exec();
    while (q.next())
        roles.standbys.append({q.text(QStringLiteral("N")), q.text(QStringLiteral("A")),
                               q.text(QStringLiteral("S")), q.text(QStringLiteral("Y")),
                               q.text(QStringLiteral("L")), q.text(QStringLiteral("R"))});
    return roles;
}

QStringList DescribeServerRoles(const ServerRoles &roles) {
    if (!roles.shown)
        return {};
    // Empty fields stand for missing figures, for example when the role may not read the
    // replication statistics.
    const auto orUnknown = [](const QString &v) { return v.isEmpty() ? tr8(mt::ServerUnknown) : v; };
    QStringList lines{tr8(mt::ServerPrimary).arg(roles.primary)};
    for (const StandbyLag &s : roles.standbys) {
        // Both sync and quorum count as synchronous. potential, async or any other non-empty value
        // shows as asynchronous.
        const QString mode = s.syncState == QLatin1String("sync") || s.syncState == QLatin1String("quorum")
                                 ? tr8(mt::ServerSync)
                             : s.syncState.isEmpty() ? tr8(mt::ServerUnknown)
                                                     : tr8(mt::ServerAsync);
        // replaySecs is not passed through orUnknown, because the query already turns a missing
        // value into "0".
        lines << tr8(mt::ServerStandby)
                     .arg(s.name, orUnknown(s.address), orUnknown(s.state), mode, orUnknown(s.lagBytes),
                          s.replaySecs);
    }
    if (roles.standbys.isEmpty())
        lines << tr8(mt::ServerNoStandby);
    return lines;
}

} // namespace vz
