#pragma once

#include "Connection.h"

#include "Sql.h"

#include <QChar>
#include <QDate>

namespace vz {

// The day's numbers of a kind are used up for the operator; message() says so in the
// cashier's words, and a step that turns database failures into "busy" shows this one instead.
class SerialsUsedUp : public DbError {
public:
    using DbError::DbError;
};

// Document numbers: kind letter, business date "yyyymmdd", 3-character operator number and a
// counter per operator, kind and business day. Drawing is one atomic statement, so two
// workstations never receive the same number; a number already on a document of its kind (rows
// loaded from elsewhere, the demo's own) is passed over. Throws SerialsUsedUp after the 999th;
// other errors propagate to the caller's transaction.
QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter);
// The same for a caller that has just read the business date text inside its transaction.
QString NextSerial(Connection &c, const QString &operatorNo, QChar typeLetter, const QString &busiDateText);

class Query;
// For a step that writes its document in the statement that draws its number: the drawing as a
// statement returning SSERIAL (nothing after the 999th) to put in a WITH clause, its values
// bound by BindSerialDraw (the date and operator checked as NextSerial does); the condition that
// the number in `serial` is on no document of its kind yet; and the refusal when none was left.
QString SerialDrawSql(const Dialect &d);
void BindSerialDraw(Query &q, const QString &operatorNo, QChar typeLetter, const QDate &busiDate);
QString SerialUnusedSql(QChar typeLetter, const QString &serial);
[[noreturn]] void ThrowSerialsUsedUp(Connection &c, const QString &operatorNo, QChar typeLetter);

// Next identifier of a consumption line from the shared counter.
qint64 NextOrderID(Connection &c);
// Reserves n consecutive line numbers in one step; returns the first.
qint64 ReserveOrderIDs(Connection &c, int n);

} // namespace vz
