// The kitchen screen of the demo's hot kitchen over the evening's open lines, one party hurried,
// on the smallest screen and on a full-HD kitchen monitor; and the preparation time analysis over
// the demo's yesterday.

#include "KitchenStore.h"
#include "Query.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmKitchenScreen.h"
#include "TfrmQyPrepTime.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTimer>

using namespace vz;

namespace {

const QString HotKitchen = QStringLiteral("02");

TfrmKitchenScreen *kitchen() {
    static bool hurried = false;
    Connection &c = TfrmBaseDataModule::instance().db();
    if (!hurried) {
        hurried = true;
        const QList<KitchenCard> cards = LoadKitchenCards(c, HotKitchen);
        if (cards.size() > 1)
            HurryRecord(c, cards.at(1).XFLSH);
    }
    auto *w = new TfrmKitchenScreen(HotKitchen);
    w->timer()->stop();
    return w;
}

// The monitor's size, less the frame the tool draws around it.
QImage wide(QWidget *w) {
    w->resize(1900, 1010);
    QApplication::processEvents();
    return w->grab().toImage();
}

QWidget *prepTime() {
    auto *w = new TfrmQyPrepTime;
    w->dtBeg()->setDate(QDate::currentDate().addDays(-1));
    w->dtEnd()->setDate(QDate::currentDate().addDays(-1));
    w->btnQuery()->click();
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("kitchen-screen"), [] { return kitchen(); });
    render::ShotRegistry::add(
        QStringLiteral("kitchen-screen-wide"), [] { return kitchen(); }, wide);
    render::ShotRegistry::add(QStringLiteral("prep-time"), prepTime);
    return true;
}();

} // namespace
