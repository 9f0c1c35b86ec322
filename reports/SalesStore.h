#pragma once

#include "Connection.h"
#include "Money.h"
#include "NamedAmount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

// The choices of an analysis screen: a range of business days, and a department and a shift
// where one is chosen (empty: all).
struct AnalysisFilter {
    QDate from;
    QDate to;
    QString departNo;
    QString shiftNo;
};

struct SalesIncomeRow {
    QString psNo;
    QString psName;
    qint64 count = 0;
    Money amount;
};

struct SalesBandRow {
    QString bsNo;
    QString bsName;
    Money amount;
    Money cost;
};

// Blank (hasBills false) when the range holds no settled bill.
struct SalesTotals {
    bool hasBills = false;
    qint64 bills = 0;
    qint64 guests = 0;
    Money food, spec, low, room, service, rebate, total, received, scot, reward, cost;
    // (received − cost) / received × 100; none when nothing was received.
    std::optional<Money> rate;

    // low is the minimum charges, a floor: a bill is raised to its minimum, so what the minimum
    // added is what the amount due holds beyond food, special food, room and service less the
    // discount. With it the values add up to the amount due.
    Money lowTopUp() const { return total - food - spec - room - service + rebate; }
};

struct SalesAnalysis {
    QList<SalesIncomeRow> income; // by payment kind, in kind order
    QList<SalesBandRow> bands;    // by big category, in category order
    SalesTotals totals;
    QList<NamedAmount> otherIncome; // by other-income kind, dates only
    QList<NamedAmount> byDay;       // received per business day "yyyy-MM-dd", in date order

    // The payment kind named "现金"; zeros without one.
    SalesIncomeRow actualIncome() const;
    SalesIncomeRow incomeTotal() const;
};

// (received − cost) / received × 100, exact to 1/10000 and rounded half away from zero; none when
// nothing was received (a free bill, an empty range).
std::optional<Money> GrossMarginPercent(Money received, Money cost);

// Reads the sales analysis of a range: bills count once whether combined or archived. Every
// statement reads one snapshot (ReadSnapshot).
SalesAnalysis AnalyseSales(Connection &c, const AnalysisFilter &filter);

} // namespace vz
