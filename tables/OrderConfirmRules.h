#pragma once

#include "Money.h"
#include "StepResult.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

namespace vz {

class Query;

// A pending line as the scratch store holds it, copied unchanged apart from the flags a new line
// must carry into the shared table.
struct PendingOrderLine {
    qint64 id = 0;
    QDateTime consumeTime;
    QString foodNo, name, unit, type, remark, remark1, zyno, oldXflsh;
    Money price, count, totalMoney, cost, rewardMoney;
    qint64 tc = 0;
    int seatNo = 0; // 0: none
};

// A line's seat: NULL for none.
void bindSeat(Query &q, int seatNo);

// A dish and a return type ("退单" or "退赠").
using ReturnKey = QPair<QString, QString>;

// The pending returns of an order summed by dish and return type.
QMap<ReturnKey, Money> PendingReturns(const QList<PendingOrderLine> &pending);

// What "落单" finds, read in stages; a stage not read yet is unset and judged when it is.
struct ConfirmFacts {
    QList<PendingOrderLine> pending; // by line number
    // Holding the desk: the record still open on a desk in use that still holds it.
    struct DeskHold {
        bool recordOpen = false; // the record is unsettled
        QString deskStatus;
        bool stillOnDesk = false; // after waiting for the desk
    };
    std::optional<DeskHold> hold;
    // The confirmed quantity each key of PendingReturns may still give back ("点单" less "退单",
    // "赠单" less "退赠"); a key without a row has 0.
    std::optional<QMap<ReturnKey, Money>> returnable;
};

// Why the pending lines cannot be confirmed as far as the facts read so far tell.
StepResult JudgeConfirmation(const ConfirmFacts &f);

// Where a pending line goes in DAYCONSUME. A number already there under the same record and dish
// was written by an earlier run whose clean-up of the scratch store failed: writing it again would
// book it twice. A number another record holds is only a collision, and the line takes a new one.
enum class LinePlacement { AsNumbered, Renumbered, AlreadyWritten };
// taken: "XFLSH\nFOODNO" of the DAYCONSUME rows under the pending numbers, by ID.
QList<LinePlacement> PlaceLines(const QString &xflsh, const QList<PendingOrderLine> &pending,
                                const QHash<qint64, QString> &taken);

} // namespace vz
