/*
 * A query screen with one tab per staff page kind. Each tab has a date range, a person choice, an
 * export button, a result grid and a ranking chart. syncFrom keeps every tab's criteria equal, so
 * querying, printing and exporting read the dates and person from the first tab. QueryClick loads
 * rows into the current tab; PrintClick opens that tab's report; export writes a PDF through the
 * report or a CSV from the grid.
 */
#include "StaffQueryScreen.h"

#include "AnalysisChart.h"
#include "DbGrid.h"
#include "GridExport.h"
#include "Messages.h"
#include "Query.h"
#include "PreviewDialogs.h"
#include "QueryWidgets.h"
#include "ReportPreview.h"
#include "TfrmBaseDataModule.h"
#include "TfrmRepStaffList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace t = texts::staff;

StaffQueryScreen::StaffQueryScreen(QWidget *parent, const QString &caption, const QList<StaffPage> &pages,
                                   const char *personLabel, const QString &personSql,
                                   const QString &keyColumn, const QString &nameColumn)
    : TfrmBaseQueryOther(parent, caption), m_personSql(personSql), m_key(keyColumn), m_name(nameColumn) {
    setReportTitle(caption);
    // Printing goes through PrintClick and its report instead.
    btnPreview()->hide();
    for (StaffPage kind : pages) {
        const StaffPageInfo info = InfoOf(kind);
        const int n = addPage(tr8(info.title));
        // The base page grid is hidden and replaced by the body below, which holds this screen's
        // grid and chart.
        pageGrid(n)->hide();
        QWidget *criteria = criteriaPanel(n);
        // Assumes the criteria panel's layout is a QHBoxLayout; the static_cast does not check it.
        auto *row = static_cast<QHBoxLayout *>(criteria->layout());
        // Fields in order: kind, begin date, end date, person, grid and chart (filled below) and
        // empty rows.
        Page p{kind, DateBox(criteria), DateBox(criteria), new QComboBox(criteria), nullptr, nullptr, {}};
        row->addWidget(new QLabel(tr8(t::BegDate), criteria));
        row->addWidget(p.beg);
        row->addWidget(new QLabel(tr8(t::EndDate), criteria));
        row->addWidget(p.end);
        row->addWidget(new QLabel(tr8(personLabel), criteria));
        p.person->setMinimumWidth(100);
        row->addWidget(p.person);
        row->addStretch(1);
        auto *exportButton = new QPushButton(tr8(t::Export), criteria);
        exportButton->setObjectName(QStringLiteral("btnExport"));
        row->addWidget(exportButton);

        // addPage numbers pages from 1, while the page control's widgets are indexed from 0.
        auto *body = new QWidget(pcPage()->widget(n - 1));
        pcPage()->widget(n - 1)->layout()->addWidget(body);
        auto *columns = new QHBoxLayout(body);
        columns->setContentsMargins(0, 0, 0, 0);
        p.grid = RowsGrid(info.columns, body);
        // The grid takes three parts of the width and the chart one.
        columns->addWidget(p.grid, 3);
        p.chart = new AnalysisChart(body);
        p.chart->setMinimumWidth(240);
        columns->addWidget(p.chart, 1);
        m_pages << p;

        // A change on any tab is copied to all tabs.
        connect(p.beg, &QDateEdit::dateChanged, this, [this, n] { syncFrom(n); });
        connect(p.end, &QDateEdit::dateChanged, this, [this, n] { syncFrom(n); });
        connect(p.person, &QComboBox::currentIndexChanged, this, [this, n] { syncFrom(n); });
        // The suggested file is "<caption>.csv" in the archive folder; an empty path means the
        // dialog was cancelled.
        connect(exportButton, &QPushButton::clicked, this, [this, caption] {
            guarded([this, caption] {
                const QString path = PreviewDialogs::exportFileName(
                    this, tr8(t::Export), caption + QStringLiteral(".csv"), tr8(t::ExportFilter));
                if (!path.isEmpty())
                    exportTo(path);
            });
        });
    }
    resize(1000, 640);
}

