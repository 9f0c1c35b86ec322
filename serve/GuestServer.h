#pragma once

#include "GuestStore.h"
#include "RateLimit.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>

namespace vz {

// The guests' side of the venue's server: a desk's page and its JSON calls, by the desk's key.
// Runs on its store's connection, on the thread that made it; every request is answered whatever it holds.
class GuestServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxBody = 16 * 1024;

    explicit GuestServer(GuestStore &store, QObject *parent = nullptr);
    // The port listened on (a free one for 0), or 0 when it could not listen.
    quint16 listen(const QHostAddress &address, quint16 port);

    // The path as logged: a desk key never reaches the log.
    static QString PathForLog(const QString &path);
    // The desk key a path carries, empty for none.
    static QString DeskKeyOf(const QString &path);

    // For the other pages of the same server: its routes and the limits every request passes.
    QHttpServer &http() { return m_http; }
    RequestGuard &guard() { return m_guard; }

private:
    template <typename F>
    QHttpServerResponse answered(const QHttpServerRequest &request, F &&answer);
    QHttpServerResponse page(const QString &key);
    QHttpServerResponse menu(const QString &key);
    QHttpServerResponse order(const QString &key, const QHttpServerRequest &request);
    static QHttpServerResponse orderTaken(const QString &clientOrderId, GuestOrderState state, bool repeated);
    // The answer of an order sent again whose first try was taken: the desk's share of requests
    // does not hold it back.
    std::optional<QHttpServerResponse> orderSentBefore(const QString &key, const QHttpServerRequest &request);
    QHttpServerResponse orders(const QString &key);
    QHttpServerResponse call(const QString &key);

    GuestStore &m_store;
    RequestGuard m_guard;
    QHttpServer m_http;
};

} // namespace vz
