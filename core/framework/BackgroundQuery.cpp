#include "BackgroundQuery.h"

#include <QMetaObject>
#include <QMutex>
#include <QThread>

namespace vz {

// What the window's thread and the worker both touch, under the mutex.
struct BackgroundQuery::Shared {
    QMutex mutex;
    bool cancelled = false;
    bool open = false;
    std::function<void()> interrupt;
};

BackgroundQuery::BackgroundQuery(Connection &source, std::function<void(Connection &)> work, QObject *parent)
    : QObject(parent), m_source(source), m_work(std::move(work)), m_shared(std::make_shared<Shared>()) {}

BackgroundQuery::~BackgroundQuery() {
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
}

void BackgroundQuery::start() {
    Q_ASSERT(!m_thread);
    m_thread = QThread::create([this, shared = m_shared] {
        Outcome outcome = Outcome::Done;
        QString error;
        try {
            std::unique_ptr<Connection> own = m_source.openSibling();
            {
                QMutexLocker lock(&shared->mutex);
                if (shared->cancelled)
                    throw DbError(QString());
                shared->interrupt = own->interrupter();
                shared->open = true;
            }
            try {
                m_work(*own);
            } catch (...) {
                QMutexLocker lock(&shared->mutex);
                shared->open = false;
                throw;
            }
            QMutexLocker lock(&shared->mutex);
            shared->open = false;
        } catch (const DbError &e) {
            outcome = Outcome::Failed;
            error = e.message();
        } catch (const std::exception &e) {
            outcome = Outcome::Failed;
            error = QString::fromLocal8Bit(e.what());
        }
        {
            // A statement stopped on purpose fails; that is no failure to report.
            QMutexLocker lock(&shared->mutex);
            if (shared->cancelled)
                outcome = Outcome::Cancelled;
        }
        // This object outlives the thread (its destructor waits); a call queued for it when it
        // is gone is dropped.
        QMetaObject::invokeMethod(
            this, [this, outcome, error] { emit finished(outcome, error); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void BackgroundQuery::cancel() {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->cancelled = true;
    if (m_shared->open && m_shared->interrupt)
        m_shared->interrupt();
}

bool BackgroundQuery::isRunning() const {
    return m_thread && m_thread->isRunning();
}

} // namespace vz
