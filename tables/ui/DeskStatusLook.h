#pragma once

#include "DeskStatus.h"

#include <QColor>
#include <QList>
#include <QString>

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

} // namespace vz
