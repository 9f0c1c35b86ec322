/*
 * Answers and logs every request behind two token-bucket limits: one for each phone address, and
 * one for each desk key or operator code. RequestGuard::answer starts a timer and hands everything
 * to LoggedAnswer. LoggedAnswer runs refusal and then the route's answer, turns a DbError into a
 * 503 busy answer, and writes one log line with status, milliseconds and, when a counter is set,
 * the statements sent meanwhile. refusal checks the address first, then the body size, then the
 * key, and asks the Repeat callback for an earlier result only when the key's share is spent. All
 * log output passes through one mutex.
 */
#include "RateLimit.h"

#include "GuestTexts.h"
#include "RateLimitTexts.h"
#include "Sql.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <memory>

namespace vz {

namespace {
using Status = QHttpServerResponse::StatusCode;

// Any method other than GET, POST and HEAD is logged as OTHER.
QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    default:
        return QStringLiteral("OTHER");
    }
}

} // namespace

void LogLine(const QString &text) {
    // The server's threads write whole lines, one at a time.
    static QMutex writing;
    const QMutexLocker lock(&writing);
    // Qt::endl flushes, so the whole line is out before the lock is released.
    QTextStream(stderr) << text << Qt::endl;
}

RequestLine LineOf(const QHttpServerRequest &request, const QString &logPath) {
    return RequestLine{methodName(request.method()), request.remoteAddress().toString(), logPath};
}

// One line per request: method, path as logPath shows it, status, time, and the statements it
// sent where known. No query, no body, no cookie: they may hold a desk key, a password or a session.
void LogRequest(const RequestLine &line, int status, qint64 ms, qint64 statements) {
    QString text;
    QTextStream log(&text);
    // Space-separated, e.g. "POST <address> /api/t/…/order 201 12ms 7st".
    log << line.method << ' ' << line.address << ' ' << line.path << ' ' << status << ' ' << ms << "ms";
    // -1 means no counter was available, so the st field is left out rather than printing a
    // negative count.
    if (statements >= 0)
        log << ' ' << statements << "st";
    log.flush();
    LogLine(text);
}

QHttpServerResponse OutageAnswer(const DbError &e) {
    LogLine(QStringLiteral("database: ") + e.message());
    // The DbError's text reaches only the log; the phone gets the generic busy text with 503.
    return JsonError(tr8(texts::guest::Busy), Status::ServiceUnavailable);
}

namespace {
void log(const QHttpServerRequest &request, const QString &logPath, int status, qint64 ms) {
    LogRequest(LineOf(request, logPath), status, ms);
}
} // namespace

QString AddressKey(const QHttpServerRequest &request) {
    bool v4 = false;
    // An IPv4-mapped IPv6 address converts and becomes its dotted IPv4 text, so it shares a bucket
    // with a plain IPv4 connection; other IPv6 addresses keep their own text.
    const quint32 ip4 = request.remoteAddress().toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : request.remoteAddress().toString();
}

ServerClock SteadyClock() {
    // Shared, so every copy of the clock reads one timer: RequestGuard hands the same clock to
    // both limits, and they count from the same start.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

QHttpServerResponse JsonError(const QString &message, Status status) {
    return QHttpServerResponse(QJsonObject{{QStringLiteral("error"), message}}, status);
}

// Burst and table size are at least 1 and the rate is never negative; a rate of 0 means a bucket
// never refills.
RateLimit::RateLimit(int burst, double perSecond, ServerClock clock, int maxKeys)
    : m_burst(std::max(1, burst)), m_perSecond(std::max(0.0, perSecond)), m_clock(std::move(clock)),
      m_maxKeys(std::max(1, maxKeys)) {}

bool RateLimit::take(const QString &key) {
    const qint64 now = m_clock();
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxKeys)
            makeRoom();
        // A new key starts full. With burst 30 it has 29 tokens left after this request.
        it = m_buckets.insert(key, Bucket{double(m_burst), now});
    } else {
        // The refill is elapsed ms × rate / 1000, capped at burst. At 5 per second, 200 ms gives
        // back 1 token; at 0.001 per second, one token takes 1000 s.
        it->tokens = std::min(double(m_burst), it->tokens + double(now - it->at) * m_perSecond / 1000.0);
        it->at = now;
    }
    // A refill of exact fractions must make a whole token, whatever the rounding of the sums.
    if (it->tokens < 1 - 1e-9)
        return false;
    it->tokens -= 1;
    return true;
}

