/*
 * Builds the query screen: a tab widget of pages, each a criteria panel above a read-only grid,
 * then a hidden busy row, then a row of query, print, preview and exit buttons. runQuery hands the
 * work to a BackgroundQuery and keeps it in m_running, which is also the guard that allows one run
 * at a time. The run's finished signal leads to queryFinished, which clears that state, and then
 * to the done step or to an error message. Pages are found again by their 1-based position and the
 * object names pnCriteria and dgQuery.
 */
#include "TfrmBaseQueryOther.h"

#include "BackgroundQuery.h"
#include "ButtonRow.h"
#include "DbGrid.h"
#include "EditableTable.h"
#include "Messages.h"
#include "TfrmBaseDataModule.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vz {

TfrmBaseQueryOther::TfrmBaseQueryOther(QWidget *parent, const QString &caption) : TfrmBase(parent, caption) {
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(6, 6, 6, 6);
    m_pages = new QTabWidget(pnBaseHint());
    m_pages->setObjectName(QStringLiteral("pcPage"));
    layout->addWidget(m_pages, 1);

    // Shown while a long query runs: a bar that only says "busy", and the way out.
    m_busy = new QWidget(pnBaseHint());
    m_busy->setObjectName(QStringLiteral("pnQueryRunning"));
    auto *busy = new QHBoxLayout(m_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->addWidget(new QLabel(tr8(texts::QueryRunning), m_busy));
    m_progress = new QProgressBar(m_busy);
    m_progress->setObjectName(QStringLiteral("pbQuery"));
    // A minimum and maximum of 0 make QProgressBar show a busy indicator instead of a percentage,
    // since the length of a run is unknown.
    m_progress->setRange(0, 0);
    busy->addWidget(m_progress, 1);
    m_cancel = new QPushButton(tr8(texts::QueryCancel), m_busy);
    m_cancel->setObjectName(QStringLiteral("btnCancelQuery"));
    busy->addWidget(m_cancel);
    m_busy->hide();
    layout->addWidget(m_busy);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmBaseQueryOther::cancelQuery);

    auto *buttons = new ButtonRow(pnBaseHint());
    m_query = buttons->add("btnQuery", texts::QueryButton);
    m_print = buttons->add("btnPrint", texts::PrintButton);
    m_preview = buttons->add("btnPreview", texts::PreviewButton);
    m_exit = buttons->add("btnExit", texts::PlainExit);
    layout->addWidget(buttons);

    connect(m_query, &QPushButton::clicked, this, [this] { guarded([this] { QueryClick(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { PrintClick(); }); });
    connect(m_preview, &QPushButton::clicked, this, [this] { guarded([this] { PreviewClick(); }); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    resize(720, 500);
}

void TfrmBaseQueryOther::runQuery(std::function<void(Connection &)> work, std::function<void()> done) {
    // A run already under way wins: the call returns without starting the work and without ever
    // calling done.
    if (m_running)
        return;
    m_running = new BackgroundQuery(TfrmBaseDataModule::instance().db(), std::move(work), this);
    m_query->setEnabled(false);
    m_cancel->setEnabled(true);
    BackgroundQuery *run = m_running;
    connect(run, &BackgroundQuery::finished, this,
            [this, run, done = std::move(done)](BackgroundQuery::Outcome outcome, const QString &error) {
                // Each lambda keeps its own run and compares it with m_running, so a signal or
                // timer from a run that is no longer current changes nothing.
                if (run != m_running)
                    return;
                // State is cleared before done runs, so done may itself start another runQuery. A
                // cancelled run only cleans up and shows neither done's result nor a message.
                queryFinished();
                if (outcome == BackgroundQuery::Outcome::Done)
                    guarded([&] { done(); });
                else if (outcome == BackgroundQuery::Outcome::Failed)
                    Messages::error(this, error);
            });
    // The busy row appears only if the same run is still going after ProgressDelayMs (500 ms), so
    // a quicker run never shows it. With run as the timer's context, the timer is dropped once run
    // is deleted.
    QTimer::singleShot(ProgressDelayMs, run, [this, run] {
        if (run == m_running)
            m_busy->show();
    });
    run->start();
}

void TfrmBaseQueryOther::cancelQuery() {
    if (!m_running)
        return;
    // Disabled so the run is asked to stop only once. The outcome still arrives through finished,
    // and runQuery enables the button again for the next run.
    m_cancel->setEnabled(false);
    m_running->cancel();
}

void TfrmBaseQueryOther::queryFinished() {
    // deleteLater, not delete: this runs inside the slot of the run's own finished signal, and
    // deletion waits until control is back in the event loop.
    m_running->deleteLater();
    m_running = nullptr;
    m_busy->hide();
    m_query->setEnabled(true);
}

int TfrmBaseQueryOther::addPage(const QString &title, EditableTable *table) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *criteria = new QWidget(page);
    criteria->setObjectName(QStringLiteral("pnCriteria"));
    auto *row = new QHBoxLayout(criteria);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(criteria);
    auto *grid = new DbGrid(page);
    grid->setObjectName(QStringLiteral("dgQuery"));
    // Only the grid's table is made read-only; a page without a table gets an empty grid.
    if (table) {
        table->setReadOnly(true);
        grid->setTable(table);
    }
    layout->addWidget(grid, 1);
    m_pages->addTab(page, title);
    // addTab appends, so the count is the new page's 1-based number: adding a third page returns
    // 3.
    return m_pages->count();
}

QWidget *TfrmBaseQueryOther::criteriaPanel(int n) const {
    // n counts from 1. For an n outside the pages, widget returns nullptr, and so does this
    // method.
    QWidget *page = m_pages->widget(n - 1);
    return page ? page->findChild<QWidget *>(QStringLiteral("pnCriteria")) : nullptr;
}

DbGrid *TfrmBaseQueryOther::pageGrid(int n) const {
    QWidget *page = m_pages->widget(n - 1);
    return page ? page->findChild<DbGrid *>(QStringLiteral("dgQuery")) : nullptr;
}

EditableTable *TfrmBaseQueryOther::pageTable(int n) const {
    DbGrid *g = pageGrid(n);
    return g ? g->table() : nullptr;
}

int TfrmBaseQueryOther::currentPage() const {
    return m_pages->currentIndex() + 1;
}

} // namespace vz
