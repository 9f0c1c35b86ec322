// The stores and suppliers screen, one picture per page over the demo venue.

#include "EditableTable.h"
#include "ShotRegistry.h"
#include "TfrmPageInputSupplySet.h"

#include <QCheckBox>

using namespace vz;

namespace {

// Opens on a page with a category chosen, once the window has read its lists.
QWidget *onPage(int n, int category, bool ticked = false) {
    auto *w = new TfrmPageInputSupplySet;
    w->setCurrentPage(n);
    QObject::connect(
        w->qyType(), &EditableTable::stateChanged, w,
        [w, category, ticked](EditableTable::State s) {
            if (s == EditableTable::State::Browse && w->selectCategory(category) && ticked)
                w->cbSetOpening()->setChecked(true);
        },
        Qt::QueuedConnection);
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("supply-suppliers"), [] { return onPage(1, 4); });
    render::ShotRegistry::add(QStringLiteral("supply-opening"), [] { return onPage(1, 2, true); });
    render::ShotRegistry::add(QStringLiteral("supply-categories"), [] { return onPage(2, 3); });
    render::ShotRegistry::add(QStringLiteral("supply-stores"), [] { return onPage(3, 1); });
    render::ShotRegistry::add(QStringLiteral("supply-balatypes"), [] { return onPage(4, 1); });
    return true;
}();

} // namespace
