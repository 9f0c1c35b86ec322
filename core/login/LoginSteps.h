#pragma once

#include "Connection.h"
#include "LoginContext.h"

#include <QDate>

namespace vz {

// After a successful login: reads the venue name into ctx and records whether this is the
// first run ("firstrun" first/nofirst; the first run moves an existing BusiDate row to today).
// One transaction; errors propagate. Returns true on the first run.
bool StartSession(Connection &c, LoginContext &ctx, const QDate &today);

// FirstTime "0": BusiDate becomes today and FirstTime "1", in one transaction. True when it did.
bool ApplyFirstTime(Connection &c, const QDate &today);

// The day close is due when AutoDay is "1", the stored business date lies before today and the
// day is not already closed ("2"). A business date ahead of the calendar never triggers.
bool NeedsAutoDayClose(Connection &c, const QDate &today);

// The day has been closed and not begun again: the point of sale stays shut.
bool DayIsClosed(Connection &c);

// Checks a typed password against the stored hash of the operator; database errors throw.
bool VerifyCurrentPassword(Connection &c, const QString &operatorNo, const QString &password);

} // namespace vz
