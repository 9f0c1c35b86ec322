#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QBoxLayout;
class QComboBox;
class QDateEdit;
class QTableWidget;
class QWidget;

namespace vz {

class TfrmBaseReport;

// Pieces the analysis screens share: a read-only grid, its rows, a drop-down of codes, a date
// picker with its caption, and a report written to PDF.
namespace analysis {

QTableWidget *grid(const QStringList &captions, QWidget *parent);
// Cells after the first `leftColumns` are right-aligned figures.
void fillRow(QTableWidget *g, int row, const QStringList &cells, int leftColumns = 1);
// Names keyed by codes, nothing chosen.
void fillChoices(QComboBox *box, const QString &sql, const QString &key, const QString &name);
QDateEdit *addDate(QBoxLayout *row, QWidget *parent, const QString &caption, const QString &objectName);
// Prepares the report, produces all its pages and writes them; false with the reason on failure.
bool writeReportPdf(TfrmBaseReport &report, const QString &path, QString *error);
// Asks where to export, offering CSV and PDF; empty when the user cancels.
QString askExportPath(QWidget *parent, const QString &baseName);
// A ".pdf" path gets the printed report, any other the grid as CSV; a failure is shown.
void exportGridOrReport(QWidget *parent, const QString &path, const QAbstractItemModel &grid,
                        const std::function<std::unique_ptr<TfrmBaseReport>()> &report);

} // namespace analysis
} // namespace vz
