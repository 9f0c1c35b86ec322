#include "AutoTicketRunner.h"

#include "Settings.h"
#include "SysVariables.h"
#include "TicketPrinter.h"

#include <QThread>

namespace vz {

namespace {

// What a run needs from the GUI thread, copied so the worker reads nothing that lives there.
struct RunOrder {
    QString wsname;
    QString settingsPath; // empty: no settings file (default listing mode and PDF folder)
    bool postgres = false;
    VerType verType = VerType::Single;
    QString sqliteFile; // the file the window's connection has open
    TicketPrinterFactory printers;
    TicketRunOrder lines;
};

QString connectionKey(const RunOrder &o, const WorkstationSettings *settings) {
    if (!o.postgres)
        return QStringLiteral("single|") + o.sqliteFile;
    const PostgresParams p = settings->postgresParams();
    return QStringLiteral("net|%1|%2|%3|%4").arg(p.host).arg(p.port).arg(p.database, p.user);
}

} // namespace

// The worker thread's side: its connection is opened, used and closed on that thread only.
struct AutoTicketRunner::Worker {
    std::unique_ptr<Connection> conn;
    QString key;

    TicketRunResult run(const RunOrder &order) {
        TicketRunResult result;
        try {
            // A fresh read of the file: LocalOutType may have been changed in the settings window.
            std::unique_ptr<WorkstationSettings> settings;
            if (!order.settingsPath.isEmpty())
                settings = std::make_unique<WorkstationSettings>(order.settingsPath);
            if (order.postgres && !settings)
                throw DbError(QStringLiteral("没有工作站设置"));
            const QString wanted = connectionKey(order, settings.get());
            if (!conn || key != wanted) {
                conn.reset();
                conn = order.postgres ? Connection::openPostgres(settings->postgresParams())
                                      : Connection::openSqlite(order.sqliteFile, order.verType);
                key = wanted;
            }
            TicketRunRequest request;
            request.mode = order.lines.mode;
            request.lineId = order.lines.lineId;
            request.lineIds = order.lines.lineIds;
            request.wsname = order.wsname;
            request.settings = settings.get();
            request.printers = order.printers ? order.printers : SystemTicketPrinters(settings.get());
            result = PrintDispatchTickets(*conn, request);
        } catch (const DbError &e) {
            conn.reset(); // a dead connection is opened again by the next run
            result.failures << e.message();
        } catch (const std::exception &e) {
            conn.reset();
            result.failures << QString::fromLocal8Bit(e.what());
        }
        return result;
    }
};

AutoTicketRunner::AutoTicketRunner(QObject *parent) : AutoTicketRunner(LoggedInWorkstation, parent) {}

AutoTicketRunner::AutoTicketRunner(TicketWorkstationSource workstation, QObject *parent)
    : QObject(parent), m_workstation(std::move(workstation)), m_worker(std::make_shared<Worker>()) {}

AutoTicketRunner::~AutoTicketRunner() {
    if (!m_thread)
        return;
    // Queued behind a run still going on; the connection must close on its own thread.
    QMetaObject::invokeMethod(
        m_workerContext, [worker = m_worker] { worker->conn.reset(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void AutoTicketRunner::tick() {
    if (m_running)
        return;
    const TicketWorkstation here = m_workstation ? m_workstation() : TicketWorkstation{};
    if (!here.database)
        return;
    try {
        if (GetSysVariable(*here.database, QStringLiteral("AutoBar")) != QLatin1String("1"))
            return;
    } catch (const DbError &) {
        return; // the timer's step: the next tick reads it again
    }
    start();
}

bool AutoTicketRunner::start(const TicketRunOrder &lines) {
    if (m_running)
        return false;
    const TicketWorkstation here = m_workstation ? m_workstation() : TicketWorkstation{};
    if (!here.database)
        return false;
    RunOrder order;
    order.wsname = here.wsname;
    order.settingsPath = here.settings ? here.settings->path() : QString();
    order.postgres = here.database->isPostgres();
    order.verType = here.database->verType();
    order.sqliteFile = here.database->location();
    order.printers = m_printers;
    order.lines = lines;

    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("AutoTickets"));
        m_workerContext = new QObject;
        m_workerContext->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_workerContext, &QObject::deleteLater);
        m_thread->start();
    }
    m_running = true;
    // The runner outlives the run: its destructor waits for the worker before it goes.
    QMetaObject::invokeMethod(
        m_workerContext,
        [this, worker = m_worker, order = std::move(order)] {
            const TicketRunResult result = worker->run(order);
            QMetaObject::invokeMethod(
                this, [this, result] { deliver(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void AutoTicketRunner::deliver(const TicketRunResult &result) {
    m_running = false;
    emit finished(result);
}

} // namespace vz
