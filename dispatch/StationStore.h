#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "StepResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

// The name of a code in a list; empty when the list does not hold it.
QString NameOfCode(const CodeList &list, const QString &code);

// The lists the settings window offers and shows names from.
struct StationLookups {
    CodeList outTypes;     // OUTTYPE
    CodeList ticketStyles; // PRINTTICKET
    CodeList deskScopes;   // SPECDESK
    CodeList departments;  // DEPARTSORT
    CodeList stores;       // STORE
    CodeList stations;     // OUTROOMSET
    CodeList desks;        // DESK
};
StationLookups LoadStationLookups(Connection &c);
// Desk numbers and names, in number order.
CodeList LoadDeskCodes(Connection &c);

// Desk scope of a station, by the first character of SDNO.
enum class DeskScope { AllDesks, Department, Listed, None };
DeskScope DeskScopeOf(const QString &sdno);
// A style whose code starts with '0' prints no ticket, so it has no copies.
bool StylePrintsTicket(const QString &ptno);

// A dispatch station (OUTROOMSET).
struct StationRow {
    QString OSNO;
    QString OSNAME;
    QString OUTNO;
    QString PTNO;
    int TicketCount = 1;
    QString SDNO;
    QString DEPARTNO;
    QString STNO;
    // The kitchen screen (KitchenStore.h): ScreenMode, minutes to amber and red, sound on a new card.
    int SCREENMODE = 0;
    int WARNMINUTES = 10;
    int LATEMINUTES = 20;
    bool SCREENSOUND = true;
};

// Inserts (originalNo empty) or updates the station and rebuilds its desk list, with the
// operation log line, in one transaction: either all is written or nothing. A changed code is
// carried to the station's desk list and to the workstations that handle it. Checks refuse
// with the sentence the user reads; database failures (a duplicate code) throw DbError.
StepResult SaveStation(Connection &c, const QString &originalNo, const StationRow &row,
                       const QString &operatorNo);

// Deletes the station with its desk list. Refused while a workstation still handles it.
StepResult DeleteStation(Connection &c, const QString &osno, const QString &operatorNo);

// Rebuilds the desk list of a station from its scope: SDNO "0" every desk, "1" the desks of
// the department, anything else leaves the list to be kept by hand. Runs inside the caller's
// transaction; errors throw DbError.
void RebuildDeskList(Connection &c, const QString &osno, const QString &sdno, const QString &departNo);

// A station handled at one workstation (LOCALOUTROOMSET).
struct LocalStationRow {
    QString OSNO;
    QString PrintNo; // Printers.h
};

// Inserts (originalId empty) or updates a station of workstation wsname. A new row's ID is the
// moment of saving, "yyyymmddhhmmss", the next free one within the second; *newId receives it.
StepResult SaveLocalStation(Connection &c, const QString &wsname, const QString &originalId,
                            const LocalStationRow &row, const QString &operatorNo, QString *newId = nullptr);
StepResult DeleteLocalStation(Connection &c, const QString &id, const QString &operatorNo);

// What the settings window shows beside this workstation's list about one station.
struct StationDetails {
    bool found = false;
    QString OUTNAME;
    QString PTNAME;
    int TicketCount = 0;
    QString SDNAME;
    QString DSName;
    QStringList deskNames; // in desk number order
};
StationDetails LoadStationDetails(Connection &c, const QString &osno);

} // namespace vz
