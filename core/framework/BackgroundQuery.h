#pragma once

#include "Connection.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace vz {

// A read run on a thread of its own, on a connection of its own opened like the source, so the
// window that asked stays responsive. cancel() stops the statement running at the moment;
// finished comes on the thread that made this object, once.
class BackgroundQuery : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Cancelled, Failed };

    BackgroundQuery(Connection &source, std::function<void(Connection &)> work, QObject *parent = nullptr);
    // Cancels a run still going and waits for its thread.
    ~BackgroundQuery() override;

    void start();
    void cancel();
    bool isRunning() const;

signals:
    // error: the failure's message when Failed.
    void finished(vz::BackgroundQuery::Outcome outcome, const QString &error);

private:
    struct Shared;
    Connection &m_source;
    std::function<void(Connection &)> m_work;
    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
};

} // namespace vz
