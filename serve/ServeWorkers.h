#pragma once

#include "GuestStore.h"
#include "RateLimit.h"

#include <QFuture>
#include <QMutex>
#include <QThreadPool>
#include <QThreadStorage>
#include <functional>
#include <memory>

namespace vz {

// The threads that answer the phones ([Serve] Threads), each on a connection and a store of its
// own; the stores share what they keep, so a notice heard by the server drops it for every thread.
// A thread opens its connection at its first request; one that cannot (the database is away)
// answers that request as an outage and tries again at the next.
class ServeWorkers {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;
    ServeWorkers(int threads, Opener open, std::shared_ptr<GuestKept> kept, QString wsname = {},
                 LocalOutMode stockMode = LocalOutMode::All);
    ~ServeWorkers();

    int threads() const { return m_pool.maxThreadCount(); }
    // Answers on one of the threads; the log line shows the time since the request came (since)
    // and the statements the answer sent.
    QFuture<QHttpServerResponse> run(const RequestLine &line, const QElapsedTimer &since,
                                     std::function<QHttpServerResponse(GuestStore &)> answer);

    // Test only: the connections of the threads that have opened one.
    QList<Connection *> connectionsForTest();

private:
    struct Worker {
        std::unique_ptr<Connection> c;
        std::unique_ptr<GuestStore> store;
    };
    Worker &worker();

    Opener m_open;
    std::shared_ptr<GuestKept> m_kept;
    QString m_wsname;
    LocalOutMode m_stockMode;
    QMutex m_lock; // m_workers, and one opening at a time
    QList<Worker *> m_workers;
    QThreadStorage<Worker *> m_mine; // deleted as its thread ends, on that thread
    QThreadPool m_pool;              // last: its threads end first
};

} // namespace vz
