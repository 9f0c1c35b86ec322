/*
 * Shows kitchen preparation times for a date range. QueryClick loads the raw samples once into
 * m_samples, then showRows summarises them by the grouping chosen in the combo, filling the grid
 * and a chart of medians. Changing the grouping only calls showRows again. The print and preview
 * buttons are hidden, so this screen has no printed report.
 */
#include "TfrmQyPrepTime.h"

#include "AnalysisChart.h"
#include "AnalysisWidgets.h"
#include "DbGrid.h"
#include "PrepTimeTexts.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vz {

namespace t = texts::prep;

namespace {
// Seconds become minutes with one decimal: 90 seconds gives "1.5".
QString minutes(double seconds) {
    return QString::number(seconds / 60.0, 'f', 1);
}
} // namespace

TfrmQyPrepTime::TfrmQyPrepTime(QWidget *parent) : TfrmBaseQueryOther(parent, tr8(t::Caption)) {
    setObjectName(QStringLiteral("frmQyPrepTime"));
    setReportTitle(tr8(t::Caption));
    setHelpTopic(tr8(t::Help));
    btnPreview()->hide();
    btnPrint()->hide();
    const int page = addPage(tr8(t::Caption));
    pageGrid(page)->hide();

    auto *criteria = criteriaPanel(page);
    auto *row = static_cast<QHBoxLayout *>(criteria->layout());
    const analysis::DateRange range = analysis::addTodayRange(row, criteria);
    m_beg = range.beg;
    m_end = range.end;
    row->addStretch(1);
    m_by = new QComboBox(criteria);
    m_by->setObjectName(QStringLiteral("cmbBy"));
    for (const char *choice : t::ByChoices)
        m_by->addItem(tr8(choice));
    row->addWidget(m_by);

    QStringList captions;
    for (const char *c : t::Columns)
        captions << tr8(c);
    auto *split = new QSplitter(Qt::Horizontal, pcPage()->widget(page - 1));
    static_cast<QBoxLayout *>(pcPage()->widget(page - 1)->layout())->addWidget(split, 1);
    m_grid = analysis::grid(captions, split);
    m_grid->setObjectName(QStringLiteral("grdPrepTime"));
    m_chart = new AnalysisChart(split);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    // The figures come from the rows already read: another grouping needs no new query.
    connect(m_by, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { showRows(); }); });
    resize(1000, 640);
}

void TfrmQyPrepTime::QueryClick() {
    // Before the first query m_samples is empty, so changing the grouping shows an empty grid and
    // chart.
    m_samples = LoadPrepSamples(TfrmBaseDataModule::instance().db(), m_beg->date(), m_end->date());
    showRows();
}

void TfrmQyPrepTime::showRows() {
    // The combo index is cast straight to PrepTimeBy, so the items of t::ByChoices have to stay in
    // the same order as that enum's values.
    const QList<PrepTimeRow> rows = SummarisePrepTimes(m_samples, PrepTimeBy(m_by->currentIndex()));
    m_grid->setRowCount(int(rows.size()));
    QList<NamedAmount> bars;
    for (int i = 0; i < rows.size(); ++i) {
        const PrepTimeRow &r = rows.at(i);
        analysis::fillRow(m_grid, i,
                          {r.key, r.name, QString::number(r.count), minutes(r.median), minutes(r.p90)}, 2);
        // The chart amounts are minutes carried in Money: a median of 90 seconds is 1.5 minutes,
        // stored as the raw value 1.5 × Money::Scale, rounded.
        bars << NamedAmount{r.name, Money::fromRaw(std::llround(r.median / 60.0 * Money::Scale))};
    }
    // The slowest first: the chart is there to show where the kitchen waits.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const NamedAmount &a, const NamedAmount &b) { return a.amount > b.amount; });
    // After the sort, mid(0, 15) keeps the 15 slowest entries, or fewer when there are fewer rows.
    m_chart->setBars(tr8(t::ChartMedian), bars.mid(0, 15));
}

} // namespace vz
