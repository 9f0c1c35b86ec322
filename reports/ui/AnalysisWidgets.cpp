/*
 * Builds the widgets the analysis screens share and routes their export. grid makes a table the
 * user cannot edit, without row numbers and with its last column stretched, and fillRow puts one
 * item in each cell of a row. addTodayRange makes two captioned date boxes through addDate, both
 * set to today. askExportPath comes before exportGridOrReport, which picks CSV or the printed
 * report from the chosen path's extension.
 */
#include "AnalysisWidgets.h"

#include "GridExport.h"
#include "Messages.h"
#include "PreviewDialogs.h"
#include "QueryWidgets.h"
#include "SalesTexts.h"
#include "TfrmBaseReport.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace vz::analysis {

QTableWidget *grid(const QStringList &captions, QWidget *parent) {
    // The table starts with no rows: the captions set the column count, and the caller adds rows
    // before filling them.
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
        // With the default leftColumns of 1, cell 0 stays left-aligned and cells 1 onwards are
        // right-aligned.
        if (c >= leftColumns)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

QDateEdit *addDate(QBoxLayout *row, QWidget *parent, const QString &caption, const QString &objectName) {
    row->addWidget(new QLabel(caption, parent));
    auto *e = DateBox(parent);
    e->setObjectName(objectName);
    row->addWidget(e);
    return e;
}

DateRange addTodayRange(QBoxLayout *row, QWidget *parent, const QString &suffix) {
    DateRange r;
    r.beg = addDate(row, parent, tr8(texts::sales::BegDate), QStringLiteral("dtBeg") + suffix);
    r.end = addDate(row, parent, tr8(texts::sales::EndDate), QStringLiteral("dtEnd") + suffix);
    r.beg->setDate(QDate::currentDate());
    r.end->setDate(QDate::currentDate());
    return r;
}

QString askExportPath(QWidget *parent, const QString &baseName) {
    // A baseName of "Takings" offers "Takings.csv" as the suggested name.
    return PreviewDialogs::exportFileName(parent, tr8(texts::sales::ExportTitle), baseName + QStringLiteral(".csv"),
                                          tr8(texts::sales::ExportFilter));
}

void exportGridOrReport(QWidget *parent, const QString &path, const QAbstractItemModel &grid,
                        const std::function<std::unique_ptr<TfrmBaseReport>()> &report) {
    QString error;
    // The case of ".pdf" is ignored, so "x.PDF" also gets the report, and the report factory is
    // called only on this branch.
    const bool ok = path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                        ? GridExport::writeReportPdf(path, *report(), &error)
                        : GridExport::writeCsv(path, GridExport::rowsOf(grid), &error);
    if (!ok)
        Messages::error(parent, tr8(texts::sales::ExportFailed).arg(error));
}

} // namespace vz::analysis
