#pragma once

#include "Connection.h"
#include "StepResult.h"

#include <QList>

namespace vz {

// An operator as the screens see it: the password hash never leaves the database layer.
struct OperatorRow {
    QString BNNO;
    QString BNNAME;
    QString LNO;
    QString Remark;
    bool passwordSet = false;
};

struct LevelRow {
    QString LNO;
    QString LNAME;
};

// "已设置" or "未设置", what the operators grid shows instead of the password.
QString PasswordStateText(bool set);

QList<OperatorRow> LoadOperators(Connection &c, const QString &levelNo);
QList<LevelRow> LoadLevels(Connection &c);

// Operator numbers are exactly three characters: they are part of every serial number.
StepResult CheckOperatorNo(const QString &operatorNo);

// Inserts the operator when originalNo is empty, otherwise updates the row originalNo.
// newPassword, when not empty, is stored as its hash; a new operator must have one. Moving
// the last operator who manages rights to a level without that right is refused.
StepResult SaveOperator(Connection &c, const QString &originalNo, const OperatorRow &row,
                        const QString &newPassword = {});
StepResult SetOperatorPassword(Connection &c, const QString &operatorNo, const QString &password);
StepResult MoveOperator(Connection &c, const QString &operatorNo, const QString &levelNo);
StepResult DeleteOperator(Connection &c, const QString &operatorNo);

// A changed level number is carried to its operators and rights.
StepResult SaveLevel(Connection &c, const QString &originalNo, const LevelRow &row);
// Refused while operators belong to the level; its rights go with it, so that a level created
// later under the same number starts from the defaults.
StepResult DeleteLevel(Connection &c, const QString &levelNo);

} // namespace vz
