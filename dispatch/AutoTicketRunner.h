#pragma once

#include "DispatchTickets.h"

#include <QObject>
#include <QString>
#include <memory>

class QThread;

namespace vz {

// The automatic kitchen tickets of the desk map: a run of the new lines of this workstation goes
// on a worker thread with a database connection of its own, so the window keeps answering while
// tickets print. Printing marks a line only after it
// claimed it (one-row conditional update), so this runner, another runner and the board's own run
// never print a line twice.
//
// The worker connection is opened from the settings file of the data module (same database,
// same VerType) and kept between runs; a run that fails to connect or whose statements fail
// drops it, reports the failure and leaves its unprinted lines for the next run. Printers are
// opened, used and destroyed on the worker thread: the PDF file printer and installed printers
// paint there (QPrinter/QPdfWriter allow it) and a receipt printer's socket is created there.
class AutoTicketRunner : public QObject {
    Q_OBJECT
public:
    explicit AutoTicketRunner(QObject *parent = nullptr);
    // Waits for a run still going on: its lines are claimed and must not be left half printed.
    ~AutoTicketRunner() override;

    // The one-second step: starts a run of the new lines when AutoBar is "1" and no run of this
    // runner is going on; returns at once.
    void tick();
    // Starts a run of the new lines whatever AutoBar says; false when a run is still going on or
    // there is no data module to take the workstation from.
    bool start();
    bool running() const { return m_running; }

    // The printers of the runs; null: the printers of the workstation. The factory is called on
    // the worker thread and what it returns lives and dies there.
    void setTicketPrinters(TicketPrinterFactory printers) { m_printers = std::move(printers); }

signals:
    // On the thread of the runner, once per run started.
    void finished(const vz::TicketRunResult &result);

private:
    struct Worker;
    void deliver(const TicketRunResult &result);

    QThread *m_thread = nullptr;
    std::shared_ptr<Worker> m_worker; // touched on the worker thread only
    QObject *m_workerContext = nullptr;
    TicketPrinterFactory m_printers;
    bool m_running = false;
};

} // namespace vz
