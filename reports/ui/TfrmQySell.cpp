/*
 * Builds the sales analysis screen: a date range, optional department and shift filters, a grid of
 * income by payment kind, a grid of consumption by band, a panel of labelled business and total
 * values, and a chart. QueryClick runs AnalyseSales through runQuery with a connection of its own;
 * when the result arrives it is stored in m_result, and showResult fills the grids, the values and
 * the chart from it. filter() supplies the criteria for the query, the print and the PDF export
 * alike. FormActivate resets the dates to today and refills the department and shift lists.
 */
#include "TfrmQySell.h"

#include "AnalysisChart.h"
#include "AnalysisWidgets.h"
#include "DbGrid.h"
#include "GridExport.h"
#include "Messages.h"
#include "QueryWidgets.h"
#include "ReportPreview.h"
#include "SalesFigures.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"
#include "TfrmRepSell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace vz {

namespace t = texts::sales;

using analysis::fillRow;
using analysis::grid;

TfrmQySell::TfrmQySell(QWidget *parent) : TfrmBaseQueryOther(parent, tr8(t::Caption)) {
    setObjectName(QStringLiteral("frmQySell"));
    setReportTitle(tr8(t::Caption));
    setHelpTopic(tr8(t::Help));
    btnPreview()->hide();
    const int page = addPage(tr8(t::Caption));
    pageGrid(page)->hide();

    auto *criteria = criteriaPanel(page);
    auto *row = static_cast<QHBoxLayout *>(criteria->layout());
    m_beg = analysis::addDate(row, criteria, tr8(t::BegDate), QStringLiteral("dtBeg"));
    m_end = analysis::addDate(row, criteria, tr8(t::EndDate), QStringLiteral("dtEnd"));
    // CheckedChoice fills box and combo through the references, so the member pointers are set
    // before the widgets are added to the row.
    auto choice = [&](const char *caption, QCheckBox *&box, QComboBox *&combo) {
        CheckedChoice(criteria, tr8(caption), box, combo);
        row->addWidget(box);
        row->addWidget(combo);
    };
    choice(t::ChooseDepart, m_cbDepart, m_cmbDepart);
    choice(t::ChooseShift, m_cbShift, m_cmbShift);
    row->addStretch(1);
    m_export = new QPushButton(tr8(t::Export), criteria);
    m_export->setObjectName(QStringLiteral("btnExport"));
    row->addWidget(m_export);

    // Below the criteria: the two grids and the values on the left, with room for whole figures,
    // the chart on the right.
    auto *body = new QWidget(pcPage()->widget(page - 1));
    pcPage()->widget(page - 1)->layout()->addWidget(body);
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *left = new QGridLayout;
    columns->addLayout(left, 5);
    auto boxed = [&](const char *caption, QWidget *inside) {
        auto *g = new QGroupBox(tr8(caption), body);
        (new QVBoxLayout(g))->addWidget(inside);
        return g;
    };
    m_income = grid({tr8(t::PayKind), tr8(t::IncomeCount), tr8(t::IncomeMoney)}, body);
    m_bands = grid({tr8(t::BandName), tr8(t::BandMoney), tr8(t::BandCost)}, body);
    // The figures keep their whole width; the name takes what is left, so none hides behind a
    // scroll bar.
    for (QTableWidget *g : {m_income, m_bands}) {
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    left->addWidget(boxed(t::IncomeGrid, m_income), 0, 0);
    left->addWidget(boxed(t::BandGrid, m_bands), 0, 1);
    auto *business = new QGroupBox(tr8(t::BusinessPanel), body);
    auto *values = new QGridLayout(business);
    auto *totalBox = new QGroupBox(tr8(t::TotalPanel), business);
    auto *totals = new QGridLayout(totalBox);
    // The first t::BusinessValues entries go into the business grid and the rest into the totals
    // grid, two caption/value pairs to a row: for example n = 3 goes to row 1, with its caption in
    // column 2 and its value in column 3.
    for (int i = 0; i < int(std::size(t::Values)); ++i) {
        auto *value = new QLabel(business);
        value->setObjectName(QStringLiteral("lbValue%1").arg(i));
        value->setMinimumWidth(80);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values << value;
        QGridLayout *into = i < t::BusinessValues ? values : totals;
        const int n = i < t::BusinessValues ? i : i - t::BusinessValues;
        into->addWidget(new QLabel(tr8(t::Values[i][0]), business), n / 2, (n % 2) * 2);
        into->addWidget(value, n / 2, (n % 2) * 2 + 1);
    }
    // The totals box sits at row 4 across all four columns, so the business values have to fit
    // rows 0 to 3, which is at most eight values at two per row.
    values->addWidget(totalBox, 4, 0, 1, 4);
    left->addWidget(business, 1, 0, 1, 2);

    auto *right = new QVBoxLayout;
    columns->addLayout(right, 2);
    m_chartKind = new QComboBox(body);
    m_chartKind->addItems({tr8(t::ChartByDay), tr8(t::ChartByKind)});
    right->addWidget(m_chartKind);
    m_chart = new AnalysisChart(body);
    right->addWidget(m_chart, 1);
    // Redraws from m_result only; before any query it is drawn from an empty SalesAnalysis.
    connect(m_chartKind, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
    connect(m_export, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString path = analysis::askExportPath(this, tr8(t::Caption));
            if (!path.isEmpty())
                exportTo(path);
        });
    });
    resize(1000, 680);
}

