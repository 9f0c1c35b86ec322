/*
 * Helpers the analysis screens use to build read-only grids, code drop-downs and captioned date
 * pickers, and to export. Export picks CSV or PDF by the path's extension. For PDF, the report's
 * pages are all produced into a page store before any of them is written.
 */
#include "AnalysisWidgets.h"

#include "GridExport.h"
#include "Messages.h"
#include "PageStore.h"
#include "Query.h"
#include "ReportEngine.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBaseReport.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace vz::analysis {

QTableWidget *grid(const QStringList &captions, QWidget *parent) {
    // The column count comes from the captions; callers add the rows, then fill them with fillRow.
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void fillRow(QTableWidget *g, int row, const QStringList &cells, int leftColumns) {
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        // E.g. leftColumns 1 with cells name, count and amount: the name stays left, and the two
        // figures go right.
        if (c >= leftColumns)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

void fillChoices(QComboBox *box, const QString &sql, const QString &key, const QString &name) {
    box->clear();
    Query q(TfrmBaseDataModule::instance().db(), sql);
    q.exec();
    while (q.next())
        box->addItem(q.text(name), q.text(key));
    // -1 leaves nothing chosen even when rows were loaded.
    box->setCurrentIndex(-1);
}

QDateEdit *addDate(QBoxLayout *row, QWidget *parent, const QString &caption, const QString &objectName) {
    row->addWidget(new QLabel(caption, parent));
    // No date is set here; the caller sets one.
    auto *e = new QDateEdit(parent);
    e->setObjectName(objectName);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    row->addWidget(e);
    return e;
}

bool writeReportPdf(TfrmBaseReport &report, const QString &path, QString *error) {
    PageStore store(report.pageLayout());
    ReportGenerator generator(report, store);
    // prepare must come before the loop and EndPrint after it; the loop ends when producePage
    // returns false.
    report.prepare();
    while (generator.producePage()) {
    }
    report.EndPrint();
    return GridExport::writePdf(path, store, error);
}

QString askExportPath(QWidget *parent, const QString &baseName) {
    return QFileDialog::getSaveFileName(parent, tr8(texts::sales::ExportTitle),
                                        baseName + QStringLiteral(".csv"), tr8(texts::sales::ExportFilter));
}

void exportGridOrReport(QWidget *parent, const QString &path, const QAbstractItemModel &grid,
                        const std::function<std::unique_ptr<TfrmBaseReport>()> &report) {
    QString error;
    // The report factory runs only for a .pdf path, matched case-insensitively, so Sales.PDF
    // prints and sales.csv never builds a report.
    const bool ok = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                        ? writeReportPdf(*report(), path, &error)
                        : GridExport::writeCsv(path, GridExport::rowsOf(grid), &error);
    if (!ok)
        Messages::error(parent, tr8(texts::sales::ExportFailed).arg(error));
}

} // namespace vz::analysis
