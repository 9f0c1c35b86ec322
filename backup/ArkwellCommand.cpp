/*
 * Turns Arkwell's command line into one action and an exit code. parse fills an Options record and
 * stops at the first bad argument. RunCommand answers errors and --help with the usage text, and
 * returns nullopt when no action was named so that the window can open. Otherwise it loads the
 * settings and offers the action to RunStandbyCommand, then to RunHeadOfficeCommand; each returns
 * nullopt for actions that are not its own. Verify, chain publishing, backup and restore stay in
 * RunCommand, which also resolves the database they work on. Exit code 0 is success, 1 a failed
 * step or a refusal, and 2 bad arguments or an unreadable address.
 */
#include "ArkwellCommand.h"

#include "ArkwellSettings.h"
#include "ArkwellTexts.h"
#include "BackupJobs.h"
#include "Chain.h"
#include "ChainTexts.h"
#include "Standby.h"

#include <QDir>

namespace arkwell {

namespace {

// The messages of ArkwellTexts.h are UTF-8 byte strings, and each one passes through here before
// it reaches a stream.
QString u8(const char *s) {
    return QString::fromUtf8(s);
}

// Printed to err after any argument error, with exit code 2, and to out for --help, with exit code
// 0.
const char *const Usage = "用法：Arkwell [--settings 文件]\n"
                          "      Arkwell --backup [--to 文件夹] [--keep 份数] [--database 数据库]\n"
                          "      Arkwell --restore 备份文件 [--end-sessions] [--force] [--database 数据库]\n"
                          "      Arkwell --verify 备份文件\n"
                          "      Arkwell --standby-setup 数据文件夹 --primary 主机:端口 [--slot 名称]\n"
                          "      Arkwell --standby-status [主机:端口]\n"
                          "      Arkwell --replication sync|async [--primary 主机:端口]\n"
                          "      Arkwell --promote 主机:端口 [--old-primary 主机:端口]\n"
                          "      Arkwell --chain-publish [--database 数据库]\n"
                          "      Arkwell --chain-subscribe 门店连接串 [--database 总部数据库]\n"
                          "      Arkwell --chain-status [--database 总部数据库]\n";

// Holds everything parse found. Some fields serve several actions: file is the backup for
// --restore and --verify, the server for --standby-status and --promote, and the connection string
// for --chain-subscribe. folder is --to for a backup and the data folder for --standby-setup. When
// error is not empty, the other fields must not be used.
struct Options {
    enum class Action {
        // Stays in place when no action option appears, which makes RunCommand return nullopt
        // instead of an exit code.
        Window,
        Backup,
        Restore,
        Verify,
        StandbySetup,
        StandbyStatus,
        Replication,
        Promote,
        ChainPublish,
        ChainSubscribe,
        ChainStatus,
        Help
    } action = Action::Window;
    QString file;
    QString primary;
    QString oldPrimary;
    // Used by --standby-setup when no --slot is given.
    QString slot = QString::fromLatin1(DefaultSlot);
    QString mode;
    QString folder;
    QString database;
    QString settings;
    // Zero means no pruning after a backup; any value given with --keep is at least 1.
    int keep = 0;
    bool endSessions = false;
    bool force = false;
    QString error;
};

// Starts at index 1 to skip the program name. Options may come in any order. The loop breaks at
// the first error, so the message names the first bad argument and later arguments are not read.
Options parse(const QStringList &args) {
    Options o;
    // Repeating the same action is accepted; a second, different action sets the error. Example:
    // --backup --verify f stops at --verify.
    auto setAction = [&o](Options::Action a) {
        if (o.action != Options::Action::Window && o.action != a)
            o.error = QStringLiteral("--backup、--restore、--verify、--standby-setup、--standby-status、"
                                     "--replication、--promote 和 --chain-… 只能选一个");
        o.action = a;
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Options that take a value take the next argument whatever it looks like: a path may
        // begin with "-".
        auto value = [&]() -> QString {
            // A value option given as the last argument, such as a trailing --database, sets the
            // error and yields an empty string; the loop's error check then stops.
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 后缺少参数").arg(a);
                return {};
            }
            return args[++i];
        };
        if (a == QLatin1String("--backup")) {
            setAction(Options::Action::Backup);
        } else if (a == QLatin1String("--restore")) {
            setAction(Options::Action::Restore);
            o.file = value();
        } else if (a == QLatin1String("--verify")) {
            setAction(Options::Action::Verify);
            o.file = value();
        } else if (a == QLatin1String("--standby-setup")) {
            setAction(Options::Action::StandbySetup);
            o.folder = value();
        } else if (a == QLatin1String("--standby-status")) {
            setAction(Options::Action::StandbyStatus);
            // The server is optional: Arkwell's own server when left out.
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                o.file = args[++i];
        } else if (a == QLatin1String("--replication")) {
            setAction(Options::Action::Replication);
            o.mode = value();
            // Only checked when a value was read, so a missing value keeps its own message.
            if (o.error.isEmpty() && o.mode != QLatin1String("sync") && o.mode != QLatin1String("async"))
                o.error = QStringLiteral("--replication 需要 sync 或 async");
        } else if (a == QLatin1String("--promote")) {
            setAction(Options::Action::Promote);
            o.file = value();
        } else if (a == QLatin1String("--chain-publish")) {
            setAction(Options::Action::ChainPublish);
        } else if (a == QLatin1String("--chain-subscribe")) {
            setAction(Options::Action::ChainSubscribe);
            o.file = value();
        } else if (a == QLatin1String("--chain-status")) {
            setAction(Options::Action::ChainStatus);
        } else if (a == QLatin1String("--primary")) {
            o.primary = value();
        } else if (a == QLatin1String("--old-primary")) {
            o.oldPrimary = value();
        } else if (a == QLatin1String("--slot")) {
            o.slot = value();
        } else if (a == QLatin1String("--to")) {
            o.folder = value();
        } else if (a == QLatin1String("--keep")) {
            bool ok = false;
            // toInt fails on text such as "three"; zero and negatives are refused as well, so a
            // given --keep always leaves at least one backup.
            o.keep = value().toInt(&ok);
            if (!ok || o.keep < 1)
                o.error = QStringLiteral("--keep 需要一个正整数");
        } else if (a == QLatin1String("--database")) {
            o.database = value();
        } else if (a == QLatin1String("--settings")) {
            o.settings = value();
        } else if (a == QLatin1String("--end-sessions")) {
            o.endSessions = true;
        } else if (a == QLatin1String("--force")) {
            o.force = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Set without setAction. After an action option, --help replaces that action; an
            // action option after --help meets Help in setAction and is reported as a conflict.
            o.action = Options::Action::Help;
        } else {
            // Anything not recognised, including a stray extra value, is an error rather than
            // being ignored.
            o.error = QStringLiteral("未知的参数：%1").arg(a);
        }
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

// A server named on the command line, else Arkwell's own; nullopt (and why) when not readable.
std::optional<PgServer> serverOf(const QString &given, const ArkwellSettings &settings, QTextStream &err) {
    // An empty string means the settings' own server, unchanged.
    if (given.isEmpty())
        return settings.server;
    QString why;
    // The settings' port goes to ParseAddress as the default for the given address.
    const auto address = ParseAddress(given, settings.server.port, &why);
    if (!address) {
        err << why << '\n';
        return std::nullopt;
    }
    return AtAddress(settings.server, *address);
}

// Prints the outcome's message to out on success and to err on failure, and turns ok into exit
// code 0 or 1.
int finish(const Outcome &o, QTextStream &out, QTextStream &err) {
    (o.ok ? out : err) << o.message << '\n';
    return o.ok ? 0 : 1;
}

// The standby's uses; nothing when the action is another.
std::optional<int> RunStandbyCommand(const Options &o, const ArkwellSettings &settings, QTextStream &out,
                                     QTextStream &err) {
    // Returns 2 when the arguments cannot be used, otherwise the step's own 0 or 1; nullopt tells
    // RunCommand to try the next group.
    switch (o.action) {
    case Options::Action::StandbySetup: {
        // Checked here rather than in parse, because --primary is optional for --replication.
        if (o.primary.isEmpty()) {
            err << QStringLiteral("--standby-setup 需要 --primary 主机:端口") << '\n';
            return 2;
        }
        const auto primary = serverOf(o.primary, settings, err);
        if (!primary)
            return 2;
        return finish(SetupStandby({o.folder, *primary, o.slot}), out, err);
    }
    case Options::Action::StandbyStatus: {
        const auto server = serverOf(o.file, settings, err);
        if (!server)
            return 2;
        const ServerState state = ReadServerState(*server);
        // Every line goes to out when the server answered and to err when it did not; the exit
        // code follows the same flag.
        for (const QString &line : DescribeState({server->host, server->port}, state))
            (state.answered ? out : err) << line << '\n';
        return state.answered ? 0 : 1;
    }
    case Options::Action::Replication: {
        // Without --primary, the mode is set on the settings' own server.
        const auto server = serverOf(o.primary, settings, err);
        if (!server)
            return 2;
        return finish(SetReplicationMode(*server, o.mode == QLatin1String("sync")
                                                      ? ReplicationMode::Synchronous
                                                      : ReplicationMode::Asynchronous),
                      out, err);
    }
    case Options::Action::Promote: {
        const auto standby = serverOf(o.file, settings, err);
        if (!standby)
            return 2;
        // oldPrimaries stays empty unless --old-primary was given.
        PromoteRequest request{*standby, {}, 60};
        if (!o.oldPrimary.isEmpty()) {
            QString why;
            // A bad old-primary address stops the promotion with exit code 2 before Promote runs.
            const auto old = ParseAddress(o.oldPrimary, settings.server.port, &why);
            if (!old) {
                err << why << '\n';
                return 2;
            }
            request.oldPrimaries << *old;
        }
        return finish(Promote(request), out, err);
    }
    default:
        return std::nullopt;
    }
}

// The head office's uses; nothing when the action is another.
std::optional<int> RunHeadOfficeCommand(const Options &o, const ArkwellSettings &settings, QTextStream &out,
                                        QTextStream &err) {
    // Here --database names the head office database, not a venue's; without it the default head
    // database is used.
    const QString headDatabase = o.database.isEmpty() ? QString::fromLatin1(DefaultHeadDatabase) : o.database;
    switch (o.action) {
    case Options::Action::ChainSubscribe:
        // Chain actions need the PostgreSQL back end; with SQLite settings they fail with exit
        // code 1.
        if (!settings.postgres) {
            err << u8(texts::ChainNeedsServer) << '\n';
            return 1;
        }
        return finish(SubscribeChain({settings.server, headDatabase, o.file}), out, err);
    case Options::Action::ChainStatus: {
        if (!settings.postgres) {
            err << u8(texts::ChainNeedsServer) << '\n';
            return 1;
        }
        const ChainState state = ReadChainState(settings.server, headDatabase);
        for (const QString &line : DescribeChainState(state))
            (state.answered ? out : err) << line << '\n';
        return state.answered ? 0 : 1;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The settings are loaded only after parsing succeeded and an action was named, so --help and
// argument errors never read the settings file.
std::optional<int> RunCommand(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    const Options o = parse(arguments);
    if (!o.error.isEmpty()) {
        err << o.error << '\n' << QString::fromUtf8(Usage);
        return 2;
    }
    if (o.action == Options::Action::Help) {
        out << QString::fromUtf8(Usage);
        return 0;
    }
    if (o.action == Options::Action::Window)
        return std::nullopt;

    // resolvePath scans the raw arguments again for --settings.
    const ArkwellSettings settings = ArkwellSettings::load(ArkwellSettings::resolvePath(arguments));
    // A nullopt from a group means the action is not that group's; the two groups handle no action
    // in common.
    if (const std::optional<int> code = RunStandbyCommand(o, settings, out, err))
        return *code;
    if (const std::optional<int> code = RunHeadOfficeCommand(o, settings, out, err))
        return *code;
    if (o.action == Options::Action::Verify) {
        // The server is passed so a PostgreSQL dump can be checked with its tools; verifying a
        // SQLite backup does not use it.
        const Outcome v = Verify(o.file, settings.server);
        (v.ok ? out : err) << (v.ok ? QStringLiteral("备份文件完好：%1").arg(v.file) : v.message) << '\n';
        return v.ok ? 0 : 1;
    }

    Target target;
    // A database named with --database is used even if listDatabases would not list it.
    if (!o.database.isEmpty()) {
        target = settings.target(o.database);
    } else {
        QString why;
        const QList<Target> all = settings.listDatabases(&why);
        // why holds the listing error, which may be empty when the listing worked and simply found
        // nothing.
        if (all.isEmpty()) {
            err << u8(texts::NoDatabase) << ' ' << why << '\n';
            return 1;
        }
        // A restore replaces a database: it goes only where no other could have been meant.
        if (o.action == Options::Action::Restore && all.size() > 1) {
            QStringList names;
            for (const Target &t : all)
                names << t.displayName();
            err << u8(texts::WhichDatabase).arg(names.join(QStringLiteral("、"))) << '\n';
            return 1;
        }
        // Backup and chain publishing take the first database in listDatabases' name order.
        target = all.first();
    }

    if (o.action == Options::Action::ChainPublish)
        return finish(PublishChain(target), out, err);
    if (o.action == Options::Action::Backup) {
        // --to overrides the settings' folder; mkpath also creates any missing parent folders.
        const QString folder = o.folder.isEmpty() ? settings.backupFolder : o.folder;
        QDir().mkpath(folder);
        // There is one file name per database and day, so a second backup on the same day replaces
        // the first, but only once the new one has been written and checked.
        const Outcome b = Backup(target, BackupFileName(target, folder, QDate::currentDate()));
        if (!b.ok) {
            err << b.message << '\n';
            return 1;
        }
        out << QStringLiteral("已备份 %1 到 %2").arg(target.displayName(), b.file) << '\n';
        // Pruning runs only after a successful backup, so a failed backup never leaves fewer
        // backups than before.
        if (o.keep > 0)
            for (const QString &gone : PruneBackups(target, folder, o.keep))
                out << QStringLiteral("已删除旧备份 %1").arg(gone) << '\n';
        return 0;
    }

    // --force overrides only this file-name check; the format and content checks inside Restore
    // still apply.
    if (const QString mismatch = RestoreNameMismatch(target, o.file); !mismatch.isEmpty()) {
        if (!o.force) {
            err << mismatch << '\n' << u8(texts::RenameOrForce) << '\n';
            return 1;
        }
        // With --force the mismatch is still printed on err, followed by a note that the restore
        // goes on.
        err << mismatch << '\n' << u8(texts::Forced) << '\n';
    }
    const bool endSessions = o.endSessions;
    // The answer ignores the session count. Without --end-sessions, a database still in use
    // elsewhere makes the restore fail and leaves the database unchanged.
    const Outcome r = Restore(target, o.file, [endSessions](int) { return endSessions; });
    if (!r.ok) {
        err << r.message << '\n';
        return 1;
    }
    out << QStringLiteral("已将 %1 恢复到 %2").arg(r.file, target.displayName()) << '\n';
    // kept is empty when there was nothing to keep, such as a SQLite file that was missing or
    // empty before the restore.
    if (!r.kept.isEmpty())
        out << KeptNotice(target, r.kept) << u8(texts::RemoveKeptLater) << '\n';
    return 0;
}

} // namespace arkwell
