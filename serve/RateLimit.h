#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QString>
#include <functional>
#include <optional>

namespace vz {

class DbError;

// Milliseconds of a steady clock; tests give their own.
using ServerClock = std::function<qint64()>;
ServerClock SteadyClock();

// A token bucket per key: `burst` requests at once, then `perSecond` more each second. Keys come
// from outside (addresses, desk keys), so the buckets are bounded: a full table forgets the ones
// that have refilled, and when none has, the oldest.
class RateLimit {
public:
    RateLimit(int burst, double perSecond, ServerClock clock, int maxKeys = 4096);
    // Takes one token from the key's bucket; false when it is empty.
    bool take(const QString &key);
    qsizetype keys() const { return m_buckets.size(); }

private:
    struct Bucket {
        double tokens = 0;
        qint64 at = 0; // when tokens was worked out
    };
    void makeRoom();

    int m_burst;
    double m_perSecond;
    ServerClock m_clock;
    int m_maxKeys;
    QHash<QString, Bucket> m_buckets;
};

// Requests at once and then per second, per address and per key ([Serve] of the settings).
struct RequestLimits {
    int addressBurst = 60;
    double addressRate = 20;
    int keyBurst = 30;
    double keyRate = 5;
};

// What every request of the venue's server passes, guests' and owner's alike: the rate limits per
// address and per key, the bound on a body, the log line (without secrets), and a database outage
// answered instead of ending the server.
class RequestGuard {
public:
    static constexpr qsizetype MaxBody = 16 * 1024;
    using Limits = RequestLimits;
    explicit RequestGuard(Limits limits = {}, ServerClock clock = SteadyClock());

    // The answer of one request: refused when a limit is spent or the body is too large, else
    // answer()'s. key is a desk key or an operator code (empty: none); logPath is the path as the
    // log may show it.
    // done, when given, answers a request the key's share would hold back if it repeats what was
    // done already (an order sent again after no answer): it is told what it did, never "too
    // many". The address's limit holds for it as for every request.
    using Repeat = std::function<std::optional<QHttpServerResponse>()>;
    QHttpServerResponse answer(const QHttpServerRequest &request, const QString &key, const QString &logPath,
                               const std::function<QHttpServerResponse()> &answer, const Repeat &done = {});
    // The refusal answer() would give before answering (limits spent, body too large), for an
    // answer that comes later; none when the request may be answered.
    std::optional<QHttpServerResponse> refusal(const QHttpServerRequest &request, const QString &key,
                                               const Repeat &done = {});

    // A request no route takes: 404 with a JSON message, logged; it spends the address's tokens.
    void unrouted(const QHttpServerRequest &request, QHttpServerResponder &&responder, const QString &logPath);

    // The statements sent so far on the server's connection: each log line shows what its
    // request sent.
    void countStatements(std::function<qint64()> sent) { m_sent = std::move(sent); }
    RateLimit &perAddress() { return m_address; }
    RateLimit &perKey() { return m_key; }

private:
    RateLimit m_address;
    RateLimit m_key;
    std::function<qint64()> m_sent;
};

// The phone's address as the limits count it: an IPv4 address seen through an IPv6 socket is the
// same phone.
QString AddressKey(const QHttpServerRequest &request);

// What the log shows of a request, kept for an answer that comes later.
struct RequestLine {
    QString method, address, path;
};
RequestLine LineOf(const QHttpServerRequest &request, const QString &logPath);
// Lines of the log are written whole, from any of the server's threads.
void LogRequest(const RequestLine &line, int status, qint64 ms, qint64 statements = -1);
void LogLine(const QString &text);
// answer()'s response, a database outage answered as OutageAnswer, logged with the time since
// the request came and the statements sent meanwhile (as sent counts them, on this thread).
QHttpServerResponse LoggedAnswer(const RequestLine &line, const QElapsedTimer &since,
                                 const std::function<qint64()> &sent,
                                 const std::function<QHttpServerResponse()> &answer);
// A database that went away: logged for the venue, a "busy" JSON error for the phone.
QHttpServerResponse OutageAnswer(const DbError &e);

// A JSON error: {"error": message}.
QHttpServerResponse JsonError(const QString &message, QHttpServerResponse::StatusCode status);

} // namespace vz
