#pragma once

#include "CodeName.h"
#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QDateTime>
#include <array>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vz {

class BillCalc;
class Query;

// The desk's open record as tab "房台信息" shows it.
struct DeskTabInfo {
    QString xflsh;
    QString deskNo;
    QString deskName;
    QString typeName;
    QString departName;
    QDateTime czDate;
    QString docNo;
    QString remark;
};

struct DeskTabGuests {
    QString clientName;
    qint64 clientCount = 0;
};

// The member card of the open record (read-only).
struct DeskTabMember {
    QString cardNo;
    QString cardName;
    QString memUnit;
    QString cardType;
    Money consumed;
    Money remaining;
};

// The receipt of a settled desk.
struct DeskTabCheckout {
    QString time; // "hh:mm"
    QString operatorName;
    QString payRemark;
    Money reward;
    Money scot;
};

struct DeskTabCommission {
    QString zybh;
    QString reward;
};

// One confirmed line of the bill grid.
struct DeskTabLine {
    bool printed = false;
    qint64 id = 0;
    QString foodNo;
    QString name;
    QString unit;
    Money price;
    Money count;
    Money total;
    QString type;
    QString orderTime; // "hh:mm"
    QString zyName;
    QString remark;       // REMARK and REMARK1 joined
    QString operatorName; // who opened the desk
};

// The running bill as the desk bill window shows it, in the order of its captions
// (texts::desktab::BillCaptions): food, special, minimum, room, service, discount, to collect,
// received.
struct DeskRunningBill {
    static constexpr int Count = 8;
    // A discount or tax setting that is no number: the sentence, and no amounts to show.
    QString problem;
    std::array<Money, Count> amounts{};
};

// What a function key of the desk bill window may do in a desk status.
enum class DeskAction { Open, Continue, Order, Move, Combine, CombineBills, Settle };

// The desk bill window's reads and the fields it saves on the open record. No widgets. The open
// record is looked up afresh for every save, so a desk cleared meanwhile changes nothing.
// Database errors throw DbError.
class DeskTabStore {
public:
    explicit DeskTabStore(Connection &db);

    // XFLSH of the desk's open record; NoOpenRecord when there is none, so updates by it match
    // nothing.
    QString OpenSerial(const QString &deskNo);
    static inline const QString NoOpenRecord = QStringLiteral("000");

    std::optional<DeskTabInfo> DeskInfo(const QString &deskNo);
    std::optional<DeskTabGuests> Guests(const QString &deskNo);
    std::optional<DeskTabMember> Member(const QString &deskNo);
    std::optional<DeskTabCheckout> Checkout(const QString &deskNo);
    std::optional<DeskTabCommission> Commission(const QString &deskNo);
    // CONSUMETYPE name of the open record's consumption sort; empty when none.
    QString ConsumeKind(const QString &deskNo);
    QList<CodeName> Employees();
    QList<CodeName> RewardModes();

    // Valid lines of one record, with order time, joined remark, commission employee and the
    // operator who opened the desk.
    QList<DeskTabLine> Lines(const QString &xflsh);
    // Lines of the open record, confirmed or not ("已点").
    qint64 OrderedCount(const QString &deskNo);
    QString DeskName(const QString &deskNo);
    // "实收金额": TRUEMONEY of the open record's receipt when it has one, otherwise billTrue.
    Money ReceivedAmount(const QString &deskNo, Money billTrue);
    // The desk's own record's bill (calc's CalcBill of combine "0") with the amount received;
    // a desk without an open record owes nothing. Database errors throw DbError.
    DeskRunningBill RunningBill(BillCalc &calc, const QString &deskNo);

    // Field saves on the open record. Texts longer than their column are refused; "人数" must be
    // a whole number from 0 to the guest limit. Each save changes exactly the desk's one open
    // record: a desk without one (also one cleared by another workstation a moment before) is
    // refused and nothing is written.
    StepResult SaveDocNo(const QString &deskNo, const QString &docNo);
    StepResult SaveRemark(const QString &deskNo, const QString &remark);
    StepResult SaveClientName(const QString &deskNo, const QString &clientName);
    StepResult SaveClientCount(const QString &deskNo, const QString &typed);
    StepResult SaveCommissionEmployee(const QString &deskNo, const QString &zybh);
    StepResult SaveRewardMode(const QString &deskNo, const QString &rwno);
    // "无": no commission employee and no commission mode.
    StepResult ClearCommission(const QString &deskNo);

    // Whether a function key may act on a desk in this status; the refusal carries its sentence.
    static StepResult StatusAllows(DeskAction action, const QString &status);

    // Whether the confirmed line may be changed: desk in use, line printed at the bar or kitchen,
    // right "miUpdateOrder" of the level, dish of unlimited stock.
    StepResult CheckLineChange(const QString &deskNo, qint64 lineId, const QString &levelNo);

    // Checkout belongs to the desk that holds the bill: refused with the name of the receiving
    // desk when this record's bill was combined into another one.
    StepResult CheckSettlesHere(const QString &deskNo);

private:
    StepResult saveText(const QString &deskNo, const QString &column, const char *label, const QString &value,
                        int maxLength);
    StepResult update(const QString &deskNo, const QString &assignment,
                      const std::function<void(Query &)> &bindValues);

    Connection &m_db;
};

} // namespace vz
