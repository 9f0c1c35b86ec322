#pragma once

#include "Connection.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace vz {

// Values of the system variable DayOver.
namespace DayOverCode {
inline const QString Open = QStringLiteral("0");
inline const QString Closed = QStringLiteral("1");
inline const QString Running = QStringLiteral("2");
} // namespace DayOverCode

struct DayState {
    QString dayOver;
    QString dayTime;
    QString dayOper;
    bool autoDay = false;
    QDate busiDate;
};

DayState LoadDayState(Connection &c);
void SetAutoDay(Connection &c, bool on);

// The business day after d; calendar arithmetic, so month ends and 29 February come out right.
QDate NextBusinessDate(const QDate &d);

// One kind of other income of the current business day.
struct OtherIncomeRow {
    QString orno;
    QString name;
    Money amount;
};

// Every kind of OTHERRECESORT with its amount of the current day (0 when none was entered).
QList<OtherIncomeRow> LoadOtherIncome(Connection &c);
// Stores the amounts of the current day, all or none; kinds without a row of the day get one
// dated with the business date.
void SaveOtherIncome(Connection &c, const QList<std::pair<QString, Money>> &amounts);

enum class DayRunStatus {
    Done,
    DayOpen,         // begin asked while the day is open
    Running,         // another workstation's run is marked in DayOver
    AlreadyClosed,   // close asked again without the second question
    DateMoved,       // the business date moved since the caller read it
    NotDue,          // automatic run: the business date is not before today
    UnsettledDesks,  // records of the business date not cleared
    PendingHandover, // receipts of the business date not handed over
};

struct DayRunRequest {
    QString operatorName;
    // The business date the caller saw; the run refuses (DateMoved) when it is no longer so.
    // Invalid: not checked.
    QDate busiDate;
    // The cashier answered yes to closing a closed day again.
    bool closeAgain = false;
    // Called between the statements of the run with steps done and steps in all.
    std::function<void(int, int)> progress;
};

// Reads, outside any run, what keeps the manual close from starting: records not cleared and
// receipts not handed over of the business date (DayRunStatus::Done when nothing).
DayRunStatus CloseBlocker(Connection &c);

// A receipt of the business date waiting for its cashier's handover, on its desk.
struct PendingReceipt {
    QString sklsh;
    QString deskNo;
    QString operatorNo;
    bool operator==(const PendingReceipt &) const = default;
};
// A desk whose record of the business date is not cleared, with the department to look in: still
// in use, or settled (desk status "2") and waiting to be cleared, then with who settled it.
struct OpenDeskBlocker {
    QString deskNo;
    QString deskName;
    QString department;
    bool settled = false;
    QString cashier;
    bool operator==(const OpenDeskBlocker &) const = default;
};
// A cashier whose receipts of the business date wait for a handover: how many and their sum.
struct CashierBlocker {
    QString operatorNo;
    QString operatorName;
    int bills = 0;
    Money amount;
    bool operator==(const CashierBlocker &) const = default;
};
// What stops a run: the desks whose records of the business date are not cleared (the manual
// close only, desksToo) and the receipts of that date a handover takes (HandoverTakes), also by
// cashier.
struct DayBlockers {
    QList<OpenDeskBlocker> openDesks;
    QList<PendingReceipt> receipts;
    QList<CashierBlocker> cashiers;
};
// Read outside any run, to name them when a run stopped on UnsettledDesks or PendingHandover.
DayBlockers ReadDayBlockers(Connection &c, bool desksToo);
// The refusal naming all of them at once, the desks by department and name, the cashiers by name;
// empty when nothing blocks.
QString DescribeDayBlockers(const DayBlockers &b);

// The day close in one transaction: archives the cleared records whose receipts are handed over
// with their confirmed lines, and the handed-over receipts of cleared records with their payment
// lines; marks the day closed. Records still open keep their lines.
DayRunStatus DayEnd(Connection &c, const DayRunRequest &req);
// The day begin in one transaction: restarts the line numbers when no working line is left,
// frees the desks without an open record, opens the other income of the next date, carries the
// stock into it and advances the business date by one day.
DayRunStatus DayBegin(Connection &c, const DayRunRequest &req);
// The automatic run: close and begin in one transaction, only while the business date is
// earlier than today and the day's receipts are handed over. Two workstations running it at the
// same moment advance the day once.
DayRunStatus AutoDayRun(Connection &c, const DayRunRequest &req, const QDate &today);

} // namespace vz
