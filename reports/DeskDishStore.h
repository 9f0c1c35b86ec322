#pragma once

#include "Connection.h"
#include "Money.h"
#include "NamedAmount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vz {

// One settled bill of the desk analysis.
struct DeskBillRow {
    QString departNo;
    QString departName;
    QString settledOn; // "mm/dd"
    QString xflsh;
    QString sklsh;
    QString deskName;
    qint64 guests = 0;
    Money food, low, room, service, rebate, scot, total, received, cost;
    QString payKinds;
    std::optional<Money> rate; // none for a free bill
};

// Every settled bill of a range of business days, in department, day and receipt order, so that
// the printed groups by department are whole.
QList<DeskBillRow> AnalyseDesks(Connection &c, const QDate &from, const QDate &to);

// Per desk, received amounts and number of bills, the best earners first.
QList<NamedAmount> DeskEarnings(const QList<DeskBillRow> &bills);
QList<NamedAmount> DeskUse(const QList<DeskBillRow> &bills);

// The one filter a page of the dish analysis applies.
enum class DishFilterKind { None, BigCategory, Department, Dispatch, Shift, Dish };
enum class DishSort { FoodNo, Count, Total, Sales };

struct DishQuery {
    QDate from;
    QDate to;
    DishFilterKind kind = DishFilterKind::None;
    QString value; // the key of the kind; empty filters nothing
    DishSort sort = DishSort::FoodNo;
};

// A dish as ordered through one operator in the range. Counts are quantities (1/10000).
struct DishRow {
    QString bnNo;
    QString foodNo, name, unit;
    QString bsNo, bsName, ssNo, ssName;
    Money orderCount, presentCount, returnCount, returnPresentCount, count;
    Money presentMoney, total, sales, cost;
    std::optional<Money> rate; // none when nothing was sold
};

// The dishes sold in the range, per operator and dish, in the order of the sort choice (then by
// dish and operator); dishes without sales are left out.
QList<DishRow> AnalyseDishes(Connection &c, const DishQuery &query);

// The dishes with the highest sales over all operators, at most `count` of them.
QList<NamedAmount> TopDishes(const QList<DishRow> &rows, int count);

// The printed average of per-row margins: their sum over the number of rows, rounded half away
// from zero; none without rows.
std::optional<Money> AverageMargin(Money sumOfMargins, qint64 rows);

// Rounded half away from zero to two places, as a margin is printed.
Money CentsRounded(Money m);
// A margin as shown, "33.33%" (rounded half away from zero to two places); empty for none.
QString PercentText(const std::optional<Money> &percent);

} // namespace vz
