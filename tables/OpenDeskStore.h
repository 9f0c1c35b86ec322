#pragma once

#include "Connection.h"
#include "StepResult.h"
#include "TfrmBaseDataModule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

class Query;

namespace texts::opendesk {
inline constexpr const char *Caption = "开台";
inline constexpr const char *ChooseConsumeSort = "请先选择消费方式，然后再开台！";
inline constexpr const char *AskTransfer = "确定要将选定的预定条目转入开台信息吗？";
inline constexpr const char *ReservationHint = "双击鼠标左键可将选定的预定条目转入开台信息";
inline constexpr const char *DocNoHint = "输入服务员手写单据的编号";
// The consumption sort of a desk whose type names none.
inline constexpr const char *FallbackConsumeSort = "00";
} // namespace texts::opendesk

// Name and department of a desk, as the dialog shows them.
struct OpenDeskNames {
    QString deskName;
    QString departName;
};

struct ConsumeSortItem {
    QString csno;
    QString csname;
};

// A valid reservation of the desk (ORDERDISHES).
struct DeskReservation {
    QString id;
    QString deskNo;
    QString deskName;
    QString clientName;
    int manCount = 1;
    QString orderDate; // "yyyy-MM-dd" followed by ORDERTIME
    QString tel;
    QString clientUnit;
    QString remark;
    QDateTime czDate;
    QString bnno; // who took the reservation
};

// What the dialog has collected for the new OPENDESK row.
struct OpenDeskInput {
    QString deskNo;
    QString docNo;
    int clientCount = 1;
    QString clientName;
    QString csno;
    QString remark;
    QString cardNo;
    QString rebate;
    QString orderNo;       // BNNO of the reservation taken over
    QString reservationId; // marked used in the opening transaction
    QDateTime czDate;      // opening time; now when not set
};

// Refused with its message, or done; ok is false until the desk is open.
struct OpenDeskResult : StepResult {
    OpenDeskResult() { ok = false; }
    OpenDeskResult(bool done, QString why, QString caption, QString xflsh)
        : StepResult{done, std::move(why)}, caption(std::move(caption)), xflsh(std::move(xflsh)) {}
    QString caption; // "信息提示" for refusals, "错误" for a failed save
    QString xflsh;   // the new record's serial
};

// Opening a desk: the reads of the dialog and the one transaction that opens it. No widgets.
// The reading routines throw DbError; OpenDesk reports every failure in its result.
class OpenDeskStore {
public:
    OpenDeskStore(Connection &db, QString operatorNo, QString wsname);
    static OpenDeskStore forWorkstation(TfrmBaseDataModule &dm);

    std::optional<OpenDeskNames> DeskNames(const QString &deskNo);
    // The desk type's default consumption sort, "00" when the type names none.
    QString DefaultConsumeSort(const QString &deskNo);
    QList<ConsumeSortItem> ConsumeSorts();
    // Valid reservations of the desk, oldest entry first.
    QList<DeskReservation> Reservations(const QString &deskNo);
    QString OperatorName();

    // Draws the 'Y' serial, inserts the open record (BALAFLAG false, isMainDesk true, BusiDate,
    // NMNO of this workstation's shift), marks a reservation taken over as used and moves the desk
    // from '0' or '4' to '1', all in one transaction. A desk that is no longer free (also when a
    // concurrent opening got there first) is refused with "只有空闲才能开台！" and nothing is
    // written, the serial draw included.
    OpenDeskResult OpenDesk(const OpenDeskInput &in);

private:
    // PostgreSQL: the opening as one statement in its transaction; nothing when it leaves the case
    // to openStepByStep (having written nothing).
    std::optional<OpenDeskResult> openInOneStatement(const OpenDeskInput &in);
    OpenDeskResult openStepByStep(const OpenDeskInput &in);
    // The record's own values, as both forms insert them.
    void bindRecord(Query &ins, const OpenDeskInput &in) const;
    bool hasOpenRecord(const QString &deskNo);

    Connection &m_db;
    QString m_operatorNo;
    QString m_wsname;
};

} // namespace vz
