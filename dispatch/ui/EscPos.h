#pragma once

#include "TicketPrinter.h"

#include <QByteArray>

namespace vz {

// The bytes of a job for an ESC/POS receipt printer: initialise, Chinese mode, the lines in GBK,
// a paper cut after each copy. Empty when the text cannot be encoded.
QByteArray EscPosBytes(const TicketJob &job);

// A network receipt printer (raw TCP, port 9100 usual). The whole job is sent in one buffered
// write; refusal, time-out or a short write fails the job.
class EscPosPrinter : public TicketPrinter {
public:
    EscPosPrinter(QString host, int port, int timeoutMs = 3000)
        : m_host(std::move(host)), m_port(port), m_timeoutMs(timeoutMs) {}
    bool print(const TicketJob &job, QString *why) override;

private:
    QString m_host;
    int m_port;
    int m_timeoutMs;
};

} // namespace vz
