/*
 * Keeps a process-wide table from action object names to factories of modal screens. set adds or
 * replaces an entry, and get returns an empty function for an unknown name. open builds the
 * screen, can turn it to a tab page, runs it and deletes it on return.
 */
#include "MenuScreens.h"

#include "Messages.h"
#include "Texts.h"
#include "TfrmPageInputEmployee.h"
#include "TfrmPgRight.h"

#include <QHash>
#include <QTabWidget>

namespace vz {

namespace {
template <class Screen> ScreenFactory screen() {
    return [](QWidget *owner) { return std::unique_ptr<QDialog>(new Screen(owner)); };
}

QHash<QString, ScreenFactory> &table() {
    // The function-local static is built on first use with two entries; set calls later overwrite
    // entries by key.
    static QHash<QString, ScreenFactory> t{
        {QStringLiteral("miRight"), screen<TfrmPgRight>()},
        {QStringLiteral("miOper"), screen<TfrmPageInputEmployee>()},
    };
    return t;
}
} // namespace

void MenuScreens::set(const QString &action, ScreenFactory factory) {
    table().insert(action, std::move(factory));
}

ScreenFactory MenuScreens::get(const QString &action) {
    return table().value(action);
}

void MenuScreens::open(const QString &action, QWidget *owner) {
    open(action, owner, -1);
}

void MenuScreens::open(const QString &action, QWidget *owner, int page) {
    const ScreenFactory factory = get(action);
    // An action without a factory only shows the not-in-this-version message.
    if (!factory) {
        ShowNotInThisVersion(owner);
        return;
    }
    std::unique_ptr<QDialog> s = factory(owner);
    // A factory may return null to open nothing.
    if (!s)
        return;
    // The tabbed screens keep their pages in pcBase (input) or pcPage (pages).
    if (page >= 0)
        for (const char *name : {"pcBase", "pcPage"})
            if (auto *tabs = s->findChild<QTabWidget *>(QLatin1String(name)); tabs && page < tabs->count())
                tabs->setCurrentIndex(page);
    s->exec();
}

void ShowNotInThisVersion(QWidget *parent) {
    Messages::info(parent, QString::fromUtf8(texts::NotInThisVersion));
}

} // namespace vz
