/*
 * Reads and changes the kitchen screen's state in the database: station screen settings from
 * OUTROOMSET, a station's open lines grouped into cards, and the serve, recall and hurry marks on
 * DAYCONSUME lines. Loaded lines pass through GroupKitchenCards, which starts a new card for a
 * record wherever two consecutive order times lie more than CardGapSeconds apart. BumpLines,
 * RecallLastBump and HurryRecord each work inside one Transaction and notify the stations of the
 * lines they changed before committing. BumpLines and RecallLastBump also take the shared
 * business-day lock. BumpLines writes a KITCHENBUMP row for each line it serves, and
 * RecallLastBump reads those rows back to undo the newest bump.
 */
#include "KitchenStore.h"

#include "ChangeNotice.h"
#include "DayLock.h"
#include "DispatchTexts.h"
#include "Query.h"

#include <QHash>

#include <algorithm>

namespace vz {

namespace {

ScreenSettings settingsFrom(const Query &q) {
    ScreenSettings s;
    s.found = true;
    s.OSNO = q.text(QStringLiteral("OSNO"));
    s.OSNAME = q.text(QStringLiteral("OSNAME"));
    // A stored mode outside 0..2 is clamped to the nearest valid one: 5 reads as Both, -1 as
    // Paper.
    s.mode = ScreenMode(std::clamp(int(q.integer(QStringLiteral("SCREENMODE"))), 0, 2));
    s.warnMinutes = int(q.integer(QStringLiteral("WARNMINUTES")));
    s.lateMinutes = int(q.integer(QStringLiteral("LATEMINUTES")));
    s.sound = q.flag(QStringLiteral("SCREENSOUND"));
    return s;
}

// The trailing space lets callers append their WHERE clause directly.
const char *const SettingsSelect =
    "SELECT OSNO, OSNAME, SCREENMODE, WARNMINUTES, LATEMINUTES, SCREENSOUND FROM OUTROOMSET ";

// Seconds are all a stored time keeps; the bump time is compared as read back.
QDateTime moment(const QDateTime &at) {
    // An invalid time means now.
    const QDateTime t = at.isValid() ? at : QDateTime::currentDateTime();
    // Drops the milliseconds, e.g. 12:00:05.730 becomes 12:00:05, so the value written equals the
    // value read back and RecallLastBump can match bump times by equality.
    return t.addMSecs(-t.time().msec());
}

// The one serving mark of the board and the screen: conditional, so it changes one row once.
bool markOut(Connection &c, qint64 id, bool out) {
    // The OLD condition makes the update change nothing when the flag already has the target
    // value. One affected row means this call made the change; zero means the line is absent or
    // was already marked.
    Query q(c, QStringLiteral("UPDATE DAYCONSUME SET OutFlag = :NEW WHERE ID = :ID AND OutFlag = :OLD"));
    q.bind(QStringLiteral(":NEW"), out)
        .bind(QStringLiteral(":ID"), id)
        .bind(QStringLiteral(":OLD"), !out)
        .exec();
    return q.rowsAffected() == 1;
}

// The stations of line C: its dish's dispatch type and its desk among the station's desks.
const char *const StationsOfLine = "OPENDESK O, CONTENTS F, SPECSORT S, OUTROOMSET R, OUTDESK D "
                                   "WHERE O.XFLSH = C.XFLSH AND F.FOODNO = C.FOODNO AND S.SSNO = F.SSNO "
                                   "AND R.OUTNO = S.OUTNO AND D.OSNO = R.OSNO AND D.DESKNO = O.DESKNO";

} // namespace

ScreenSettings LoadScreenSettings(Connection &c, const QString &osno) {
    Query q(c, QString::fromLatin1(SettingsSelect) + QStringLiteral("WHERE OSNO = :OSNO"));
    q.bind(QStringLiteral(":OSNO"), osno).exec();
    // With no row, the default ScreenSettings comes back with found false.
    return q.next() ? settingsFrom(q) : ScreenSettings{};
}

QList<ScreenSettings> LoadScreenStations(Connection &c) {
    Query q(c,
            QString::fromLatin1(SettingsSelect) + QStringLiteral("WHERE SCREENMODE <> :PAPER ORDER BY OSNO"));
    // Paper-only stations are left out.
    q.bind(QStringLiteral(":PAPER"), int(ScreenMode::Paper)).exec();
    QList<ScreenSettings> list;
    while (q.next())
        list << settingsFrom(q);
    return list;
}

StepResult CheckScreenThresholds(int warnMinutes, int lateMinutes) {
    const auto inRange = [](int m) { return m >= 1 && m <= 999; };
    // Both values must be in 1..999 and warn strictly below late: 10 and 20 pass; 20 and 20, 0 and
    // 5, or 10 and 1000 are refused.
    if (!inRange(warnMinutes) || !inRange(lateMinutes) || warnMinutes >= lateMinutes)
        return StepResult::refused(tr8(texts::ScreenThresholdsBad));
    return StepResult::done();
}

WaitLevel WaitLevelOf(const ScreenSettings &s, const QDateTime &ordered, const QDateTime &now) {
    // Integer division truncates, so 9 min 59 s counts as 9. With warn 10 and late 20, 9:59 gives
    // Fresh, 10:00 Warn and 20:00 Late; Late is tested first so it wins.
    const qint64 minutes = ordered.secsTo(now) / 60;
    if (minutes >= s.lateMinutes)
        return WaitLevel::Late;
    return minutes >= s.warnMinutes ? WaitLevel::Warn : WaitLevel::Fresh;
}

QList<qint64> KitchenCard::ids() const {
    QList<qint64> ids;
    for (const KitchenLine &l : lines)
        ids << l.ID;
    return ids;
}

bool KitchenCard::hurried() const {
    return std::any_of(lines.cbegin(), lines.cend(), [](const KitchenLine &l) { return l.hurried(); });
}

QList<KitchenCard> GroupKitchenCards(const QList<KitchenLine> &lines) {
    QList<KitchenCard> cards;
    // Maps each record to the index of its newest card in cards, not to the card itself.
    QHash<QString, qsizetype> open; // record -> its latest card
    QHash<QString, QDateTime> last; // record -> order time of its latest line
    for (const KitchenLine &l : lines) {
        const auto it = open.constFind(l.XFLSH);
        // The gap is measured from the record's previous line, not from the card's first. Lines at
        // 12:00, 12:04 and 12:08 form one card, and 12:14 starts a new one. This needs input
        // sorted by order time.
        if (it != open.cend() && last.value(l.XFLSH).secsTo(l.ORDERTIME) <= CardGapSeconds) {
            cards[*it].lines << l;
        } else {
            // Stores the index before appending, which is the new card's position.
            open.insert(l.XFLSH, cards.size());
            cards << KitchenCard{l.XFLSH, l.DESKNO, l.DESKNAME, l.ORDERTIME, {l}};
        }
        // Updated for every line, joined or new, so the next gap counts from this line.
        last.insert(l.XFLSH, l.ORDERTIME);
    }
    return cards;
}

QList<KitchenCard> LoadKitchenCards(Connection &c, const QString &osno) {
    // The joins keep valid, unserved lines whose dish's dispatch type belongs to this station and
    // whose desk is among the station's desks. The time-then-ID order is the order
    // GroupKitchenCards expects.
    Query q(
        c, QStringLiteral(
               "SELECT C.ID, C.XFLSH, O.DESKNO, DK.NAME AS DESKNAME, C.FOODNO, F.NAME, F.UNIT, C.ORDERCOUNT, "
               "C.TYPE, C.REMARK, C.REMARK1, C.CONSUMETIME, C.HURRYTIME "
               "FROM DAYCONSUME C, OPENDESK O, DESK DK, CONTENTS F, SPECSORT S, OUTROOMSET R, OUTDESK D "
               "WHERE R.OSNO = :OSNO AND C.Valid = 1 AND C.OutFlag = 0 AND O.XFLSH = C.XFLSH "
               "AND DK.DESKNO = O.DESKNO AND F.FOODNO = C.FOODNO AND S.SSNO = F.SSNO "
               "AND R.OUTNO = S.OUTNO AND D.OSNO = R.OSNO AND D.DESKNO = O.DESKNO "
               "ORDER BY C.CONSUMETIME, C.ID"));
    q.bind(QStringLiteral(":OSNO"), osno).exec();
    QList<KitchenLine> lines;
    while (q.next()) {
        KitchenLine l;
        l.ID = q.integer(QStringLiteral("ID"));
        l.XFLSH = q.text(QStringLiteral("XFLSH"));
        l.DESKNO = q.text(QStringLiteral("DESKNO"));
        l.DESKNAME = q.text(QStringLiteral("DESKNAME"));
        l.FOODNO = q.text(QStringLiteral("FOODNO"));
        l.NAME = q.text(QStringLiteral("NAME"));
        l.UNIT = q.text(QStringLiteral("UNIT"));
        l.ORDERCOUNT = q.money(QStringLiteral("ORDERCOUNT"));
        l.TYPE = q.text(QStringLiteral("TYPE")).trimmed();
        l.taste = q.text(QStringLiteral("REMARK")).trimmed();
        l.method = q.text(QStringLiteral("REMARK1")).trimmed();
        l.ORDERTIME = q.dateTime(QStringLiteral("CONSUMETIME"));
        l.HURRYTIME = q.dateTime(QStringLiteral("HURRYTIME"));
        lines << l;
    }
    return GroupKitchenCards(lines);
}

QStringList StationDesks(Connection &c, const QString &osno) {
    Query q(c, QStringLiteral("SELECT DESKNO FROM OUTDESK WHERE OSNO = :OSNO ORDER BY DESKNO"));
    q.bind(QStringLiteral(":OSNO"), osno).exec();
    QStringList desks;
    while (q.next())
        desks << q.text(QStringLiteral("DESKNO"));
    return desks;
}

bool NoticeConcernsStation(const QStringList &keys, const QString &osno, const QStringList &desks) {
    // The station's own key is enough; otherwise any desk key must name a desk in the station's
    // list.
    if (ChangeListener::names(keys, ChangeKind::Station, osno))
        return true;
    const QStringList named = ChangeListener::keysOf(keys, ChangeKind::Desk);
    return std::any_of(named.cbegin(), named.cend(),
                       [&desks](const QString &d) { return desks.contains(d); });
}

QStringList StationsOfLines(Connection &c, const QList<qint64> &ids) {
    // One statement is rebound for each ID. Stations keep their first-seen order and are not
    // repeated, and a line with no station adds none.
    Query q(c, QStringLiteral("SELECT DISTINCT R.OSNO FROM DAYCONSUME C, %1 AND C.ID = :ID")
                   .arg(QLatin1String(StationsOfLine)));
    QStringList stations;
    for (const qint64 id : ids) {
        q.bind(QStringLiteral(":ID"), id).exec();
        while (q.next()) {
            const QString osno = q.text(QStringLiteral("OSNO"));
            if (!stations.contains(osno))
                stations << osno;
        }
    }
    return stations;
}

void NotifyStationsOfLines(Connection &c, const QList<qint64> &ids) {
    for (const QString &osno : StationsOfLines(c, ids))
        NotifyChange(c, ChangeKind::Station, osno);
}

int BumpLines(Connection &c, const QList<qint64> &ids, const QString &osno, const QDateTime &at) {
    Transaction t(c);
    // The bump row is dated: a day close waits for it, and it for the close.
    const QDate busiDate = LockBusinessDay(c, DayLockMode::Shared).busiDate;
    // One bump time for the whole call, so every line bumped here shares it and RecallLastBump
    // treats them as one bump.
    const QDateTime bumped = moment(at);
    // The board names no station: the line's first one is kept.
    Query keep(c, QStringLiteral(
                      "INSERT INTO KITCHENBUMP (XFLSH, ID, BusiDate, OSNO, FOODNO, NAME, ORDERCOUNT, "
                      "ORDERTIME, BUMPTIME) "
                      "SELECT C.XFLSH, C.ID, :DAY, COALESCE(:OSNO, (SELECT MIN(R.OSNO) FROM %1)), "
                      "C.FOODNO, C.NAME, C.ORDERCOUNT, C.CONSUMETIME, :AT FROM DAYCONSUME C WHERE C.ID = :ID")
                      .arg(QLatin1String(StationsOfLine)));
    QList<qint64> changed;
    for (const qint64 id : ids) {
        // A line already served out gets no KITCHENBUMP row and is not counted.
        if (!markOut(c, id, true))
            continue;
        changed << id;
        // Without a business date the bump row's day is stored as NULL.
        if (busiDate.isValid())
            keep.bind(QStringLiteral(":DAY"), busiDate);
        else
            keep.bindNull(QStringLiteral(":DAY"));
        // For an empty station the COALESCE in the statement picks the line's lowest station
        // number.
        keep.bindTextOrNull(QStringLiteral(":OSNO"), osno)
            .bind(QStringLiteral(":AT"), bumped)
            .bind(QStringLiteral(":ID"), id)
            .exec();
    }
    // Only the lines this call changed are announced, inside the transaction before the commit.
    NotifyStationsOfLines(c, changed);
    t.commit();
    return int(changed.size());
}

QList<qint64> RecallLastBump(Connection &c, const QString &osno) {
    Transaction t(c);
    LockBusinessDay(c, DayLockMode::Shared);
    // Only bump rows whose line is still served out count, newest first.
    Query q(c, QStringLiteral("SELECT K.XFLSH, K.ID, K.BUMPTIME FROM KITCHENBUMP K, DAYCONSUME C "
                              "WHERE K.OSNO = :OSNO AND C.XFLSH = K.XFLSH AND C.ID = K.ID AND C.OutFlag = 1 "
                              "ORDER BY K.BUMPTIME DESC, K.ID DESC"));
    q.bind(QStringLiteral(":OSNO"), osno).exec();
    QString xflsh;
    QDateTime when;
    QList<qint64> bump;
    // Collects the leading run of rows that share the newest row's record and bump time, stopping
    // at the first row that differs. For rows (A,12:05,id 7), (A,12:05,id 6), (B,12:04,id 9) this
    // recalls 7 and 6.
    while (q.next()) {
        const QString x = q.text(QStringLiteral("XFLSH"));
        const QDateTime at = q.dateTime(QStringLiteral("BUMPTIME"));
        if (bump.isEmpty()) {
            xflsh = x;
            when = at;
        } else if (x != xflsh || at != when) {
            break;
        }
        bump << q.integer(QStringLiteral("ID"));
    }
    QList<qint64> recalled;
    for (const qint64 id : bump) {
        if (!markOut(c, id, false))
            continue; // another screen recalled it first
        // Removes the bump row so the same bump cannot be recalled again and the station's
        // previous bump becomes the last one.
        Query(c, QStringLiteral("DELETE FROM KITCHENBUMP WHERE XFLSH = :XFLSH AND ID = :ID"))
            .bind(QStringLiteral(":XFLSH"), xflsh)
            .bind(QStringLiteral(":ID"), id)
            .exec();
        recalled << id;
    }
    NotifyStationsOfLines(c, recalled);
    t.commit();
    return recalled;
}

int HurryRecord(Connection &c, const QString &xflsh, const QDateTime &at) {
    Transaction t(c);
    // Same filter as the update below, read first so the hurried lines' stations can be notified.
    Query open(
        c, QStringLiteral("SELECT ID FROM DAYCONSUME WHERE XFLSH = :XFLSH AND Valid = 1 AND OutFlag = 0"));
    open.bind(QStringLiteral(":XFLSH"), xflsh).exec();
    QList<qint64> ids;
    while (open.next())
        ids << open.integer(QStringLiteral("ID"));
    Query q(c, QStringLiteral("UPDATE DAYCONSUME SET HURRYTIME = :AT WHERE XFLSH = :XFLSH AND Valid = 1 "
                              "AND OutFlag = 0"));
    q.bind(QStringLiteral(":AT"), moment(at)).bind(QStringLiteral(":XFLSH"), xflsh).exec();
    // Counts the rows the update actually changed.
    const int hurried = q.rowsAffected();
    NotifyStationsOfLines(c, ids);
    t.commit();
    return hurried;
}

} // namespace vz
