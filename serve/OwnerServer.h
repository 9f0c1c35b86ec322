#pragma once

#include "Connection.h"
#include "GuestServer.h"
#include "OwnerAccess.h"
#include "OwnerStore.h"

#include <QFuture>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>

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
    // How a password is verified against a stored hash, on the hashing thread; tests hold it.
    using PasswordCheck = std::function<bool(const QString &hash, const QString &password)>;
    void setPasswordCheck(PasswordCheck check) { m_check = std::move(check); }
    // True while a try of this code or address waits for its verdict.
    bool verifying(const QString &codeOrAddress) const {
        const QMutexLocker lock(&m_access);
        return m_verifying.contains(codeOrAddress);
    }

private:
    QHttpServerResponse page();
    QFuture<QHttpServerResponse> login(const QHttpServerRequest &request);
    QHttpServerResponse finishLogin(const OwnerCandidate &candidate, bool matched, bool failed, const QString &code,
                                    const QString &address);
    QHttpServerResponse logout(const QHttpServerRequest &request);
    QHttpServerResponse day(const QHttpServerRequest &request);
    QByteArray cookie(const QString &token, qint64 maxAgeSeconds) const;

    Connection &m_c;
    RequestGuard &m_guard;
    bool m_secure;
    OwnerLockout m_lockout;
    OwnerSessions m_sessions;
    QByteArray m_page;
    QByteArray m_policy;
    mutable QMutex m_access; // the lockout, the sessions and m_verifying: the hashing thread changes them too
    QSet<QString> m_verifying; // codes and addresses whose try is being verified
    PasswordCheck m_check = VerifyPassword;
    QThreadPool m_hashing;
};

// The JSON of a day as the owner's page reads it; amounts as exact texts with two decimals.
QJsonObject OwnerDayJson(const OwnerDay &d);
// The session token a request's Cookie headers carry; empty for none.
QString OwnerTokenOf(const QHttpServerRequest &request);

} // namespace vz
