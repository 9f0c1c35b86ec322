#pragma once

#include "Connection.h"
#include "Money.h"
#include "StepResult.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vz {

// Recipes: the components (FOODMAKEUP) of composite dishes ("03") and set meals ("04").

// Only composites and set meals have components.
bool HasComponents(const QString &ftno);
// Item types a dish of type mainType may be made of: "01"/"02" for a composite, "02"/"03" for a
// set meal, none otherwise.
QStringList ComponentTypes(const QString &mainType);

// Type a new dish of the big category starts with: big category "9" holds the ingredients ("01"),
// every other one starts with single dishes ("02").
QString NewDishType(const QString &bigCategory);
// What a type picked on the composition page makes of a dish of type current. In big category
// "9" the type is always "01"; elsewhere "01" cannot be picked and current stays. Another type
// than current takes the components away, so the user is asked first (a no keeps current).
struct DishTypeChoice {
    QString type;
    bool clearsComponents = false;
};
DishTypeChoice ChooseDishType(const QString &bigCategory, const QString &picked, const QString &current);

// Sums over the components, each line's price (cost) times its quantity; 0 without components.
Money ComponentPrice(Connection &c, const QString &mainNo);
Money ComponentCost(Connection &c, const QString &mainNo);
// These and SaveComponent write their line of the operation log RZ under operatorNo.
void SetDishPrice(Connection &c, const QString &no, Money price, const QString &operatorNo);
void SetDishCost(Connection &c, const QString &no, Money cost, const QString &operatorNo);
// Removes every component of the dish (its type changes).
void ClearMakeup(Connection &c, const QString &mainNo, const QString &operatorNo);

// Refuses a component that is the main dish itself or already holds it, directly or through its
// own components, so that no recipe ever contains itself.
StepResult CheckNoCycle(Connection &c, const QString &mainNo, const QString &componentNo);

struct MakeupRow {
    QString ID; // empty for a new component
    QString MAINFOODNO;
    QString FOODNO;
    Money FOODCOUNT;
};
struct MakeupSaveResult {
    StepResult step;
    QString id; // the row's ID once saved
};
// Checks and writes one component in one transaction; a new one gets a fresh time-stamp ID.
MakeupSaveResult SaveComponent(Connection &c, const MakeupRow &row, const QString &operatorNo);

// The candidate list of the recipe dialog: the items a dish of mainType may be made of whose code
// or quick code starts with the typed text (all of them for an empty text), in code order. The
// text is bound, never spliced, and compared without case.
struct CandidateQuery {
    QString sql;
    QList<QPair<QString, QVariant>> params;
};
CandidateQuery CandidateSearch(const QString &mainType, const QString &typed);

struct DishFound {
    QString FOODNO;
    QString NAME;
    QString UNIT;
    Money PRICE;
    QString SHORTCAT;
    QString FTNO;
};
QList<DishFound> FindCandidates(Connection &c, const QString &mainType, const QString &typed);
// The dish whose code or quick code is exactly the typed text, compared without case.
std::optional<DishFound> LookUpDish(Connection &c, const QString &typed);

} // namespace vz
