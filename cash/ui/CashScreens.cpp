/*
 * Registers the cash screens in MenuScreens, each under its menu action name, as a factory that
 * builds the dialog under the given owner. The shift reports are registered first through
 * RegisterShiftReports. The member and credit settings screens reuse the existing makeMemberSet
 * and makeCreditSet factories instead of lambdas.
 */
#include "CashScreens.h"

#include "MenuScreens.h"
#include "TfrmAutoDayOver.h"
#include "TfrmDayOver.h"
#include "TfrmPageInputgz.h"
#include "TfrmPageInputhy.h"
#include "TfrmPay.h"
#include "TfrmPosSet.h"
#include "TfrmQyPosStat.h"
#include "TfrmRepPay.h"

namespace vz {

void RegisterCashScreens() {
    RegisterShiftReports();
    MenuScreens::set(QStringLiteral("miPay"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmPay>(owner);
    });
    MenuScreens::set(QStringLiteral("miDayOver"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmDayOver>(owner);
    });
    // This key comes from the MenuScreens::AutoDayOver constant rather than a literal, so the
    // registration and the code that looks it up share one name.
    MenuScreens::set(QLatin1String(MenuScreens::AutoDayOver), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmAutoDayOver>(owner);
    });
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
