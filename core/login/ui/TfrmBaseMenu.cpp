/*
 * Keeps the main window's actions in creation order and switches them between the locked state and
 * the operator's rights through the MenuRights functions.
 */
#include "TfrmBaseMenu.h"

#include "MenuRights.h"

#include <QAction>

namespace vz {

TfrmBaseMenu::TfrmBaseMenu(QWidget *parent, const QString &caption) : TfrmBase(parent, caption) {}

QAction *TfrmBaseMenu::findAction(const QString &name) const {
    // Linear search in list order: for duplicate names the first match wins, and null is returned
    // when none matches.
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QAction *TfrmBaseMenu::addListAction(const QString &name, const QString &caption, const QKeySequence &key) {
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    // Nothing is usable before the operator's rights have been read.
    a->setEnabled(false);
    // Adding the action to the window makes its shortcut work even while no menu shows it.
    addAction(a);
    m_actions.append(a);
    return a;
}

void TfrmBaseMenu::LogOff() {
    m_loggedOff = true;
    // The flag is set before the actions are locked, and is cleared in LoggedIn before the rights
    // are read.
    LockMenuActions(*this);
}

void TfrmBaseMenu::LoggedIn() {
    m_loggedOff = false;
    ApplyMenuRights(*this);
}

} // namespace vz
