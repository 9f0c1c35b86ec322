#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QString>
#include <optional>

namespace vz {

// A confirmed consumption line as the line change shows it.
struct ConsumeLine {
    qint64 id = 0;
    QString xflsh, foodNo, name, unit, type, zyno;
    Money count, price, totalMoney;
    qint64 tc = 0;
    bool timePrice = false; // market-price dish: the price may be changed
};

// What the operator may change on a confirmed line.
struct LineChange {
    Money count;
    Money price;
    QString zyno; // empty: no commission employee
};

// Outcome of saving a line change: saved (ok), refused with a message, or nothing to save (gift
// lines: not ok, no message).
using LineChangeResult = StepResult;

// "修改点单": corrects a confirmed "点单" or "退单" line in place. Quantity, price, amount, cost
// and commission are written together, after re-reading that the line's desk is still in use or
// continued and its record open. Database errors of Line() throw DbError; SaveLineChange reports
// them as a refusal.
class LineChangeStore {
public:
    explicit LineChangeStore(Connection &db) : m_db(db) {}

    // The confirmed line; nothing when there is no such line.
    std::optional<ConsumeLine> Line(qint64 id);
    // Whether edits of a line of this type are kept at all.
    static bool IsChangeableType(const QString &type);
    // Reads typed quantity and price for a line of the given type; the refusal says what is wrong.
    static QString CheckInput(const QString &type, const std::optional<Money> &count,
                              const std::optional<Money> &price);
    // The same for the texts as typed: a number too long for any amount is refused for its size,
    // naming the limit.
    static QString CheckTyped(const QString &type, const QString &count, const QString &price);
    LineChangeResult SaveLineChange(qint64 id, const LineChange &change);

private:
    Connection &m_db;
};

} // namespace vz
