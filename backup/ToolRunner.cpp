/*
 * Wraps PostgreSQL's client programs for one server. The constructor writes the server's password,
 * when there is one, into an owner-only temporary file that lives as long as the PgTools object;
 * environment() names that file in PGPASSFILE for each child. run() finds the program with find(),
 * starts it with that environment and the given argument list, waits for it and turns its exit
 * into a ToolResult. checkTool() combines find() with majorVersion(), itself a run of "--version",
 * to tell whether a program can talk to a server of a given major version.
 */
#include "ToolRunner.h"

#include "ArkwellTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace arkwell {

namespace {
// One hook for every PgTools object, held in a function-local static; setStartedHook replaces it
// and run() calls it, when set, after each child has started.
std::function<void(qint64)> &startedHook() {
    static std::function<void(qint64)> hook;
    return hook;
}

// A field of a password file line: ':' and '\' are escaped.
QString passField(const QString &value) {
    // Backslashes are doubled before colons are escaped, or the backslash added before each ':'
    // would be doubled too: "a:b\c" becomes "a\:b\\c".
    QString out = value;
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String(":"), QLatin1String("\\:"));
    return out;
}

QString u8(const char *s) {
    return QString::fromUtf8(s);
}
} // namespace

void PgTools::setStartedHook(std::function<void(qint64)> hook) {
    startedHook() = std::move(hook);
}

PgTools::PgTools(const PgServer &server) : m_server(server) {
    if (m_server.password.isEmpty())
        return;
    // QTemporaryFile creates the file for the owner only.
    m_passFile =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/arkwell-pgpass-XXXXXX"));
    if (!m_passFile->open())
        return;
    m_passFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The wildcards match every host, port and database, so only the user name has to match this
    // line.
    const QString line =
        QStringLiteral("*:*:*:%1:%2\n").arg(passField(m_server.user), passField(m_server.password));
    m_passFile->write(line.toUtf8());
    m_passFile->flush();
}

PgTools::~PgTools() = default;

QString PgTools::find(const QString &program) const {
    QStringList dirs;
    if (!m_server.binDir.isEmpty())
        dirs << m_server.binDir;
    // Debian keeps each major version's programs apart; the newest talks to every older server.
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted by number, newest first: folders "9", "17" and "15" are searched as 17, 15, 9, after
    // binDir.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions)
        dirs << QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    const QString found = QStandardPaths::findExecutable(program, dirs);
    // The search path is used only when no binDir is set.
    return found.isEmpty() && m_server.binDir.isEmpty() ? QStandardPaths::findExecutable(program) : found;
}

int PgTools::majorVersion(const QString &program) const {
    const ToolResult r = run(program, {QStringLiteral("--version")});
    // Captures the first number after the closing parenthesis: "pg_dump (PostgreSQL) 16.2" gives
    // 16.
    static const QRegularExpression number(QStringLiteral("\\)\\s+(\\d+)"));
    const auto m = number.match(r.output);
    // A failed run or unreadable output gives 0, which checkTool reports as too old for any server
    // above version 0.
    return r.ok && m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString PgTools::checkTool(const QString &program, int server) const {
    if (find(program).isEmpty())
        return u8(texts::ToolMissing).arg(program);
    const int tool = majorVersion(program);
    if (tool < server)
        return u8(texts::ToolTooOld).arg(program).arg(tool).arg(server);
    return {};
}

QStringList PgTools::connectionArgs() const {
    QStringList args;
    if (!m_server.host.isEmpty())
        args << QStringLiteral("--host=%1").arg(m_server.host);
    // The tools fail instead of asking for a password.
    args << QStringLiteral("--port=%1").arg(m_server.port) << QStringLiteral("--no-password");
    if (!m_server.user.isEmpty())
        args << QStringLiteral("--username=%1").arg(m_server.user);
    return args;
}

QProcessEnvironment PgTools::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited PGPASSWORD is removed so the password reaches the child only through the file.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (m_passFile)
        env.insert(QStringLiteral("PGPASSFILE"), m_passFile->fileName());
    env.insert(QStringLiteral("PGSSLMODE"), m_server.sslmode);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    return env;
}

ToolResult PgTools::run(const QString &program, const QStringList &args) const {
    ToolResult r;
    const QString path = find(program);
    if (path.isEmpty()) {
        r.message = u8(texts::ToolMissing).arg(program);
        return r;
    }
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setProgram(path);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted()) {
        r.message = u8(texts::ToolMissing).arg(path);
        return r;
    }
    if (startedHook())
        startedHook()(p.processId());
    // Waits without a time limit; PGCONNECT_TIMEOUT limits only the connection.
    p.waitForFinished(-1);
    r.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // A crashed child counts as exit code -1, so it is never ok.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.ok = r.exitCode == 0;
    if (!r.ok)
        r.message = u8(texts::ToolFailed).arg(program).arg(r.exitCode).arg(errors.left(600));
    return r;
}

} // namespace arkwell
