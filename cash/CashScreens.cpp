#include "CashScreens.h"

#include "MenuScreens.h"
#include "TfrmPageInputgz.h"
#include "TfrmPageInputhy.h"

namespace vz {

void RegisterCashScreens() {
    MenuScreens::set(QStringLiteral("miMember"), makeMemberSet);
    MenuScreens::set(QStringLiteral("miVip"), makeCreditSet);
}

} // namespace vz
