#pragma once

#include "Connection.h"
#include "StepResult.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vz {

// One row of ORDERDISHES.
struct Reservation {
    QString id; // creation time as 14 digits; empty until saved
    QString deskNo;
    QString deskName;
    QString clientName;
    int manCount = 1;
    QDate orderDate;
    QString orderTime; // "hh:mm:ss"
    QString tel;
    QString clientUnit;
    QString remark;
    QDateTime czDate;
    QString bnno;
    bool valid = true;

    // "yyyy-mm-dd hh:mm:ss", as the lists show the booked moment.
    QString orderDateText() const;
};

// The typed filters of "预订查询"; empty fields do not filter.
struct ReservationFilter {
    QString deskNo, clientName, tel, bnno;
};

// One desk of "房台列表", with the guests of its open record.
struct DeskListRow {
    QString deskNo, deskName, departName, typeName, capacity, clientName, clientCount, status;
};

// Reservations and the reception map's desk steps. Values are bound, typed texts are checked
// against their columns, and a desk changes only by an update that must change one row.
class ReservationStore {
public:
    using Clock = std::function<QDateTime()>;
    explicit ReservationStore(Connection &c, Clock clock = {});

    // "yyyyMMddhhmmss" of a moment: the identifier of a reservation made then.
    static QString IdAt(const QDateTime &moment);
    // The booking a new entry proposes: the next whole half hour after now, so that the time
    // field starts near the evening being booked rather than at midnight.
    static QDateTime ProposedBooking(const QDateTime &now);

    // The desk's name, or "该台号不存在！".
    StepResult DeskName(const QString &deskNo, QString *name);

    // A new reservation (empty id) is stored under the creation time of this moment, or the next
    // free second when another workstation took that one; its entry time is now and it is
    // pending. An existing one is rewritten by its id. `saved` gets the stored row.
    StepResult Save(const Reservation &r, Reservation *saved = nullptr);
    StepResult Delete(const QString &id);

    // Every reservation, oldest entry first, or only those booked for `day`.
    QList<Reservation> List(std::optional<QDate> day = std::nullopt);
    // Keeps the rows whose fields equal every filled field of the filter.
    static QList<Reservation> Filter(const QList<Reservation> &rows, const ReservationFilter &f);
    // Operator number to name, for the "预订员工" column.
    QList<std::pair<QString, QString>> Operators();

    // "禁用": a free or reserved desk without an open record becomes disabled, else "正在使用，
    // 无法禁用！". "设为空闲" needs a disabled desk.
    StepResult DisableDesk(const QString &deskNo);
    StepResult EnableDesk(const QString &deskNo);

    QList<DeskListRow> DeskList(const QString &departNo);

private:
    StepResult check(const Reservation &r);

    Connection &m_c;
    Clock m_clock;
};

} // namespace vz
