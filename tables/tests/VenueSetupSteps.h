#pragma once

// The setup screens' saves a new owner makes, one line each, for the first sale test.
#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

namespace vz::test {

StepResult AddDepartment(Connection &c, const QString &no, const QString &name);
StepResult AddDeskType(Connection &c, const QString &no, const QString &name);
StepResult AddDesk(Connection &c, const QString &no, const QString &name, const QString &type,
                   const QString &departNo);
StepResult AddBigCategory(Connection &c, const QString &no, const QString &name);
StepResult AddCategory(Connection &c, const QString &ssno, const QString &bsno, const QString &name,
                       const QString &outNo);
StepResult AddDish(Connection &c, const QString &foodNo, const QString &name, const QString &ssno,
                   const QString &unit, Money price, const QString &ftno);
StepResult RemoveConsumeMode(Connection &c, const QString &csno);

} // namespace vz::test
