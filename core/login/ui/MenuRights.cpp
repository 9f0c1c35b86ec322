#include "MenuRights.h"

#include "Rights.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseMenu.h"

#include <QAction>

namespace vz {

void ApplyMenuRights(TfrmBaseMenu &mainWindow) {
    auto &dm = TfrmBaseDataModule::instance();
    // All denied first: a look-up failing part-way leaves the rest denied, and its failure goes on
    // to be shown.
    for (QAction *a : mainWindow.actionList())
        a->setEnabled(false);
    if (!dm.Database)
        return;
    for (QAction *a : mainWindow.actionList())
        a->setEnabled(HasRight(dm.db(), dm.Context.LevelNo, a->objectName()));
}

void LockMenuActions(TfrmBaseMenu &mainWindow) {
    static const QStringList keep{QStringLiteral("miRelogin"), QStringLiteral("miExit"),
                                  QStringLiteral("miHelp"), QStringLiteral("miRefreshHelp")};
    for (QAction *a : mainWindow.actionList())
        a->setEnabled(keep.contains(a->objectName()));
}

} // namespace vz
