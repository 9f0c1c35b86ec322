#pragma once

#include "DeskStatusCodes.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

// Caption and colours of a status as the desk maps and their legends show it.
struct DeskStatusLook {
    QString code;
    QString caption;
    QColor colour; // cell background
    QColor text;   // readable on the background
};

// The six statuses in code order.
const QList<DeskStatusLook> &DeskStatusLooks();
// Null for a code outside '0'..'5'.
const DeskStatusLook *FindDeskStatusLook(const QString &code);
bool IsDeskStatus(const QString &code);

// One desk cell of a desk map.
struct TDeskStatus {
    QString DeskNo;
    QString DeskName;
    QString DeskType;
    QString DepartNo;
    QString Capacity;
    QString TypeName;
    QString Status;
    QString OpenTime; // "HH:MM"
    QString ClientName;
    QString ClientCount;
    QString Amount;
    QString ReserveTime;
    QString ReserveName;
    QString ReserveCount;
};

} // namespace vz
