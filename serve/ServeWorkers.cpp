#include "ServeWorkers.h"

#include <QtConcurrent>

namespace vz {

ServeWorkers::ServeWorkers(int threads, Opener open, std::shared_ptr<GuestKept> kept, QString wsname,
                           LocalOutMode stockMode)
    : m_open(std::move(open)), m_kept(std::move(kept)), m_wsname(std::move(wsname)), m_stockMode(stockMode) {
    m_pool.setMaxThreadCount(std::max(1, threads));
    // A connection belongs to the thread that opened it: the threads stay.
    m_pool.setExpiryTimeout(-1);
}

ServeWorkers::~ServeWorkers() {
    m_pool.waitForDone();
}

ServeWorkers::Worker &ServeWorkers::worker() {
    if (m_mine.hasLocalData())
        return *m_mine.localData();
    auto w = std::make_unique<Worker>();
    {
        // Opening may upgrade the database the first time: one thread at a time.
        const QMutexLocker lock(&m_lock);
        w->c = m_open(); // throws DbError when the database is away
        m_workers.append(w.get());
    }
    w->store = std::make_unique<GuestStore>(*w->c, m_wsname, m_stockMode, m_kept);
    m_mine.setLocalData(w.get());
    return *w.release();
}

QFuture<QHttpServerResponse> ServeWorkers::run(const RequestLine &line, const QElapsedTimer &since,
                                               std::function<QHttpServerResponse(GuestStore &)> answer) {
    return QtConcurrent::run(&m_pool, [this, line, since, answer = std::move(answer)] {
        Worker *w = m_mine.hasLocalData() ? m_mine.localData() : nullptr;
        const auto sent = [&w]() -> qint64 { return w ? w->c->statementsSent() : 0; };
        return LoggedAnswer(line, since, sent, [&] {
            w = &worker();
            return answer(*w->store);
        });
    });
}

QList<Connection *> ServeWorkers::connectionsForTest() {
    const QMutexLocker lock(&m_lock);
    QList<Connection *> list;
    for (Worker *w : m_workers)
        list << w->c.get();
    return list;
}

} // namespace vz
