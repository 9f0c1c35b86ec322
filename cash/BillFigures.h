#pragma once

#include "Money.h"
#include "TimeCharge.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

// What one open-desk record owes.
struct DeskFigures {
    Money DeskFood;        // 酒菜消费: ordinary food and drink
    Money DeskSpec;        // 特殊消费: special consumption, never fills the minimum
    Money DeskLow;         // 最低消费
    Money DeskRoom;        // 房间费: room or time charge
    Money DeskService;     // 服务费
    Money DeskRebate;      // 折扣金额
    Money DeskScot;        // 收税金额: a figure of its own, not part of the amount due
    Money DeskConsume;     // 总消费
    Money DeskTotal;       // 应收金额
    Money DeskCost;        // cost of the lines
    Money DeskPresent;     // value of the gifted lines
    Money DeskOrderReward; // the lines' own commissions
};

// The bill: the desk figures of the last record computed and the sums over every record of it.
struct BillFigures : DeskFigures {
    Money BillFood;
    Money BillSpec;
    Money BillLow;
    Money BillRoom;
    Money BillService;
    Money BillRebate;
    Money BillScot;
    Money BillConsume;
    Money BillTotal;
    Money BillTrue; // amount to collect: BillTotal after the rounding rule of BalaMoneyInt
    Money BillCost;
    Money BillPresent;
    Money BillOrderReward;
    Money BillReward; // staff commission: set by the receipt save, never by the calculation
};

// One category of a discount scheme with the net sum of one line type ("点单" or "退单").
struct SchemeShare {
    int percentOff = 0;
    Money amount;
};

// Everything the rules need about one record, read from the database beforehand.
struct DeskInputs {
    Money food;        // lines of categories that are not special consumption
    Money spec;        // lines of special-consumption categories
    Money serviceBase; // lines of service-charged categories
    Money percentBase; // lines of categories that allow a percentage discount

    QString typeName; // CONSUMETYPE.CONSUMENAME: selects the charging rule
    Money price;      // CONSUMESORT.CONSUMEMONEY
    int serviceRate = 0;
    int clientCount = 0;     // of this record
    int deskClientCount = 0; // of the desk named in the call, for "每人消费"
    QDateTime opened;
    QDateTime now;
    QList<TimeSegment> segments; // for "分时消费"

    bool byScheme = false;         // REBATE of 101 or more names a scheme
    int percentOff = 0;            // REBATE below 101
    QList<SchemeShare> schemeLines; // the scheme's categories found on the record

    enum class Tax { None, Percent, PerGuest };
    Tax tax = Tax::None; // None also when no invoice is issued
    qint64 taxPercent = 0;
    Money taxPerGuest;

    Money cost;
    Money present;
    Money orderReward;
};

// The minimum, the room charge, the service, the discount, the tax and the totals of one record.
DeskFigures ComputeDeskFigures(const DeskInputs &in);

// BalaMoneyInt: "0" keep decimals, "1" nearest whole unit (halves upward), "2" drop decimals,
// "3" next whole unit upward; whole and fractional parts taken toward zero. Any other value
// keeps the decimals.
Money AmountToCollect(Money total, const QString &balaMoneyInt);

// A discount (OPENDESK.Rebate) or a tax rate (Scot) is digits only; empty is nothing.
std::optional<int> ParseWholeNumber(const QString &text);

} // namespace vz
