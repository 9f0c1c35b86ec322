#include "EscPos.h"

#include "Sql.h"
#include "TicketTexts.h"

#include <QDeadlineTimer>
#include <QStringEncoder>
#include <QTcpSocket>

namespace vz {

namespace {

bool fail(QString *why, const char *text) {
    if (why)
        *why = tr8(text);
    return false;
}

int remainingMs(const QDeadlineTimer &deadline) {
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

QByteArray EscPosBytes(const TicketJob &job) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        encoder = QStringEncoder("GB18030");
    if (!encoder.isValid())
        return {};
    const QByteArray init("\x1b\x40\x1c\x26", 4);      // ESC @ initialise, FS & Chinese characters
    const QByteArray cut("\n\n\n\x1d\x56\x42\x00", 7); // feed, GS V 66 0: feed to the cutter and cut
    const QByteArray large("\x1d\x21\x11", 3);         // GS ! double width and height
    const QByteArray normal("\x1d\x21\x00", 3);
    QByteArray text;
    for (int i = 0; i < job.lines.size(); ++i) {
        const bool big = job.largeLines.contains(i);
        if (big)
            text += large;
        text += encoder.encode(job.lines.at(i));
        text += '\n';
        if (big)
            text += normal;
    }
    if (encoder.hasError())
        return {};
    QByteArray out = init;
    for (int copy = 0; copy < job.copies; ++copy)
        out += text + cut;
    if (job.openDrawer)
        out += QByteArray("\x1b\x70\x00\x19\xfa", 5); // ESC p: pulse pin 2, 50 ms on, 500 ms off
    return out;
}

bool EscPosPrinter::print(const TicketJob &job, QString *why) {
    const QByteArray bytes = EscPosBytes(job);
    if (bytes.isEmpty())
        return fail(why, texts::PrinterNoEncoding);
    const QDeadlineTimer deadline(m_timeoutMs);

    QTcpSocket sock;
    sock.connectToHost(m_host, quint16(m_port));
    if (!sock.waitForConnected(remainingMs(deadline))) {
        switch (sock.error()) {
        case QAbstractSocket::HostNotFoundError:
            return fail(why, texts::PrinterHostUnknown);
        case QAbstractSocket::SocketTimeoutError:
            return fail(why, texts::PrinterTimeOut);
        default:
            return fail(why, texts::PrinterRefused);
        }
    }
    // One buffer; the socket may hand it over in parts, all within the same deadline.
    if (sock.write(bytes) != bytes.size())
        return fail(why, texts::PrinterWriteFailed);
    while (sock.bytesToWrite() > 0) {
        if (!sock.waitForBytesWritten(remainingMs(deadline)))
            return fail(why, sock.error() == QAbstractSocket::SocketTimeoutError ? texts::PrinterTimeOut
                                                                                 : texts::PrinterWriteFailed);
    }
    // A printer that keeps the connection open has still received everything written.
    sock.disconnectFromHost();
    if (sock.state() != QAbstractSocket::UnconnectedState)
        sock.waitForDisconnected(std::min(remainingMs(deadline), 300));
    return true;
}

} // namespace vz
