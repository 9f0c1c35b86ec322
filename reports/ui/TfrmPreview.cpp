/*
 * Hosts a report-preview frame and builds the named report only after the window is shown.
 * showEvent starts a one-second timer, and its handler creates the report with CreateReport, a
 * PageStore for the report's layout, and a ReportGenerator that fills the store while the frame is
 * bound to it. endReport, run from done and from the destructor, stops generation, unbinds the
 * frame and passes report, pages and generator to deleteLater. The first preview constructed is
 * recorded as current until it is destroyed.
 */
#include "TfrmPreview.h"

#include "Messages.h"
#include "PageStore.h"
#include "ReportEngine.h"
#include "ReportPreview.h"
#include "ReportTexts.h"
#include "TfraRpView.h"
#include "TfrmBaseReport.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

namespace {
TfrmPreview *g_current = nullptr;
} // namespace

TfrmPreview::TfrmPreview(QWidget *parent) : TfrmBase(parent, tr8(texts::PreviewCaption)) {
    setObjectName(QStringLiteral("frmPreview"));
    setHelpTopic(tr8(texts::PreviewHelp));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TfraRpView(pnBaseHint());
    layout->addWidget(m_frame);
    connect(m_frame, &TfraRpView::exitClicked, this, &QDialog::reject);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    resize(980, 700);
    // A second window made while one exists does not replace the recorded one.
    if (!g_current)
        g_current = this;
}

TfrmPreview::~TfrmPreview() {
    endReport();
    if (g_current == this)
        g_current = nullptr;
}

TfrmPreview *TfrmPreview::current() {
    return g_current;
}

bool TfrmPreview::isGenerating() const {
    return m_generator && m_generator->isRunning();
}

void TfrmPreview::showEvent(QShowEvent *event) {
    TfrmBase::showEvent(event);
    if (!m_report)
        m_timer->start();
}

void TfrmPreview::Timer1Timer() {
    // Stopped first, so each start of the timer leads to one attempt; a report already made is
    // never rebuilt.
    m_timer->stop();
    if (m_report)
        return;
    m_report = CreateReport(m_reportName, m_arguments);
    // Without a report, the frame stays unbound and nothing is generating.
    if (!m_report)
        return;
    // The store is made before the generator and the frame binding, since both are given it.
    m_pages = std::make_unique<PageStore>(m_report->pageLayout());
    m_generator = std::make_unique<ReportGenerator>(*m_report, *m_pages);
    m_frame->bind(m_pages.get());
    connect(m_generator.get(), &ReportGenerator::prepared, this,
            [this] { m_frame->setDocumentTitle(m_report->lbRepTitle()); });
    connect(m_generator.get(), &ReportGenerator::failed, this,
            [this](const QString &message) { Messages::error(this, tr8(texts::ReportFailed).arg(message)); });
    connect(m_generator.get(), &ReportGenerator::finished, this, [this] {
        m_frame->finishArchive();
        m_frame->setGenerating(false);
        emit generationFinished();
    });
    m_frame->setGenerating(true);
    m_generator->start();
}

void TfrmPreview::endReport() {
    if (m_generator)
        m_generator->stop();
    m_frame->finishArchive();
    m_frame->bind(nullptr);
    m_frame->setGenerating(false);
    // Later: leaving may happen inside the generator's own announcement of a page.
    if (m_generator)
        m_generator.release()->deleteLater();
    if (m_report)
        m_report.release()->deleteLater();
    if (m_pages)
        m_pages.release()->deleteLater();
}

// endReport runs before the base closes the dialog, so generation is stopped first; the
// destructor's second call finds the pointers already released.
void TfrmPreview::done(int result) {
    endReport();
    TfrmBase::done(result);
}

void TfrmPreview::keyPressEvent(QKeyEvent *event) {
    // Only a plain F1 opens the help topic under main; F1 with modifiers and all other keys go to
    // the base.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OpenHelpTopic(QStringLiteral("main"), helpTopic());
        return;
    }
    TfrmBase::keyPressEvent(event);
}

void TfrmPreview::escapePressed() {
    // Escape behaves like the frame's exit button, whose click rejects the dialog.
    m_frame->btnExit()->click();
}

} // namespace vz
