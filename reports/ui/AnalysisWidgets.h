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

// Pieces the analysis screens share: a read-only grid, its rows, a date picker with its caption,
// and the export of a grid or its report.
namespace analysis {

QTableWidget *grid(const QStringList &captions, QWidget *parent);
// Cells after the first `leftColumns` are right-aligned figures.
void fillRow(QTableWidget *g, int row, const QStringList &cells, int leftColumns = 1);
QDateEdit *addDate(QBoxLayout *row, QWidget *parent, const QString &caption, const QString &objectName);
// "开始日期" and "结束日期" (objects dtBeg and dtEnd, each followed by suffix), both today.
struct DateRange {
    QDateEdit *beg = nullptr;
    QDateEdit *end = nullptr;
};
DateRange addTodayRange(QBoxLayout *row, QWidget *parent, const QString &suffix = QString());
// Asks where to export, offering CSV and PDF; empty when the user cancels.
QString askExportPath(QWidget *parent, const QString &baseName);
// A ".pdf" path gets the printed report, any other the grid as CSV; a failure is shown.
void exportGridOrReport(QWidget *parent, const QString &path, const QAbstractItemModel &grid,
                        const std::function<std::unique_ptr<TfrmBaseReport>()> &report);

} // namespace analysis
} // namespace vz
