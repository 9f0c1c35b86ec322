// The material documents screen with pending documents of the demo venue, its line dialog, the
// supplier settlement screen, and the previews of a printed document and a printed payment.

#include "MaterialReports.h"
#include "MaterialStore.h"
#include "SettlementStore.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmInputWLGL.h"
#include "TfrmPreview.h"
#include "TfrmQueryhpmx.h"
#include "TfrmSupplyBalance.h"

#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

using namespace vz;

namespace {

// The main database, which every document and settlement call in this file writes to.
Connection &db() {
    return TfrmBaseDataModule::instance().db();
}
// The workstation's local database, where the pending lines are kept and totalled.
Connection &local() {
    return TfrmBaseDataModule::instance().local();
}

// Operator number passed to every save, execution and payment below.
const QString Op = QStringLiteral("001");

// Quantity and price are decimal text; Money::parse is dereferenced without a check, so each of
// them must parse.
struct Line {
    const char *food;
    const char *quantity;
    const char *price;
};

// Saves the header as a pending document, which gives doc.WLNO, adds each line whose food
// FindDocumentItem finds (any other is skipped), then totals the document and returns its number.
QString pendingDocument(DocKind kind, const char *store, const char *inStore, const char *supplier,
                        const char *paperNo, const QList<Line> &lines) {
    MaterialDocument doc;
    doc.kind = kind;
    doc.STNO = QLatin1String(store);
    doc.inSTNO = QLatin1String(inStore);
    doc.UINO = QLatin1String(supplier);
    doc.ZYNO = QStringLiteral("0001");
    doc.JHNO = QLatin1String(paperNo);
    doc.DJDATE = QDate::currentDate();
    // Only purchases get a remark; transfers get an empty one.
    doc.REMARK = QString::fromUtf8(kind == DocKind::Purchase ? "早市到货" : "");
    SavePendingDocument(db(), local(), doc, Op);
    for (const Line &l : lines) {
        if (const auto item = FindDocumentItem(db(), QLatin1String(l.food))) {
            QString id;
            // AddPendingLine writes the new line's id into id, and SavePendingLine then sets its
            // quantity and price; {"9001", "12.5", "26"} gives 12.5 at 26.
            AddPendingLine(db(), local(), doc.WLNO, *item, &id);
            SavePendingLine(local(), id, *Money::parse(QLatin1String(l.quantity)),
                            *Money::parse(QLatin1String(l.price)), {});
        }
    }
    TotalPendingDocument(local(), doc.WLNO);
    return doc.WLNO;
}

QString purchase() {
    return pendingDocument(DocKind::Purchase, "1", "", "003", "SF-0512",
                           {{"9001", "12.5", "26"}, {"9002", "8", "18"}, {"9003", "6", "32"}});
}

// Each call adds two purchases and one transfer before building the screen, so it opens with
// pending documents; page picks the tab, 0 for purchases and 2 for transfers.
QWidget *materialScreen(int page) {
    purchase();
    pendingDocument(DocKind::Purchase, "1", "", "001", "HF-2231",
                    {{"9201", "20", "4.5"}, {"9202", "15", "6"}});
    pendingDocument(DocKind::Transfer, "2", "1", "", "DB-007", {{"9201", "6", "4.5"}});
    auto *w = new TfrmInputWLGL;
    w->tabs()->setCurrentIndex(page);
    return w;
}

// Each call makes a new purchase for the dialog to show.
QWidget *lineDialog() {
    return new TfrmQueryhpmx(purchase(), DocKind::Purchase);
}

QString executedTransfer() {
    const QString no = pendingDocument(DocKind::Transfer, "2", "1", "", "DB-008",
                                       {{"9201", "6", "4.5"}, {"9202", "4", "6"}});
    ExecuteDocument(db(), local(), no, Op, false);
    return no;
}

QWidget *settlement() {
    // Both passes use supplier "003", so it gets two executed purchases of the same lines.
    for (const char *supplier : {"003", "003"}) {
        const QString no = pendingDocument(DocKind::Purchase, "1", "", supplier, "SF-0513",
                                           {{"9001", "10", "26"}, {"9003", "5", "32"}});
        ExecuteDocument(db(), local(), no, Op, false);
    }
    auto *w = new TfrmSupplyBalance;
    // findData returns -1 if "003" is not among the items, and an index of -1 leaves the box with
    // nothing chosen.
    w->cbSupplier()->setCurrentIndex(w->cbSupplier()->findData(QStringLiteral("003")));
    // Selects and moves the first unsettled document only when there is one, so an empty list is
    // left alone.
    if (w->lbUnsettled()->count() > 0) {
        w->lbUnsettled()->setCurrentRow(0);
        w->Move(0);
    }
    return w;
}

QWidget *preview(const char *report, const QVariantMap &arguments) {
    return render::finishedPreview(QLatin1String(report), arguments);
}

// Executes a purchase from "005", gathers every document still unsettled for that supplier and
// records a payment of 400 against them, returning the payment's number for the preview.
QString payment() {
    const QString no = pendingDocument(DocKind::Purchase, "1", "", "005", "HZX-88",
                                       {{"9101", "6", "48"}, {"9102", "4", "36"}});
    ExecuteDocument(db(), local(), no, Op, false);
    QStringList docs;
    for (const UnsettledDocument &d : LoadUnsettledDocuments(db(), QStringLiteral("005")))
        docs << d.WLNO;
    return SavePayment(db(), QStringLiteral("005"), docs, *Money::parse(QStringLiteral("400")), Op).SPNO;
}

const bool registered = [] {
    // Registers the report names that the two previews below ask for.
    RegisterMaterialReports();
    render::ShotRegistry::add(QStringLiteral("materials-purchase"), [] { return materialScreen(0); });
    render::ShotRegistry::add(QStringLiteral("materials-transfer"), [] { return materialScreen(2); });
    render::ShotRegistry::add(QStringLiteral("materials-lines"), lineDialog);
    render::ShotRegistry::add(QStringLiteral("materials-settlement"), settlement);
    render::ShotRegistry::add(QStringLiteral("preview-materials-transfer"), [] {
        // The transfer is made and executed only when this shot's factory runs, not at
        // registration.
        return preview("frmRepWL", {{QStringLiteral("WLNO"), executedTransfer()}});
    });
    render::ShotRegistry::add(QStringLiteral("preview-materials-payment"), [] {
        return preview("frmRepSupplyBala", {{QStringLiteral("SPNO"), payment()}});
    });
    return true;
}();

} // namespace
