#pragma once

#include "DeskStatusCodes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

// A status's caption as lists and desk maps show it; empty for a code outside '0'..'5'.
QString DeskStatusCaption(const QString &code);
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
    int OpenParts = 0; // parts of a split bill still to be paid
    int GuestOrders = 0; // orders from the guests' phones waiting for a waiter
    bool GuestCall = false; // a guest called for a waiter from the phone
};

} // namespace vz
