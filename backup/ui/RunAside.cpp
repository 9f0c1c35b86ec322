/*
 * Starts the work on a new QThread, runs a local event loop until the thread finishes, then joins
 * and deletes it.
 */
#include "RunAside.h"

#include <QEventLoop>
#include <QThread>

namespace arkwell {

void RunAside(const std::function<void()> &work) {
    QThread *worker = QThread::create(work);
    QEventLoop wait;
    QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    worker->start();
    wait.exec();
    // finished is emitted as the thread ends; wait makes sure it has fully stopped before the
    // delete.
    worker->wait();
    delete worker;
}

} // namespace arkwell
