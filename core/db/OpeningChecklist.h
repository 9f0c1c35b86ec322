#pragma once

#include "Connection.h"

#include <QList>
#include <QString>

namespace vz {

// "开业准备": the pieces a venue needs before its first sale, read from the database. A new
// venue misses them all; each names the window (a main-window action and its page) that adds it.
struct OpeningStep {
    enum class Piece {
        Department,
        DeskType,
        Desk,
        ConsumeMode,
        DishCategory,
        Dish,
        Station,
        StationPrinter,
        BillPrinter,
    };
    Piece piece;
    QString caption; // what is missing, in the user's words
    QString where;   // the window and page that adds it
    QString action;  // main-window action opening that window
    int page = 0;    // its page, counted from 0
    bool done = false;
};

// Every piece in the order a new owner adds them. Errors throw DbError.
QList<OpeningStep> LoadOpeningChecklist(Connection &c);
bool OpeningComplete(const QList<OpeningStep> &steps);

} // namespace vz
