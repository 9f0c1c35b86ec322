// Moving and combining desks, and the reservation windows, over the demo evening.

#include "ShotRegistry.h"
#include "TfrmChangeDesk.h"
#include "TfrmPgDeskOrder.h"
#include "TfrmQyDeskList.h"
#include "TfrmReserveDishes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace vz;

namespace {

// Opens the window from desk 102 with the target desk typed in: 105 for a move, 103 for a combine.
QWidget *changeDesk(TfrmChangeDesk::Kind kind, const char *typed) {
    // 大厅02 has a party at table in the demo evening.
    auto *w = new TfrmChangeDesk(nullptr, QStringLiteral("102"), kind);
    w->edDeskNo()->setText(QString::fromLatin1(typed));
    return w;
}

// The private rooms in the reservation mode; oneDay limits the overlay to tomorrow.
QWidget *reception(bool oneDay) {
    auto *w = new TfrmReserveDishes;
    w->setDepartNo(QStringLiteral("02"));
    // Department 02 is shown in mode 2.
    w->applyMode(QStringLiteral("2"));
    if (oneDay) {
        w->setOneDay(true);
        // Tomorrow by the computer's clock, not the business day.
        w->setDay(QDate::currentDate().addDays(1));
    }
    // Makes column 1 of the first desk row current, so a desk is selected in the picture.
    w->dgDesk()->setCurrentIndex(w->deskModel()->index(0, 1));
    return w;
}

QWidget *entry(bool query) {
    // Opens on desk 203. The query variant switches to the second tab, ticks the date filter, sets
    // tomorrow by the computer's clock and runs the query.
    auto *w = new TfrmPgDeskOrder(nullptr, QStringLiteral("203"));
    if (query) {
        w->pcOrder()->setCurrentIndex(1);
        w->chkDate()->setChecked(true);
        w->dtQueryDate()->setDate(QDate::currentDate().addDays(1));
        w->QueryClick();
    }
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("changedesk"),
                              [] { return changeDesk(TfrmChangeDesk::Kind::Move, "105"); });
    render::ShotRegistry::add(QStringLiteral("combinedesk"),
                              [] { return changeDesk(TfrmChangeDesk::Kind::Combine, "103"); });
    render::ShotRegistry::add(QStringLiteral("reserve-map-all"), [] { return reception(false); });
    render::ShotRegistry::add(QStringLiteral("reserve-map-day"), [] { return reception(true); });
    render::ShotRegistry::add(QStringLiteral("reserve-entry"), [] { return entry(false); });
    render::ShotRegistry::add(QStringLiteral("reserve-query"), [] { return entry(true); });
    render::ShotRegistry::add(QStringLiteral("desklist"),
                              [] { return new TfrmQyDeskList(nullptr, QStringLiteral("02")); });
    return true;
}();

} // namespace
