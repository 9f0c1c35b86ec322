/*
 * Builds a one-page query screen that lists the settled bills of a date range in a grid, with a
 * bar chart beside it and an export button. QueryClick first checks the range with BillListFits,
 * then loads the rows with AnalyseDesks into m_bills, fills the grid and redraws the chart. The
 * chart combo only redraws from m_bills, so changing the chart kind needs no new query. Printing
 * and exporting both use the arguments built from the two dates, and printing does nothing until a
 * query has set m_hasResult.
 */
#include "TfrmQyDesk.h"

#include "AnalysisChart.h"
#include "AnalysisWidgets.h"
#include "DbGrid.h"
#include "DeskDishTexts.h"
#include "Messages.h"
#include "ReportPreview.h"
#include "SalesTexts.h"
#include "StaffStore.h"
#include "TfrmBaseDataModule.h"
#include "TfrmRepDesk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace t = texts::desk;

TfrmQyDesk::TfrmQyDesk(QWidget *parent) : TfrmBaseQueryOther(parent, tr8(t::Caption)) {
    setObjectName(QStringLiteral("frmQyDesk"));
    setReportTitle(tr8(t::Caption));
    setHelpTopic(tr8(t::Help));
    btnPreview()->hide();
    const int page = addPage(tr8(t::Caption));
    // The base page's own grid is hidden; the splitter added below holds this screen's grid and
    // chart instead.
    pageGrid(page)->hide();

    auto *criteria = criteriaPanel(page);
    auto *row = static_cast<QHBoxLayout *>(criteria->layout());
    const analysis::DateRange range = analysis::addTodayRange(row, criteria);
    m_beg = range.beg;
    m_end = range.end;
    row->addStretch(1);
    m_chartKind = new QComboBox(criteria);
    m_chartKind->setObjectName(QStringLiteral("cmbChart"));
    m_chartKind->addItems({tr8(t::ChartEarnings), tr8(t::ChartUse)});
    row->addWidget(m_chartKind);
    m_export = new QPushButton(tr8(texts::sales::Export), criteria);
    m_export->setObjectName(QStringLiteral("btnExport"));
    row->addWidget(m_export);

    QStringList captions;
    for (const auto &c : t::Columns)
        captions << tr8(c[0]);
    // The page container is indexed from 0, while addPage's number goes unchanged to pageGrid and
    // criteriaPanel, hence page - 1 here.
    auto *split = new QSplitter(Qt::Horizontal, pcPage()->widget(page - 1));
    static_cast<QBoxLayout *>(pcPage()->widget(page - 1)->layout())->addWidget(split, 1);
    m_grid = analysis::grid(captions, split);
    m_grid->setObjectName(QStringLiteral("grdDesk"));
    m_chart = new AnalysisChart(split);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    // With factors 3 and 2, the grid takes three fifths of the splitter's extra width and the
    // chart two fifths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Redraws from the bills already read; before any query m_bills is empty, so the chart is
    // drawn from no rows.
    connect(m_chartKind, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
    connect(m_export, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString path = analysis::askExportPath(this, tr8(t::Caption));
            // Nothing is written when the export path comes back empty.
            if (!path.isEmpty())
                exportTo(path);
        });
    });
    resize(1000, 640);
}

void TfrmQyDesk::QueryClick() {
    Connection &c = TfrmBaseDataModule::instance().db();
    // When the range does not fit, the message from BillListFits is shown and the grid keeps
    // whatever it showed before.
    if (const StepResult fits = BillListFits(c, m_beg->date(), m_end->date()); !fits) {
        Messages::info(this, fits.message);
        return;
    }
    m_bills = AnalyseDesks(c, m_beg->date(), m_end->date());
    // Set even when the query returns no bills, so printing is allowed after any query that got
    // this far.
    m_hasResult = true;
    m_grid->setRowCount(int(m_bills.size()));
    // Money figures are shown with two decimals.
    auto money = [](Money m) { return m.toString(2); };
    for (int i = 0; i < m_bills.size(); ++i) {
        const DeskBillRow &b = m_bills.at(i);
        analysis::fillRow(m_grid, i,
                          {b.settledOn, b.xflsh, b.deskName, QString::number(b.guests), money(b.food),
                           money(b.low), money(b.room), money(b.service), money(b.rebate), money(b.scot),
                           money(b.total), money(b.received), b.payKinds, money(b.cost), PercentText(b.rate)},
                          3);
        // Column 12 holds payKinds, the only text among the money columns, so it is aligned left.
        m_grid->item(i, 12)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    showChart();
}

void TfrmQyDesk::showChart() {
    // Index 1 is ChartUse, the second item added to the combo; mid(0, 20) keeps at most the first
    // 20 entries, or all of them when there are fewer.
    if (m_chartKind->currentIndex() == 1)
        m_chart->setBars(tr8(t::ChartUse), DeskUse(m_bills).mid(0, 20));
    else
        m_chart->setBars(tr8(t::ChartEarnings), DeskEarnings(m_bills).mid(0, 20));
}

// Dates go out in ISO form (yyyy-MM-dd) under BegDate and EndDate; both the preview and the PDF
// report read these keys.
QVariantMap TfrmQyDesk::reportArguments() const {
    return {{QStringLiteral("BegDate"), m_beg->date().toString(Qt::ISODate)},
            {QStringLiteral("EndDate"), m_end->date().toString(Qt::ISODate)}};
}

void TfrmQyDesk::PrintClick() {
    // Nothing to print before a query.
    if (m_hasResult)
        ShowReportPreview(QLatin1String(t::ReportName), this, reportArguments());
}

void TfrmQyDesk::exportTo(const QString &path) {
    // The report is only built inside the lambda, so a TfrmRepDesk is made only if
    // exportGridOrReport asks for one.
    analysis::exportGridOrReport(this, path, *m_grid->model(),
                                 [this] { return std::make_unique<TfrmRepDesk>(reportArguments()); });
}

} // namespace vz
