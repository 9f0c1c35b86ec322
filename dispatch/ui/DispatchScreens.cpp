/*
 * Maps four menu action names to the factories of the bar settings, bar output, output query and
 * kitchen screens, through MenuScreens.
 */
#include "DispatchScreens.h"

#include "MenuScreens.h"
#include "TfrmKitchenScreen.h"
#include "TfrmOutRoom.h"
#include "TfrmOutRoomSet.h"
#include "TfrmQyBar.h"

namespace vz {

void RegisterDispatchScreens()
{
    MenuScreens::set(QStringLiteral("miBarSet"), makeOutRoomSet);
    MenuScreens::set(QStringLiteral("miBarOut"), makeOutRoom);
    MenuScreens::set(QStringLiteral("miOutQuery"), makeQyBar);
    MenuScreens::set(QStringLiteral("miKitchenScreen"), makeKitchenScreen);
}

} // namespace vz
