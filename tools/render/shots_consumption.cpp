// The consumption documents screen with a draw being entered, the printed consumption document,
// and the four pages of the stock ledger over the demo venue's last month.

#include "ConsumptionReports.h"
#include "ConsumptionStore.h"
#include "ConsumptionTexts.h"
#include "DemoStockMonth.h"
#include "Query.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "StockStore.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPageSell.h"
#include "TfrmPreview.h"
#include "TfrmQyStoreBill.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

using namespace vz;

namespace {

Connection &db() {
    return TfrmBaseDataModule::instance().db();
}

const QString Op = QStringLiteral("005");

// This morning's kitchen draw, saved and not yet executed.
QWidget *consumption() {
    const struct {
        const char *food, *store, *quantity, *remark;
    } draw[] = {{"9003", "1", "12.5", "厨房领料"},
                {"9201", "1", "18", "厨房领料"},
                {"9102", "4", "6.5", "厨房领料"},
                {"9204", "1", "6", "员工餐"}};
    QString documentNo;
    for (const auto &d : draw) {
        const auto item = FindConsumptionItem(db(), QLatin1String(d.food));
        if (!item)
            continue;
        ConsumptionLine line = NewConsumptionLine(*item, Op);
        line.STNO = QLatin1String(d.store);
        line.SL = *Money::parse(QLatin1String(d.quantity));
        line.ZYNO = QStringLiteral("0002");
        line.REMARK = QString::fromUtf8(d.remark);
        SaveConsumptionLine(db(), line, &documentNo, Op);
    }
    auto *w = new TfrmPageSell;
    // The meat the kitchen draws, not the dishes of the first category.
    const QList<QListWidgetItem *> meat =
        w->categories()->findItems(QStringLiteral("肉禽原料"), Qt::MatchExactly);
    if (!meat.isEmpty()) {
        w->categories()->setCurrentItem(meat.first());
        w->categories()->scrollToItem(meat.first());
    }
    if (w->lines()->rowCount() > 1)
        w->lines()->selectRow(1);
    return w;
}

// Yesterday's kitchen draw of the demo month.
QString yesterdaysDraw() {
    Query q(db(), QStringLiteral("SELECT XSNO FROM XSB WHERE valid = 1 AND BUSIDATE = :D AND REMARK = :R "
                                 "ORDER BY XSNO"));
    q.bind(QStringLiteral(":D"), CurrentBusiDate(db()).addDays(-1))
        .bind(QStringLiteral(":R"), QStringLiteral("厨房领料"))
        .exec();
    return q.next() ? q.text(QStringLiteral("XSNO")) : QString();
}

QWidget *preview(const QVariantMap &arguments) {
    return render::finishedPreview(QString::fromLatin1(texts::consumption::RepStoreSell), arguments);
}

// The ledger over the last days of the month, on the given page.
QWidget *ledger(int page, const char *item = "", int days = 7) {
    auto *w = new TfrmQyStoreBill;
    const QDate today = CurrentBusiDate(db());
    w->beginDate(page)->setDate(today.addDays(-days));
    w->endDate(page)->setDate(today.addDays(-1));
    w->pages()->setCurrentIndex(page);
    if (page == TfrmQyStoreBill::ItemPage || page == TfrmQyStoreBill::ConsumptionPage)
        w->item(page)->setText(QLatin1String(item));
    w->QueryClick();
    if (page == TfrmQyStoreBill::LinesPage) {
        // The lines of the butcher's delivery, several of them.
        w->pages()->setCurrentIndex(TfrmQyStoreBill::DocumentsPage);
        w->QueryClick();
        QTableWidget *docs = w->grid(TfrmQyStoreBill::DocumentsPage);
        for (int r = 0; r < docs->rowCount(); ++r)
            if (docs->item(r, 4) && docs->item(r, 4)->text() == QStringLiteral("穗丰肉类")) {
                docs->setCurrentCell(r, 0);
                break;
            }
        w->pages()->setCurrentIndex(TfrmQyStoreBill::LinesPage);
    }
    return w;
}

const bool registered = [] {
    // The windows are drawn over a demo venue with its month of stock documents.
    RegisterStockDemo();
    RegisterConsumptionReports();
    render::ShotRegistry::add(QStringLiteral("consumption"), consumption);
    render::ShotRegistry::add(QStringLiteral("preview-consumption"), [] {
        return preview({{QStringLiteral("XSNO"), yesterdaysDraw()}});
    });
    render::ShotRegistry::add(QStringLiteral("stock-ledger-documents"),
                              [] { return ledger(TfrmQyStoreBill::DocumentsPage); });
    render::ShotRegistry::add(QStringLiteral("stock-ledger-lines"),
                              [] { return ledger(TfrmQyStoreBill::LinesPage); });
    render::ShotRegistry::add(QStringLiteral("stock-ledger-item"),
                              [] { return ledger(TfrmQyStoreBill::ItemPage, "9101", 30); });
    render::ShotRegistry::add(QStringLiteral("stock-ledger-consumption"),
                              [] { return ledger(TfrmQyStoreBill::ConsumptionPage); });
    return true;
}();

} // namespace
