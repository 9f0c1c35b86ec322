#pragma once

#include "Connection.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

namespace vz {

class TfrmBaseDataModule;
class WorkstationSettings;

// Where an ordered item is made. Dish D on desk K is handled at workstation W by station S when
// S is listed for W in LOCALOUTROOMSET, S handles the dispatch type of D's category
// (CONTENTS.SSNO -> SPECSORT.OUTNO) and K is among S's desks in OUTDESK.
struct TicketRoute {
    bool found = false; // false: the item is not for this workstation
    QString PrintNo;    // printer of the station at this workstation (Printers.h)
    QString OSNAME;     // station name, printed on the ticket
    QString PTNO;       // ticket style
    int TicketCount = 0;
    bool paper = true; // false: the station works on its kitchen screen alone
};

// The first station of this workstation that makes the dish for the desk; an empty route with
// 0 copies when there is none. Database errors throw DbError, so that the ticket run can stop.
TicketRoute GetTicketRoute(Connection &c, const QString &wsname, const QString &dishNo,
                           const QString &deskNo);

// The routes of many (dish, desk) pairs in one statement, by the same rule and the same "first
// station"; a pair no station of this workstation handles is missing from the answer.
using DishAtDesk = std::pair<QString, QString>; // dish, desk
QHash<DishAtDesk, TicketRoute> GetTicketRoutes(Connection &c, const QString &wsname,
                                               const QList<DishAtDesk> &pairs);

// Whether this workstation handles the dish on the desk, by the same rule. Errors throw DbError.
bool HandlesItem(Connection &c, const QString &wsname, const QString &dishNo, const QString &deskNo);

// Names of the dishes, each once in the order given, that no station makes for the desk at any
// workstation: their lines get no ticket and reach no board in "Part" mode. Errors throw DbError.
QStringList DishesNoStationMakes(Connection &c, const QString &deskNo, const QStringList &dishNos);

// Number of dispatch stations; 0 when there are none or the count cannot be read.
int GetStationCount(Connection &c);

// The workstation setting LocalOutType (QorvanSoft group of the settings file):
// "All": every ordered item, no station tickets, stock from the main store "1";
// "Part": only the items of this workstation's stations, with tickets, stock from the
// station's store. A missing (or unknown) value means "All" for stock and the dispatch list,
// and "Part" for ticket printing.
enum class LocalOutMode { All, Part };

QString LocalOutTypeText(LocalOutMode mode);
// The stored text ("All", "Part", anything else typed into the file) or empty when missing.
QString ReadLocalOutType(const WorkstationSettings *settings);
LocalOutMode LocalOutModeForTickets(const WorkstationSettings *settings);
LocalOutMode LocalOutModeForStockAndList(const WorkstationSettings *settings);
// The data module's settings file; none counts as a missing value.
LocalOutMode LocalOutModeForTickets(const TfrmBaseDataModule &dm);
LocalOutMode LocalOutModeForStockAndList(const TfrmBaseDataModule &dm);

// Stores the mode. When the file cannot be written the value stays as it was, false is
// returned and *why (if given) holds the message for the user.
bool WriteLocalOutType(WorkstationSettings *settings, LocalOutMode mode, QString *why = nullptr);

} // namespace vz
