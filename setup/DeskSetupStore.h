#pragma once

#include "Connection.h"
#include "Money.h"
#include "RowExists.h"
#include "StepResult.h"

#include <QList>
#include <QTime>

namespace vz {

// The premises: departments hold desks, desks have a type, a type names its default
// consumption mode, a mode has a consumption type and, for types priced by time, its segments.
struct DeskRow {
    QString DESKNO{};
    QString NAME{};
    QString TYPE{};
    QString DEPARTNO{};
    qint64 ORDERNO = 0;
};

struct DepartmentRow {
    QString DEPARTNO{};
    QString DSName{};
    bool GUESTAUTO = false; // guests' phone orders confirm themselves
};

struct DeskTypeRow {
    QString DSNO{};
    QString DSName{};
    QString CSNO{};
    QString ManCount{};
};

struct ConsumeTypeRow {
    QString CONSUMENO{};
    QString CONSUMENAME{};
    bool isTime = false;
};

struct ConsumeModeRow {
    QString CSNO{};
    QString CSNAME{};
    QString CONSUMENO{};
    QString CONSUMENAME{}; // of the consumption type; read only
    Money CONSUMEMONEY{};
    qint64 SEVICERATE = 0;
    Money MINMONEY{};
    qint64 RATE = 0;
    qint64 OVERRATE = 0;
    qint64 SPECRATE = 0;
    qint64 SPECOVERRATE = 0;
    qint64 MANARATE = 0;
    qint64 MANAOVERRATE = 0;
};

// A time segment is filed under the consumption MODE's code: TIMEPRICECONSUME.CONSUMENO holds
// CONSUMESORT.CSNO, and the bill looks segments up by the mode of the open-desk record. Only the
// time of day of BegTime and EndTime counts; a segment lies within one day (end after begin).
struct TimeSegmentRow {
    QString ID{}; // empty for a new segment
    QString CONSUMENO{};
    QTime BegTime{};
    QTime EndTime{};
    Money Price{};
};

// Lists of the drop-downs, each ordered by code.
QList<ConsumeTypeRow> LoadConsumeTypes(Connection &c);
QList<DeskTypeRow> LoadDeskTypes(Connection &c);
QList<ConsumeModeRow> LoadConsumeModes(Connection &c);

// Caption of a mode's amount (CONSUMEMONEY) for the name of its consumption type.
QString AmountCaption(const QString &consumeTypeName);

// Each Save inserts when originalNo is empty, otherwise updates the row originalNo. A changed
// code is carried to every row that refers to it in the same transaction; when one of those
// updates fails nothing is written and the result says which table held it up.

// A new desk starts free (STATUS '0'); its department must exist. The code is carried to the
// current and archived open-desk records, DESKCONSUME, reservations, station assignments, the
// desk's key and its guests' orders.
// Every save and delete writes its line of the operation log RZ under operatorNo.
StepResult SaveDesk(Connection &c, const QString &originalNo, const DeskRow &row, const QString &operatorNo);
// Refused while OPENDESK holds a record of the desk (open, or closed but not yet moved by the
// day close). The desk's key goes with it.
StepResult DeleteDesk(Connection &c, const QString &deskNo, const QString &operatorNo);

// Carried to the desks and to the stations that serve the department.
StepResult SaveDepartment(Connection &c, const QString &originalNo, const DepartmentRow &row,
                          const QString &operatorNo);
// Carried to the desks of the type. The type's mode (CSNO) is kept as stored.
StepResult SaveDeskType(Connection &c, const QString &originalNo, const DeskTypeRow &row,
                        const QString &operatorNo);

// The consumption type must exist, amounts are not negative, rates are whole percent 0 to 100.
// Carried to the desk types, current and archived open-desk records and the mode's segments.
StepResult SaveConsumeMode(Connection &c, const QString &originalNo, const ConsumeModeRow &row,
                           const QString &operatorNo);

// Rows that name a department, a desk type or a consumption mode; while one does, the row is
// kept ("不能删除记录，数据已被使用").
const QList<RowUse> &DepartmentUses();
const QList<RowUse> &DeskTypeUses();
const QList<RowUse> &ConsumeModeUses();
StepResult DeleteDepartment(Connection &c, const QString &departNo, const QString &operatorNo);
StepResult DeleteDeskType(Connection &c, const QString &deskTypeNo, const QString &operatorNo);
// Deletes the mode with its time segments.
StepResult DeleteConsumeMode(Connection &c, const QString &modeNo, const QString &operatorNo);

// Segment list of the price dialog with begin and end as "hh:mm:ss" (SBEGTIME, SENDTIME),
// bound :CONSUMENO is the mode's code.
const SqlPair &TimeSegmentSelect();
// Saves a segment of mode row.CONSUMENO. Refused when the end is not after the begin, the price
// is negative or the segment overlaps another of the mode (the bill adds up every segment, so
// an overlap would charge the same hour twice; touching ends are fine). A new segment's ID is
// the time of saving ("yyyymmddhhmmss", the next free one); savedId receives the ID.
StepResult SaveTimeSegment(Connection &c, const TimeSegmentRow &row, const QString &operatorNo,
                           QString *savedId = nullptr);

} // namespace vz
