#pragma once

#include "TfrmBase.h"

#include <QKeySequence>
#include <QList>

class QAction;

namespace vz {

// Base of the main window: an ordered action list whose entries carry the function codes, and
// the logged-off state in which only re-login, exit and help stay usable.
class TfrmBaseMenu : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseMenu(QWidget *parent = nullptr, const QString &caption = {});

    // In the order of the action list; rights are applied in this order.
    const QList<QAction *> &actionList() const { return m_actions; }
    QAction *findAction(const QString &name) const;

    bool loggedOff() const { return m_loggedOff; }
    // Locks the actions until the next successful login.
    void LogOff();
    // A new operator logged in: the actions follow that operator's rights.
    void LoggedIn();

protected:
    QAction *addListAction(const QString &name, const QString &caption, const QKeySequence &key = {});
    bool decoratesCaption() const override { return false; }

private:
    QList<QAction *> m_actions;
    bool m_loggedOff = false;
};

} // namespace vz
