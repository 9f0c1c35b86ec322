#pragma once

#include "Connection.h"
#include "DispatchTickets.h"

#include <QList>
#include <QString>

namespace vz {

// The statements of the dispatch board and the dispatch query; the lists themselves come from
// GetDispatchList. Errors throw DbError.

// "F6 清空": takes the printed lines among ids off the board, in one transaction. Lines not
// yet printed stay listed. Returns how many were cleared.
int ClearPrintedLines(Connection &c, const QList<qint64> &ids);

// "传菜": marks the line delivered. False when no row changed (gone, or already delivered by
// another workstation).
bool MarkLineSent(Connection &c, qint64 id);

// "出品": marks the line served out. False when no row changed.
bool MarkLineOut(Connection &c, qint64 id);

// "全出": marks every listed line served out, in one transaction. Returns how many changed.
int MarkLinesOut(Connection &c, const QList<qint64> &ids);

// Every line of the day with its delivery mark (tab "所有点单"): not yet delivered first.
QList<DispatchLine> LoadAllDayLines(Connection &c);

// A station of this workstation, for "选择出品方式".
struct LocalStation {
    QString OSNO;
    QString OUTNO;
    QString OSNAME;
};
QList<LocalStation> LoadLocalStations(Connection &c, const QString &wsname);

} // namespace vz
