#pragma once

#include "BackupTarget.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <memory>

namespace arkwell {

// Arkwell links nothing of Mezzor, so a failure keeps Arkwell's own ok/message pair (as Outcome).
struct ToolResult {
    bool ok = false;
    int exitCode = -1;
    QString output;  // standard output
    QString message; // why it failed, in the user's words; empty on success
};

// Runs PostgreSQL's client programs. Arguments go as a list (no shell); the password goes
// through a password file readable by the owner only, named in the child's environment, so it
// is never on a command line.
class PgTools {
public:
    explicit PgTools(const PgServer &server);
    ~PgTools();

    // The program's path; empty when it is not installed.
    QString find(const QString &program) const;
    // The major version the program reports; 0 when unknown.
    int majorVersion(const QString &program) const;
    // Options naming the server and the user (never the password).
    QStringList connectionArgs() const;
    ToolResult run(const QString &program, const QStringList &args) const;
    // Empty when the program exists and is not older than the server (its major version) it
    // talks to; else why not.
    QString checkTool(const QString &program, int serverMajor) const;

    // For checks: called with the process id right after a child started.
    static void setStartedHook(std::function<void(qint64 pid)> hook);

private:
    QProcessEnvironment environment() const;
    PgServer m_server;
    std::unique_ptr<QTemporaryFile> m_passFile;
};

} // namespace arkwell
