/*
 * Wraps the setup stores' save and delete calls in one-line helpers, so a test can build a venue
 * step by step. Each helper fills a row from its arguments and passes the fixed operator number
 * Op. Short rows are brace-initialised in field order. Category and dish rows set only named
 * fields. Each helper returns the store's StepResult unchanged, so a refusal reaches the caller
 * with its message.
 */
#include "VenueSetupSteps.h"

#include "DeskSetupStore.h"
#include "FoodStore.h"

namespace vz::test {

namespace {
// Every save and delete in this file records this operator number.
const QString Op = QStringLiteral("001");
}

StepResult AddDepartment(Connection &c, const QString &no, const QString &name) {
    // Every save here passes an empty first argument; only the row and the operator vary.
    return SaveDepartment(c, {}, {no, name}, Op);
}

StepResult AddDeskType(Connection &c, const QString &no, const QString &name) {
    // The third field stays empty and the fourth is fixed at 4; the caller supplies only number
    // and name.
    return SaveDeskType(c, {}, {no, name, QString(), QStringLiteral("4")}, Op);
}

StepResult AddDesk(Connection &c, const QString &no, const QString &name, const QString &type,
                   const QString &departNo) {
    // The last field is fixed at 1 for every desk added this way.
    return SaveDesk(c, {}, {no, name, type, departNo, 1}, Op);
}

StepResult AddBigCategory(Connection &c, const QString &no, const QString &name) {
    return SaveBigCategory(c, {}, {no, name}, Op);
}

StepResult AddCategory(Connection &c, const QString &ssno, const QString &bsno, const QString &name,
                       const QString &outNo) {
    // Fields not set below keep the row type's defaults.
    CategoryRow cat;
    cat.SSNO = ssno;
    cat.BSNO = bsno;
    cat.SSName = name;
    cat.OUTNO = outNo;
    return SaveCategory(c, {}, cat, Op);
}

StepResult AddDish(Connection &c, const QString &foodNo, const QString &name, const QString &ssno,
                   const QString &unit, Money price, const QString &ftno) {
    MenuDishRow dish;
    dish.FOODNO = foodNo;
    dish.NAME = name;
    dish.SSNO = ssno;
    dish.UNIT = unit;
    dish.PRICE = price;
    dish.FTNO = ftno;
    return SaveDish(c, {}, dish, Op);
}

StepResult RemoveConsumeMode(Connection &c, const QString &csno) {
    return DeleteConsumeMode(c, csno, Op);
}

} // namespace vz::test
