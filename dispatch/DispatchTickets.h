#pragma once

#include "Connection.h"
#include "Money.h"
#include "TicketJob.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace vz {

class WorkstationSettings;

// Width of a text in bytes of the GB2312 code page: a Chinese character counts 2.
int GbByteLength(const QString &text);
// The leading characters of a text that fit in the given number of GB2312 bytes.
QString LeftGbBytes(const QString &text, int bytes);

// Spaces added up to the width in GB2312 bytes: in front for side "left", after the text for
// side "right". A text as wide or wider comes back unchanged.
QString PadText(const QString &text, const QString &side, int width);

// Index of the installed printer with the given device name; -1 when none has it (the caller
// then uses the default printer).
int FindPrinterIndex(const QStringList &deviceNames, const QString &deviceName);

// One line of the dispatch list, with the fields a ticket prints.
struct DispatchLine {
    qint64 ID = 0;
    bool PrintFlag = false;
    QString DESKNO;
    QString DESKNAME;
    QString FOODNO;
    QString NAME;
    QString UNIT;
    QString TYPE;
    QString REMARK; // the line's remark and cooking method, joined by a space
    QString BNNO;
    QString BNNAME;      // operator who opened the desk
    int CLIENTCOUNT = 0; // guests of the party
    QString OUTNO;
    Money ORDERCOUNT;
    Money PRICE;
    Money TOTALMONEY;
    QDateTime CONSUMETIME;
    bool OutFlag = false;  // served out at the station
    bool SendFlag = false; // delivered to the table
    QString SSName;        // dish category
    QString OrderTime() const { return CONSUMETIME.toString(QStringLiteral("HH:mm")); }
    // On tickets the day goes with the time: one kept past midnight or reprinted later still says when.
    QString OrderMoment() const { return CONSUMETIME.toString(QStringLiteral("MM-dd HH:mm")); }
};

// The text lines, copies and font size of one ticket of a line in a station's style. Empty
// lines: nothing to print in this pass (style "0", an unknown style, or a style without a
// second pass).
struct ComposedTicket {
    QStringList lines;
    int copies = 0;
    int pointSize = 10;
    bool runningList = false; // styles "4", "5" and the second pass of "6", "7"
    bool withHeader = false;
};
ComposedTicket ComposeTicket(const DispatchLine &line, const QString &station, const QString &ptno,
                             int ticketCount, bool secondPass, bool headerDue, const QDateTime &now);
bool StyleHasSecondPass(const QString &ptno);

// In-memory filter of the dispatch query's local list: each prefix only when filled.
struct DispatchListFilter {
    QString deskPrefix;
    QString dishPrefix;
    QString operatorPrefix;
    bool accepts(const DispatchLine &line) const;
};

// The valid, displayed lines in ID order; in "Part" listing mode only those whose desk and
// dispatch type a station of the workstation serves. Errors throw DbError.
struct DispatchListQuery {
    QString wsname;
    bool workstationOnly = false;
    bool unprintedOnly = false;
    qint64 lineId = 0; // only this line when not 0
    QString osno;      // "Part" mode: only this station of the workstation when filled
    bool unservedOnly = false;
};
QList<DispatchLine> LoadDispatchLines(Connection &c, const DispatchListQuery &query);

// The dispatch list of a workstation as the board and the query show it: its "Part" or "All"
// listing mode from the settings, one station or all. Errors throw DbError.
QList<DispatchLine> GetDispatchList(Connection &c, const QString &wsname, const WorkstationSettings *settings,
                                    const QString &osno = {}, bool unservedOnly = false);

// '0' every new line of this workstation, '1' reprint one line, '2' the lines the dispatch query
// listed, by their IDs (never what its filter would match now).
enum class TicketRunMode : char { NewLines = '0', OneLine = '1', ListedLines = '2' };

struct TicketRunRequest {
    TicketRunMode mode = TicketRunMode::NewLines;
    QString wsname;
    const WorkstationSettings *settings = nullptr; // LocalOutType and the PDF folder
    qint64 lineId = 0;                             // mode '1'
    QList<qint64> lineIds;                         // mode '2': the lines the query listed
    TicketPrinterFactory printers;                 // null: every job fails (no printer given)
    QDateTime now;                                 // null: the current time
};

// A run's log, not a refusal: ok() only says no printer failed; what printed stays printed.
struct TicketRunResult {
    QStringList log;          // every printed ticket's lines, once per copy
    QStringList failures;     // which station's printer failed and why
    QList<qint64> printedIds; // lines that got a ticket in this run
    QList<qint64> markedIds;  // lines this run marked printed
    bool markedAll = false;   // "All" mode: every new line marked, nothing printed
    bool ok() const { return failures.isEmpty(); }
};

// A run's tickets, claimed and composed, in printing order: what is left to draw and print.
struct TicketBatch {
    struct Ticket {
        qint64 lineId = 0;
        QString station, printer;
        bool firstPrint = false; // this run claimed the line for this ticket
        bool secondPass = false; // the running list after the lines' own tickets
        TicketJob job;
    };
    QList<Ticket> tickets;
    TicketRunResult result; // the lines marked so far, a routing failure
};

// The run's step: reads the lines, routes them and claims the new ones (PrintFlag 0 -> 1) in a
// few statements, and composes their tickets. A line another run claimed is not this run's, so
// two runs never print it twice; a line no station of this workstation serves is left for the
// workstation that does. Errors opening the list throw DbError; a routing error ends the run
// with nothing claimed.
TicketBatch ClaimDispatchTickets(Connection &c, const TicketRunRequest &request);
// Draws and prints a claimed run, off the step's path: a line whose ticket failed is new again
// (one statement), so it prints on the next run; then the stations are told.
TicketRunResult DeliverTickets(Connection &c, TicketBatch batch, const TicketPrinterFactory &printers);
// Both, one after the other.
TicketRunResult PrintDispatchTickets(Connection &c, const TicketRunRequest &request);

// A party that moved from one desk to another: its record is at the new desk now.
struct MoveNoticeRequest {
    QString wsname;
    const WorkstationSettings *settings = nullptr; // the PDF folder
    QString fromDesk, toDesk;
    TicketPrinterFactory printers; // null: every notice fails (no printer given)
    QDateTime now;                 // null: the current time
};
// The lines of a move notice ("换台通知") for one station.
QStringList MoveNoticeLines(const QString &station, const QString &fromDeskName, const QString &toDeskName,
                            int guests, const QDateTime &now);
// Prints a move notice at each station of this workstation that printed tickets for the party's
// lines at the old desk, so that the kitchen serves what it has made at the new one; a station
// that printed nothing for the party is not told. The log holds each notice once; failures say
// which printer failed. Errors reading the party throw DbError.
TicketRunResult PrintMoveNotices(Connection &c, const MoveNoticeRequest &request);

// What a window shows of a run: empty when every ticket printed, else which printers failed.
QString TicketFailureText(const TicketRunResult &result);

} // namespace vz
