/*
 * Builds the preview frame's button bar and page label above a ReportPageView, then follows the
 * PageStore bound to it. Each pageAvailable announcement sets the page count to the announced
 * number, shows page 1 if nothing is shown yet, and appends the pages made so far to an archive
 * file that is opened when page 1 arrives. Navigation is clamped to the pages announced so far.
 * Printing uses a printer created on first use with the store's page layout; while
 * setGenerating(true) is in effect, a print click is held until setGenerating(false). Exit unbinds
 * the store before emitting exitClicked.
 */
#include "TfraRpView.h"

#include "Messages.h"
#include "PageStore.h"
#include "PreviewDialogs.h"
#include "ReportPageView.h"
#include "ReportTexts.h"
#include "Sql.h"
#include "Texts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vz {

namespace {
// Zoom moves by this step per click; zoom out stops at or below one step, so 50 goes to 25 and
// then no lower.
constexpr int ZoomStep = 25;
} // namespace

TfraRpView::TfraRpView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fraRpView1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    // Each button gets its object name, a 64-pixel minimum width and tab-only focus, so clicking
    // it does not take the focus.
    auto button = [&](const char *name, const char *caption, void (TfraRpView::*handler)()) {
        auto *b = new QPushButton(tr8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(64);
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    m_first = button("btnFirst", texts::PreviewFirst, &TfraRpView::FirstClick);
    m_prior = button("btnPrior", texts::PreviewPrior, &TfraRpView::PriorClick);
    m_next = button("btnNext", texts::PreviewNext, &TfraRpView::NextClick);
    m_last = button("btnLast", texts::PreviewLast, &TfraRpView::LastClick);
    bar->addSpacing(12);
    m_zoomIn = button("btnZoomIn", texts::PreviewZoomIn, &TfraRpView::ZoomInClick);
    m_zoomOut = button("btnZoomOut", texts::PreviewZoomOut, &TfraRpView::ZoomOutClick);
    bar->addSpacing(12);
    m_print = button("btnPrint", texts::PreviewPrint, &TfraRpView::PrintClick);
    m_setup = button("btnSetup", texts::PreviewSetup, &TfraRpView::SetupClick);
    bar->addSpacing(12);
    m_exit = button("btnExit", texts::PreviewExit, &TfraRpView::ExitClick);
    bar->addSpacing(16);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LPage"));
    // Wide enough for the page label with four-digit numbers, so the bar does not shift as the
    // counts grow.
    m_label->setMinimumWidth(
        m_label->fontMetrics().horizontalAdvance(tr8(texts::PageLabel).arg(9999).arg(9999)));
    bar->addWidget(m_label);
    bar->addStretch(1);

    m_view = new ReportPageView(this);
    layout->addWidget(m_view, 1);
}

TfraRpView::~TfraRpView() = default;

void TfraRpView::bind(PageStore *store) {
    // Cuts every connection from the old store to this frame, so its later announcements no longer
    // arrive here.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    m_view->bind(store);
    if (store) {
        // Starts from the pages already in the store; each later announcement overwrites the
        // count.
        m_total = store->count();
        connect(store, &PageStore::pageAvailable, this, &TfraRpView::rpViewPageAvailable);
    }
    refreshLabel();
}

void TfraRpView::rpViewPageAvailable(int pageNumber) {
    if (!m_store)
        return;
    bool tooMany = false;
    bool failed = false;
    // The archive is opened only on page 1 and only while no archive name has been chosen;
    // ReportArchive::next gives the file name and how many archives exist, and more than WarnAbove
    // brings up a notice.
    if (pageNumber == 1 && m_archiveName.isEmpty()) {
        const ReportArchive::Choice choice = ReportArchive::next(ReportArchive::folder());
        m_archiveName = choice.fileName;
        tooMany = choice.existing > ReportArchive::WarnAbove;
        failed = !m_archive.open(m_archiveName, *m_store, m_title);
    }
    // Runs on every announcement, page 1 included, so the archive holds each page made so far.
    if (m_archive.isOpen() && !m_archive.addPages(*m_store))
        failed = true;
    m_total = pageNumber;
    // Only when nothing is shown yet, so a reader who has already moved keeps their page.
    if (m_view->pageNumber() == 0)
        m_view->setPageNumber(1);
    refreshLabel();
    // Messages last: their loop runs while the page in hand is fully taken in.
    if (tooMany)
        Messages::info(this, tr8(texts::TooManyArchives));
    if (failed)
        archiveFailed();
}

// Adds the pages not yet archived and then closes the file; a failure at either step shows one
// warning and stops.
void TfraRpView::finishArchive() {
    if (!m_archive.isOpen())
        return;
    if (m_store && !m_archive.addPages(*m_store)) {
        archiveFailed();
        return;
    }
    if (!m_archive.finish())
        archiveFailed();
}

void TfraRpView::archiveFailed() {
    // The warning names the archive file in native separators together with the writer's own error
    // text.
    Messages::show(
        this, {tr8(texts::ArchiveNotWritten).arg(QDir::toNativeSeparators(m_archiveName), m_archive.error()),
               tr8(texts::InfoCaption), QMessageBox::Warning, QMessageBox::Ok});
}

void TfraRpView::refreshLabel() {
    // Empty when unbound or before any page, otherwise "page of total".
    m_label->setText(m_view->isBound() && m_total > 0
                         ? tr8(texts::PageLabel).arg(m_view->pageNumber()).arg(m_total)
                         : QString());
}

void TfraRpView::moveTo(int page) {
    // Clamping keeps the page in 1..total: Next on page 5 of 5 gives clamp(6, 1, 5) = 5, Prior on
    // page 1 stays on 1.
    if (!m_view->isBound() || m_total == 0)
        return;
    m_view->setPageNumber(std::clamp(page, 1, m_total));
    refreshLabel();
}

void TfraRpView::FirstClick() {
    moveTo(1);
}

void TfraRpView::PriorClick() {
    moveTo(m_view->pageNumber() - 1);
}

void TfraRpView::NextClick() {
    moveTo(m_view->pageNumber() + 1);
}

void TfraRpView::LastClick() {
    moveTo(m_total);
}

void TfraRpView::ZoomInClick() {
    if (m_view->isBound())
        m_view->setZoom(m_view->zoom() + ZoomStep);
}

void TfraRpView::ZoomOutClick() {
    if (m_view->isBound() && m_view->zoom() > ZoomStep)
        m_view->setZoom(m_view->zoom() - ZoomStep);
}

QPrinter &TfraRpView::printer() {
    if (!m_printer) {
        // The paper is taken from the store bound when the printer is first created; later binds
        // leave it unchanged.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_store)
            m_printer->setPageLayout(m_store->pageLayout());
    }
    return *m_printer;
}

void TfraRpView::setGenerating(bool generating) {
    m_generating = generating;
    // Ending generation with a print waiting runs that print now, once.
    if (!generating && m_printPending) {
        m_printPending = false;
        PrintClick();
    }
}

void TfraRpView::PrintClick() {
    if (!m_view->isBound())
        return;
    // A click while pages are still made is remembered and replayed by setGenerating(false).
    if (m_generating) {
        m_printPending = true;
        return;
    }
    if (m_store->count() == 0)
        return;
    QPrinter &p = printer();
    QString askedFile;
    // A PDF file is asked for when the printer writes PDF or no printer is installed, and no
    // output file is set yet.
    if ((p.outputFormat() == QPrinter::PdfFormat || !PreviewDialogs::hasPrinter()) &&
        p.outputFileName().isEmpty()) {
        QString name = m_title;
        // File-name-unsafe characters and whitespace become underscores, so "Daily sales/A" gives
        // "Daily_sales_A.pdf"; an empty title gives "report.pdf", offered in the archive folder.
        name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]")), QStringLiteral("_"));
        askedFile = PreviewDialogs::pdfFileName(
            this, QDir(ReportArchive::folder())
                      .filePath((name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf")));
        // A cancelled file dialog prints nothing.
        if (askedFile.isEmpty())
            return;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(askedFile);
    }
    // The pages carry their own margins.
    p.setFullPage(true);
    p.setDocName(m_title);
    const bool ok = m_store->printAll(p);
    if (!askedFile.isEmpty())
        p.setOutputFileName({}); // the next print asks again
    if (!ok)
        Messages::error(this, tr8(texts::PrintFailed).arg(askedFile.isEmpty() ? p.printerName() : askedFile));
}

void TfraRpView::SetupClick() {
    if (m_view->isBound())
        PreviewDialogs::setUpPrinter(this, printer());
}

void TfraRpView::ExitClick() {
    // Drops a held print so it cannot start after the frame has closed.
    m_printPending = false;
    bind(nullptr);
    emit exitClicked();
}

} // namespace vz
