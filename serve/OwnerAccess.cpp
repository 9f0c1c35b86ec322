/*
 * Counts failed owner logins per operator code and per address in two hash tables, and keeps the
 * owner sessions keyed by the hash of their token. lockedFor is asked before a try; failed or
 * succeeded is called after its verdict. Each of these calls reads the clock once and prunes stale
 * entries as it goes. A session is opened with a random token that the caller hands to the phone,
 * and later requests find it by hashing that token again.
 */
#include "OwnerAccess.h"

#include "Sql.h"

#include <sodium.h>

#include <algorithm>

namespace vz {

OwnerLockout::OwnerLockout(ServerClock clock, int maxKeys) : m_clock(std::move(clock)), m_maxKeys(maxKeys) {}

// Returns the milliseconds still locked for key. An entry whose lock has run out, or whose first
// failure is LockMs old, is erased, so the next failure starts a fresh count. E.g. since 0 and now
// 900000: the entry is erased and 0 is returned.
qint64 OwnerLockout::lockLeft(QHash<QString, Count> &counts, const QString &key, qint64 now) {
    const auto it = counts.find(key);
    if (it == counts.end())
        return 0;
    if (it->lockedUntil > now)
        return it->lockedUntil - now;
    if (it->lockedUntil != 0 || now - it->since >= LockMs)
        counts.erase(it); // a lock served, or failures too old to count
    return 0;
}

qint64 OwnerLockout::lockedFor(const QString &code, const QString &address) {
    const qint64 now = m_clock();
    return std::max(lockLeft(m_codes, code, now), lockLeft(m_addresses, address, now));
}

void OwnerLockout::count(QHash<QString, Count> &counts, const QString &key, qint64 now) {
    // Dropping a stale entry first makes an expired count restart at one instead of adding to old
    // failures. Once m_maxKeys distinct keys are held and pruning frees none, a new key is not
    // counted at all.
    lockLeft(counts, key, now);
    if (!counts.contains(key) && counts.size() >= m_maxKeys) {
        // Codes come from outside: forget the counts that no longer count before a new one.
        counts.removeIf([&](const auto &c) {
            return c.value().lockedUntil ? c.value().lockedUntil <= now : now - c.value().since >= LockMs;
        });
        if (counts.size() >= m_maxKeys)
            return; // the address's count still holds an attacker of many codes
    }
    Count &c = counts[key];
    if (c.failures == 0)
        c.since = now;
    // Failures one to four only add to the count; the fifth within the window sets the lock.
    if (++c.failures >= MaxFailures)
        c.lockedUntil = now + LockMs;
}

void OwnerLockout::failed(const QString &code, const QString &address) {
    const qint64 now = m_clock();
    count(m_codes, code, now);
    count(m_addresses, address, now);
}

void OwnerLockout::succeeded(const QString &code) {
    m_codes.remove(code);
}

OwnerSessions::OwnerSessions(ServerClock clock) : m_clock(std::move(clock)) {}

QByteArray OwnerSessions::hashOf(const QString &token) {
    const QByteArray t = token.toLatin1();
    QByteArray h(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(h.data()), size_t(h.size()),
                       reinterpret_cast<const unsigned char *>(t.constData()), size_t(t.size()), nullptr, 0);
    return h;
}

bool OwnerSessions::expired(const OwnerSession &s, qint64 now) const {
    return now - s.seen >= IdleMs || now - s.started >= MaxAgeMs;
}

QString OwnerSessions::open(const QString &operatorNo, const QString &operatorName, const QString &levelNo) {
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("密码库初始化失败"));
    const qint64 now = m_clock();
    // Expired sessions go before the size check, so the least recently seen session is evicted
    // only when MaxSessions are all still live.
    m_sessions.removeIf([&](const auto &s) { return expired(s.value(), now); });
    if (m_sessions.size() >= MaxSessions) {
        auto oldest = std::min_element(m_sessions.begin(), m_sessions.end(),
                                       [](const OwnerSession &a, const OwnerSession &b) { return a.seen < b.seen; });
        m_sessions.erase(oldest);
    }
    QByteArray raw(32, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    const QString token =
        QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The map is keyed by hashOf(token), the same hash that touch and close compute, so the plain
    // token exists only in the returned value.
    m_sessions.insert(hashOf(token), OwnerSession{operatorNo, operatorName, levelNo, now, now});
    return token;
}

std::optional<OwnerSession> OwnerSessions::touch(const QString &token) {
    if (token.isEmpty())
        return std::nullopt;
    const auto it = m_sessions.find(hashOf(token));
    if (it == m_sessions.end())
        return std::nullopt;
    const qint64 now = m_clock();
    if (expired(*it, now)) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    // Updating seen restarts the idle window; started never changes, so MaxAgeMs still ends the
    // session.
    it->seen = now;
    return *it;
}

void OwnerSessions::close(const QString &token) {
    m_sessions.remove(hashOf(token));
}

} // namespace vz
