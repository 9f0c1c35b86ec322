#pragma once

#include "Connection.h"
#include "DeskStatus.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace vz {

// One department's desk map as the map windows draw it.
struct DeskMap {
    QList<TDeskStatus> desks;       // the department's desks by DESKNO (spare entries are the window's)
    std::array<int, 6> counts = {}; // desks per status '0'..'5', after the reservation overlay
};

// Desks per status '0'..'5'; any other status counts nowhere.
std::array<int, 6> CountDesksByStatus(const QList<TDeskStatus> &desks);

// Open records of desks in use ('1', '2', '5'): how many, and their guests.
struct OpenDeskTotals {
    int openCount = 0;
    int clientCount = 0;
};

struct DeskTypeCount {
    QString typeName;
    int count = 0;
};

struct DepartItem {
    QString departNo;
    QString name;
};

struct ShiftItem {
    QString nmno;
    QString name;
};

class Query;

// Reads the desk maps: one statement per department, never one per desk.
class DeskMapStore {
public:
    explicit DeskMapStore(Connection &c);

    // The department's desks with their status, reservation overlay (limited to one day when
    // reservationDay is given), open records, ordered amounts and types. Errors throw DbError.
    DeskMap Build(const QString &departNo, std::optional<QDate> reservationDay = std::nullopt);

    // The named desks as Build reads them, in one statement, by DESKNO; a desk that does not
    // exist is left out. Errors throw DbError.
    QList<TDeskStatus> Tiles(const QStringList &deskNos, std::optional<QDate> reservationDay = std::nullopt);

    // The whole venue when departNo is empty.
    OpenDeskTotals OpenTotals(const QString &departNo = {});
    QList<DeskTypeCount> DeskTypeCounts(const QString &departNo);
    QList<DepartItem> Departments();

    QList<ShiftItem> Shifts();
    // Gives the workstation a WORKSHIFT row with the first shift when it has none; its shift.
    QString EnsureWorkShift(const QString &computerName);
    // Empty when the workstation has no row.
    QString WorkShift(const QString &computerName);
    // False when the workstation has no row to change.
    bool SetWorkShift(const QString &computerName, const QString &nmno);

private:
    // The tiles of the desks the condition which (on DESK D) picks, by DESKNO; bindWhich binds its
    // parameters.
    QList<TDeskStatus> readTiles(const QString &which, std::optional<QDate> reservationDay,
                                 const std::function<void(Query &)> &bindWhich);

    Connection &m_c;
};

} // namespace vz
