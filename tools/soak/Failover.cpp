/*
 * Runs a PostgreSQL primary with a synchronous standby for the soak test through the external
 * pg-test-server.sh script, then kills the primary and promotes the standby. ServerPair owns one
 * temporary folder per server. start must succeed before the addresses, the admin parameters,
 * killPrimary or promoteStandby mean anything, because the ports come from the script's output.
 * killPrimary finds the postmaster through its pid file, and promoteStandby retries
 * arkwell::Promote until it succeeds. finish either keeps both folders and leaves the servers
 * running, or stops them; the destructor stops them only if start got the primary up and finish
 * has not run. RecoveryFigures prints how quickly the workstations came back.
 */
#include "Failover.h"

#include "BenchSupport.h"
#include "Standby.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace vz::soak {

namespace {

const QString Loopback = QStringLiteral("127.0.0.1");

// Reads the port from a line such as "VZ_TEST_PG_PORT=5433" in the script's output, giving 5433;
// it gives 0 when no such line is present, and start treats 0 as a failure.
int portIn(const QString &output) {
    static const QRegularExpression port(QStringLiteral("VZ_TEST_PG_PORT=(\\d+)"));
    const auto m = port.match(output);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

ServerPair::ServerPair() = default;

ServerPair::~ServerPair() {
    if (m_started) {
        QString ignored;
        script({QStringLiteral("stop"), m_standbyDir.path()}, &ignored);
        script({QStringLiteral("stop"), m_primaryDir.path()}, &ignored);
    }
}

// Runs bash on the script with the given arguments and waits up to 180 seconds. A timeout, a crash
// or a nonzero exit puts the trimmed stderr into output and returns false; success puts stdout
// into output, and portIn reads that.
bool ServerPair::script(const QStringList &args, QString *output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(VZ_SCRIPTS_DIR "/pg-test-server.sh")} + args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *output = QStringLiteral("pg-test-server.sh %1: %2")
                      .arg(args.join(QLatin1Char(' ')), QString::fromUtf8(p.readAllStandardError()).trimmed());
        return false;
    }
    *output = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

bool ServerPair::start(QString *why) {
    if (!m_primaryDir.isValid() || !m_standbyDir.isValid()) {
        *why = QStringLiteral("no temporary folder for the servers");
        return false;
    }
    QString out;
    if (!script({QStringLiteral("start"), m_primaryDir.path()}, &out)) {
        *why = out;
        return false;
    }
    // Set as soon as the primary runs, so a standby that fails to start still leaves the primary
    // to be stopped by finish or the destructor.
    m_started = true;
    m_primaryPort = portIn(out);
    // The standby is built from the primary's folder and asked for synchronous replication.
    if (!script({QStringLiteral("standby"), m_standbyDir.path(), m_primaryDir.path(), QStringLiteral("sync")},
                &out)) {
        *why = out;
        return false;
    }
    m_standbyPort = portIn(out);
    // Checked only after both servers started, since either output may lack the port line.
    if (m_primaryPort == 0 || m_standbyPort == 0) {
        *why = QStringLiteral("the test script named no port");
        return false;
    }
    return true;
}

QString ServerPair::primaryAddress() const {
    return QStringLiteral("%1:%2").arg(Loopback).arg(m_primaryPort);
}

QString ServerPair::standbyAddress() const {
    return QStringLiteral("%1:%2").arg(Loopback).arg(m_standbyPort);
}

// The host string lists the primary first and the standby second, separated by a comma; only the
// primary's port is set.
PostgresParams ServerPair::admin() const {
    PostgresParams p;
    p.host = primaryAddress() + QLatin1Char(',') + standbyAddress();
    p.port = m_primaryPort;
    p.user = QStringLiteral("postgres");
    p.database = QStringLiteral("postgres");
    p.sslmode = QStringLiteral("disable");
    return p;
}

bool ServerPair::killPrimary(QString *why) {
    QFile pidFile(m_primaryDir.filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no postmaster.pid: %1").arg(pidFile.errorString());
        return false;
    }
    // The first line of postmaster.pid is the postmaster's pid. Values of 1 and below are refused:
    // an empty or garbled line parses to 0, and kill() treats 0 and negative pids as process
    // groups.
    const pid_t pid = pid_t(QString::fromLatin1(pidFile.readLine()).trimmed().toLongLong());
    if (pid <= 1 || ::kill(pid, SIGKILL) != 0) {
        *why = QStringLiteral("the postmaster (%1) could not be killed").arg(pid);
        return false;
    }
    return true;
}

bool ServerPair::promoteStandby(QString *message) {
    arkwell::PromoteRequest r;
    r.standby.host = Loopback;
    r.standby.port = m_standbyPort;
    r.standby.user = QStringLiteral("postgres");
    r.standby.sslmode = QStringLiteral("disable");
    r.oldPrimaries = {{Loopback, m_primaryPort}};
    // The killed postmaster's port may answer for a moment while its socket closes: the engine
    // refuses then, as it must, and is asked again.
    arkwell::Outcome o;
    // At most 20 attempts with 250 ms between them, so about five seconds of waiting; message and
    // the result come from the last attempt.
    for (int attempt = 0; attempt < 20; ++attempt) {
        o = arkwell::Promote(r);
        if (o.ok)
            break;
        QThread::msleep(250);
    }
    *message = o.message;
    return o.ok;
}

// With keep, the folders are no longer auto-removed and the servers are not stopped; clearing
// m_started stops the destructor from stopping them later.
void ServerPair::finish(bool keep, QTextStream &out) {
    if (!m_started)
        return;
    if (keep) {
        m_primaryDir.setAutoRemove(false);
        m_standbyDir.setAutoRemove(false);
        out << "kept: the old primary in " << m_primaryDir.path() << ", the new primary "
            << standbyAddress() << " in " << m_standbyDir.path() << Qt::endl;
        m_started = false;
        return;
    }
    QString ignored;
    script({QStringLiteral("stop"), m_standbyDir.path()}, &ignored);
    script({QStringLiteral("stop"), m_primaryDir.path()}, &ignored);
    m_started = false;
}

// The percentiles are taken over the recovered workstations only; seconds.size() against
// workstations shows how many never came back. The maximum is printed as 0 when none recovered.
void RecoveryFigures::print(QTextStream &out) const {
    auto s = [this](double p) { return QString::number(bench::percentile(seconds, p), 'f', 1); };
    out << "back after the primary's death: " << seconds.size() << " of " << workstations
        << " workstations, median " << s(0.5) << " s, p95 " << s(0.95) << " s, p99 " << s(0.99)
        << " s, max "
        << QString::number(seconds.isEmpty() ? 0 : *std::max_element(seconds.begin(), seconds.end()), 'f', 1)
        << " s" << Qt::endl;
}

} // namespace vz::soak
