#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

namespace vz::soak {

// The venue's two servers for a failover evening: a primary on loopback and its synchronous
// standby, made by the test script, each in a folder of its own.
class ServerPair {
public:
    ServerPair();
    ~ServerPair();
    ServerPair(const ServerPair &) = delete;
    ServerPair &operator=(const ServerPair &) = delete;

    // Both servers up, the standby streaming and the primary's commits waiting for it.
    bool start(QString *why);
    // The superuser on the primary's maintenance database, with both servers listed as a
    // workstation's settings list them: the primary first.
    PostgresParams admin() const;
    QString primaryAddress() const;
    QString standbyAddress() const;
    int standbyPort() const { return m_standbyPort; }

    // SIGKILL to the primary's postmaster, as when its computer dies.
    bool killPrimary(QString *why);
    // "切换到备用服务器" through Arkwell's engine; the message it gives.
    bool promoteStandby(QString *message);

    // Stops both and removes their folders; keep: leaves them running and says where they are.
    void finish(bool keep, QTextStream &out);

private:
    bool script(const QStringList &args, QString *output);

    QTemporaryDir m_primaryDir, m_standbyDir;
    int m_primaryPort = 0, m_standbyPort = 0;
    bool m_started = false;
};

// The time from the primary's death to each workstation's first successful step after it.
struct RecoveryFigures {
    int workstations = 0;
    QList<double> seconds;

    void print(QTextStream &out) const;
};

} // namespace vz::soak
