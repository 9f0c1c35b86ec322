#pragma once

#include "Connection.h"
#include "DeskStatus.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace vz {

// One department's desk map as the map windows draw it. (Being built.)
struct DeskMap {
    QList<TDeskStatus> desks;        // the department's desks (spare entries are the window's)
    std::array<int, 6> counts = {};  // desks per status '0'..'5', after the reservation overlay
};

// Reads the desk maps: a handful of statements per department, never one per desk.
class DeskMapStore {
public:
    explicit DeskMapStore(Connection &c);

    // The department's desks with their status, reservation overlay (limited to one day when
    // reservationDay is given), open records, ordered amounts and types. Errors throw DbError.
    DeskMap Build(const QString &departNo, std::optional<QDate> reservationDay = std::nullopt);

private:
    Connection &m_c;
};

} // namespace vz
