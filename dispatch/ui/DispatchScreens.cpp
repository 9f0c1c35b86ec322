#include "DispatchScreens.h"

#include "MenuScreens.h"
#include "TfrmOutRoom.h"
#include "TfrmOutRoomSet.h"
#include "TfrmQyBar.h"

namespace vz {

void RegisterDispatchScreens()
{
    MenuScreens::set(QStringLiteral("miBarSet"), makeOutRoomSet);
    MenuScreens::set(QStringLiteral("miBarOut"), makeOutRoom);
    MenuScreens::set(QStringLiteral("miOutQuery"), makeQyBar);
}

} // namespace vz