void RateLimit::makeRoom() {
    const qint64 now = m_clock();
    // full is how long an empty bucket takes to fill, e.g. burst 60 at 20 per second gives 3000
    // ms. With rate 0, no bucket ever counts as refilled.
    const double full = m_perSecond > 0 ? 1000.0 * m_burst / m_perSecond : 0;
    // A bucket that has refilled is the same as none.
    m_buckets.removeIf([&](const auto &b) {
        return m_perSecond > 0 && double(now - b.value().at) >= full;
    });
    // If dropping refilled buckets freed room, nothing more is evicted; otherwise the bucket
    // touched longest ago goes, and that key starts full if it comes back.
    if (m_buckets.size() < m_maxKeys)
        return;
    auto oldest = std::min_element(m_buckets.begin(), m_buckets.end(),
                                   [](const Bucket &a, const Bucket &b) { return a.at < b.at; });
    m_buckets.erase(oldest);
}

RequestGuard::RequestGuard(Limits limits, ServerClock clock)
    : m_address(limits.addressBurst, limits.addressRate, clock), m_key(limits.keyBurst, limits.keyRate, clock) {}

std::optional<QHttpServerResponse> RequestGuard::refusal(const QHttpServerRequest &request, const QString &key,
                                                        const Repeat &done) {
    const auto tooMany = [] {
        QHttpServerResponse r = JsonError(tr8(texts::limits::TooMany), Status::TooManyRequests);
        r.setHeader(QByteArrayLiteral("Retry-After"), QByteArrayLiteral("1"));
        return r;
    };
    // The key's bucket is spent only by an address that still has tokens: one phone cannot use
    // up a desk's share by being refused.
    if (!m_address.take(AddressKey(request)))
        return tooMany();
    // The address token is already spent here, so oversized bodies count against the address but
    // never against the key.
    if (request.body().size() > MaxBody)
        return JsonError(tr8(texts::guest::TooLarge), Status::PayloadTooLarge);
    // An empty key skips the key limit entirely.
    if (!key.isEmpty() && !m_key.take(key)) {
        if (done)
            if (std::optional<QHttpServerResponse> repeated = done())
                return repeated;
        return tooMany();
    }
    return std::nullopt;
}

QHttpServerResponse RequestGuard::answer(const QHttpServerRequest &request, const QString &key, const QString &logPath,
                                         const std::function<QHttpServerResponse()> &answer, const Repeat &done) {
    QElapsedTimer timer;
    timer.start();
    // refusal runs inside LoggedAnswer, so refusals are logged with their time and a DbError
    // thrown by done is answered as an outage.
    return LoggedAnswer(LineOf(request, logPath), timer, m_sent, [&] {
        if (std::optional<QHttpServerResponse> refused = refusal(request, key, done))
            return std::move(*refused);
        return answer();
    });
}

QHttpServerResponse LoggedAnswer(const RequestLine &line, const QElapsedTimer &since,
                                 const std::function<qint64()> &sent,
                                 const std::function<QHttpServerResponse()> &answer) {
    // Read before and after the answer on this same thread; -1 tells LogRequest to leave the count
    // out.
    const qint64 sentBefore = sent ? sent() : -1;
    QHttpServerResponse response = [&] {
        try {
            return answer();
        } catch (const DbError &e) {
            return OutageAnswer(e);
        }
    }();
    // A 429 produced by answer() itself also gets Retry-After.
    if (response.statusCode() == Status::TooManyRequests && response.headers("Retry-After").isEmpty())
        response.setHeader(QByteArrayLiteral("Retry-After"), QByteArrayLiteral("1"));
    LogRequest(line, static_cast<int>(response.statusCode()), since.elapsed(), sent ? sent() - sentBefore : -1);
    return response;
}

void RequestGuard::unrouted(const QHttpServerRequest &request, QHttpServerResponder &&responder,
                            const QString &logPath) {
    // An unrouted request still spends an address token, so probing unknown paths is bounded per
    // address.
    const bool allowed = m_address.take(AddressKey(request));
    const Status status = allowed ? Status::NotFound : Status::TooManyRequests;
    const QHttpServerResponse response =
        JsonError(tr8(allowed ? texts::limits::NotFound : texts::limits::TooMany), status);
    log(request, logPath, static_cast<int>(status), 0);
    response.write(std::move(responder));
}

} // namespace vz
