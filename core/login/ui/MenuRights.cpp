#include "MenuRights.h"

#include "Rights.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseMenu.h"

#include <QAction>

namespace vz {

void ApplyMenuRights(TfrmBaseMenu &mainWindow) {
    auto &dm = TfrmBaseDataModule::instance();
    for (QAction *a : mainWindow.actionList())
        a->setEnabled(dm.Database && HasRight(dm.db(), dm.Context.LevelNo, a->objectName()));
}

void LockMenuActions(TfrmBaseMenu &mainWindow) {
    static const QStringList keep{QStringLiteral("miRelogin"), QStringLiteral("miExit"),
                                  QStringLiteral("miHelp"), QStringLiteral("miRefreshHelp")};
    for (QAction *a : mainWindow.actionList())
        a->setEnabled(keep.contains(a->objectName()));
}

} // namespace vz
