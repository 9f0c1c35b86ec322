// The point-of-sale desk map over the demo evening, in each display mode: the hall with its open,
// settled, continued, reserved and disabled desks, and the marks of the guests' phones; the
// confirm window and the desk bill window of the desk with a phone's order waiting.

#include "Query.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmDeskTab.h"
#include "TfrmGuestOrders.h"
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

// The hall with a desk type of the longest name the setup takes (twelve characters): the cells
// show it whole, on two rows of a smaller font. The name is put back once the map has read it.
QWidget *longTypeName() {
    Connection &db = TfrmBaseDataModule::instance().db();
    const auto rename = [&db](const QString &name) {
        Query(db, QStringLiteral("UPDATE DESKSORT SET DSName = :n WHERE DSNO = '03'"))
            .bind(QStringLiteral(":n"), name)
            .exec();
    };
    rename(QString::fromUtf8("豪华商务宴会包房大厅甲乙"));
    QWidget *w = inMode(0);
    rename(QString::fromUtf8("大厅10人台"));
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("deskmap-mode0"), [] { return inMode(0); });
    render::ShotRegistry::add(QStringLiteral("deskmap-mode1"), [] { return inMode(1); });
    render::ShotRegistry::add(QStringLiteral("deskmap-mode3"), [] { return inMode(2); });
    render::ShotRegistry::add(QStringLiteral("deskmap-longtype"), longTypeName);
    // The demo's phones: 大厅03 has an order waiting, 大厅02 called for a waiter.
    render::ShotRegistry::add(QStringLiteral("guestorders"), [] { return new TfrmGuestOrders(nullptr, QStringLiteral("103")); });
    render::ShotRegistry::add(QStringLiteral("desktab-guest"), [] { return new TfrmDeskTab(nullptr, QStringLiteral("103")); });
    return true;
}();

} // namespace
