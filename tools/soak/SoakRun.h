#pragma once

#include <QString>
#include <QTextStream>

namespace vz::soak {

struct SoakOptions {
    bool postgres = true;
    int workers = 30;
    int seconds = 600;
    int kills = 0;
    int serverStops = 0;
    QString pgDatadir; // the server's data folder; without it there are no server stops
    int thinkMs = 0;   // mean pause of a workstation between its steps
    bool keep = false; // leave the scratch venue behind
    bool hostile = false; // drive every hostile value through the business classes first
    quint32 seed = 1;
    QString program; // this program, re-executed as each workstation
    // A primary and a synchronous standby of the run's own; the primary dies once, the standby
    // is promoted, and every receipt seen committed must be on it.
    bool failover = false;
    int phones = 0;       // guests' phones ordering through the venue's server meanwhile
    QString serveProgram; // that server, MezzorServe
    int serveThreads = 0; // its [Serve] Threads; 0: its default
};

// The evening: a scratch demo venue, the workstation processes, the kills and server stops
// along the way with the invariants after each, then the day closed and checked. Prints the
// figures; returns non-zero on any violation, unexpected failure or day close refused.
int RunSoak(const SoakOptions &options, QTextStream &out);

} // namespace vz::soak
