#pragma once

#include "Connection.h"
#include "StepResult.h"

namespace vz {

// Named text values of the venue. Names match without regard to case ("Busidate" reads
// "BusiDate"). A missing row reads empty; a failing statement throws DbError (naming the variable
// when the failure has no kind of its own), so that an outage never reads as an empty value.
QString GetSysVariable(Connection &c, const QString &name);
QString ReadSysVariable(Connection &c, const QString &name);
// Always true; database errors throw.
bool SetSysVariable(Connection &c, const QString &name, const QString &value);

// The venue's code in a chain: the head office keeps every venue's rows under it. Two to ten
// letters or digits, kept in capitals (typed small letters are raised), so that it can name the
// head office's subscription. Set once: refused once the venue published to the head office.
inline constexpr const char *VenueCodeVariable = "VenueCode";
QString VenueCode(Connection &c);
// Empty when the code is fit to use, else why not.
QString VenueCodeProblem(const QString &code);
// Whether the venue ships its sums to a head office (PostgreSQL only).
bool VenuePublished(Connection &c);
StepResult SetVenueCode(Connection &c, const QString &code);

} // namespace vz
