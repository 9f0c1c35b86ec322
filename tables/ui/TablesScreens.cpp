/*
 * Binds three menu keys in MenuScreens to their screen factories, one key to each factory.
 */
#include "TablesScreens.h"

#include "MenuScreens.h"
#include "TfrmOrderDishesPos.h"
#include "TfrmReserveDishes.h"

namespace vz {

void RegisterTablesScreens() {
    MenuScreens::set(QStringLiteral("miOrderPos"), makeOrderDishesPos);
    MenuScreens::set(QStringLiteral("miOrderDishs"), makeReserveDishes);
    MenuScreens::set(QString::fromLatin1(MenuScreens::ReceptionLookOnly), makeReserveDishesLookOnly);
}

} // namespace vz