void TfrmQySell::FormActivate() {
    // The dates are reset to today each time this runs, and the two choice lists are refilled from
    // their tables.
    m_beg->setDate(QDate::currentDate());
    m_end->setDate(QDate::currentDate());
    FillChoices(m_cmbDepart, QStringLiteral("Select * from DEPARTSORT order by DEPARTNO"),
                QStringLiteral("DEPARTNO"), QStringLiteral("DSName"));
    FillChoices(m_cmbShift, QStringLiteral("Select * From NUMBERSHIFT order by NMNO"), QStringLiteral("NMNO"),
                QStringLiteral("NMNAME"));
}

AnalysisFilter TfrmQySell::filter() const {
    AnalysisFilter f{m_beg->date(), m_end->date(), {}, {}};
    // A ticked box without a choice filters nothing.
    if (m_cbDepart->isChecked() && m_cmbDepart->currentIndex() >= 0)
        f.departNo = m_cmbDepart->currentData().toString();
    if (m_cbShift->isChecked() && m_cmbShift->currentIndex() >= 0)
        f.shiftNo = m_cmbShift->currentData().toString();
    return f;
}

QString TfrmQySell::valueText(int index) const {
    // The index has to be below the number of captions in t::Values; at() does not accept an index
    // outside the list.
    return m_values.at(index)->text();
}

void TfrmQySell::QueryClick() {
    // A year of business takes a moment: read on a thread of its own, show when it comes.
    auto result = std::make_shared<SalesAnalysis>();
    runQuery([result, f = filter()](Connection &c) { *result = AnalyseSales(c, f); },
             [this, result] {
                 m_result = std::move(*result);
                 showResult();
             });
}

void TfrmQySell::showResult() {
    m_income->setRowCount(int(m_result.income.size()));
    for (int i = 0; i < m_result.income.size(); ++i) {
        const SalesIncomeRow &r = m_result.income.at(i);
        fillRow(m_income, i, {r.psName, QString::number(r.count), r.amount.toString(2)});
    }
    m_bands->setRowCount(int(m_result.bands.size()));
    for (int i = 0; i < m_result.bands.size(); ++i) {
        const SalesBandRow &r = m_result.bands.at(i);
        fillRow(m_bands, i, {r.bsName, r.amount.toString(2), r.cost.toString(2)});
    }
    // SalesValueTexts has to return at least as many texts as there are labels, in the order of
    // t::Values.
    const QStringList texts = SalesValueTexts(m_result.totals);
    for (int i = 0; i < m_values.size(); ++i)
        m_values.at(i)->setText(texts.at(i));
    showChart();
}

void TfrmQySell::showChart() {
    // Index 1 charts the income by payment kind, built from the income rows; any other index
    // charts m_result.byDay.
    if (m_chartKind->currentIndex() == 1) {
        QList<NamedAmount> kinds;
        for (const SalesIncomeRow &r : m_result.income)
            kinds.append({r.psName, r.amount});
        m_chart->setBars(tr8(t::ChartByKind), kinds);
    } else {
        m_chart->setBars(tr8(t::ChartByDay), m_result.byDay);
    }
}

void TfrmQySell::PrintClick() {
    // The department and shift numbers are empty when not filtering, while the names are whatever
    // the combos show, ticked or not.
    const AnalysisFilter f = filter();
    ShowReportPreview(QLatin1String(t::ReportName), this,
                      {{QStringLiteral("BegDate"), f.from.toString(Qt::ISODate)},
                       {QStringLiteral("EndDate"), f.to.toString(Qt::ISODate)},
                       {QStringLiteral("DEPARTNO"), f.departNo},
                       {QStringLiteral("NMNO"), f.shiftNo},
                       {QStringLiteral("DepartName"), m_cmbDepart->currentText()},
                       {QStringLiteral("ShiftName"), m_cmbShift->currentText()}});
}

void TfrmQySell::exportTo(const QString &path) {
    QString error;
    bool ok = false;
    // Only a path ending in ".pdf", in any letter case, gets the printed report; any other path
    // gets CSV.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        const AnalysisFilter f = filter();
        TfrmRepSell report({{QStringLiteral("BegDate"), f.from.toString(Qt::ISODate)},
                            {QStringLiteral("EndDate"), f.to.toString(Qt::ISODate)},
                            {QStringLiteral("DEPARTNO"), f.departNo},
                            {QStringLiteral("NMNO"), f.shiftNo},
                            {QStringLiteral("DepartName"), m_cmbDepart->currentText()},
                            {QStringLiteral("ShiftName"), m_cmbShift->currentText()}});
        ok = GridExport::writeReportPdf(path, report, &error);
    } else {
        QList<QStringList> rows = GridExport::rowsOf(*m_income->model());
        // The CSV holds the income rows, a blank line, the band rows and another blank line, then
        // one caption/value pair per value label.
        rows << QStringList() << GridExport::rowsOf(*m_bands->model()) << QStringList();
        for (int i = 0; i < m_values.size(); ++i)
            rows << QStringList{tr8(t::Values[i][0]), m_values.at(i)->text()};
        ok = GridExport::writeCsv(path, rows, &error);
    }
    if (!ok)
        Messages::error(this, tr8(t::ExportFailed).arg(error));
}

} // namespace vz
