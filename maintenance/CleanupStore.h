#pragma once

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>

namespace vz {

// The groups of data one clean-up empties; several may be chosen at once.
struct CleanupChoice {
    bool stock = false;      // stock, material documents, supplier settlement
    bool basicData = false;  // dishes and desks
    bool currentDay = false; // the business data of the current business date
    bool allHistory = false; // all business data, current and archived
    bool range = false;      // business data of [from, to]
    QDate from;
    QDate to;
};

enum class CleanupStatus { Done, RangeReversed };

// Years of data are deleted in one go: far past the limit meant for a front-desk step.
inline constexpr int CleanupTimeoutMs = 30 * 60 * 1000;

// Statements done of the whole, after each one.
using CleanupProgress = std::function<void(int done, int total)>;

// Runs the chosen groups in one transaction under the day lock, so no day run, handover or
// stock posting overlaps it, with the statement limit CleanupTimeoutMs. A bill goes whole, by its
// own date: records, lines, receipt, payments and sums; a record without a bill by its date. The
// serial counters and the day stock of the current business date are kept, so a number is never
// issued twice in a day and ordering keeps moving stock; desks left without an uncleared record
// become free. The workstation's scratch store (local) is emptied only once the transaction
// committed. Database errors throw DbError and change nothing.
CleanupStatus RunCleanup(Connection &c, Connection *local, const CleanupChoice &choice,
                         const CleanupProgress &progress = {});

// Workstations other than self that reported a screen since `since` and have not left the program.
QStringList RecentlyActiveWorkstations(Connection &c, const QString &self, const QDateTime &since);

// One row of the workstation monitor, with the operator's name in place of the number when known.
struct WorkstationRow {
    QString station;
    QDateTime time;
    QString operatorNo;
    QString operatorShown;
    QString window;
    QString action;
    QString desk;
};

// Every workstation's last report in workstation order; the operator names are read in the
// same statement.
QList<WorkstationRow> LoadWorkstations(Connection &c);
// Removes a workstation's row; it writes a new one at its next screen activation.
void DeleteWorkstationRow(Connection &c, const QString &station);

} // namespace vz
