/*
 * Registers the two maintenance screens under the menu actions miSysMantain and miNetManager; each
 * factory builds its screen under the given owner and returns it as a QDialog.
 */
#include "MaintenanceScreens.h"

#include "MenuScreens.h"
#include "TfrmNetManager.h"
#include "TfrmSysMaintain.h"

namespace vz {

void RegisterMaintenanceScreens() {
    MenuScreens::set(QStringLiteral("miSysMantain"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmSysMaintain>(owner);
    });
    MenuScreens::set(QStringLiteral("miNetManager"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmNetManager>(owner);
    });
}

} // namespace vz