void StaffQueryScreen::syncFrom(int page) {
    // Setting the other tabs' values emits their change signals; the flag stops those from
    // re-entering.
    if (m_syncing)
        return;
    m_syncing = true;
    const Page &from = m_pages.at(page - 1);
    for (Page &p : m_pages) {
        p.beg->setDate(from.beg->date());
        p.end->setDate(from.end->date());
        p.person->setCurrentIndex(from.person->currentIndex());
    }
    m_syncing = false;
}

void StaffQueryScreen::FormActivate() {
    // The person list is read once and copied into every tab.
    QList<QPair<QString, QString>> people;
    Query q(TfrmBaseDataModule::instance().db(), m_personSql);
    q.exec();
    while (q.next())
        people.append({q.text(m_name), q.text(m_key)});
    // The flag keeps these fills from triggering syncFrom. Every tab ends with today's date for
    // both ends and no person chosen.
    m_syncing = true;
    for (Page &p : m_pages) {
        p.person->clear();
        for (const auto &[name, key] : people)
            p.person->addItem(name, key);
        p.person->setCurrentIndex(-1);
        p.beg->setDate(QDate::currentDate());
        p.end->setDate(QDate::currentDate());
    }
    m_syncing = false;
}

QString StaffQueryScreen::personKey() const {
    const QComboBox *box = m_pages.first().person;
    // An empty key when no person is chosen.
    return box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

void StaffQueryScreen::QueryClick() {
    // currentPage is 1-based.
    Page &p = m_pages[currentPage() - 1];
    // The pages with a row per bill.
    if (p.kind == StaffPage::OperBills || p.kind == StaffPage::OperReservations || p.kind == StaffPage::StaffBills)
        if (const StepResult fits = BillListFits(TfrmBaseDataModule::instance().db(), m_pages.first().beg->date(),
                                                 m_pages.first().end->date());
            !fits) {
            // Only the bill-per-row pages are checked; when the range does not fit, the reason is
            // shown and nothing is read.
            Messages::info(this, fits.message);
            return;
        }
    p.rows = ReadStaffPage(TfrmBaseDataModule::instance().db(), p.kind, m_pages.first().beg->date(),
                           m_pages.first().end->date(), personKey());
    ShowRows(p.grid, p.rows, InfoOf(p.kind).columns);
    // The chart shows at most the first 12 ranking entries; mid copes with fewer.
    p.chart->setBars(tr8(t::Ranking), StaffRanking(p.kind, p.rows).mid(0, 12));
    p.open = true;
}

QVariantMap StaffQueryScreen::reportArguments(int page) const {
    const Page &p = m_pages.at(page - 1);
    // Page is the kind's number and the dates are ISO (yyyy-MM-dd). PersonName stays empty when no
    // person is chosen.
    return {{QStringLiteral("Page"), QString::number(int(p.kind))},
            {QStringLiteral("BegDate"), m_pages.first().beg->date().toString(Qt::ISODate)},
            {QStringLiteral("EndDate"), m_pages.first().end->date().toString(Qt::ISODate)},
            {QStringLiteral("Person"), personKey()},
            {QStringLiteral("PersonName"), personKey().isEmpty() ? QString() : p.person->currentText()}};
}

void StaffQueryScreen::PrintClick() {
    const int page = currentPage();
    // Nothing is printed for a page that isn't open.
    if (!isOpen(page))
        return;
    ShowReportPreview(QLatin1String(InfoOf(m_pages.at(page - 1).kind).report), this, reportArguments(page));
}

void StaffQueryScreen::exportTo(const QString &path) {
    const int page = currentPage();
    QString error;
    bool ok = false;
    // The extension decides the format regardless of case: ".pdf" is rendered through a staff-list
    // report, anything else becomes CSV from the rows of grid(page)'s model.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        TfrmRepStaffList report(reportArguments(page));
        ok = GridExport::writeReportPdf(path, report, &error);
    } else {
        ok = GridExport::writeCsv(path, GridExport::rowsOf(*grid(page)->model()), &error);
    }
    if (!ok)
        Messages::error(this, tr8(t::ExportFailed).arg(error));
}

} // namespace vz
