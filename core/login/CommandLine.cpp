/*
 * Turns the program's arguments into a CommandLine and runs the terminal commands it can name.
 * ParseCommandLine checks each argument, passes over the toolkit's own options and picks one
 * action. AnswerCommandLine settles help, version and errors with an exit code before anything
 * else starts. Creating a database asks for the first operator's password with echo turned off.
 * Rebuilding sums and checking figures go through onVenueDatabase, which turns unusable settings
 * into exit code 2 and a DbError into 1.
 */
#include "CommandLine.h"

#include "DaySummary.h"
#include "FigureCheck.h"
#include "SafeUpgrade.h"
#include "Schema.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <termios.h>
#include <unistd.h>

namespace vz {

namespace {

const char *const ProgramVersion = "0.9";

// Options of the Qt toolkit that QApplication takes out of the arguments itself.
const QSet<QString> &qtOptionsWithValue() {
    // Options followed by a value: the parser steps over the value too, so the value is never
    // taken for an unknown option.
    static const QSet<QString> names{
        QStringLiteral("-platform"),         QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),    QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"),  QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),     QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),       QStringLiteral("-display"),
        QStringLiteral("-geometry"),         QStringLiteral("-session"),
        QStringLiteral("-qdevicepixelratio")};
    return names;
}

const QSet<QString> &qtFlags() {
    // Options without a value, passed over on their own.
    static const QSet<QString> names{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                     QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                                     QStringLiteral("-sync")};
    return names;
}

// An Error result carrying the message. The parser returns it at once, so parsing ends at the
// first bad argument.
CommandLine wrong(const QString &why) {
    CommandLine c;
    c.action = CommandLine::Action::Error;
    c.error = why;
    return c;
}

QString readLine(bool hidden, const QString &prompt) {
    // One stream for every line: a second stream would miss what the first one buffered.
    static QTextStream in(stdin);
    // Prompt and echo handling apply only to a terminal. From a pipe or a file the line is read as
    // it stands and no prompt is written.
    const bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        // The prompt goes to stderr, which keeps stdout free for the command's own result.
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        if (hidden && tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            // Only the echo flag is cleared, and the saved settings are put back once the line has
            // been read.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    const QString line = in.readLine();
    // The newline stands in for the user's Enter, which was not echoed.
    if (tty && hidden) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

void removeSqliteFiles(const QString &file) {
    // The database file together with SQLite's write-ahead log and shared-memory files.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments) {
    CommandLine c;
    bool help = false, version = false, create = false, rebuild = false, check = false;
    const QString settingsOption = QLatin1String(WorkstationSettings::Option);
    // Index 0 is the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            help = true;
        else if (a == QLatin1String("--version") || a == QLatin1String("-v"))
            version = true;
        else if (a == QLatin1String("--create-database"))
            create = true;
        else if (a == QLatin1String("--rebuild-sums"))
            rebuild = true;
        else if (a == QLatin1String("--check-figures")) {
            check = true;
            // Two dates may follow: the first and the last day to check.
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'))) {
                if (i + 2 >= arguments.size())
                    return wrong(QStringLiteral("选项 --check-figures 需要起止两个日期（yyyy-MM-dd）"));
                c.from = QDate::fromString(arguments.at(i + 1), QStringLiteral("yyyy-MM-dd"));
                c.to = QDate::fromString(arguments.at(i + 2), QStringLiteral("yyyy-MM-dd"));
                // An unparsable date, or a first day after the last, is refused.
                if (!c.from.isValid() || !c.to.isValid() || c.from > c.to)
                    return wrong(QStringLiteral("选项 --check-figures 的日期无效：%1 %2")
                                     .arg(arguments.at(i + 1), arguments.at(i + 2)));
                i += 2;
            }
        } else if (a == QLatin1String("--demo"))
            c.demo = true;
        else if (a == settingsOption || qtOptionsWithValue().contains(a)) {
            if (i + 1 >= arguments.size())
                return wrong(QStringLiteral("选项 %1 缺少参数").arg(a));
            ++i;
        } else if (a.startsWith(settingsOption + QLatin1Char('=')) || qtFlags().contains(a)) {
            continue;
        } else {
            return wrong(QStringLiteral("未知的选项或参数：%1").arg(a));
        }
    }
    // Help outranks version, and both outrank the commands, so 'Mezzor --rebuild-sums -h' only
    // prints the usage. At most one of the three commands may be given, and --demo is valid only
    // with --create-database. For example, '--demo --rebuild-sums' skips the check and rebuild
    // branches and ends in the --demo error. With no command and no --demo, the action stays Run.
    if (help)
        c.action = CommandLine::Action::Help;
    else if (version)
        c.action = CommandLine::Action::Version;
    else if (int(create) + int(rebuild) + int(check) > 1)
        return wrong(QStringLiteral("选项 --create-database、--rebuild-sums 与 --check-figures 只能用一个"));
    else if (check && !c.demo)
        c.action = CommandLine::Action::CheckFigures;
    else if (create)
        c.action = CommandLine::Action::CreateDatabase;
    else if (rebuild && !c.demo)
        c.action = CommandLine::Action::RebuildSums;
    else if (c.demo)
        return wrong(QStringLiteral("选项 --demo 只能与 --create-database 一起使用"));
    return c;
}

QString UsageText() {
    // %1 is filled with the default settings path, written with the platform's separators.
    return QStringLiteral(
               "用法：Mezzor [选项]\n"
               "不带选项时启动 vavazavi 前台与后台程序。\n"
               "\n"
               "  --settings 文件        使用这个工作站设置文件（默认 %1）\n"
               "  --create-database      建立设置文件所指的数据库，在终端输入工号 001 的口令后退出\n"
               "  --demo                 与 --create-database 一起：建立示例酒家“粤香楼酒家”\n"
               "  --rebuild-sums         重新汇总设置文件所指数据库中已结束的营业日，供营业分析使用，然后退出\n"
               "  --check-figures [起 止] 核对各营业日的汇总与单据明细（日期 yyyy-MM-dd），列出每处差异后退出\n"
               "  -h, --help             显示本说明并退出\n"
               "  -v, --version          显示版本并退出\n")
        .arg(QDir::toNativeSeparators(WorkstationSettings::defaultPath()));
}

QString VersionText() {
    return QStringLiteral("Mezzor (vavazavi) %1，数据库结构版本 %2\n")
        .arg(QLatin1String(ProgramVersion))
        .arg(Schema::currentVersion());
}

// Returns 0 for help and version and 2 for an error. Run and the three commands get nullopt, so
// the caller goes on.
std::optional<int> AnswerCommandLine(const CommandLine &command, QTextStream &out, QTextStream &err) {
    switch (command.action) {
    case CommandLine::Action::Help:
        out << UsageText();
        out.flush();
        return 0;
    case CommandLine::Action::Version:
        out << VersionText();
        out.flush();
        return 0;
    case CommandLine::Action::Error:
        err << command.error << QStringLiteral("\n请用 Mezzor --help 查看可用的选项。\n");
        err.flush();
        return 2;
    default:
        return std::nullopt;
    }
}

int RunCreateDatabaseCommand(WorkstationSettings &settings, bool demo, const DemoWorkstation &here) {
    QTextStream err(stderr);
    // Unusable settings give exit code 2, as a wrong option does, before any database is touched.
    const QString problem = settings.validate();
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    // net selects PostgreSQL. newFile is then false, so a failure on a server removes nothing.
    const bool net = settings.verType() == QLatin1String("net");
    const QString file = settings.sqliteFile();
    // A file this command made must not stay behind half-made: the next start would take it
    // for a venue's database.
    const bool newFile = !net && !QFileInfo::exists(file);
    // Writes the message, removes the SQLite files only when this run made the file, and gives
    // exit code 1.
    const auto fail = [&](const QString &message) {
        err << message << Qt::endl;
        if (newFile)
            removeSqliteFiles(file);
        return 1;
    };
    try {
        std::unique_ptr<Connection> c;
        if (net) {
            // On a server the database itself is created first when it is missing, then opened.
            CreatePostgresDatabaseIfMissing(settings.postgresParams());
            c = Connection::openPostgres(settings.postgresParams());
        } else {
            QDir().mkpath(QFileInfo(file).absolutePath());
            c = Connection::openSqlite(file);
        }
        // A stored schema version other than 0 means the database was already made. It is left as
        // it is, and since the file existed, no files are removed.
        if (Schema::storedVersion(*c) != 0) {
            err << QStringLiteral("数据库 %1 已经建立，未作改动。").arg(c->location()) << Qt::endl;
            return 1;
        }
        const QString pw = readLine(true, QStringLiteral("第一个操作员（工号 001）的口令："));
        const QString again = readLine(true, QStringLiteral("再输入一次口令："));
        // An empty password, or two lines that differ, refuse the creation.
        if (pw.isEmpty() || pw != again) {
            // The connection is closed before fail removes the files it had open.
            c.reset();
            return fail(QStringLiteral("两次输入的口令为空或不一致，数据库未建立。"));
        }
        if (demo)
            CreateDemoDatabase(*c, pw, true, here, DemoYearBillsPerDay);
        else
            CreateEmptyDatabase(*c, pw);
        QTextStream(stdout) << QStringLiteral("数据库已建立：%1").arg(c->location()) << Qt::endl;
        return 0;
    } catch (const DbError &e) {
        return fail(e.message());
    }
}

namespace {

// Runs a terminal command on the database the settings name, opened (and upgraded) as a start
// would: 2 for settings that cannot be used, 1 for a database failure, else what `body` returns.
int onVenueDatabase(WorkstationSettings &settings, const std::function<int(Connection &)> &body) {
    QTextStream err(stderr);
    const QString problem = settings.validate();
    if (!problem.isEmpty()) {
        err << problem << Qt::endl;
        return 2;
    }
    try {
        // The connection from OpenVenueDatabase is a temporary that lives to the end of this
        // statement, so it stays open for all of body and closes once body returns.
        return body(*OpenVenueDatabase(settings));
    } catch (const DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace

std::unique_ptr<Connection> OpenVenueDatabase(const WorkstationSettings &settings) {
    const VenueDatabase where = VenueDatabase::fromSettings(settings);
    // A missing SQLite file is refused with a DbError before any open or upgrade is tried.
    if (where.kind == VerType::Single && !QFileInfo::exists(where.sqliteFile))
        throw DbError(QStringLiteral("数据库文件 %1 不存在").arg(where.sqliteFile));
    SafeUpgrade upgrade(where, InstalledBackupBeforeUpgrade());
    // A terminal command tells each stage of an upgrade and where its backup went.
    QTextStream err(stderr);
    // The callback holds err by reference. Both live until this function returns, and open() runs
    // before then.
    upgrade.setProgress([&err](const QString &stage) { err << stage << Qt::endl; });
    auto c = upgrade.open();
    // The upgrade's notice, when there is one, is written only after the open has succeeded.
    if (!upgrade.notice().isEmpty())
        err << upgrade.notice() << Qt::endl;
    return c;
}

int RunRebuildSumsCommand(WorkstationSettings &settings) {
    return onVenueDatabase(settings, [](Connection &c) {
        // Exit code 0 whatever number of days was summed. Database failures reach onVenueDatabase
        // as DbError and give 1.
        const int days = RebuildDaySummaries(c);
        QTextStream(stdout) << QStringLiteral("已重新汇总 %1 个营业日：%2").arg(days).arg(c.location()) << Qt::endl;
        return 0;
    });
}

int RunCheckFiguresCommand(WorkstationSettings &settings, const QDate &from, const QDate &to) {
    return onVenueDatabase(settings, [&](Connection &c) {
        // An invalid from, as the parser leaves it when no dates are given, switches to a fixed
        // wide range in place of from and to.
        const QList<FigureDifference> differences = from.isValid()
                                                        ? CheckFigures(c, from, to)
                                                        : CheckFigures(c, QDate(1900, 1, 1), QDate(9999, 12, 31));
        QTextStream(stdout) << FigureCheckReport(differences) << Qt::endl;
        // Exit code 1 when any difference was found, otherwise 0; the report is printed in both
        // cases.
        return differences.isEmpty() ? 0 : 1;
    });
}

} // namespace vz
