#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace vz::bench {

// A receipt printer on the loopback: takes connections one after the other and reads each to the
// end, on a thread of its own so that the program printing to it is not charged for it.
class LoopbackPrinter {
public:
    LoopbackPrinter();
    ~LoopbackPrinter();
    LoopbackPrinter(const LoopbackPrinter &) = delete;
    LoopbackPrinter &operator=(const LoopbackPrinter &) = delete;

    // The printer name a station is given.
    QString name() const { return QStringLiteral("escpos://127.0.0.1:%1").arg(m_port); }
    // Connections that brought something: one per ticket.
    qint64 tickets() const { return m_tickets; }
    qint64 bytes() const { return m_bytes; }

private:
    int m_fd = -1;
    int m_port = 0;
    std::atomic<qint64> m_tickets{0};
    std::atomic<qint64> m_bytes{0};
    std::thread m_thread;
};

} // namespace vz::bench
