#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QList>

namespace vz {

// Commission staff: areas hold teams, teams hold employees.
struct AreaRow {
    QString ANO;
    QString ANAME;
};

struct TeamRow {
    QString GNO;
    QString ANO;
    QString GNAME;
    QString Remark;
};

struct EmployeeRow {
    QString ZYNO;
    QString GNO;
    QString NAME;
    Money StandARD;
    QString Remark;
};

// Each Save inserts when originalNo is empty, otherwise updates the row originalNo; a changed
// number is carried to the rows that refer to it, in the same transaction. Each Delete refuses
// a row still in use with the screens' "不能删除记录，数据已被使用".
StepResult SaveArea(Connection &c, const QString &originalNo, const AreaRow &row);
StepResult DeleteArea(Connection &c, const QString &areaNo);

// The team belongs to row.ANO, which must exist.
StepResult SaveTeam(Connection &c, const QString &originalNo, const TeamRow &row);
StepResult DeleteTeam(Connection &c, const QString &teamNo);

// The employee belongs to row.GNO, which must exist.
StepResult SaveEmployee(Connection &c, const QString &originalNo, const EmployeeRow &row);
StepResult DeleteEmployee(Connection &c, const QString &employeeNo);

} // namespace vz
