#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <optional>

namespace vz {

// The menu master data: dishes, their categories and big categories, discount schemes, dispatch
// types and units. Each Save inserts when originalNo is empty, otherwise updates the row
// originalNo; a changed code is carried to the rows that refer to it, in the same transaction.

// Pinyin initials of the first four characters of a dish name, as the quick code proposed for it.
QString QuickCode(const QString &name);
// Cost proposed for a price in a category with the given cost rate (percent).
Money ProposedCost(Money price, qint64 ratePercent);

// A dish as the menu screen saves it (the analyses have a DishRow of their own).
struct MenuDishRow {
    QString FOODNO;
    QString NAME;
    QString SSNO;
    QString UNIT;
    Money PRICE;
    bool TIMEPRICE = false;
    QString SHORTCAT;
    Money COST;
    qint64 TC = 0;
    QString FTNO;
    Money MaxStore;
    Money MinStore;
};

// A column that holds a dish code, outside the dish's own table.
struct DishReference {
    QString table;
    QString column;
    bool inUse; // a row there keeps the dish from being deleted
};
// In the order the code is carried and the uses are tested.
const QList<DishReference> &DishReferences();

// Also sets the stock control to "不限" and the stock to 0. A database failure rolls back every
// statement and is refused with "数据库异常，不能保存,请稍后再试！".
StepResult SaveDish(Connection &c, const QString &originalNo, const MenuDishRow &row, const QString &operatorNo);
// Refused with "该消费项目已发生业务往来，不能删除！" while any table uses the dish; otherwise
// removes the dish with its own composition.
StepResult DeleteDish(Connection &c, const QString &no, const QString &operatorNo);

struct CategoryRow {
    QString SSNO;
    QString BSNO;
    QString SSName;
    bool isPERCENT = false;
    bool SEVICE = false;
    bool TSCONSUME = false;
    qint64 COST = 0;
    QString OUTNO;
};
StepResult SaveCategory(Connection &c, const QString &originalNo, const CategoryRow &row,
                        const QString &operatorNo);
StepResult DeleteCategory(Connection &c, const QString &no, const QString &operatorNo);

struct BigCategoryRow {
    QString BSNO;
    QString BSName;
};
StepResult SaveBigCategory(Connection &c, const QString &originalNo, const BigCategoryRow &row,
                           const QString &operatorNo);
StepResult DeleteBigCategory(Connection &c, const QString &no, const QString &operatorNo);

struct SchemeRow {
    QString RBNO;
    QString RBNAME;
    QString REMARK;
};
// A scheme number is a whole number above 100.
StepResult CheckSchemeNo(const QString &rbno);
StepResult SaveScheme(Connection &c, const QString &originalNo, const SchemeRow &row,
                      const QString &operatorNo);
// The scheme with its lines.
StepResult DeleteScheme(Connection &c, const QString &no, const QString &operatorNo);

// One category's rate in a scheme; ID empty for a new line.
struct SchemeLine {
    QString ID;
    QString RBNO;
    QString SSNO;
    QString SSNAME;
    std::optional<qint64> REBATE;
};
struct SchemeLineResult {
    StepResult step;
    bool discarded = false; // an incomplete line, dropped without a word
    QString id;             // saved: the line's ID
};
// An incomplete line is discarded silently; a second line of a scheme for the same category is
// refused with "不能插入重复值！"; otherwise the line takes its category code from the name.
SchemeLineResult SaveSchemeLine(Connection &c, const SchemeLine &line, const QString &operatorNo);
void DeleteSchemeLine(Connection &c, const QString &id, const QString &operatorNo);
// The category names copied into the scheme lines follow the categories.
void RefreshSchemeLineNames(Connection &c);
// Every category name in code order, for choosing a line's category.
QStringList CategoryNames(Connection &c);

struct OutTypeRow {
    QString OUTNO;
    QString OUTNAME;
};
StepResult SaveOutType(Connection &c, const QString &originalNo, const OutTypeRow &row,
                       const QString &operatorNo);
StepResult DeleteOutType(Connection &c, const QString &no, const QString &operatorNo);
// (code, name) of every dispatch type in code order.
QList<QPair<QString, QString>> OutTypes(Connection &c);

// Units of measure: the rows of the code list "UNIT", whatever the case its rows were written in.
struct UnitRow {
    QString LSTITEM;
    QString LSTNAME;
};
StepResult SaveUnit(Connection &c, const QString &originalItem, const UnitRow &row,
                    const QString &operatorNo);
StepResult DeleteUnit(Connection &c, const QString &item, const QString &operatorNo);
QStringList UnitNames(Connection &c);

// (code, name) of every item type in code order.
QList<QPair<QString, QString>> FoodTypes(Connection &c);

} // namespace vz
