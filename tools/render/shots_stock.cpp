// The stock settings, opening-stock and stock statistics screens over the demo venue's menu and
// stock, and the previews of the opening stock list and the stock report.

#include "EditableTable.h"
#include "Query.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "StockReports.h"
#include "StockStore.h"
#include "TfraRpView.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPageInputStore.h"
#include "TfrmPreview.h"
#include "TfrmStoreStat.h"
#include "Tfrmpagekcgl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace vz;

namespace {

Connection &db() {
    return TfrmBaseDataModule::instance().db();
}

// The first composite with components, so that the component list shows something.
QStringList compositeWithParts() {
    // Joins composite dishes (FTNO 03) that are a MAINFOODNO in FOODMAKEUP with their spec sort,
    // to get the brand. A composite gives one row per component, and the lowest FOODNO comes
    // first.
    Query q(db(), QStringLiteral("SELECT S.BSNO, C.SSNO, C.FOODNO FROM FOODMAKEUP F, CONTENTS C, SPECSORT S "
                                 "WHERE F.MAINFOODNO = C.FOODNO AND C.SSNO = S.SSNO AND C.FTNO = '03' "
                                 "ORDER BY C.FOODNO"));
    q.exec();
    if (!q.next())
        return {};
    // In the order brand, spec, dish, matching the three lists in stockSettings; the result is
    // empty when no composite has components.
    return {q.text(QStringLiteral("BSNO")), q.text(QStringLiteral("SSNO")), q.text(QStringLiteral("FOODNO"))};
}

QWidget *stockSettings() {
    auto *w = new Tfrmpagekcgl;
    const QStringList path = compositeWithParts();
    if (path.size() == 3) {
        // Activation reopens the lists on the rows they are on.
        const QList<EditableTable *> lists = {w->qyBrand(), w->qySpec(), w->qyFood()};
        // Each list is opened and moved to its entry in turn, brand first, so the spec and dish
        // lists follow the chosen row above them.
        for (int i = 0; i < 3; ++i) {
            lists[i]->open();
            lists[i]->locate({path[i]});
        }
    }
    return w;
}

QWidget *openingStock() {
    // A few ingredients on the list with the quantities just counted.
    Query q(db(), QStringLiteral("SELECT FOODNO FROM CONTENTS WHERE FTNO = '01' ORDER BY FOODNO"));
    q.exec();
    const char *counted[] = {"12.5", "8", "30", "4.25", "16"};
    for (int i = 0; i < 5 && q.next(); ++i) {
        const QString no = q.text(QStringLiteral("FOODNO"));
        // Each ingredient is added to the opening list of store 001 and then given its counted
        // quantity: 12.5 for the first and 16 for the fifth.
        AddToOpeningList(db(), no, QStringLiteral("001"));
        SetOpeningQuantity(db(), no, *Money::parse(QLatin1String(counted[i])), QStringLiteral("001"));
    }
    return new TfrmPageInputStore;
}

QWidget *stockStat(int page) {
    auto *w = new TfrmStoreStat;
    // Pages are numbered from 1; the query runs before the window is shown.
    w->pcPage()->setCurrentIndex(page - 1);
    w->QueryClick();
    return w;
}

// The purchase suggestion of the main store: the filter drop-downs show once ticked.
QWidget *purchaseSuggestion() {
    auto *w = new TfrmStoreStat;
    const TfrmStoreStat::Filters &f = w->filters(TfrmStoreStat::DayPage);
    f.chooseStore->setChecked(true);
    // The store is matched by item data and the category by its shown text. A value that is not
    // found gives index -1, which leaves the combo box with no selection.
    f.store->setCurrentIndex(f.store->findData(QString::fromLatin1(OpeningStockStore)));
    f.chooseBigCategory->setChecked(true);
    f.bigCategory->setCurrentIndex(f.bigCategory->findText(QStringLiteral("酒水")));
    // Chosen before the query, so the query runs as a purchase suggestion.
    w->rbPurchase()->setChecked(true);
    w->QueryClick();
    return w;
}

QWidget *preview(const char *report, const QVariantMap &arguments, bool lastPage = false) {
    TfrmPreview *w = render::finishedPreview(QLatin1String(report), arguments);
    if (lastPage) {
        // The whole last page, totals included.
        w->fraRpView1()->btnLast()->click();
        w->fraRpView1()->btnZoomOut()->click();
        w->fraRpView1()->btnZoomOut()->click();
    }
    return w;
}

// The stock report's arguments are a request for the current business day, with every other field
// left at its default.
QVariantMap stockOfDay() {
    StockQueryRequest r;
    r.busiDate = CurrentBusiDate(db());
    return r.toArguments();
}

const bool registered = [] {
    // Done in the same initializer that registers the previews of frmRepChecked and frmRepStock.
    RegisterStockReports();
    render::ShotRegistry::add(QStringLiteral("stock-settings"), stockSettings);
    render::ShotRegistry::add(QStringLiteral("stock-opening"), openingStock);
    render::ShotRegistry::add(QStringLiteral("stock-stat-day"),
                              [] { return stockStat(TfrmStoreStat::DayPage); });
    render::ShotRegistry::add(QStringLiteral("stock-stat-purchase"), purchaseSuggestion);
    render::ShotRegistry::add(QStringLiteral("stock-stat-history"),
                              [] { return stockStat(TfrmStoreStat::HistoryPage); });
    render::ShotRegistry::add(QStringLiteral("preview-stock-checked"),
                              [] { return preview("frmRepChecked", {}); });
    render::ShotRegistry::add(QStringLiteral("preview-stock-checked-totals"),
                              [] { return preview("frmRepChecked", {}, true); });
    render::ShotRegistry::add(QStringLiteral("preview-stock-day"),
                              [] { return preview("frmRepStock", stockOfDay()); });
    return true;
}();

} // namespace
