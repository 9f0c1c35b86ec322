/*
 * Serves the owner's phone page and its JSON API on the guests' HTTP server. The constructor loads
 * the page, derives its Content-Security-Policy and routes four paths; page, logout and day go
 * through the request guard, while login does its own guard check and returns a future. A login
 * reads the operator's row on the server thread, verifies the password on a one-thread pool, and
 * passes the verdict to finishLogin, which updates the lockout and opens a session whose token
 * goes into a cookie. day finds the session by that cookie, checks the right again and builds the
 * figures. m_access guards the lockout, the sessions and m_verifying, which both threads change.
 */
#include "OwnerServer.h"

#include "GuestTexts.h"
#include "OwnerTexts.h"
#include "RateLimitTexts.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

namespace vz {

namespace {
using Status = QHttpServerResponse::StatusCode;

QString amount(Money m) {
    return m.toString(2);
}

QJsonObject periodJson(const OwnerPeriod &p) {
    return QJsonObject{{QStringLiteral("from"), p.from.toString(Qt::ISODate)},
                       {QStringLiteral("to"), p.to.toString(Qt::ISODate)},
                       {QStringLiteral("received"), amount(p.received)},
                       {QStringLiteral("bills"), p.bills},
                       {QStringLiteral("guests"), p.guests}};
}

// Nothing of the owner's answers is kept by a browser or a proxy, shown in a frame, or guessed
// into another type.
void privateHeaders(QHttpServerResponse &r) {
    r.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    r.setHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    r.setHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    r.setHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
}

QHttpServerResponse ownerError(const QString &message, Status status) {
    QHttpServerResponse r = JsonError(message, status);
    privateHeaders(r);
    return r;
}

// The page's one script allowed by its hash: nothing injected into the page could run.
QByteArray policyOf(const QByteArray &page) {
    // The greedy capture runs from the first <script> to the last </script>, so the hash matches
    // the script only while the page holds one script element. It is taken from the loaded page
    // itself, so an edit of the script needs no change here.
    static const QRegularExpression script(QStringLiteral("<script>(.*)</script>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString body = script.match(QString::fromUtf8(page)).captured(1);
    const QByteArray hash = QCryptographicHash::hash(body.toUtf8(), QCryptographicHash::Sha256).toBase64();
    return QByteArrayLiteral("default-src 'none'; style-src 'unsafe-inline'; connect-src 'self'; "
                             "img-src 'self' data:; base-uri 'none'; form-action 'none'; "
                             "frame-ancestors 'none'; script-src 'sha256-") +
           hash + QByteArrayLiteral("'");
}
// An unknown code is verified against this hash, so the time of the answer does not tell which
// codes exist. Made once, on the hashing thread.
const QString &DecoyHash() {
    static const QString hash = HashPassword(QStringLiteral("no operator has this password"));
    return hash;
}

enum class Verdict { Matched, Wrong, Failed };
} // namespace

QJsonObject OwnerDayJson(const OwnerDay &d) {
    QJsonArray income;
    for (const SalesIncomeRow &r : d.sales.income)
        income.append(QJsonObject{{QStringLiteral("kind"), r.psName},
                                  {QStringLiteral("count"), r.count},
                                  {QStringLiteral("amount"), amount(r.amount)}});
    QJsonArray hours;
    // The index is the hour of settlement, so slot 0 holds takings settled between midnight and
    // one.
    for (int h = 0; h < int(d.byHour.size()); ++h)
        hours.append(amount(d.byHour[size_t(h)]));
    QJsonArray dishes;
    for (const NamedAmount &n : d.topDishes)
        dishes.append(QJsonObject{{QStringLiteral("name"), n.name}, {QStringLiteral("amount"), amount(n.amount)}});
    QJsonArray desks;
    for (const OwnerOpenDesk &o : d.openDesks)
        desks.append(QJsonObject{{QStringLiteral("desk"), o.deskNo},
                                 {QStringLiteral("name"), o.name},
                                 {QStringLiteral("guests"), o.guests},
                                 {QStringLiteral("openTime"), o.openTime},
                                 {QStringLiteral("amount"), amount(o.amount)}});
    const SalesTotals &t = d.sales.totals;
    // Today's period is built from the day's own sales totals rather than from a separate
    // ReadOwnerPeriod, so it agrees with the income rows of the same analysis.
    OwnerPeriod today{d.day, d.day, t.received, t.bills, t.guests};
    return QJsonObject{{QStringLiteral("day"), d.day.toString(Qt::ISODate)},
                       {QStringLiteral("unit"), d.unit},
                       {QStringLiteral("today"), periodJson(today)},
                       {QStringLiteral("income"), income},
                       {QStringLiteral("byHour"), hours},
                       {QStringLiteral("topDishes"), dishes},
                       {QStringLiteral("openDesks"), desks},
                       {QStringLiteral("openAmount"), amount(d.openAmount)},
                       {QStringLiteral("yesterday"), periodJson(d.yesterday)},
                       {QStringLiteral("lastWeek"), periodJson(d.lastWeek)},
                       {QStringLiteral("month"), periodJson(d.month)}};
}

QString OwnerTokenOf(const QHttpServerRequest &request) {
    // Each Cookie header is split on semicolons and the first part starting with the name and '='
    // wins; its value is taken as raw Latin-1 bytes.
    const QByteArray name = QByteArray(OwnerServer::CookieName) + '=';
    for (const auto &[key, value] : request.headers()) {
        if (key.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (QByteArray part : value.split(';')) {
            part = part.trimmed();
            if (part.startsWith(name))
                return QString::fromLatin1(part.mid(name.size()));
        }
    }
    return {};
}

OwnerServer::OwnerServer(GuestServer &server, Connection &c, bool secure, ServerClock clock, QObject *parent)
    : QObject(parent), m_c(c), m_guard(server.guard()), m_secure(secure), m_lockout(clock), m_sessions(clock) {
    // One hash at a time: the database server shares this computer's cores, and logins are rare.
    m_hashing.setMaxThreadCount(1);
    QFile f(QStringLiteral(":/serve/owner.html"));
    // If the resource does not open, m_page stays empty and the policy is derived from that empty
    // page.
    if (f.open(QIODevice::ReadOnly))
        m_page = f.readAll();
    m_policy = policyOf(m_page);

    using Method = QHttpServerRequest::Method;
    RequestGuard *guard = &server.guard();
    // Each answer goes through RequestGuard::answer with the request's path. login is routed
    // without this because it returns a future; it checks the guard's refusal itself.
    const auto guarded = [guard](const QHttpServerRequest &r, const std::function<QHttpServerResponse()> &answer) {
        return guard->answer(r, {}, r.url().path(), answer);
    };
    server.http().route(QStringLiteral("/owner"), Method::Get, [this, guarded](const QHttpServerRequest &r) {
        return guarded(r, [this] { return page(); });
    });
    server.http().route(QStringLiteral("/api/owner/login"), Method::Post,
                        [this](const QHttpServerRequest &r) { return login(r); });
    server.http().route(QStringLiteral("/api/owner/logout"), Method::Post, [this, guarded](const QHttpServerRequest &r) {
        return guarded(r, [&] { return logout(r); });
    });
    server.http().route(QStringLiteral("/api/owner/day"), Method::Get, [this, guarded](const QHttpServerRequest &r) {
        return guarded(r, [&] { return day(r); });
    });
}

QByteArray OwnerServer::cookie(const QString &token, qint64 maxAgeSeconds) const {
    // Logout passes an empty token with Max-Age 0, which makes the browser drop the cookie. Login
    // passes MaxAgeMs / 1000 = 43200 seconds, the session's longest life. Secure is added only
    // when the server speaks TLS.
    return QByteArray(CookieName) + '=' + token.toLatin1() + "; Path=/; Max-Age=" +
           QByteArray::number(maxAgeSeconds) + "; HttpOnly; SameSite=Strict" + (m_secure ? "; Secure" : "");
}

QHttpServerResponse OwnerServer::page() {
    QHttpServerResponse r(QByteArrayLiteral("text/html; charset=utf-8"), m_page);
    privateHeaders(r);
    r.setHeader(QByteArrayLiteral("Content-Security-Policy"), m_policy);
    return r;
}

// The password's hash is verified on a thread of its own and the answer follows: the guests'
// requests go on meanwhile.
QFuture<QHttpServerResponse> OwnerServer::login(const QHttpServerRequest &request) {
    QElapsedTimer timer;
    timer.start();
    const RequestLine line = LineOf(request, request.url().path());
    // The request line and the timer are captured by value, so the log entry can be written on the
    // hashing thread after login has returned; the elapsed time then includes the hash.
    const auto logged = [line, timer](QHttpServerResponse r) {
        LogRequest(line, static_cast<int>(r.statusCode()), timer.elapsed());
        return r;
    };
    // Wraps an immediate answer in a ready future, so early returns are logged as well.
    const auto now = [&](QHttpServerResponse r) { return QtFuture::makeReadyFuture(logged(std::move(r))); };

    if (std::optional<QHttpServerResponse> refused = m_guard.refusal(request, {}))
        return now(std::move(*refused));
    namespace t = texts::owner;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &error);
    const QJsonObject o = doc.object();
    // Bad JSON, a body that is not an object, and a missing or non-string code or password all get
    // the same BadRequest.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !o.value(QStringLiteral("code")).isString() ||
        !o.value(QStringLiteral("password")).isString())
        return now(ownerError(tr8(t::BadRequest), Status::BadRequest));
    // Only the code is trimmed; the password is used exactly as sent.
    const QString code = o.value(QStringLiteral("code")).toString().trimmed();
    const QString password = o.value(QStringLiteral("password")).toString();
    const QString address = AddressKey(request);
    QMutexLocker lock(&m_access);
    if (const qint64 left = m_lockout.lockedFor(code, address); left > 0)
        return now(ownerError(tr8(t::LockedOut).arg((left + 59999) / 60000), Status::TooManyRequests));
    // An over-long value is a wrong login like any other, never a slow hash of a page of text.
    const bool shaped = !code.isEmpty() && code.size() <= MaxCodeLength && password.size() <= MaxPasswordLength &&
                        !code.contains(QChar(0));
    if (!shaped) {
        // The key is capped at MaxCodeLength characters, so an over-long code adds no long key to
        // the lockout table.
        m_lockout.failed(code.left(MaxCodeLength), address);
        return now(ownerError(tr8(t::WrongLogin), Status::Unauthorized));
    }
    // Tries wait for their verdict one by one per code and per address, so the lockout counts
    // every one of them before the next is tried.
    if (m_verifying.contains(code) || m_verifying.contains(address))
        return now(ownerError(tr8(texts::limits::TooMany), Status::TooManyRequests));
    // Both keys are marked before the lock is released; the DbError branch and the pool task each
    // remove both again.
    m_verifying.insert(code);
    m_verifying.insert(address);
    // The lock is not held during the database read, so other requests and the hashing thread are
    // not held up by it.
    lock.unlock();
    OwnerCandidate candidate;
    try {
        candidate = ReadOwnerCandidate(m_c, code);
    } catch (const DbError &e) {
        lock.relock();
        m_verifying.remove(code);
        m_verifying.remove(address);
        // A database outage answers without counting a failure against the code or the address.
        return now(OutageAnswer(e));
    }
    // An unknown code gives an empty hash, which the task replaces with DecoyHash, so it costs the
    // same verification time as a known one.
    const QString hash = candidate.op ? candidate.op->hash : QString();
    // The verdict is given on the hashing thread too: Qt HttpServer 6.4 cannot answer from a
    // continuation on this thread. What the verdict changes is shared under m_access.
    return QtConcurrent::run(&m_hashing, [this, check = m_check, hash, password, candidate, code, address, logged] {
        Verdict verdict = Verdict::Wrong;
        try {
            const bool match = check(hash.isEmpty() ? DecoyHash() : hash, password);
            // A match is only taken against a stored hash: an empty one, checked against the
            // decoy, is always Wrong.
            verdict = match && !hash.isEmpty() ? Verdict::Matched : Verdict::Wrong;
        } catch (const DbError &) {
            // A DbError from the check becomes Failed, which finishLogin answers as busy without
            // counting a failure.
            verdict = Verdict::Failed;
        }
        const QMutexLocker lock(&m_access);
        m_verifying.remove(code);
        m_verifying.remove(address);
        // finishLogin runs under m_access because it changes the lockout and the sessions.
        return logged(finishLogin(candidate, verdict == Verdict::Matched, verdict == Verdict::Failed, code, address));
    });
}

QHttpServerResponse OwnerServer::finishLogin(const OwnerCandidate &candidate, bool matched, bool failed,
                                             const QString &code, const QString &address) {
    namespace t = texts::owner;
    if (failed)
        return ownerError(tr8(texts::guest::Busy), Status::ServiceUnavailable);
    const OwnerLoginStatus status = JudgeOwnerLogin(candidate, matched);
    // Unknown codes and wrong passwords both come back as Wrong, so both count against the code
    // and the address and get the same 401 text.
    if (status == OwnerLoginStatus::Wrong) {
        m_lockout.failed(code, address);
        return ownerError(tr8(t::WrongLogin), Status::Unauthorized);
    }
    // This runs before the right is checked, so a right password without the phone right still
    // clears the code's count but is answered 403.
    m_lockout.succeeded(code);
    if (status == OwnerLoginStatus::NoRight)
        return ownerError(tr8(t::NoRight), Status::Forbidden);
    // op is set here: JudgeOwnerLogin returns Wrong whenever it is empty.
    const LoginContext &who = candidate.op->who;
    QString token;
    try {
        token = m_sessions.open(who.OperatorNo, who.OperatorName, who.LevelNo);
    } catch (const DbError &e) {
        // open throws only when the crypto library fails to initialise; no session is stored and
        // no cookie is sent.
        return OutageAnswer(e);
    }
    QHttpServerResponse ok(QJsonObject{{QStringLiteral("name"), who.OperatorName}});
    privateHeaders(ok);
    ok.setHeader(QByteArrayLiteral("Set-Cookie"), cookie(token, OwnerSessions::MaxAgeMs / 1000));
    return ok;
}

QHttpServerResponse OwnerServer::logout(const QHttpServerRequest &request) {
    {
        const QMutexLocker lock(&m_access);
        // An empty or unknown token removes nothing; the response clears the cookie either way.
        m_sessions.close(OwnerTokenOf(request));
    }
    QHttpServerResponse r(QJsonObject{{QStringLiteral("ok"), true}});
    privateHeaders(r);
    r.setHeader(QByteArrayLiteral("Set-Cookie"), cookie(QString(), 0));
    return r;
}

QHttpServerResponse OwnerServer::day(const QHttpServerRequest &request) {
    namespace t = texts::owner;
    const QString token = OwnerTokenOf(request);
    QMutexLocker lock(&m_access);
    // touch runs under the lock because the hashing thread changes the sessions too; the lock is
    // released before the database calls below.
    const std::optional<OwnerSession> session = m_sessions.touch(token);
    lock.unlock();
    if (!session)
        return ownerError(tr8(t::NotLoggedIn), Status::Unauthorized);
    // A right taken away on the rights screen ends the phone's session at its next request.
    if (!HasPhoneView(m_c, session->levelNo)) {
        // The lock is taken again only to close the session; the reads below run without it.
        lock.relock();
        m_sessions.close(token);
        return ownerError(tr8(t::NoRight), Status::Forbidden);
    }
    // The business day is read from BusiDate on each request; an unset or malformed value is
    // answered with Conflict.
    const QDate day = CurrentBusinessDay(m_c);
    if (!day.isValid())
        return ownerError(tr8(t::NoBusinessDay), Status::Conflict);
    QJsonObject json = OwnerDayJson(ReadOwnerDay(m_c, day));
    // The operator's name comes from the session, not from the database, so it stays the name read
    // at login.
    json.insert(QStringLiteral("operator"), session->operatorName);
    QHttpServerResponse r(json);
    privateHeaders(r);
    return r;
}

} // namespace vz
