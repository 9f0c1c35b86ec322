#pragma once

#include "Connection.h"
#include "Money.h"
#include "Query.h"

#include <QList>
#include <QString>
#include <optional>

namespace vz {

// One payment kind of the handover: the float the cashier started with and the payment lines of
// the receipts not yet handed over whose records are cleared.
struct ShiftKindRow {
    QString psno;
    QString name;
    Money startMoney;
    qint64 count = 0;
    Money income;

    Money total() const { return startMoney + income; }
    bool operator==(const ShiftKindRow &) const = default;
};

struct ShiftReport {
    QList<ShiftKindRow> rows; // PAYSORT order

    Money startMoney() const;
    qint64 count() const;
    Money income() const;
    Money total() const;
    // Float plus income of cash: what the drawer should hold.
    Money expectedCash() const;
    bool operator==(const ShiftReport &) const = default;
};

// The receipts a handover takes, as a condition on RECEMONEY R: not handed over, and every record
// of the bill cleared. The day run waits for exactly these; a pre-bill or a settled desk not yet
// cleared waits for its clearing, not for a handover. A statement with it binds its values with
// BindHandoverTakes.
QString HandoverTakes();
Query &BindHandoverTakes(Query &q);

// Counted minus expected: above zero the drawer is over, below zero short.
Money CashVariance(const ShiftReport &r, Money counted);

// Gives the operator a float row (0) for every payment kind that has none.
void EnsureFloats(Connection &c, const QString &operatorNo);
// Floats and income of the operator, one row per payment kind.
ShiftReport LoadShiftReport(Connection &c, const QString &operatorNo);
// Stores the floats typed on the float page, all or none.
void SaveFloats(Connection &c, const QString &operatorNo, const QList<std::pair<QString, Money>> &floats);

// Records not yet cleared: the handover asks about them first.
int OpenDeskCount(Connection &c);
// The shift after current in code order, wrapping to the smallest; empty without shifts.
QString NextShift(Connection &c, const QString &current);

struct HandoverRequest {
    QString operatorNo;
    QString workstation;
    QString remark;
    std::optional<Money> countedCash;
    // The figures the cashier saw; the handover refuses when the database no longer agrees.
    ShiftReport shown;
};

// Changed is no refusal: the figures moved since they were shown, and are shown again to confirm.
struct HandoverResult {
    enum class Status { Done, Changed };
    Status status = Status::Done;
    QString jklsh;
    QString shift;     // handed over
    QString nextShift; // the workstation's shift now
    // What was written (Done) or the fresh figures to show again (Changed).
    ShiftReport report;
};

// The handover in one transaction (SerialsUsedUp when the operator's numbers of the day are used up): locks the operator's receipts not handed over whose records
// are cleared, sums exactly those and marks exactly those, writes PAY and PAYLIST, resets the
// floats and moves the workstation to the next shift.
HandoverResult HandOver(Connection &c, const HandoverRequest &req);

} // namespace vz
