#pragma once

// A loopback receipt printer for the tests: a listener on a free port that reads one connection
// to the end, or that can be made to hang new connections.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vz::test {

class ReceiptListener {
public:
    explicit ReceiptListener(int backlog = 4) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, backlog);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~ReceiptListener() {
        if (m_reader.joinable()) {
            ::shutdown(m_fd, SHUT_RDWR); // wakes a reader still waiting when a check failed early
            m_reader.join();
        }
        release();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    QString name() const { return QStringLiteral("escpos://127.0.0.1:%1").arg(m_port); }

    void acceptOne() {
        m_reader = std::thread([this] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            char buf[4096];
            ssize_t n;
            while ((n = ::recv(c, buf, sizeof buf, 0)) > 0)
                m_received.append(buf, n);
            ::close(c);
        });
    }
    QByteArray received() {
        m_reader.join();
        return m_received;
    }
    // Fills the accept queue of a listener that never accepts, so that new connections hang.
    void stall() {
        for (int i = 0; i < 4; ++i) {
            const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(m_port));
            ::connect(f, reinterpret_cast<sockaddr *>(&a), sizeof a);
            m_fillers << f;
        }
        QTest::qWait(100);
    }
    void release() {
        for (int f : m_fillers)
            ::close(f);
        m_fillers.clear();
    }

private:
    int m_fd = -1;
    int m_port = 0;
    std::thread m_reader;
    QByteArray m_received;
    QList<int> m_fillers;
};

} // namespace vz::test
