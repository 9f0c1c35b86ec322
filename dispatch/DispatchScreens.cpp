/*
 * Registers the bar and kitchen settings window under the menu key miBarSet, built by
 * makeOutRoomSet.
 */
#include "DispatchScreens.h"

#include "MenuScreens.h"
#include "TfrmOutRoomSet.h"

namespace vz {

void RegisterDispatchScreens() { MenuScreens::set(QStringLiteral("miBarSet"), makeOutRoomSet); }

} // namespace vz
