/*
 * Dish-analysis screen of PageCount pages, one per grouping. Each page has a criteria row, a grid
 * and a chart of the top ten dishes. The date range and sort choice are mirrored across all pages,
 * while the filter value comes from the current page only. reportArguments gathers the criteria,
 * and QueryClick passes them through TfrmRepContents::queryOf into AnalyseDishes, so the grid and
 * the printed report use the same query. Combos are filled on the first activation, and printing
 * waits until the current page has been queried.
 */
#include "TfrmQyContents.h"

#include "AnalysisChart.h"
#include "AnalysisWidgets.h"
#include "QueryWidgets.h"
#include "DbGrid.h"
#include "DeskDishTexts.h"
#include "ReportPreview.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmRepContents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>

namespace vz {

namespace t = texts::dish;

namespace {

// The drop-down of each page but the last: its lookup, key and name.
const char *const Lookups[][3] = {{"Select * from BRANDSORT order by BSNO", "BSNO", "BSName"},
                                  {"Select * from DEPARTSORT order by DEPARTNO", "DEPARTNO", "DSName"},
                                  {"Select * from OUTTYPE order by OUTNO", "OUTNO", "OUTNAME"},
                                  {"Select * From NUMBERSHIFT order by NMNO", "NMNO", "NMNAME"}};

} // namespace

TfrmQyContents::TfrmQyContents(QWidget *parent) : TfrmBaseQueryOther(parent, tr8(t::Caption)) {
    setObjectName(QStringLiteral("frmQyContents"));
    setReportTitle(tr8(t::Caption));
    setHelpTopic(tr8(t::Help));
    btnPreview()->hide();
    for (int i = 0; i < PageCount; ++i)
        buildPage(i);

    // The pages' dates and sort choice always agree.
    for (Page &p : m_pages) {
        // QDateEdit and QComboBox signal only on a real change, so the mirroring stops after one
        // pass and does not loop.
        connect(p.beg, &QDateEdit::dateChanged, this, [this](QDate d) {
            for (Page &o : m_pages)
                o.beg->setDate(d);
        });
        connect(p.end, &QDateEdit::dateChanged, this, [this](QDate d) {
            for (Page &o : m_pages)
                o.end->setDate(d);
        });
        connect(p.sort, &QComboBox::currentIndexChanged, this, [this](int i) {
            for (Page &o : m_pages)
                o.sort->setCurrentIndex(i);
        });
    }
    resize(1000, 640);
}

void TfrmQyContents::buildPage(int index) {
    Page &p = m_pages[index];
    // n serves the base's page helpers directly, while the tab widget's index for this page is n -
    // 1.
    const int n = addPage(tr8(t::Pages[index][0]));
    // The base's own grid is hidden; the splitter added below holds this page's grid and chart.
    pageGrid(n)->hide();
    auto *criteria = criteriaPanel(n);
    auto *row = static_cast<QHBoxLayout *>(criteria->layout());
    // The 1-based page number names the date widgets, so page index 0 gets suffix 1.
    const QString suffix = QString::number(index + 1);
    const analysis::DateRange range = analysis::addTodayRange(row, criteria, suffix);
    p.beg = range.beg;
    p.end = range.end;
    p.sort = new QComboBox(criteria);
    for (const char *s : t::SortChoices)
        p.sort->addItem(tr8(s));
    row->addWidget(new QLabel(tr8(t::Sort), criteria));
    row->addWidget(p.sort);
    p.filter = new QCheckBox(tr8(t::Pages[index][1]), criteria);
    row->addWidget(p.filter);
    QWidget *input;
    // The last page filters by a typed dish number; each other page filters by a combo filled from
    // its own row of Lookups.
    if (index < PageCount - 1) {
        p.choice = new QComboBox(criteria);
        p.choice->setMinimumWidth(100);
        input = p.choice;
    } else {
        p.dishNo = new QLineEdit(criteria);
        p.dishNo->setMaximumWidth(90);
        input = p.dishNo;
    }
    // Shown only while the filter box is ticked; unticking hides it again.
    input->setVisible(false);
    connect(p.filter, &QCheckBox::toggled, input, &QWidget::setVisible);
    row->addWidget(input);
    row->addStretch(1);
    p.exportButton = new QPushButton(tr8(texts::sales::Export), criteria);
    row->addWidget(p.exportButton);
    connect(p.exportButton, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString path = analysis::askExportPath(this, tr8(t::Caption));
            if (!path.isEmpty())
                exportTo(path);
        });
    });

    auto *split = new QSplitter(Qt::Horizontal, pcPage()->widget(n - 1));
    static_cast<QBoxLayout *>(pcPage()->widget(n - 1)->layout())->addWidget(split, 1);
    QStringList captions;
    for (const char *c : t::Columns)
        captions << tr8(c);
    p.grid = analysis::grid(captions, split);
    p.chart = new AnalysisChart(split);
    split->addWidget(p.grid);
    split->addWidget(p.chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
}

