#pragma once

#include "DispatchTickets.h"

#include <QObject>

namespace vz {

// The automatic kitchen tickets of the desk map. (Being built.)
class AutoTicketRunner : public QObject {
    Q_OBJECT
public:
    explicit AutoTicketRunner(QObject *parent = nullptr);

    // The one-second step: starts a run of the new lines when AutoBar is "1" and no run of this
    // runner is going on; returns at once.
    void tick();
    bool running() const { return m_running; }

signals:
    void finished(const vz::TicketRunResult &result);

private:
    bool m_running = false;
};

} // namespace vz
