#pragma once

#include "Connection.h"
#include "GuestServer.h"
#include "OwnerAccess.h"
#include "OwnerStore.h"

#include <QObject>

namespace vz {

// The owner's pages on the guests' server: a login with an operator's code and password, and the
// day's figures. Runs on the connection it is given, on the thread of the server.
class OwnerServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char *CookieName = "vz_owner";
    static constexpr int MaxCodeLength = 16;
    static constexpr int MaxPasswordLength = 256;

    // secure: the server speaks TLS, so the cookie is sent over it alone.
    OwnerServer(GuestServer &server, Connection &c, bool secure = false, ServerClock clock = SteadyClock(),
                QObject *parent = nullptr);

    OwnerSessions &sessions() { return m_sessions; }

private:
    QHttpServerResponse page();
    QHttpServerResponse login(const QHttpServerRequest &request);
    QHttpServerResponse logout(const QHttpServerRequest &request);
    QHttpServerResponse day(const QHttpServerRequest &request);
    QByteArray cookie(const QString &token, qint64 maxAgeSeconds) const;

    Connection &m_c;
    bool m_secure;
    OwnerLockout m_lockout;
    OwnerSessions m_sessions;
    QByteArray m_page;
    QByteArray m_policy;
};

// The JSON of a day as the owner's page reads it; amounts as exact texts with two decimals.
QJsonObject OwnerDayJson(const OwnerDay &d);
// The session token a request's Cookie headers carry; empty for none.
QString OwnerTokenOf(const QHttpServerRequest &request);

} // namespace vz