void TfrmQyContents::FormActivate() {
    // The combos are filled once; later activations change nothing.
    if (m_choicesFilled)
        return;
    for (int i = 0; i < PageCount - 1; ++i)
        FillChoices(m_pages[i].choice, QLatin1String(Lookups[i][0]), QLatin1String(Lookups[i][1]),
                              QLatin1String(Lookups[i][2]));
    m_choicesFilled = true;
}

QVariantMap TfrmQyContents::reportArguments() const {
    // Only the current page supplies filter, value and sort.
    const int i = current();
    const Page &p = m_pages[i];
    QString value, name;
    // A ticked box without a choice, or with the dish number left empty, filters nothing.
    if (p.filter->isChecked()) {
        if (p.choice && p.choice->currentIndex() >= 0) {
            value = p.choice->currentData().toString();
            name = p.choice->currentText();
        } else if (p.dishNo) {
            value = name = p.dishNo->text().trimmed();
        }
    }
    // Page 0's dates stand for all pages, because the dates are mirrored.
    return {{QStringLiteral("BegDate"), m_pages[0].beg->date().toString(Qt::ISODate)},
            {QStringLiteral("EndDate"), m_pages[0].end->date().toString(Qt::ISODate)},
            {QStringLiteral("Page"), i},
            {QStringLiteral("Value"), value},
            {QStringLiteral("ValueName"), name},
            {QStringLiteral("Sort"), p.sort->currentIndex()}};
}

void TfrmQyContents::QueryClick() {
    Page &p = m_pages[current()];
    // The query comes from reportArguments, so the grid shows the rows printing would print.
    p.rows = AnalyseDishes(TfrmBaseDataModule::instance().db(), TfrmRepContents::queryOf(reportArguments()));
    // Lets PrintClick print this page.
    p.hasResult = true;
    p.grid->setRowCount(int(p.rows.size()));
    for (int i = 0; i < p.rows.size(); ++i) {
        const DishRow &r = p.rows.at(i);
        auto money = [](Money m) { return m.toString(2); };
        analysis::fillRow(p.grid, i,
                          {r.foodNo, r.name, r.unit, r.orderCount.toString(), r.presentCount.toString(),
                           r.returnCount.toString(), r.returnPresentCount.toString(), r.count.toString(),
                           money(r.presentMoney), money(r.total), money(r.sales), money(r.cost),
                           PercentText(r.rate)},
                          3);
    }
    // The chart's bars are the ten top dishes from the rows just read.
    p.chart->setBars(tr8(t::ChartTop), TopDishes(p.rows, 10));
}

void TfrmQyContents::PrintClick() {
    // Nothing happens until this page has been queried once.
    if (m_pages[current()].hasResult)
        ShowReportPreview(QLatin1String(t::ReportName), this, reportArguments());
}

void TfrmQyContents::exportTo(const QString &path) {
    // The grid's model and a report factory are passed together; the report is built from the
    // current arguments only when the helper calls the factory.
    analysis::exportGridOrReport(this, path, *m_pages[current()].grid->model(),
                                 [this] { return std::make_unique<TfrmRepContents>(reportArguments()); });
}

} // namespace vz
