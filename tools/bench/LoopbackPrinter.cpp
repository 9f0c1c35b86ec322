/*
 * A fake receipt printer that listens on a loopback port picked by the system. A background thread
 * accepts connections one at a time and drains each, adding the bytes to atomic counters. The
 * destructor stops the thread.
 */
#include "LoopbackPrinter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vz::bench {

LoopbackPrinter::LoopbackPrinter() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0 from a{}, so the system picks a free port, which getsockname reads back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_fd, 64);
    socklen_t len = sizeof a;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] {
        for (;;) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[8192];
            ssize_t n = 0;
            qint64 got = 0;
            while ((n = ::recv(c, buf, sizeof buf, 0)) > 0)
                got += n;
            ::close(c);
            m_bytes += got;
            // A connection that closes without sending anything still adds to the bytes (zero) but
            // is not counted as a ticket.
            if (got > 0)
                ++m_tickets;
        }
    });
}

LoopbackPrinter::~LoopbackPrinter() {
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_thread.join();
}

} // namespace vz::bench
