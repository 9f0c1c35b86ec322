#pragma once

#include "RateLimit.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vz {

// Wrong passwords of the owner's login, per operator code and per address, kept in the server's
// memory (a restart forgets them). Five within a quarter of an hour lock the code, or the address,
// for a quarter of an hour; a right password clears its code's count, not the address's.
class OwnerLockout {
public:
    static constexpr int MaxFailures = 5;
    static constexpr qint64 LockMs = 15 * 60 * 1000;

    explicit OwnerLockout(ServerClock clock, int maxKeys = 4096);
    // Milliseconds until the code or the address may try again; 0 when neither is locked.
    qint64 lockedFor(const QString &code, const QString &address);
    void failed(const QString &code, const QString &address);
    void succeeded(const QString &code);

private:
    struct Count {
        int failures = 0;
        qint64 since = 0;       // the first failure of the count
        qint64 lockedUntil = 0; // 0: not locked
    };
    qint64 lockLeft(QHash<QString, Count> &counts, const QString &key, qint64 now);
    void count(QHash<QString, Count> &counts, const QString &key, qint64 now);

    ServerClock m_clock;
    int m_maxKeys;
    QHash<QString, Count> m_codes, m_addresses;
};

struct OwnerSession {
    QString operatorNo, operatorName, levelNo;
    qint64 started = 0, seen = 0;
};

// The owner's logins: a random token in the phone's cookie, only its hash kept here, so the table
// holds nothing a reader of the memory could log in with. A session ends after IdleMs without a
// request, or MaxAgeMs after its login, whichever comes first.
class OwnerSessions {
public:
    static constexpr qint64 IdleMs = 30 * 60 * 1000;
    static constexpr qint64 MaxAgeMs = 12 * 60 * 60 * 1000;
    static constexpr int MaxSessions = 256;

    explicit OwnerSessions(ServerClock clock);
    // A new session; its token (43 characters of base64url).
    QString open(const QString &operatorNo, const QString &operatorName, const QString &levelNo);
    // The session of a token, its idle time started again; none when unknown or expired.
    std::optional<OwnerSession> touch(const QString &token);
    void close(const QString &token);
    qsizetype count() const { return m_sessions.size(); }

private:
    static QByteArray hashOf(const QString &token);
    bool expired(const OwnerSession &s, qint64 now) const;

    ServerClock m_clock;
    QHash<QByteArray, OwnerSession> m_sessions;
};

} // namespace vz
