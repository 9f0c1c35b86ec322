#pragma once

#include "BillCalc.h"
#include "CheckoutStore.h"
#include "Connection.h"
#include "ReceiptRules.h"
#include "SplitRules.h"
#include "StepResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vz {

enum class SplitKind { Lines = 1, Seats = 2, Equal = 3 };

// A line moved to part `part` (1..n of the split being made): all of it, or `count` of its
// quantity when that is less (the rest stays a line of its own on the first part).
struct LineMove {
    qint64 lineId = 0;
    int part = 0;
    Money count; // zero: the whole line
};

struct LineSeat {
    qint64 lineId = 0;
    int seatNo = 0; // 0: none
};

struct SplitPartView {
    int partNo = 0;
    int seatNo = 0; // by seat: the guest's seat
    bool paid = false;
    QString sklsh;        // the receipt of a paid part
    SplitFigures figures; // a paid part's as on its receipt, an open part's share now
};

// A desk's split bill as it stands: refused (message) when the bill cannot be computed.
struct SplitView : StepResult {
    QString key; // the bill's record: the desk's own, or the one a combined bill joins
    SplitKind kind = SplitKind::Lines;
    BillFigures bill;     // the whole bill as computed; its BillTotal is what the checkout compares
    QDateTime computedAt; // the time the charges were computed to
    QList<SplitPartView> parts; // empty: not split

    const SplitPartView *part(int partNo) const;
    // "分单 k/n": the part's place among all parts of the bill, paid ones included.
    QString mark(int partNo) const;
};

// A line of the desk's bill as the split window lists it.
struct SplitLine {
    qint64 id = 0;
    QString name, type;
    Money count, total;
    int seatNo = 0; // 0: none
    int partNo = 0; // 0: on no part
};
// The lines of every open record of the desk's bill, in the order they were ordered.
QList<SplitLine> ReadSplitLines(Connection &c, const QString &deskNo);

// 续单 or a forced clear of a split bill, inside the caller's transaction holding the desk: every
// paid part's card and credit movements go back (once: from the movements themselves), its
// receipt and its record go, and the bill is one bill again, its lines on no part. False when the
// desk's bill was not split. The AccountMoves author is operatorNo.
bool TakeBackSplit(Connection &c, const QString &deskNo, const QString &operatorNo);

// Splitting a desk's open bill and settling its parts. Every step runs in one transaction under
// the desk's lock (the one checkout takes), so two workstations splitting or settling the same
// bill wait for each other; a refusal or a failure writes nothing and says why.
class SplitStore {
public:
    static constexpr int MostParts = 20;
    static constexpr int MostSeats = 99;

    SplitStore(Connection &c, QString operatorNo, QString workstation, BillCalc::Clock clock = {});

    // Into `parts` parts: the moved lines to their parts, every other line to the first. Lines
    // ordered later stay on the first open part. Each part must get a line.
    StepResult SplitByLines(const QString &deskNo, int parts, const QList<LineMove> &moves);
    // One part per seat the lines carry; lines without a seat shared equally or kept on the first.
    // The seats typed in the split window (line, seat; 0 for none) are written first.
    StepResult SplitBySeat(const QString &deskNo, Unassigned unseated, const QList<LineSeat> &seats = {});
    // N equal shares of the amount due.
    StepResult SplitEqually(const QString &deskNo, int parts);
    // Back to one bill, while no part is paid. After a part is paid, a new split of any kind
    // splits only what is still open.
    StepResult UndoSplit(const QString &deskNo);

    // The parts with their amounts now; reads only. Database errors throw DbError.
    SplitView ReadSplit(const QString &deskNo);

    // The receipt of one part: its own serial, payments, card and account movements, the figures
    // of its share. e.shownTotal is the whole bill's BillTotal the window showed (and shownAt its
    // time), shownCollect the part's amount; a change of either refuses. The last open part
    // settles the desk, which is then cleared as any settled desk.
    ReceiptResult SettlePart(const QString &deskNo, int partNo, Money shownCollect, const ReceiptEntries &e);

private:
    template <class F> StepResult splitStep(const char *what, const QString &deskNo, F &&body);
    void insertParts(const QString &key, int first, int count, SplitKind kind, Unassigned rest,
                     const QList<int> &seats = {});
    StepResult moveLine(const QString &key, int firstPart, const LineMove &m);

    Connection &m_c;
    QString m_operatorNo;
    QString m_workstation;
    BillCalc::Clock m_clock;
};

} // namespace vz
