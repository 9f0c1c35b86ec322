/*
 * Sets up, inspects and switches PostgreSQL streaming replication between a primary and its
 * standbys. SetupStandby checks the primary's settings and slot, then runs pg_basebackup into an
 * empty folder. ReadServerState reads a server's role and lag, and DescribeState turns that into
 * one line per fact. SetReplicationMode switches the primary between synchronous and asynchronous
 * commit. Promote refuses while any old primary still answers as a primary, then promotes the
 * standby and clears an inherited synchronous setting. Each step opens its own SqlSession on the
 * maintenance database "postgres" and returns an Outcome. The conninfo helpers find the old
 * primaries from the standby's primary_conninfo.
 */
#include "Standby.h"

#include "ArkwellTexts.h"
#include "JobSteps.h"
#include "SqlSession.h"
#include "ToolRunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

namespace arkwell {

namespace {

using steps::fail;
using steps::report;
using steps::u8;

Outcome done(const QString &message) {
    return {true, message, {}, {}};
}

vz::ServerAddress addressOf(const PgServer &s) {
    return {s.host, s.port};
}

// A failed query gives an invalid value, whose text is empty, so failure counts as false.
bool isTrue(const QVariant &v) {
    return v.toString() == QLatin1String("true");
}

// The old primary answers pg_isready (exit 0: accepting, 1: rejecting, as while it starts);
// 2 is no answer at all, 3 not even tried (bad parameters): only 2 lets a promotion go on.
enum class Liveness { Gone, Answers, Unknown };
Liveness liveness(const PgTools &tools, const vz::ServerAddress &a) {
    const ToolResult r = tools.run(QStringLiteral("pg_isready"),
                                   {QStringLiteral("--host=%1").arg(a.host),
                                    QStringLiteral("--port=%1").arg(a.port), QStringLiteral("--timeout=5")});
    if (r.exitCode == 2)
        return Liveness::Gone;
    return r.exitCode == 0 || r.exitCode == 1 ? Liveness::Answers : Liveness::Unknown;
}

} // namespace

// Exactly one address is accepted: blank text or a list of two both fail. why gets the list's own
// error, or Unknown when it gives none.
std::optional<vz::ServerAddress> ParseAddress(const QString &text, int defaultPort, QString *why) {
    const vz::ServerList list = vz::ParseServerList(text, defaultPort);
    if (!list.ok() || list.servers.size() != 1) {
        if (why)
            *why = u8(texts::BadAddress).arg(text, list.error.isEmpty() ? u8(texts::Unknown) : list.error);
        return std::nullopt;
    }
    return list.servers.first();
}

// The user, password and sslmode of server are kept, so the same credentials are tried at the
// other address.
PgServer AtAddress(const PgServer &server, const vz::ServerAddress &address) {
    PgServer s = server;
    s.host = address.host;
    s.port = address.port;
    return s;
}

// Parses keyword=value pairs. For example, "host=a port='54 32'" gives host "a" and port "54 32",
// and in 'it\'s' the backslash takes the next character literally. A later duplicate keyword
// replaces the earlier one (QMap::insert).
QMap<QString, QString> ConninfoValues(const QString &conninfo) {
    // keyword = value, value bare or in single quotes with backslash escapes.
    QMap<QString, QString> values;
    qsizetype i = 0;
    const qsizetype n = conninfo.size();
    auto skipSpace = [&] {
        while (i < n && conninfo[i].isSpace())
            ++i;
    };
    while (true) {
        skipSpace();
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && conninfo[i] != QLatin1Char('=') && !conninfo[i].isSpace())
            ++i;
        const QString key = conninfo.mid(keyStart, i - keyStart);
        skipSpace();
        // A keyword not followed by '=' ends parsing; everything after it is ignored.
        if (i >= n || conninfo[i] != QLatin1Char('='))
            break;
        ++i;
        skipSpace();
        QString value;
        if (i < n && conninfo[i] == QLatin1Char('\'')) {
            for (++i; i < n && conninfo[i] != QLatin1Char('\''); ++i) {
                if (conninfo[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += conninfo[i];
            }
            // Steps past the closing quote, or past the end when the quote is never closed.
            ++i;
        } else {
            while (i < n && !conninfo[i].isSpace())
                value += conninfo[i++];
        }
        values.insert(key, value);
    }
    return values;
}

QList<vz::ServerAddress> ConninfoServers(const QString &conninfo) {
    const QMap<QString, QString> values = ConninfoValues(conninfo);
    // host wins over hostaddr; with neither there are no servers.
    const QString hosts = values.value(QStringLiteral("host"), values.value(QStringLiteral("hostaddr")));
    if (hosts.isEmpty())
        return {};
    const QStringList hostList = hosts.split(QLatin1Char(','));
    // A single port applies to every host; otherwise ports pair with hosts by position. For
    // example, "host=a,b port=5433" gives a:5433 and b:5433. With "port=5433,x", b's port reads as
    // 0, and any value of 0 or less becomes 5432.
    const QStringList portList =
        values.value(QStringLiteral("port"), QStringLiteral("5432")).split(QLatin1Char(','));
    QList<vz::ServerAddress> out;
    for (int k = 0; k < hostList.size(); ++k) {
        const int port = (portList.size() == 1 ? portList.first() : portList.value(k)).toInt();
        out.append({hostList[k].trimmed(), port > 0 ? port : 5432});
    }
    return out;
}

Outcome SetupStandby(const StandbySetup &setup, const Progress &progress) {
    // The slot name must be 1 to 63 lower-case letters, digits or underscores before it reaches
    // the pg_basebackup arguments.
    static const QRegularExpression slotName(QStringLiteral("^[a-z0-9_]{1,63}$"));
    if (!slotName.match(setup.slot).hasMatch())
        return fail(u8(texts::BadSlot).arg(setup.slot));
    const QDir folder(setup.dataFolder);
    // The folder must be named, and must be either absent or empty; hidden entries count as
    // content.
    if (setup.dataFolder.trimmed().isEmpty() ||
        (folder.exists() &&
         !folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()))
        return fail(u8(texts::FolderNotEmpty).arg(QDir::toNativeSeparators(setup.dataFolder)));

    const QString shown = addressOf(setup.primary).shown();
    SqlSession primary(setup.primary, QStringLiteral("postgres"));
    if (!primary.isOpen())
        return fail(u8(texts::CannotOpen).arg(shown, primary.error()));
    if (isTrue(primary.scalar(QStringLiteral("SELECT pg_is_in_recovery()"))))
        return fail(u8(texts::NotAPrimary).arg(shown));
    const QString walLevel = primary.scalar(QStringLiteral("SELECT current_setting('wal_level')")).toString();
    if (walLevel != QLatin1String("replica") && walLevel != QLatin1String("logical"))
        return fail(u8(texts::PrimaryNotReady)
                        .arg(shown, QStringLiteral("wal_level"), walLevel, QStringLiteral("replica")));
    const QString senders =
        primary.scalar(QStringLiteral("SELECT current_setting('max_wal_senders')")).toString();
    if (senders.toInt() < 1)
        return fail(u8(texts::PrimaryNotReady)
                        .arg(shown, QStringLiteral("max_wal_senders"), senders, QStringLiteral("10")));
    // A slot that exists and is active refuses the setup; one that exists but is idle is reused; a
    // missing one is created by pg_basebackup (--create-slot).
    const QList<QStringList> slot = primary.rows(
        QStringLiteral("SELECT active FROM pg_replication_slots WHERE slot_name = ?"), {setup.slot});
    if (!slot.isEmpty() && slot.first().value(0) == QLatin1String("true"))
        return fail(u8(texts::SlotInUse).arg(setup.slot));
    const bool makeSlot = slot.isEmpty();

    PgTools tools(setup.primary);
    // checkTool is given the primary's major version, so the tool found must suit that server.
    if (const QString why = tools.checkTool(QStringLiteral("pg_basebackup"), primary.serverMajor());
        !why.isEmpty())
        return fail(why);
    report(progress, texts::StageBaseBackup, 10);
    QStringList args = tools.connectionArgs();
    // --write-recovery-conf makes the copy start as a standby of this primary; --wal-method=stream
    // brings along the WAL written during the copy; --checkpoint=fast starts the copy at once
    // instead of waiting for the next checkpoint.
    args << QStringLiteral("--pgdata=%1").arg(setup.dataFolder) << QStringLiteral("--write-recovery-conf")
         << QStringLiteral("--wal-method=stream") << QStringLiteral("--slot=%1").arg(setup.slot)
         << QStringLiteral("--checkpoint=fast");
    if (makeSlot)
        args << QStringLiteral("--create-slot");
    const ToolResult r = tools.run(QStringLiteral("pg_basebackup"), args);
    // Only a slot this call asked to create is dropped, and only while nothing streams from it.
    // Whatever the drop returns, pg_basebackup's message is the one reported.
    if (!r.ok) {
        // A slot nobody streams from keeps the primary's WAL until its disk is full.
        if (makeSlot)
            primary.exec(
                QStringLiteral("SELECT pg_drop_replication_slot(slot_name) FROM pg_replication_slots "
                               "WHERE slot_name = ? AND NOT active"),
                {setup.slot});
        return fail(r.message);
    }
    report(progress, texts::StageDone, 100);
    return done(u8(texts::StandbyReady).arg(QDir::toNativeSeparators(setup.dataFolder), setup.slot));
}

// answered turns true as soon as the connection opens, even if later queries fail. A primary fills
// in its sync setting and one entry per connected standby; a standby fills in its receiver and its
// replay lag.
ServerState ReadServerState(const PgServer &server) {
    ServerState st;
    SqlSession s(server, QStringLiteral("postgres"));
    if (!s.isOpen()) {
        st.error = s.error();
        return st;
    }
    st.answered = true;
    st.version = s.scalar(QStringLiteral("SELECT current_setting('server_version')")).toString();
    st.standby = isTrue(s.scalar(QStringLiteral("SELECT pg_is_in_recovery()")));
    if (!st.standby) {
        st.syncNames =
            s.scalar(QStringLiteral("SELECT current_setting('synchronous_standby_names')")).toString();
        // replay_lag is empty when nothing was sent lately: the standby has replayed it all.
        for (const QStringList &row : s.rows(QStringLiteral(
                 "SELECT application_name, COALESCE(host(client_addr), ''), COALESCE(state, ''), "
                 "COALESCE(sync_state, ''), "
                 "COALESCE(pg_wal_lsn_diff(pg_current_wal_lsn(), replay_lsn)::bigint::text, ''), "
                 "COALESCE(round(EXTRACT(EPOCH FROM replay_lag)::numeric, 1)::text, '0') "
                 "FROM pg_stat_replication ORDER BY application_name")))
            st.standbys.append(
                {row.value(0), row.value(1), row.value(2), row.value(3), row.value(4), row.value(5)});
        return st;
    }
    // pg_stat_wal_receiver has no row while nothing is received. receiving then stays empty, which
    // DescribeState reports as not receiving.
    const QList<QStringList> receiver =
        s.rows(QStringLiteral("SELECT status, COALESCE(sender_host, ''), COALESCE(sender_port::text, '') "
                              "FROM pg_stat_wal_receiver"));
    if (!receiver.isEmpty()) {
        st.receiving = receiver.first().value(0);
        st.upstream = receiver.first().value(1) + QLatin1Char(':') + receiver.first().value(2);
    }
    // The first value is received minus replayed WAL in bytes. The second is the seconds since the
    // last replayed transaction, empty when none was replayed yet.
    const QList<QStringList> replay = s.rows(QStringLiteral(
        "SELECT COALESCE(pg_wal_lsn_diff(pg_last_wal_receive_lsn(), pg_last_wal_replay_lsn())::bigint::text, "
        "''), "
        "COALESCE(round(EXTRACT(EPOCH FROM now() - pg_last_xact_replay_timestamp()))::text, '')"));
    if (!replay.isEmpty()) {
        st.unreplayedBytes = replay.first().value(0);
        st.sinceLastReplay = replay.first().value(1);
    }
    return st;
}

// Empty fields are shown as Unknown; replayLag needs no such default, because its SQL already
// gives '0'.
QStringList DescribeState(const vz::ServerAddress &where, const ServerState &st) {
    const auto orUnknown = [](const QString &v) { return v.isEmpty() ? u8(texts::Unknown) : v; };
    if (!st.answered)
        return {u8(texts::StateUnreachable).arg(where.shown(), st.error.trimmed())};
    QStringList lines;
    if (!st.standby) {
        lines << u8(texts::StatePrimary).arg(where.shown(), st.version);
        lines << (st.syncNames.isEmpty() ? u8(texts::StateAsync) : u8(texts::StateSync).arg(st.syncNames));
        for (const StandbyLink &l : st.standbys)
            lines << u8(texts::StateLink)
                         .arg(l.name, orUnknown(l.address), orUnknown(l.state), orUnknown(l.syncState),
                              orUnknown(l.lagBytes), l.replayLag);
        if (st.standbys.isEmpty())
            lines << u8(texts::StateNoStandby);
        return lines;
    }
    lines << u8(texts::StateStandby).arg(where.shown(), st.version);
    lines << (st.receiving.isEmpty() ? u8(texts::StateNotReceiving)
                                     : u8(texts::StateReceiving).arg(st.upstream, st.receiving));
    lines << u8(texts::StateReplay).arg(orUnknown(st.unreplayedBytes), orUnknown(st.sinceLastReplay));
    return lines;
}

Outcome SetReplicationMode(const PgServer &server, ReplicationMode mode) {
    const QString shown = addressOf(server).shown();
    SqlSession s(server, QStringLiteral("postgres"));
    if (!s.isOpen())
        return fail(u8(texts::CannotOpen).arg(shown, s.error()));
    if (isTrue(s.scalar(QStringLiteral("SELECT pg_is_in_recovery()"))))
        return fail(u8(texts::NotAPrimary).arg(shown));
    const bool sync = mode == ReplicationMode::Synchronous;
    // Synchronous mode needs at least one standby in state 'streaming'; otherwise the change is
    // refused before anything is written.
    if (sync && s.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_replication WHERE state = 'streaming'"))
                        .toInt() == 0)
        return fail(u8(texts::NoStreamingStandby));
    // Fixed texts only: ALTER SYSTEM takes no bound values. "*": whichever standby streams.
    if (!s.exec(sync ? QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '*'")
                     : QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names")) ||
        !s.exec(QStringLiteral("SELECT pg_reload_conf()")))
        return fail(s.error());
    // The reload reaches this session at its next statement; a moment for the server to read it.
    const QString wanted = sync ? QStringLiteral("*") : QString();
    // Polls every 100 ms for up to 5 seconds until this session sees the new value. When the time
    // runs out, the loop simply ends and the step still reports success.
    for (QDeadlineTimer until(5000); !until.hasExpired();) {
        if (s.scalar(QStringLiteral("SELECT current_setting('synchronous_standby_names')")).toString() ==
            wanted)
            break;
        QThread::msleep(100);
    }
    QString message = u8(sync ? texts::ModeSync : texts::ModeAsync);
    const QString commit =
        s.scalar(QStringLiteral("SELECT current_setting('synchronous_commit')")).toString();
    // With synchronous_commit off or local, commits do not wait for the standby even when names
    // are set, so a warning naming the value is added.
    if (sync && (commit == QLatin1String("off") || commit == QLatin1String("local")))
        message += QLatin1Char('\n') + u8(texts::CommitNotWaiting).arg(commit);
    return done(message);
}

Outcome Promote(const PromoteRequest &request, const Progress &progress) {
    const QString shown = addressOf(request.standby).shown();
    SqlSession s(request.standby, QStringLiteral("postgres"));
    if (!s.isOpen())
        return fail(u8(texts::CannotOpen).arg(shown, s.error()));
    if (!isTrue(s.scalar(QStringLiteral("SELECT pg_is_in_recovery()"))))
        return fail(u8(texts::AlreadyPrimary).arg(shown));

    // Addresses given in the request take precedence. Otherwise they come from the standby's
    // primary_conninfo. When that cannot be read, the session's error is shown; when it names no
    // host, Unknown is shown.
    QList<vz::ServerAddress> old = request.oldPrimaries;
    if (old.isEmpty()) {
        const QVariant conninfo = s.scalar(QStringLiteral("SELECT current_setting('primary_conninfo')"));
        old = ConninfoServers(conninfo.toString());
        if (old.isEmpty())
            return fail(
                u8(texts::NoOldPrimary).arg(shown, conninfo.isValid() ? u8(texts::Unknown) : s.error()));
    }
    // Two primaries would each take receipts the other never sees.
    PgTools tools(request.standby);
    // Checking for the tool first gives a plain "tool missing" message. Without this check, a tool
    // that cannot run would only surface as an old primary of unknown state.
    if (tools.find(QStringLiteral("pg_isready")).isEmpty())
        return fail(u8(texts::ToolMissing).arg(QStringLiteral("pg_isready")));
    // An old address is passed over when it does not answer at all (Gone), or when it answers and
    // reports itself in recovery. Anything else refuses the promotion: a primary that still
    // answers, one that answers but cannot be opened, or an Unknown result from pg_isready.
    for (const vz::ServerAddress &a : old) {
        const Liveness l = liveness(tools, a);
        if (l == Liveness::Gone)
            continue;
        if (l == Liveness::Answers) {
            SqlSession other(AtAddress(request.standby, a), QStringLiteral("postgres"));
            // Already rebuilt as a standby itself: no second primary.
            if (other.isOpen() && isTrue(other.scalar(QStringLiteral("SELECT pg_is_in_recovery()"))))
                continue;
        }
        return fail(u8(texts::OldPrimaryAnswers).arg(a.shown()));
    }

    report(progress, texts::StagePromote, 30);
    // pg_promote(true, n) waits up to n seconds on the server. The loop below then polls every 200
    // ms, for the same span again, until the session sees the server out of recovery.
    if (!s.exec(QStringLiteral("SELECT pg_promote(true, ?)"), {request.waitSeconds}))
        return fail(u8(texts::PromoteTimedOut).arg(shown).arg(request.waitSeconds).arg(s.error()));
    bool writable = false;
    for (QDeadlineTimer until(request.waitSeconds * 1000); !until.hasExpired();) {
        if (!isTrue(s.scalar(QStringLiteral("SELECT pg_is_in_recovery()")))) {
            writable = true;
            break;
        }
        QThread::msleep(200);
    }
    if (!writable)
        return fail(u8(texts::PromoteTimedOut).arg(shown).arg(request.waitSeconds).arg(s.error()));

    QStringList oldShown;
    for (const vz::ServerAddress &a : old)
        oldShown << a.shown();
    QString message = u8(texts::Promoted).arg(shown, oldShown.join(QStringLiteral("、")));
    // A copy of a synchronous primary's settings would make every commit wait for a standby that
    // does not exist yet.
    if (!s.scalar(QStringLiteral("SELECT current_setting('synchronous_standby_names')"))
             .toString()
             .isEmpty()) {
        // A failed reset does not undo or fail the promotion: the server's error is appended to
        // the success message instead.
        if (s.exec(QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names")) &&
            s.exec(QStringLiteral("SELECT pg_reload_conf()")))
            message += QLatin1Char('\n') + u8(texts::SyncResetAfterPromote);
        else
            message += QLatin1Char('\n') + s.error();
    }
    report(progress, texts::StageDone, 100);
    return done(message);
}

} // namespace arkwell
