/*
 * Registers four menu actions with MenuScreens, each mapped to a factory that builds its dialog
 * under an owner widget.
 */
#include "CashScreens.h"

#include "MenuScreens.h"
#include "TfrmPageInputgz.h"
#include "TfrmPageInputhy.h"
#include "TfrmPosSet.h"
#include "TfrmQyPosStat.h"

namespace vz {

void RegisterCashScreens() {
    MenuScreens::set(QStringLiteral("miMember"), makeMemberSet);
    MenuScreens::set(QStringLiteral("miVip"), makeCreditSet);
    MenuScreens::set(QStringLiteral("miPosSet"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmPosSet>(owner);
    });
    MenuScreens::set(QStringLiteral("miPosStat"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyPosStat>(owner);
    });
}

} // namespace vz
