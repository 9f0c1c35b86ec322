/*
 * Registers makeOrderDishesPos as the screen factory for the menu key miOrderPos.
 */
#include "TablesScreens.h"

#include "MenuScreens.h"
#include "TfrmOrderDishesPos.h"

namespace vz {

void RegisterTablesScreens() {
    MenuScreens::set(QStringLiteral("miOrderPos"), makeOrderDishesPos);
}

} // namespace vz
