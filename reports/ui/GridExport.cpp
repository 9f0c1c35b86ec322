/*
 * Turns grids and report pages into rows of strings, CSV bytes and PDF files. rowsOf reads a model
 * or a PageStore into rows, csv encodes them, and writeCsv saves the bytes. writeReportPdf runs a
 * report into a fresh PageStore and hands it to writePdf, which replays the pages onto sheets.
 */
#include "GridExport.h"

#include "PageStore.h"
#include "ReportEngine.h"
#include "TfrmBaseReport.h"

#include <QAbstractItemModel>
#include <QPdfWriter>
#include <QSaveFile>

namespace vz {

QList<QStringList> GridExport::rowsOf(const QAbstractItemModel &model) {
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        header << model.headerData(c, Qt::Horizontal).toString();
    // The header is always the first row, even when the model has no rows.
    rows << header;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

QList<QStringList> GridExport::rowsOf(const PageStore &store) {
    QList<QStringList> rows;
    for (int i = 0; i < store.count(); ++i)
        for (const QString &line : store.pageText(i))
            rows << line.split(QLatin1Char('|'));
    return rows;
}

QByteArray GridExport::csv(const QList<QStringList> &rows) {
    // The UTF-8 byte order mark lets a spreadsheet read the text as UTF-8.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList cells;
        for (QString cell : row) {
            // A cell is quoted only when it holds a comma, a quote or a newline: a,"b becomes
            // "a,""b".
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
                cell.contains(QLatin1Char('\n'))) {
                cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            cells << cell;
        }
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

bool GridExport::writeCsv(const QString &path, const QList<QStringList> &rows, QString *error) {
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv(rows)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool GridExport::writePdf(const QString &path, const PageStore &store, QString *error) {
    QPdfWriter pdf(path);
    pdf.setPageLayout(store.sheetLayout());
    // The pages then replay at 300 dots per inch, about 11.8 device pixels per millimetre.
    pdf.setResolution(300);
    if (!store.printAll(pdf)) {
        if (error)
            *error = path;
        return false;
    }
    return true;
}

bool GridExport::writeReportPdf(const QString &path, TfrmBaseReport &report, QString *error) {
    PageStore store(report.pageLayout());
    ReportGenerator generator(report, store);
    report.prepare();
    while (generator.producePage()) {
    }
    // EndPrint runs once every page has been produced, before the file is written.
    report.EndPrint();
    return writePdf(path, store, error);
}

} // namespace vz
