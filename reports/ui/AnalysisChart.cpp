#include "AnalysisChart.h"

#include "PageStore.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QDate>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace vz {

namespace {

// Laid out at screen size and scaled onto the page, so its texts keep their proportions.
constexpr double LayoutPixelsPerMm = 4;

// Labels the category axis can show side by side under a chart beside a grid; with more bars
// only every n-th is named, on a value axis that places bar i at i.
constexpr int MostLabels = 5;

// "2026-05-06" is named "05-06": the year is in the chosen range already.
QString barLabel(const QString &name) {
    const QDate day = QDate::fromString(name, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("MM-dd")) : name;
}

void fill(QChart &chart, const QString &title, const QList<NamedAmount> &bars) {
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes())
        chart.removeAxis(axis);
    chart.setTitle(title);
    chart.legend()->hide();
    auto *set = new QBarSet(title);
    QStringList names;
    double top = 0;
    for (const NamedAmount &b : bars) {
        const double v = b.amount.raw() / double(Money::Scale);
        *set << v;
        top = std::max(top, v);
        names << barLabel(b.name);
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart.addSeries(series);
    const int every = (int(names.size()) + MostLabels - 1) / MostLabels;
    if (every <= 1) {
        auto *x = new QBarCategoryAxis;
        x->append(names);
        chart.addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
    } else {
        auto *x = new QCategoryAxis;
        x->setRange(-0.5, names.size() - 0.5);
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        x->setGridLineVisible(false);
        // Upright, a date needs a line's height rather than the width of a few narrow bars.
        x->setLabelsAngle(-90);
        for (int i = 0; i < names.size(); i += every)
            x->append(names.at(i), i);
        chart.addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
    }
    auto *y = new QValueAxis;
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    // Round ticks (10000, 20000) rather than fifths of the largest bar.
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart.addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

QFont chartFont(double pointSize, bool bold) {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(qRound(pointSize * 25.4 / 72.0 * LayoutPixelsPerMm));
    f.setBold(bold);
    return f;
}

} // namespace

AnalysisChart::AnalysisChart(QWidget *parent) : QWidget(parent), m_view(new QChartView(new QChart, this)) {
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setMinimumWidth(260);
}

QChart *AnalysisChart::chart() const {
    return m_view->chart();
}

void AnalysisChart::setBars(const QString &title, const QList<NamedAmount> &bars) {
    m_title = title;
    m_bars = bars;
    fill(*chart(), title, bars);
}

void AnalysisChart::paint(QPainter &p, const QRectF &rect, const QString &title,
                          const QList<NamedAmount> &bars) {
    // The painter counts in page units (tenths of a millimetre).
    const double scale = PageStore::UnitsPerMm / LayoutPixelsPerMm;
    const QSizeF layoutSize(rect.width() / scale, rect.height() / scale);
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    chart->setFont(chartFont(9, false));
    chart->setGeometry(QRectF(QPointF(0, 0), layoutSize));
    fill(*chart, title, bars);
    chart->setTitleFont(chartFont(10, true));
    for (QAbstractAxis *axis : chart->axes())
        axis->setLabelsFont(chartFont(8, false));
    // The chart lays out its title, axes and bars on posted events: deliver them before drawing,
    // or the page gets a bare rectangle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, rect, QRectF(QPointF(0, 0), layoutSize));
}

ReportBand AnalysisChart::band(const QString &title, const QList<NamedAmount> &bars, double heightMm) {
    ReportBand b;
    b.kind = ReportBand::Kind::Detail;
    b.height = heightMm;
    b.paint = [title, bars](QPainter &p, const QRectF &rect) { paint(p, rect, title, bars); };
    return b;
}

} // namespace vz
