/*
 * Frames a query screen as one row of criteria above a grid of rows. The row holds two date boxes,
 * the subclass's own widgets inserted after them through addCriteria, a stretch, then the optional
 * detail button and the export button. QueryClick asks mayRead, then read, shows the rows and
 * marks the screen open. currentBill, PrintClick and the PDF export depend on that open state or
 * on the report name.
 */
#include "BillQueryScreen.h"

#include "DbGrid.h"
#include "GridExport.h"
#include "Messages.h"
#include "PreviewDialogs.h"
#include "QueryWidgets.h"
#include "ReportPreview.h"
#include "TfrmAccountList.h"
#include "TfrmBaseReport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz {

namespace t = texts::staff;

BillQueryScreen::BillQueryScreen(QWidget *parent, const QString &caption, ColumnTexts columns,
                                 const QString &report, bool withDetail)
    : TfrmBaseQueryOther(parent, caption), m_columns(columns), m_report(report) {
    setReportTitle(caption);
    btnPreview()->hide();
    // The print button shows only when a report name is given.
    btnPrint()->setVisible(!report.isEmpty());
    const int page = addPage(caption);
    // The page's own grid stays hidden, and m_grid is added to the page below in its place.
    pageGrid(page)->hide();
    QWidget *criteria = criteriaPanel(page);
    // The criteria panel's layout is taken to be a horizontal row.
    m_row = static_cast<QHBoxLayout *>(criteria->layout());
    m_beg = DateBox(criteria, "dtBeg");
    m_end = DateBox(criteria, "dtEnd");
    m_row->addWidget(new QLabel(tr8(t::BegDate), criteria));
    m_row->addWidget(m_beg);
    m_row->addWidget(new QLabel(tr8(t::EndDate), criteria));
    m_row->addWidget(m_end);
    // This is the insertion point for addCriteria, just after the four date widgets and ahead of
    // the stretch and buttons. On an empty row it is 4, so the first extra widget goes to 4 and
    // the next to 5.
    m_criteriaAt = m_row->count();
    m_row->addStretch(1);
    if (withDetail) {
        m_detail = new QPushButton(tr8(t::Detail), criteria);
        m_detail->setObjectName(QStringLiteral("btnDetail"));
        m_row->addWidget(m_detail);
        connect(m_detail, &QPushButton::clicked, this, [this] { guarded([this] { openDetail(); }); });
    }
    auto *exportButton = new QPushButton(tr8(t::Export), criteria);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    m_row->addWidget(exportButton);
    connect(exportButton, &QPushButton::clicked, this, [this, caption] {
        guarded([this, caption] {
            const QString path =
                PreviewDialogs::exportFileName(this, tr8(t::Export), caption + QStringLiteral(".csv"),
                                               tr8(m_report.isEmpty() ? t::ExportCsvFilter : t::ExportFilter));
            if (!path.isEmpty())
                exportTo(path);
        });
    });

    // addPage's number is used one lower as the index of the page widget.
    m_grid = RowsGrid(columns, pcPage()->widget(page - 1));
    pcPage()->widget(page - 1)->layout()->addWidget(m_grid);
    // A double click on a row does the same as the detail button.
    if (m_detail)
        connect(m_grid, &QTableWidget::cellDoubleClicked, this,
                [this] { guarded([this] { openDetail(); }); });
    m_beg->setDate(QDate::currentDate());
    m_end->setDate(QDate::currentDate());
    resize(1000, 600);
}

void BillQueryScreen::addCriteria(QWidget *w) {
    // The post-increment keeps added widgets in call order, each after the one before.
    m_row->insertWidget(m_criteriaAt++, w);
}

bool BillQueryScreen::firstActivation() {
    if (m_activated)
        return false;
    // The flag is set before returning true, so every later activation returns false and keeps the
    // chosen dates.
    m_activated = true;
    m_beg->setDate(QDate::currentDate());
    m_end->setDate(QDate::currentDate());
    return true;
}

void BillQueryScreen::QueryClick() {
    // When mayRead refuses, m_rows, the grid and the open state stay as they were.
    if (const StepResult fits = mayRead(); !fits) {
        Messages::info(this, fits.message);
        return;
    }
    m_rows = read();
    ShowRows(m_grid, m_rows, m_columns);
    // Selecting the first row gives currentBill and the detail button a bill straight after a
    // query.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
    m_open = true;
}

QString BillQueryScreen::currentBill() const {
    const int row = m_grid->currentRow();
    // The bill number is the XFLSH value of the current row; before any query the result is empty.
    return m_open ? m_rows.value(row, QStringLiteral("XFLSH")).toString() : QString();
}

QVariantMap BillQueryScreen::reportArguments() const {
    return {{QStringLiteral("BegDate"), m_beg->date().toString(Qt::ISODate)},
            {QStringLiteral("EndDate"), m_end->date().toString(Qt::ISODate)}};
}

void BillQueryScreen::PrintClick() {
    // Before the first query, or without a report, printing does nothing.
    if (!m_open || m_report.isEmpty())
        return;
    ShowReportPreview(m_report, this, reportArguments());
}

void BillQueryScreen::openDetail() {
    const QString bill = currentBill();
    if (bill.isEmpty())
        return;
    TfrmAccountList detail(this, bill);
    detail.exec();
}

void BillQueryScreen::exportTo(const QString &path) {
    QString error;
    bool ok = false;
    // The report is used only when a name exists; otherwise the grid's CSV text is written,
    // whatever the extension.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !m_report.isEmpty()) {
        auto report = CreateReport(m_report, reportArguments());
        ok = GridExport::writeReportPdf(path, *report, &error);
    } else {
        ok = GridExport::writeCsv(path, GridExport::rowsOf(*m_grid->model()), &error);
    }
    if (!ok)
        Messages::error(this, tr8(t::ExportFailed).arg(error));
}

} // namespace vz
