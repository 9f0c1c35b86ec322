#pragma once

// Servers of the test script in folders of their own (the shared test server is not touched),
// and Arkwell run as a user runs it, against one of them.
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

namespace vz::test {

class ScriptServer {
public:
    ScriptServer() = default;
    // A test that stopped half-way (a failed initTestCase skips cleanupTestCase) leaves no
    // server running over a removed folder.
    ~ScriptServer() {
        if (port != 0)
            stop();
    }
    ScriptServer(const ScriptServer &) = delete;
    ScriptServer &operator=(const ScriptServer &) = delete;
    bool run(const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(VZ_SOURCE_DIR "/scripts/pg-test-server.sh")} + args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("pg-test-server.sh %s: %s", qPrintable(args.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
            return false;
        }
        const auto m = QRegularExpression(QStringLiteral("VZ_TEST_PG_PORT=(\\d+)"))
                           .match(QString::fromUtf8(p.readAllStandardOutput()));
        if (m.hasMatch())
            port = m.captured(1).toInt();
        return true;
    }
    bool start() { return run({QStringLiteral("start"), dir.path()}); }
    // wal_level=logical: a publisher or a subscriber.
    bool startLogical() { return run({QStringLiteral("logical"), dir.path()}); }
    bool standbyOf(const ScriptServer &primary) {
        return run({QStringLiteral("standby"), dir.path(), primary.dir.path(), QStringLiteral("sync")});
    }
    bool crash() { return run({QStringLiteral("crash"), dir.path()}); }
    bool resume() { return run({QStringLiteral("resume"), dir.path()}); }
    void stop() { run({QStringLiteral("stop"), dir.path()}); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    QTemporaryDir dir;
    int port = 0;
};

struct ArkwellRun {
    int code = -1;
    QString out;
    QString err;
};

// Arkwell with a settings file (written into `folder`) for the server on `port` as postgres.
inline ArkwellRun RunArkwell(const QString &folder, int port, const QStringList &args) {
    const QString settings = folder + QStringLiteral("/Arkwell-%1.ini").arg(port);
    {
        QSettings ini(settings, QSettings::IniFormat);
        ini.setValue(QStringLiteral("QorvanSoft/VerType"), QStringLiteral("net"));
        ini.setValue(QStringLiteral("QorvanSoft/qvsoftserver"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("QorvanSoft/Port"), port);
        ini.setValue(QStringLiteral("QorvanSoft/User"), QStringLiteral("postgres"));
        ini.setValue(QStringLiteral("QorvanSoft/SslMode"), QStringLiteral("disable"));
    }
    QProcess p;
    p.start(QStringLiteral(ARKWELL_BINARY), QStringList{QStringLiteral("--settings"), settings} + args);
    ArkwellRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace vz::test
