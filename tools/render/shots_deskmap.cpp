// The point-of-sale desk map over the demo evening, in each display mode: the hall with its open,
// settled, continued, reserved and disabled desks.

#include "ShotRegistry.h"
#include "TfrmOrderDishesPos.h"

#include <QTableView>

using namespace vz;

namespace {

QWidget *inMode(int clicks) {
    auto *w = new TfrmOrderDishesPos;
    for (int i = 0; i < clicks; ++i)
        w->ModeClick();
    // 大厅02, a party at table, so that the information panel has something to say.
    w->dgDesk()->setCurrentIndex(w->deskModel()->index(0, 1));
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("deskmap-mode0"), [] { return inMode(0); });
    render::ShotRegistry::add(QStringLiteral("deskmap-mode1"), [] { return inMode(1); });
    render::ShotRegistry::add(QStringLiteral("deskmap-mode3"), [] { return inMode(2); });
    return true;
}();

} // namespace
