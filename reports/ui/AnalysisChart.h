#pragma once

#include "NamedAmount.h"
#include "ReportBand.h"

#include <QList>
#include <QString>
#include <QWidget>

class QChart;
class QChartView;

namespace vz {

// A bar chart of named amounts, shown beside an analysis grid and drawn the same way into a
// printed report:
//
//   chart->setBars(tr8(texts::TakingsByDay), analysis.byDay);               // on the screen
//   bands.append(AnalysisChart::band(title, analysis.byDay, width, 70));    // in the report
class AnalysisChart : public QWidget {
    Q_OBJECT
public:
    explicit AnalysisChart(QWidget *parent = nullptr);

    void setBars(const QString &title, const QList<NamedAmount> &bars);
    QString title() const { return m_title; }
    const QList<NamedAmount> &bars() const { return m_bars; }
    QChart *chart() const;

    // Draws a chart of the bars into rect, on any device (screen, picture, PDF).
    static void paint(QPainter &p, const QRectF &rect, const QString &title, const QList<NamedAmount> &bars);
    // A report band holding such a chart, heightMm tall.
    static ReportBand band(const QString &title, const QList<NamedAmount> &bars, double heightMm);

private:
    QChartView *m_view;
    QString m_title;
    QList<NamedAmount> m_bars;
};

} // namespace vz
