#pragma once

// A program of the build tree started as a user would, in a scratch home, with what it printed.
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vz::test {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Waits long enough for a slow machine; a start that never ends is a failure, not a result.
inline constexpr int HangGuardMs = 180000;

inline Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {},
               const QByteArray &input = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return {-1, {}, QStringLiteral("%1 did not start: %2").arg(program, p.errorString())};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(HangGuardMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A scratch home for a started program: it never sees the user's settings or a running Mezzor.
inline QProcessEnvironment scratchEnvironment(const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"config", "data", "run"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(name));
    QFile(home + QStringLiteral("/run"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QLatin1String(WorkstationSettings::EnvVar));
    env.remove(QStringLiteral("VAVAZAVI_HELP_DIR"));
    return env;
}

inline QString lineStarting(const QString &out, const QString &start) {
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(start))
            return line.mid(start.size());
    return {};
}

} // namespace vz::test
