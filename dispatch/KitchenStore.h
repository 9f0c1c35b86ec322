#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

// How a station works: paper tickets only, the kitchen screen only (no ticket printed for it), or
// both. Stored in OUTROOMSET.SCREENMODE.
enum class ScreenMode { Paper = 0, Screen = 1, Both = 2 };

// The kitchen screen settings of a station, kept with its other settings (OUTROOMSET).
struct ScreenSettings {
    bool found = false;
    QString OSNO;
    QString OSNAME;
    ScreenMode mode = ScreenMode::Paper;
    int warnMinutes = 10; // a card waiting this long turns amber
    int lateMinutes = 20; // and this long, red
    bool sound = true;    // a new card sounds
    bool paperTickets() const { return mode != ScreenMode::Screen; }
    bool onScreen() const { return mode != ScreenMode::Paper; }
};
ScreenSettings LoadScreenSettings(Connection &c, const QString &osno);
// The stations that work on a screen (mode screen or both), in number order.
QList<ScreenSettings> LoadScreenStations(Connection &c);
// The thresholds a station may have: 1..999 minutes, amber before red. They are saved with the
// station (SaveStation).
StepResult CheckScreenThresholds(int warnMinutes, int lateMinutes);

enum class WaitLevel { Fresh, Warn, Late };
WaitLevel WaitLevelOf(const ScreenSettings &settings, const QDateTime &ordered, const QDateTime &now);

// A line on a kitchen card.
struct KitchenLine {
    qint64 ID = 0;
    QString XFLSH;
    QString DESKNO;
    QString DESKNAME;
    QString FOODNO;
    QString NAME;
    QString UNIT;
    Money ORDERCOUNT;
    QString TYPE;
    QString taste;  // REMARK
    QString method; // REMARK1
    QDateTime ORDERTIME;
    QDateTime HURRYTIME;                                   // null: never hurried
    bool returned() const { return ORDERCOUNT < Money(); } // returns are stored negative
    bool hurried() const { return HURRYTIME.isValid(); }
};

// The lines of one record ordered in one go: a card on the screen.
struct KitchenCard {
    QString XFLSH;
    QString DESKNO;
    QString DESKNAME;
    QDateTime ORDERTIME; // of its first line
    QList<KitchenLine> lines;
    QList<qint64> ids() const;
    bool hurried() const;
};

// Lines of one record whose order times lie this close to the previous line's form one card: a
// waiter adding dishes over a minute or two sends one round, a later round is a card of its own.
inline constexpr int CardGapSeconds = 5 * 60;

// Cards from lines in order time and ID order: oldest card first.
QList<KitchenCard> GroupKitchenCards(const QList<KitchenLine> &lines);

// The confirmed lines of the station not yet served out, as cards, oldest first. Errors throw DbError.
QList<KitchenCard> LoadKitchenCards(Connection &c, const QString &osno);

// "出品": marks each line served out (OutFlag 0 -> 1, a conditional update of one row) and keeps
// its bump time for the preparation time, all in one transaction, and tells the screens of the
// lines' stations. A line already marked by another screen or the board changes nothing and is
// not counted. osno names the station bumping; empty (the board) takes the line's first station.
// Returns how many lines changed. Errors throw DbError.
int BumpLines(Connection &c, const QList<qint64> &ids, const QString &osno = {}, const QDateTime &at = {});

// "召回": takes the mark off the last bump of the station (the lines of one record bumped at one
// moment), conditionally, and forgets their bump times. Returns the lines recalled (none when
// nothing is left to recall).
QList<qint64> RecallLastBump(Connection &c, const QString &osno);

// "催菜": marks every confirmed line of the record not yet served out hurried, and tells their
// stations. Returns how many lines were hurried.
int HurryRecord(Connection &c, const QString &xflsh, const QDateTime &at = {});

// The desks a station serves (OUTDESK): a notice naming one of them may bring it lines.
QStringList StationDesks(Connection &c, const QString &osno);
// Whether notice keys concern the station: its own key, one of its desks, or everything.
bool NoticeConcernsStation(const QStringList &keys, const QString &osno, const QStringList &desks);

// The stations that make the lines (dispatch type of the dish, desk among the station's desks).
QStringList StationsOfLines(Connection &c, const QList<qint64> &ids);
// Inside the caller's transaction: a notice for each station of the lines.
void NotifyStationsOfLines(Connection &c, const QList<qint64> &ids);

} // namespace vz
