#pragma once

#include "DispatchTickets.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace vz {

// What a ticket run needs from the workstation, taken on the window's thread when a run starts.
struct TicketWorkstation {
    Connection *database = nullptr;                // the window's connection: AutoBar is read on it and the
                                                   // worker opens the same database; null: no run
    QString wsname;                                // the computer name of the stations
    const WorkstationSettings *settings = nullptr; // LocalOutType, PDF folder, server; null: defaults
};
using TicketWorkstationSource = std::function<TicketWorkstation()>;

// The logged-in workstation of the data module: what the windows run their tickets for.
TicketWorkstation LoggedInWorkstation();

// Which lines a run prints: the new ones, one line again, or exactly the listed ones.
struct TicketRunOrder {
    TicketRunMode mode = TicketRunMode::NewLines;
    qint64 lineId = 0;     // OneLine
    QList<qint64> lineIds; // ListedLines
};

// Every kitchen ticket run of a window (the desk map's and the board's automatic runs, the
// reprints of the board and the query) goes on a worker thread with a database connection of its
// own, so the window keeps answering while tickets print or a printer times out. Printing marks
// a line only after it claimed it (one-row conditional update), so this runner, another runner
// and another workstation never print a line twice.
//
// The worker connection is opened from the workstation's settings (same database, same VerType)
// and kept between runs; a run that fails to connect or whose statements fail drops it, reports
// the failure and leaves its unprinted lines for the next run, which opens a fresh connection
// (after a server restart the next run works again). Printers are opened, used and destroyed on
// the worker thread: the PDF file printer and installed printers paint there (QPrinter/QPdfWriter
// allow it) and a receipt printer's socket is created there.
class AutoTicketRunner : public QObject {
    Q_OBJECT
public:
    // The runs of the logged-in workstation.
    explicit AutoTicketRunner(QObject *parent = nullptr);
    AutoTicketRunner(TicketWorkstationSource workstation, QObject *parent = nullptr);
    // Waits for a run still going on: its lines are claimed and must not be left half printed.
    ~AutoTicketRunner() override;

    // The one-second step: starts a run of the new lines when AutoBar is "1" and no run of this
    // runner is going on; returns at once. A failed read of AutoBar starts nothing.
    void tick();
    // Starts a run whatever AutoBar says; false when a run is still going on or there is no
    // database to run on.
    bool start(const TicketRunOrder &order = {});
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

    TicketWorkstationSource m_workstation;
    QThread *m_thread = nullptr;
    std::shared_ptr<Worker> m_worker; // touched on the worker thread only
    QObject *m_workerContext = nullptr;
    TicketPrinterFactory m_printers;
    bool m_running = false;
};

} // namespace vz
