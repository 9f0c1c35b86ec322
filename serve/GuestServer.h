#pragma once

#include "GuestStore.h"
#include "RateLimit.h"

#include <QFuture>
#include <QHostAddress>
#include <QHttpServer>
#include <QObject>

namespace vz {

class ServeWorkers;

// The guests' side of the venue's server: a desk's page and its JSON calls, by the desk's key.
// Answers on its store's connection, on the thread that made it, or on the threads given to
// answerOn; every request is answered whatever it holds.
class GuestServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxBody = 16 * 1024;

    explicit GuestServer(GuestStore &store, QObject *parent = nullptr);
    // The guests' requests are answered on these threads from now on, each on its own connection;
    // the limits and the notices stay on this thread. They must share this store's kept data.
    void answerOn(ServeWorkers *workers) { m_workers = workers; }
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
    using Answer = std::function<QHttpServerResponse(GuestStore &)>;
    // One request's answer behind the limits, on a thread of the server's when it has them.
    QFuture<QHttpServerResponse> answered(const QHttpServerRequest &request, Answer answer,
                                          const RequestGuard::Repeat &done = {});
    static QHttpServerResponse page(GuestStore &store, const QString &key);
    static QHttpServerResponse menu(GuestStore &store, const QString &key);
    static QHttpServerResponse order(GuestStore &store, const QString &key, const QByteArray &body);
    static QHttpServerResponse orderTaken(const QString &clientOrderId, GuestOrderState state, bool repeated);
    // The answer of an order sent again whose first try was taken: the desk's share of requests
    // does not hold it back.
    std::optional<QHttpServerResponse> orderSentBefore(const QString &key, const QByteArray &body);
    static QHttpServerResponse orders(GuestStore &store, const QString &key);
    static QHttpServerResponse call(GuestStore &store, const QString &key);

    GuestStore &m_store;
    ServeWorkers *m_workers = nullptr;
    RequestGuard m_guard;
    QHttpServer m_http;
};

} // namespace vz
