// The bar and kitchen settings: both tabs and the desk list dialog, over the demo stations.

#include "Printers.h"
#include "Routing.h"
#include "ShotRegistry.h"
#include "StationStore.h"
#include "TfrmBaseDataModule.h"
#include "TfrmInputSpecDesk.h"
#include "TfrmOutRoomSet.h"

#include "EditableTable.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace vz;

namespace {

// This computer handles the bar on the PDF printer and the hot kitchen on a network printer,
// stations are listed per workstation and so are not part of the demo rows.
void handleDemoStations() {
    static bool done = false;
    if (done)
        return;
    done = true;
    auto &dm = TfrmBaseDataModule::instance();
    const QString ws = dm.Context.ComputerName;
    SaveLocalStation(dm.db(), ws, {}, {QStringLiteral("01"), PdfPrinterName()}, dm.Context.OperatorNo);
    SaveLocalStation(dm.db(), ws, {}, {QStringLiteral("02"), QStringLiteral("escpos://192.168.1.50:9100")},
                     dm.Context.OperatorNo);
    static QTemporaryDir dir;
    static WorkstationSettings settings(dir.filePath(QStringLiteral("Mezzor.ini")));
    WriteLocalOutType(&settings, LocalOutMode::Part);
    dm.Settings = &settings;
}

QWidget *onPage(int n) {
    handleDemoStations();
    auto *w = new TfrmOutRoomSet;
    w->setCurrentPage(n);
    return w;
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("stations-local"),
                              [] { return onPage(TfrmOutRoomSet::LocalPage); });
    render::ShotRegistry::add(QStringLiteral("stations-all"),
                              [] { return onPage(TfrmOutRoomSet::StationsPage); });
    render::ShotRegistry::add(QStringLiteral("stations-department"), [] {
        auto *w = static_cast<TfrmOutRoomSet *>(onPage(TfrmOutRoomSet::StationsPage));
        QTimer::singleShot(0, w, [w] { w->qy2()->locate({QStringLiteral("03")}); });
        return w;
    });
    // A station being changed to desks listed by hand: the button of the list shows.
    render::ShotRegistry::add(QStringLiteral("stations-listed"), [] {
        auto *w = static_cast<TfrmOutRoomSet *>(onPage(TfrmOutRoomSet::StationsPage));
        QTimer::singleShot(0, w, [w] {
            w->qy2()->locate({QStringLiteral("02")});
            w->combo(QStringLiteral("SDNO"))->choose(QStringLiteral("2"));
        });
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("stations-specdesk"), [] {
        handleDemoStations();
        return new TfrmInputSpecDesk(nullptr, QStringLiteral("03"), QStringLiteral("凉菜间"));
    });
    return true;
}();

} // namespace
