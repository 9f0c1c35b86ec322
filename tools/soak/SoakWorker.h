#pragma once

#include "Connection.h"

#include <QString>
#include <memory>

namespace vz::soak {

// Where a workstation process finds the venue: "sqlite:PATH", "pg:HOST:PORT:USER:DATABASE" or,
// for a list of servers, "pglist:USER:DATABASE:HOST:PORT,HOST:PORT".
struct VenueAddress {
    QString spec;

    static VenueAddress sqlite(const QString &path) { return {QStringLiteral("sqlite:") + path}; }
    static VenueAddress postgres(const PostgresParams &p);
    bool isPostgres() const { return spec.startsWith(QLatin1String("pg")); }
    std::unique_ptr<Connection> open() const;
};

// The computer name of workstation k: its stations, its shift and its scratch store.
QString WorkstationName(int k);
// The operator workstation k logs in as: one each, as at a venue, since an operator's openings of
// a day are numbered in three digits (a few operators shared by sixty workstations run out).
constexpr int FirstWorkstationOperator = 100;
constexpr int MostWorkstations = 999 - FirstWorkstationOperator;
QString OperatorOf(int k);

struct WorkerOptions {
    int index = 0;
    quint32 seed = 1;
    VenueAddress venue;
    QString scratchDir; // the scratch store, kept across restarts, and the ticket PDFs
    QString stopFile;   // the evening ends when it exists
    int thinkMs = 0;    // mean pause between steps
    // A failover evening: a force-cleared desk takes its receipt away, which would hide a lost
    // one from the check of every receipt seen committed; such an evening leaves the step out.
    bool failover = false;
};

// One workstation of the evening: loops through the venue's steps until the stop file appears,
// printing one line per step: "S kind outcome milliseconds started [text]", started the step's
// start in milliseconds since the epoch, outcome ok, refused (the step said no, as it may when
// another workstation got there first), failed (an unexpected error) or lost (the server was
// gone); and "R serial" after a settled receipt's commit came back. Returns the exit code.
int RunWorker(const WorkerOptions &options);

} // namespace vz::soak
