#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace vz {

class PageStore;
class TfrmBaseReport;

// Export of a grid or a report to a file a spreadsheet or a reader opens:
//
//   QList<QStringList> rows = GridExport::rowsOf(*grid->model());   // a grid, header first
//   GridExport::writeCsv(path, rows, &error);
//   GridExport::writePdf(path, store, &error);                       // a report's pages
class GridExport {
public:
    // Header texts then the display text of every cell.
    static QList<QStringList> rowsOf(const QAbstractItemModel &model);
    // The printed lines of a report, one row per band, a cell per label.
    static QList<QStringList> rowsOf(const PageStore &store);
    // UTF-8 with a byte order mark, comma separated, quoted where a cell needs it.
    static QByteArray csv(const QList<QStringList> &rows);
    static bool writeCsv(const QString &path, const QList<QStringList> &rows, QString *error);
    static bool writePdf(const QString &path, const PageStore &store, QString *error);
    // Prints the report's pages (its statements run here, and may throw) into a PDF file.
    static bool writeReportPdf(const QString &path, TfrmBaseReport &report, QString *error);
};

} // namespace vz
