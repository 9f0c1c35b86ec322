// The owner's phone page against the running server on the demo venue: the login and its lockout,
// the session cookie, the day's figures against the analyses' own classes, and the limits every
// request of the server passes. Both back ends.
#include "DemoData.h"
#include "DeskDishStore.h"
#include "DeskMapStore.h"
#include "GuestServer.h"
#include "GuestStore.h"
#include "HttpReply.h"
#include "GuestTexts.h"
#include "Hostile.h"
#include "Operators.h"
#include "OwnerServer.h"
#include "OwnerTexts.h"
#include "Query.h"
#include "RateLimitTexts.h"
#include "SalesStore.h"
#include "SysVariables.h"
#include "TestDb.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QMutex>
#include <QSemaphore>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QtTest>
#include <unistd.h>

using namespace vz;
using namespace vz::test;

namespace {
// The operator code every successful login here uses. rightRows expects level 001 to be the only
// level with the phone-view right, and this code's login is the one that gets 200.
const QString Manager = QStringLiteral("001"); // 王建国, 系统管理员
// A second operator code. login_data expects it to be refused with 403 NoRight even with the right
// password, which also makes it a different code from the same address in loginVerifiedAside.
const QString Cashier = QStringLiteral("002"); // 李晓燕, 收银员
const QString Waiter = QStringLiteral("004");  // 陈静, 服务员
// Handed to CreateDemoDatabase. The cashier and waiter rows of login_data get 403 rather than 401
// with it, so the password itself is accepted for those codes too, and only the right is missing.
const QString DemoPassword = QStringLiteral("demo-owner-pw");
// One minute in milliseconds, the unit of m_now and of every injected clock, so `m_now += 15 *
// Minute` moves the servers 900000 ms ahead.
constexpr qint64 Minute = 60 * 1000;

// Returns the reply's "error" field, or an empty string when the JSON has none. Successful replies
// are therefore compared against QString().
QString error(const Reply &r) {
    return r.json.value(QStringLiteral("error")).toString();
}

// What the process writes to stderr while it runs f.
template <typename F>
QByteArray stderrOf(F &&f) {
    // If no temporary file can be opened, this returns an empty array without running f at all.
    // Callers that search the result would then find nothing.
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Flushing before the swap keeps output already buffered from landing in the file. The second
    // flush pushes f's own output into the file before the original descriptor is put back.
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    f();
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}
} // namespace

// Runs the owner server and the guest server in process against one demo database, talking to them
// over real HTTP on localhost. Time comes from m_now rather than the wall clock, so expiry,
// lockout and refill are stepped exactly.
class TestDbOwner : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The one database connection shared by the store, the owner server and the direct queries of
    // the tests. It is reset only in cleanupTestCase, after everything built on it.
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<GuestStore> m_store;
    // The guest server owns the listening socket and the request guard. The owner server is
    // attached to it, so both route through this single port.
    std::unique_ptr<GuestServer> m_guest;
    std::unique_ptr<OwnerServer> m_owner;
    std::unique_ptr<QNetworkAccessManager> m_net;
    quint16 m_port = 0;
    // The fake time in milliseconds read by the guard and the owner server through clock(). init
    // sets it to 1000 each test, and tests advance it instead of sleeping.
    qint64 m_now = 0;
    // Kept so cleanup can put BusiDate back after dayFiguresAgreeWithAnalyses moves it.
    QDate m_day; // the demo's business day

    // The lambda captures this, not a copy of m_now, so every later change to m_now is seen by the
    // servers at once.
    ServerClock clock() {
        return [this] { return m_now; };
    }
    // A fresh server on the demo venue, with the test's clock and the given limits.
    void startServer(RequestGuard::Limits limits = {1000, 1000, 1000, 1000}, bool secure = false) {
        m_owner.reset();
        m_guest.reset();
        m_store = std::make_unique<GuestStore>(*m_c);
        m_guest = std::make_unique<GuestServer>(*m_store);
        m_guest->guard() = RequestGuard(limits, clock());
        m_owner = std::make_unique<OwnerServer>(*m_guest, *m_c, secure, clock());
        // Port 0 lets the system choose a free port. listen returns the chosen port, or 0 on
        // failure, which the QVERIFY then catches.
        m_port = m_guest->listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    // The path is appended unencoded. Callers percent-encode anything that must not change the
    // path's shape.
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

    static Reply wait(QNetworkReply *r) { return WaitForReply(r); }
    // Goes through m_net's cookie jar, so after login() this carries the session cookie the server
    // set.
    Reply get(const QString &path) { return wait(m_net->get(QNetworkRequest(url(path)))); }
    Reply postRaw(const QString &path, const QByteArray &body) {
        QNetworkRequest req(url(path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        return wait(m_net->post(req, body));
    }
    // Sends {"code":...,"password":...} as compact JSON. Any cookie in the reply is stored in the
    // jar and used by later get() and day() calls.
    Reply login(const QString &code, const QString &password) {
        return postRaw(QStringLiteral("/api/owner/login"),
                       QJsonDocument(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("password"), password}})
                           .toJson(QJsonDocument::Compact));
    }
    Reply day() { return get(QStringLiteral("/api/owner/day")); }
    // The day with a cookie of the test's own, outside the jar.
    Reply dayWithToken(const QString &token) {
        QNetworkRequest req(url(QStringLiteral("/api/owner/day")));
        req.setRawHeader("Cookie", QByteArray(OwnerServer::CookieName) + '=' + token.toLatin1());
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        return wait(m_net->get(req));
    }
    // Returns the value of the first cookie in the reply's Set-Cookie header. This is an empty
    // string when the server set none, which the refusal tests rely on.
    static QString tokenOf(const Reply &r) {
        const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(r.setCookie);
        return cookies.isEmpty() ? QString() : QString::fromLatin1(cookies.first().value());
    }
    // The key of the demo's n-th desk.
    QString deskKey(int n) {
        Query q(*m_c, QStringLiteral("SELECT DESKNO FROM DESK ORDER BY DESKNO"));
        q.exec();
        for (int i = 0; i <= n; ++i)
            if (!q.next())
                return {};
        // The trimmed desk number is what KeyFor is given, so spaces stored around it do not
        // change the key.
        return m_store->KeyFor(q.text(QStringLiteral("DESKNO")).trimmed());
    }
    // Writes RSRIGHT only on the existing miPhoneView row of the level. A level without a row is
    // left unchanged.
    void setRight(const QString &level, bool allowed) {
        Query(*m_c, QStringLiteral("UPDATE SYSRIGHTSET SET RSRIGHT = :r WHERE LNO = :l AND RSFUN = 'miPhoneView'"))
            .bind(QStringLiteral(":r"), allowed)
            .bind(QStringLiteral(":l"), level)
            .exec();
    }

private slots:
    // One database and one set of demo data serve the whole run. Tests that change it are undone
    // in cleanup.
    void initTestCase() {
        m_db = std::make_unique<TestDatabase>();
        m_c = m_db->connect();
        CreateDemoDatabase(*m_c, DemoPassword, true);
        // The demo's business day is read back rather than computed, so the date tests compare
        // against what the database holds.
        m_day = CurrentBusinessDay(*m_c);
        QVERIFY(m_day.isValid());
    }

    // A new network manager means a new, empty cookie jar, so no session from an earlier test or
    // data row is sent. startServer also gives each row a new owner server.
    void init() {
        m_now = 1000;
        m_net = std::make_unique<QNetworkAccessManager>();
        startServer();
    }

    // The network manager goes first so no reply is still pending on the servers being destroyed.
    // The restores run even when a test stopped halfway, for example after setRight(..., false) or
    // a moved BusiDate.
    void cleanup() {
        m_net.reset();
        m_owner.reset();
        m_guest.reset();
        m_store.reset();
        setRight(QStringLiteral("001"), true);
        SetSysVariable(*m_c, QStringLiteral("BusiDate"), m_day.toString(Qt::ISODate));
    }

    void cleanupTestCase() {
        m_c.reset();
        m_db.reset();
    }

    // Only the demo's manager level has the right; every level has a row, so none has it by
    // being left unsaved.
    void rightRows() {
        // Each row becomes "LNO=RSRIGHT", for example "001=1", so the whole table is compared as
        // one list in level order.
        Query q(*m_c, QStringLiteral("SELECT LNO, RSRIGHT FROM SYSRIGHTSET WHERE RSFUN = 'miPhoneView' ORDER BY LNO"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows << q.text(QStringLiteral("LNO")) + QLatin1Char('=') + QString::number(q.integer(QStringLiteral("RSRIGHT")));
        QCOMPARE(rows, (QStringList{QStringLiteral("001=1"), QStringLiteral("002=0"), QStringLiteral("003=0"),
                                    QStringLiteral("004=0")}));
        // The right must also be listed by name in MENU, under the text the owner texts give it.
        Query m(*m_c, QStringLiteral("SELECT MENUNAME FROM MENU WHERE MENUNO = 'miPhoneView'"));
        m.exec();
        QVERIFY(m.next());
        QCOMPARE(m.text(QStringLiteral("MENUNAME")), tr8(texts::owner::RightName));

        // A level added later has no row until its rights are saved: no phone page.
        Query(*m_c, QStringLiteral("INSERT INTO MANLEVEL (LNO, LNAME) VALUES ('009', '店长')")).exec();
        // With no SYSRIGHTSET row, HasPhoneView must answer false. The level is deleted again so
        // later tests see the four demo levels only.
        QVERIFY(!HasPhoneView(*m_c, QStringLiteral("009")));
        Query(*m_c, QStringLiteral("DELETE FROM MANLEVEL WHERE LNO = '009'")).exec();
    }

    // Each row gets init's fresh server, so the six refused logins are not summed into one
    // lockout. Five of them against the address would otherwise turn the later rows into 429.
    void login_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString wrong = tr8(texts::owner::WrongLogin);
        QTest::newRow("manager") << Manager << DemoPassword << 200 << QString();
        // The spaces around the code are expected to be dropped, so this row logs in like the
        // plain code.
        QTest::newRow("code with spaces") << QStringLiteral(" 001 ") << DemoPassword << 200 << QString();
        // Differs from the right password only in letter case, so the comparison must be
        // case-sensitive.
        QTest::newRow("wrong password") << Manager << QStringLiteral("demo-owner-PW") << 401 << wrong;
        QTest::newRow("empty password") << Manager << QString() << 401 << wrong;
        // An unknown code is answered with the same status and the same words as a wrong password.
        QTest::newRow("no such operator: same words") << QStringLiteral("999") << DemoPassword << 401 << wrong;
        QTest::newRow("empty code") << QString() << DemoPassword << 401 << wrong;
        // Both 5000-character rows still expect 401, not 413. That many characters in JSON stay
        // inside the body bound, and they count as an ordinary wrong login.
        QTest::newRow("page-long code") << QString(5000, QLatin1Char('0')) << DemoPassword << 401 << wrong;
        QTest::newRow("page-long password") << Manager << QString(5000, QLatin1Char('x')) << 401 << wrong;
        QTest::newRow("cashier: right missing") << Cashier << DemoPassword << 403 << tr8(texts::owner::NoRight);
        QTest::newRow("waiter: right missing") << Waiter << DemoPassword << 403 << tr8(texts::owner::NoRight);
    }
    // On success the reply must set a 43-character token and the jar's cookie must open the day
    // page. On refusal no cookie may be set and the day page must answer 401.
    void login() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Reply r = login(code, password);
        QCOMPARE(r.status, status);
        QCOMPARE(error(r), message);
        if (status == 200) {
            QCOMPARE(r.json.value(QStringLiteral("name")).toString(), QStringLiteral("王建国"));
            QCOMPARE(tokenOf(r).size(), 43);
            const Reply d = day();
            QCOMPARE(d.status, 200);
            QCOMPARE(d.json.value(QStringLiteral("operator")).toString(), QStringLiteral("王建国"));
        } else {
            QVERIFY(r.setCookie.isEmpty());
            QCOMPARE(day().status, 401);
        }
    }

    // Not a JSON login at all: refused as a request, not counted as a wrong password.
    void malformedLogin_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("code=001&password=x");
        QTest::newRow("array") << QByteArray("[\"001\", \"x\"]");
        QTest::newRow("number code") << QByteArray("{\"code\": 1, \"password\": \"x\"}");
        QTest::newRow("password missing") << QByteArray("{\"code\": \"001\"}");
        QTest::newRow("null password") << QByteArray("{\"code\": \"001\", \"password\": null}");
        QTest::newRow("cut off") << QByteArray("{\"code\": \"001\", \"passw");
    }
    // MaxFailures+1 bodies are sent, one more than a lockout needs. The manager's login still
    // succeeding afterwards shows that none of the 400s was counted as a failure.
    void malformedLogin() {
        QFETCH(QByteArray, body);
        for (int i = 0; i < OwnerLockout::MaxFailures + 1; ++i) {
            const Reply r = postRaw(QStringLiteral("/api/owner/login"), body);
            QCOMPARE(r.status, 400);
            QCOMPARE(error(r), tr8(texts::owner::BadRequest));
        }
        QCOMPARE(login(Manager, DemoPassword).status, 200);
    }

    void cookieFlags_data() {
        QTest::addColumn<bool>("secure");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    // Only the Secure attribute follows the server's secure flag. HttpOnly, path "/" and SameSite
    // Strict are expected on both rows.
    void cookieFlags() {
        QFETCH(bool, secure);
        startServer({1000, 1000, 1000, 1000}, secure);
        const Reply r = login(Manager, DemoPassword);
        QCOMPARE(r.status, 200);
        const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(r.setCookie);
        QCOMPARE(cookies.size(), 1);
        const QNetworkCookie &c = cookies.first();
        QCOMPARE(QString::fromLatin1(c.name()), QString::fromLatin1(OwnerServer::CookieName));
        QVERIFY(c.isHttpOnly());
        QCOMPARE(c.isSecure(), secure);
        QCOMPARE(c.path(), QStringLiteral("/"));
        QCOMPARE(c.sameSitePolicy(), QNetworkCookie::SameSite::Strict);
        // Max-Age is in seconds, so the server's millisecond age is divided by 1000 before it is
        // looked for in the header.
        QVERIFY(r.setCookie.contains("Max-Age=" + QByteArray::number(OwnerSessions::MaxAgeMs / 1000)));
        // Two logins, two tokens: nothing about a token follows from the one before.
        QVERIFY(tokenOf(login(Manager, DemoPassword)) != tokenOf(r));

        // Logout ends the session on the server, a copy of the cookie included, and clears it.
        const QString token = tokenOf(r);
        QCOMPARE(dayWithToken(token).status, 200);
        // The empty POST carries the jar's cookie, so this ends the session of token. The reply
        // must also tell the browser to drop the cookie with Max-Age=0.
        const Reply out = postRaw(QStringLiteral("/api/owner/logout"), {});
        QCOMPARE(out.status, 200);
        QVERIFY(out.setCookie.contains("Max-Age=0"));
        // A second logout sending a copy of the already ended token is still answered 200. The day
        // page then answers 401 to that copy.
        QNetworkRequest req(url(QStringLiteral("/api/owner/logout")));
        req.setRawHeader("Cookie", QByteArray(OwnerServer::CookieName) + '=' + token.toLatin1());
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        QCOMPARE(wait(m_net->post(req, QByteArray())).status, 200);
        QCOMPARE(dayWithToken(token).status, 401);
    }

    // Idle time ends a session, a request starts it again; the login's age ends it whatever.
    void sessionExpiry_data() {
        // Each entry is minutes added to m_now before one more request. All but the last request
        // must answer 200, and the last must answer `last`.
        QTest::addColumn<QList<int>>("minutes"); // between the requests, each answered 200 but the last
        QTest::addColumn<int>("last");
        QTest::newRow("within idle time") << QList<int>{29} << 200;
        QTest::newRow("idle too long") << QList<int>{31} << 401;
        // Exactly 30 minutes idle already ends the session, so a session survives only when the
        // gap is less than the idle time.
        QTest::newRow("exactly idle time") << QList<int>{30} << 401;
        // Four gaps of 25 minutes make 100 minutes in all. The session lives because no single gap
        // reaches 30.
        QTest::newRow("kept alive") << QList<int>{25, 25, 25, 25} << 200;
        // 36 gaps of 20 minutes put the last request at 720 minutes, which is twelve hours. The
        // 35th request at 700 minutes must still pass, so the age limit ends the session at twelve
        // hours however active it is.
        QList<int> day(36, 20); // the 36th at twelve hours
        QTest::newRow("kept alive past its age") << day << 401;
    }
    void sessionExpiry() {
        QFETCH(QList<int>, minutes);
        QFETCH(int, last);
        const QString token = tokenOf(login(Manager, DemoPassword));
        for (int i = 0; i < minutes.size(); ++i) {
            m_now += minutes[i] * Minute;
            const int status = dayWithToken(token).status;
            // Request numbers in the failure message start at 1 and match the position in the
            // minutes list.
            if (i + 1 < minutes.size() && status != 200)
                QFAIL(qPrintable(QStringLiteral("request %1 answered %2").arg(i + 1).arg(status)));
            if (i + 1 == minutes.size())
                QCOMPARE(status, last);
        }
        // One character off is no session.
        QString other = token;
        // The first character is replaced by 'x', or by 'y' when it already is 'x', so other
        // always differs from token in exactly one place.
        other[0] = token[0] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
        QCOMPARE(dayWithToken(other).status, 401);
    }

    // A right taken away on the rights screen ends the session at the phone's next request.
    void rightTakenAway() {
        QCOMPARE(login(Manager, DemoPassword).status, 200);
        QCOMPARE(day().status, 200);
        setRight(QStringLiteral("001"), false);
        const Reply r = day();
        QCOMPARE(r.status, 403);
        QCOMPARE(error(r), tr8(texts::owner::NoRight));
        setRight(QStringLiteral("001"), true);
        QCOMPARE(day().status, 401);
    }

    // The slow hash of a login is verified aside: while it runs the guests' pages are answered,
    // and another try from the same code or address waits its turn instead of slipping past the
    // lockout's count. An unknown code is verified too (against a decoy), so its answer takes as
    // long as a known one's.
    void loginVerifiedAside() {
        // The check blocks on this semaphore until the test releases it. The scope guard releases
        // 8 permits on any exit, so a check left waiting after a failed QCOMPARE does not hang the
        // run.
        QSemaphore release;
        const auto unblock = qScopeGuard([&] { release.release(8); }); // a failed check leaves none waiting
        QStringList hashes; // what the check was given, in order
        QMutex seen;
        // The check runs away from the test's thread, so the list of hashes it saw is only touched
        // under the mutex.
        m_owner->setPasswordCheck([&](const QString &hash, const QString &password) {
            {
                QMutexLocker lock(&seen);
                hashes.append(hash);
            }
            release.acquire();
            return VerifyPassword(hash, password);
        });
        // Returns the reply without waiting, so the test can act while the server is still
        // checking.
        const auto send = [&](const QString &code, const QString &password) {
            QNetworkRequest req(url(QStringLiteral("/api/owner/login")));
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            return m_net->post(req, QJsonDocument(QJsonObject{{QStringLiteral("code"), code},
                                                              {QStringLiteral("password"), password}})
                                        .toJson(QJsonDocument::Compact));
        };

        QNetworkReply *pending = send(Manager, DemoPassword);
        // Waits until the server reports the manager's code as being verified, which means the
        // check has been entered and is now blocked.
        QTRY_VERIFY(m_owner->verifying(Manager));
        // A guest page is answered while the check is blocked, so the server's event loop keeps
        // running during verification.
        QCOMPARE(get(QStringLiteral("/owner")).status, 200);
        QVERIFY(!pending->isFinished());
        // A second try with the same code, and one with another code from the same address, are
        // both refused with 429 while the first is pending.
        for (const QString &code : {Manager, Cashier}) {
            const Reply waits = login(code, DemoPassword);
            QCOMPARE(waits.status, 429);
            QCOMPARE(error(waits), tr8(texts::limits::TooMany));
        }
        // One permit lets the blocked check finish, and the pending login then completes with a
        // session.
        release.release();
        const Reply done = wait(pending);
        QCOMPARE(done.status, 200);
        QVERIFY(!tokenOf(done).isEmpty());
        QVERIFY(!m_owner->verifying(Manager));

        QNetworkReply *unknown = send(QStringLiteral("999"), DemoPassword);
        const auto given = [&] {
            QMutexLocker lock(&seen);
            return hashes;
        };
        // Two hashes means one from the manager and one from the unknown code. The two 429 tries
        // never reached the check, and the unknown code's hash is non-empty and differs from the
        // manager's.
        QTRY_COMPARE(given().size(), 2);
        QVERIFY(!hashes.last().isEmpty());
        QVERIFY(hashes.last() != hashes.first());
        release.release();
        QCOMPARE(error(wait(unknown)), tr8(texts::owner::WrongLogin));
    }

    // Five wrong passwords lock the code, whatever the address, and the address, whatever the
    // code, for a quarter of an hour; the right password is not even tried meanwhile.
    void lockoutOverHttp() {
        // All five failures happen at m_now = 1000, so the lock's 15 minutes count from then.
        // After 14 more minutes, 1 minute is left, and after the 15th minute the right password
        // gets 200 again.
        for (int i = 0; i < OwnerLockout::MaxFailures; ++i)
            QCOMPARE(login(Manager, QStringLiteral("wrong-%1").arg(i)).status, 401);
        const Reply locked = login(Manager, DemoPassword);
        QCOMPARE(locked.status, 429);
        // The locked reply states the minutes left, 15 right after the fifth failure, and sets no
        // cookie.
        QCOMPARE(error(locked), tr8(texts::owner::LockedOut).arg(15));
        QVERIFY(locked.setCookie.isEmpty());
        m_now += 14 * Minute;
        QCOMPARE(error(login(Manager, DemoPassword)), tr8(texts::owner::LockedOut).arg(1));
        m_now += Minute;
        QCOMPARE(login(Manager, DemoPassword).status, 200);
    }

    void lockout_data() {
        // "code@address" records a failure and then moves the clock 1000 ms. "wait:N" moves it N
        // minutes, and "ok:code" records a successful login for that code.
        QTest::addColumn<QStringList>("failures"); // "code@address" each, a minute apart
        QTest::addColumn<QString>("attempt");
        QTest::addColumn<bool>("locked");
        const auto times = [](const QString &s, int n) { return QStringList(n, s); };
        QTest::newRow("four: not yet") << times(QStringLiteral("001@a"), 4) << QStringLiteral("001@a") << false;
        // Five failures of code 001 from address a also lock 001 when it comes from address b.
        QTest::newRow("five: code locked") << times(QStringLiteral("001@a"), 5) << QStringLiteral("001@b") << true;
        QTest::newRow("five: address locked")
            << QStringList{QStringLiteral("001@a"), QStringLiteral("002@a"), QStringLiteral("003@a"),
                           QStringLiteral("004@a"), QStringLiteral("005@a")}
            << QStringLiteral("006@a") << true;
        // No code and no address reaches five here: 001, 002 and 003 have 2, 2 and 1 failures, and
        // each address has 1.
        QTest::newRow("five over addresses and codes: neither")
            << QStringList{QStringLiteral("001@a"), QStringLiteral("002@b"), QStringLiteral("001@c"),
                           QStringLiteral("002@d"), QStringLiteral("003@e")}
            << QStringLiteral("004@f") << false;
        // The success resets 001's count, so the four failures after it leave 001 at four, one
        // short of the lock.
        QTest::newRow("right password clears the code")
            << (times(QStringLiteral("001@a"), 4) << QStringLiteral("ok:001") << times(QStringLiteral("001@b"), 4))
            << QStringLiteral("001@c") << false;
        // The four early failures are 16 minutes old when the fifth comes, so only one failure is
        // counted.
        QTest::newRow("failures older than the lock forgotten")
            << (times(QStringLiteral("001@a"), 4) << QStringLiteral("wait:16") << QStringLiteral("001@a"))
            << QStringLiteral("001@a") << false;
        // After the fifth failure the clock stands at 5 s. Fifteen minutes more ends the lock,
        // while ten minutes more leaves it in force.
        QTest::newRow("lock served") << (times(QStringLiteral("001@a"), 5) << QStringLiteral("wait:15"))
                                     << QStringLiteral("001@a") << false;
        QTest::newRow("lock not yet served") << (times(QStringLiteral("001@a"), 5) << QStringLiteral("wait:10"))
                                             << QStringLiteral("001@a") << true;
    }
    void lockout() {
        QFETCH(QStringList, failures);
        QFETCH(QString, attempt);
        QFETCH(bool, locked);
        qint64 now = 0;
        OwnerLockout l([&] { return now; });
        for (const QString &f : failures) {
            if (f.startsWith(QLatin1String("wait:"))) {
                now += f.mid(5).toInt() * Minute;
            } else if (f.startsWith(QLatin1String("ok:"))) {
                l.succeeded(f.mid(3));
            } else {
                l.failed(f.section(QLatin1Char('@'), 0, 0), f.section(QLatin1Char('@'), 1));
                now += 1000;
            }
        }
        // lockedFor answers a positive amount while the pair is locked and 0 when it is free.
        QCOMPARE(l.lockedFor(attempt.section(QLatin1Char('@'), 0, 0), attempt.section(QLatin1Char('@'), 1)) > 0,
                 locked);
    }

    // Codes from outside cannot grow the table without bound, and the address still locks.
    void lockoutBounded() {
        qint64 now = 0;
        // The second argument caps the table. With 8 entries, most of the 100 codes must be
        // dropped again.
        OwnerLockout l([&] { return now; }, 8);
        for (int i = 0; i < 100; ++i)
            l.failed(QStringLiteral("c%1").arg(i), QStringLiteral("a%1").arg(i % 3));
        // Address a0 gets failures from i = 0, 3, ..., 99, which is 34 of them, so it stays locked
        // for a code never seen. The unseen address z is free.
        QVERIFY(l.lockedFor(QStringLiteral("new"), QStringLiteral("a0")) > 0);
        QCOMPARE(l.lockedFor(QStringLiteral("new"), QStringLiteral("z")), 0);
    }

    // The phone shows what the analysis windows show, to the cent, on the demo's figures.
    void dayFiguresAgreeWithAnalyses_data() {
        QTest::addColumn<int>("offset"); // the business day, from the demo's
        QTest::addColumn<bool>("settled");
        QTest::newRow("today: desks open, nothing settled yet") << 0 << false;
        QTest::newRow("yesterday: the demo's finished day") << -1 << true;
    }
    // BusiDate is moved to the demo's day plus offset. The page must then report that day and
    // periods counted back from it.
    void dayFiguresAgreeWithAnalyses() {
        QFETCH(int, offset);
        QFETCH(bool, settled);
        QVERIFY(SetSysVariable(*m_c, QStringLiteral("BusiDate"), m_day.addDays(offset).toString(Qt::ISODate)));
        QCOMPARE(login(Manager, DemoPassword).status, 200);
        const Reply r = day();
        QCOMPARE(r.status, 200);
        const QJsonObject j = r.json;
        const QDate today = CurrentBusinessDay(*m_c);
        QCOMPARE(j.value(QStringLiteral("day")).toString(), today.toString(Qt::ISODate));
        QCOMPARE(j.value(QStringLiteral("unit")).toString(), QStringLiteral("粤香楼酒家"));

        // A value that does not parse becomes -1 units, which never equals a real total, so a
        // malformed amount fails the comparison instead of passing as zero.
        const auto money = [](const QJsonValue &v) { return Money::parse(v.toString()).value_or(Money::units(-1)); };
        // Each period is checked for its range, its received total, its bill count and its guest
        // count against AnalyseSales over the same dates. The totals are passed back through t.
        const auto checkPeriod = [&](const QString &name, const QDate &from, const QDate &to, SalesTotals &t) {
            t = AnalyseSales(*m_c, AnalysisFilter{from, to, {}, {}}).totals;
            const QJsonObject p = j.value(name).toObject();
            QCOMPARE(p.value(QStringLiteral("from")).toString(), from.toString(Qt::ISODate));
            QCOMPARE(p.value(QStringLiteral("to")).toString(), to.toString(Qt::ISODate));
            QCOMPARE(money(p.value(QStringLiteral("received"))), t.received);
            QCOMPARE(p.value(QStringLiteral("bills")).toInteger(), t.bills);
            QCOMPARE(p.value(QStringLiteral("guests")).toInteger(), t.guests);
        };
        // t keeps today's totals for the checks below. other only receives the other periods.
        SalesTotals t, other;
        checkPeriod(QStringLiteral("today"), today, today, t);
        checkPeriod(QStringLiteral("yesterday"), today.addDays(-1), today.addDays(-1), other);
        checkPeriod(QStringLiteral("lastWeek"), today.addDays(-7), today.addDays(-7), other);
        // The week-ago period is the single day seven days back. The month runs from the 1st up to
        // today.
        checkPeriod(QStringLiteral("month"), QDate(today.year(), today.month(), 1), today, other);
        // A failed QCOMPARE inside checkPeriod returns only from the lambda, so the test must
        // check for failure itself before going on.
        if (QTest::currentTestFailed())
            return;
        // On the demo's finished day the comparison is not of zeros.
        QCOMPARE(t.bills > 0, settled);

        // The income lines must match AnalyseSales entry by entry, in the same order, by kind,
        // count and amount.
        const SalesAnalysis sales = AnalyseSales(*m_c, AnalysisFilter{today, today, {}, {}});
        const QJsonArray income = j.value(QStringLiteral("income")).toArray();
        QCOMPARE(income.size(), sales.income.size());
        QCOMPARE(!sales.income.isEmpty(), settled);
        for (int i = 0; i < income.size(); ++i) {
            const QJsonObject o = income.at(i).toObject();
            QCOMPARE(o.value(QStringLiteral("kind")).toString(), sales.income[i].psName);
            QCOMPARE(o.value(QStringLiteral("count")).toInteger(), sales.income[i].count);
            QCOMPARE(money(o.value(QStringLiteral("amount"))), sales.income[i].amount);
        }

        // Hour by hour from the bills, the hours add up to the sales analysis's takings.
        const QJsonArray hours = j.value(QStringLiteral("byHour")).toArray();
        // One entry per hour of the day. Their sum must be today's received total, and a settled
        // day must have takings in more than one hour.
        QCOMPARE(hours.size(), 24);
        Money hourSum;
        int hoursWithTakings = 0;
        for (const QJsonValue &h : hours) {
            hourSum += money(h);
            hoursWithTakings += money(h) != Money();
        }
        QCOMPARE(hourSum, t.received);
        QCOMPARE(hoursWithTakings > 1, settled);

        // The page's top dishes must be the first OwnerTopDishes entries of the dish analysis for
        // today, by name and amount.
        const QList<NamedAmount> top = TopDishes(AnalyseDishes(*m_c, DishQuery{today, today, DishFilterKind::None, {}, DishSort::FoodNo}), OwnerTopDishes);
        const QJsonArray dishes = j.value(QStringLiteral("topDishes")).toArray();
        QCOMPARE(!top.isEmpty(), settled);
        QCOMPARE(dishes.size(), top.size());
        for (int i = 0; i < dishes.size(); ++i) {
            QCOMPARE(dishes.at(i).toObject().value(QStringLiteral("name")).toString(), top[i].name);
            QCOMPARE(money(dishes.at(i).toObject().value(QStringLiteral("amount"))), top[i].amount);
        }

        // The open desks as the desk map shows them, department by department.
        QMap<QString, Money> mapAmounts;
        DeskMapStore map(*m_c);
        for (const DepartItem &d : map.Departments())
            for (const TDeskStatus &s : map.Build(d.departNo).desks)
                if (!s.OpenTime.isEmpty())
                    mapAmounts.insert(s.DeskNo, Money::parse(s.Amount).value_or(Money()));
        QVERIFY(!mapAmounts.isEmpty());
        QMap<QString, Money> pageAmounts;
        Money openSum;
        for (const QJsonValue &v : j.value(QStringLiteral("openDesks")).toArray()) {
            pageAmounts.insert(v.toObject().value(QStringLiteral("desk")).toString(),
                               money(v.toObject().value(QStringLiteral("amount"))));
            openSum += money(v.toObject().value(QStringLiteral("amount")));
        }
        QCOMPARE(pageAmounts, mapAmounts);
        // openAmount must equal the sum of the listed desks, and it must be above zero so the
        // comparison is not of empty lists.
        QCOMPARE(money(j.value(QStringLiteral("openAmount"))), openSum);
        QVERIFY(openSum > Money());
    }

    // `taken` has one character per step: '1' when take succeeded and '0' when the bucket was
    // empty.
    void tokenBucket_data() {
        QTest::addColumn<int>("burst");
        QTest::addColumn<double>("perSecond");
        QTest::addColumn<QList<int>>("steps"); // ms to wait before each take
        QTest::addColumn<QString>("taken");
        QTest::newRow("burst then empty") << 3 << 1.0 << QList<int>{0, 0, 0, 0, 0} << QStringLiteral("11100");
        // Burst 2 gives two tokens, and the third take fails. After 999 ms there is 0.999 of a
        // token, so the take fails. One more millisecond completes it, so that take passes and the
        // last fails.
        QTest::newRow("refills one a second") << 2 << 1.0 << QList<int>{0, 0, 0, 999, 1, 0} << QStringLiteral("110010");
        // 60 seconds at 10 per second would give 600 tokens, but the bucket holds at most 2. After
        // one take at 60 s two more succeed, so the sequence is 1, 1, 1, then 0, 0.
        QTest::newRow("never beyond its burst") << 2 << 10.0 << QList<int>{0, 60000, 0, 0, 0} << QStringLiteral("11100");
        // At 4 per second, 100 ms adds 0.4 of a token, so the bucket holds 0.4 and then 0.8, and
        // both takes fail. The last 50 ms bring it to 1.0, and that take passes.
        QTest::newRow("fractions add up") << 1 << 4.0 << QList<int>{0, 100, 100, 50} << QStringLiteral("1001");
    }
    void tokenBucket() {
        QFETCH(int, burst);
        QFETCH(double, perSecond);
        QFETCH(QList<int>, steps);
        QFETCH(QString, taken);
        qint64 now = 0;
        RateLimit limit(burst, perSecond, [&] { return now; });
        QString got;
        for (int wait : steps) {
            now += wait;
            got += limit.take(QStringLiteral("k")) ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(got, taken);
        // Another key has a bucket of its own.
        QVERIFY(limit.take(QStringLiteral("other")));
    }

    // Keys come from outside: the table stays bounded, and a bucket still empty is not the one
    // forgotten while refilled ones are there.
    void tokenBucketBounded() {
        qint64 now = 0;
        // The fourth argument caps the number of keys at 16. "busy" empties its bucket at 0 ms and
        // is full again after the 5 s wait.
        RateLimit limit(1, 1.0, [&] { return now; }, 16);
        QVERIFY(limit.take(QStringLiteral("busy")));
        now += 5000;
        for (int i = 0; i < 15; ++i)
            QVERIFY(limit.take(QStringLiteral("k%1").arg(i)));
        // With 16 keys held, the 15 k buckets are empty and "busy" is full.
        QVERIFY(!limit.take(QStringLiteral("k0")));
        now += 200;
        // Room made by the refilled bucket, not by the empty one.
        QVERIFY(limit.take(QStringLiteral("flood")));
        QVERIFY(!limit.take(QStringLiteral("k0")));
        for (int i = 0; i < 1000; ++i)
            limit.take(QStringLiteral("flood%1").arg(i));
        // A thousand more keys still leave at most 16 buckets.
        QVERIFY(limit.keys() <= 16);
    }

    // Per desk key and per address: 429 in the system's words, then answers again once refilled.
    void rateLimitedThenRecovers() {
        // By the counts in the comments below, the address gets a burst of 6 refilling at 2 a
        // second, and each desk key a burst of 3 refilling at 1 a second.
        startServer({6, 2, 3, 1});
        const QString a = QStringLiteral("/api/t/%1/menu").arg(deskKey(0));
        const QString b = QStringLiteral("/api/t/%1/menu").arg(deskKey(1));
        QVERIFY(a != b);
        for (int i = 0; i < 3; ++i) // the address has 3 left
            QVERIFY(get(a).status != 429);
        // The desk's three tokens are spent, so this is refused. The address's token is spent by
        // the refused request as well, leaving 2.
        const Reply limited = get(a); // 2 left
        QCOMPARE(limited.status, 429);
        QCOMPARE(error(limited), tr8(texts::limits::TooMany));
        // The other desk has its own share.
        QVERIFY(get(b).status != 429); // 1 left
        // One second gives the address 2 tokens, up to 3, and desk a 1 token.
        m_now += 1000;                 // 3 left, the desk's 1
        QVERIFY(get(a).status != 429);
        QCOMPARE(get(QStringLiteral("/owner")).status, 200);
        // The /owner page and the login use the address's last two tokens. The three requests that
        // follow are refused whatever their path.
        QCOMPARE(login(Manager, DemoPassword).status, 200);
        // The address's share is spent whatever the path: the owner's pages and unrouted ones too.
        QCOMPARE(get(QStringLiteral("/owner")).status, 429);
        QCOMPARE(login(Manager, DemoPassword).status, 429);
        QCOMPARE(get(QStringLiteral("/nowhere")).status, 429);
        // Three seconds refill 6 tokens, which is the address's whole burst, so both pages answer
        // again.
        m_now += 3000;
        QCOMPARE(get(QStringLiteral("/owner")).status, 200);
        QCOMPARE(login(Manager, DemoPassword).status, 200);
    }

    // A known path with the wrong method is expected to get the same 404 and words as a path
    // nobody routes.
    void unroutedAnswered404_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("no such page") << QStringLiteral("GET") << QStringLiteral("/admin");
        QTest::newRow("owner api, wrong method") << QStringLiteral("GET") << QStringLiteral("/api/owner/login");
        QTest::newRow("day, wrong method") << QStringLiteral("POST") << QStringLiteral("/api/owner/day");
        QTest::newRow("guest api, wrong method") << QStringLiteral("DELETE") << QStringLiteral("/api/t/abc/order");
        QTest::newRow("path climbing") << QStringLiteral("GET") << QStringLiteral("/../../etc/passwd");
        // A path in the form of a Qt resource path must not reach the server's own embedded files.
        QTest::newRow("resource path") << QStringLiteral("GET") << QStringLiteral("/:/serve/owner.html");
    }
    void unroutedAnswered404() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QNetworkRequest req(url(path));
        const Reply r = wait(m_net->sendCustomRequest(req, method.toLatin1()));
        QCOMPARE(r.status, 404);
        QCOMPARE(error(r), tr8(texts::limits::NotFound));
    }

    // Bodies beyond the bound are refused before anything reads them, on every POST.
    void oversizedBody_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("login") << QStringLiteral("/api/owner/login");
        QTest::newRow("logout") << QStringLiteral("/api/owner/logout");
        QTest::newRow("guest order") << QStringLiteral("/api/t/%1/order");
    }
    void oversizedBody() {
        QFETCH(QString, path);
        if (path.contains(QLatin1String("%1")))
            path = path.arg(deskKey(0));
        // The password alone is RequestGuard::MaxBody bytes, so with the JSON around it the body
        // exceeds the bound by the wrapper's length.
        const QByteArray big = "{\"code\": \"001\", \"password\": \"" + QByteArray(RequestGuard::MaxBody, 'x') + "\"}";
        const Reply r = postRaw(path, big);
        QCOMPARE(r.status, 413);
        QCOMPARE(error(r), tr8(texts::guest::TooLarge));
        // The refused body is not counted as a wrong login and does not stop the server: the right
        // login still gets 200.
        QCOMPARE(login(Manager, DemoPassword).status, 200);
    }

    // Every value the soak tool types, as a code, a password, a desk key and a cookie: a clear
    // refusal each time, and the server answers on.
    void hostileValues() {
        // Counts the rows of four tables as text. Comparing the counts after the loop with these
        // shows that no value changed the tables.
        const auto rows = [&] {
            QStringList n;
            for (const char *table : {"BMAN", "DESK", "SYSRIGHTSET", "MANLEVEL"}) {
                Query q(*m_c, QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(table)));
                q.exec();
                n << (q.next() ? q.text(QStringLiteral("N")) : QString());
            }
            return n;
        };
        const QStringList before = rows();
        const QString deskPath = QStringLiteral("/api/t/%1/menu");
        // Each value is tried four ways: as a code, as a password, percent-encoded into a desk
        // key's path, and as a session cookie. Each way is held to its own set of statuses.
        for (const HostileValue &v : HostileValues()) {
            const QByteArray name = v.name.toUtf8();
            const Reply asCode = login(v.text, DemoPassword);
            QVERIFY2(asCode.status == 401 || asCode.status == 413, name);
            QVERIFY2(!error(asCode).isEmpty(), name);
            const Reply asPassword = login(Manager, v.text);
            QVERIFY2(asPassword.status == 401 || asPassword.status == 413, name);
            QVERIFY2(!error(asPassword).isEmpty(), name);
            // Percent-encoding keeps the value inside one path segment. Depending on the value, it
            // may still be too long (413, 414), malformed (400) or simply unknown (404).
            const Reply asKey = get(deskPath.arg(QString::fromLatin1(QUrl::toPercentEncoding(v.text))));
            QVERIFY2(asKey.status == 404 || asKey.status == 413 || asKey.status == 414 || asKey.status == 400, name);
            const Reply asCookie = dayWithToken(QString::fromLatin1(QUrl::toPercentEncoding(v.text)));
            QCOMPARE(asCookie.status, 401);
            // The lock of the wrong passwords would answer the next value instead.
            m_now += OwnerLockout::LockMs;
        }
        // Bytes that are no HTTP at all, then the server answers as before.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(raw.waitForConnected(5000));
        // The length 24 is given because the head holds a NUL byte that would otherwise end the
        // literal. Then come 4096 filler bytes.
        raw.write(QByteArray("\x00\xff\r\n\r\nGARBAGE / HTTP/9\r\n\r\n", 24) + QByteArray(4096, '\x01'));
        raw.flush();
        // The 50 ms give the server time to read and refuse the bytes before the socket is
        // aborted.
        QTest::qWait(50);
        raw.abort();
        // Login and the day page still answer normally, and the table counts are unchanged.
        QCOMPARE(login(Manager, DemoPassword).status, 200);
        QCOMPARE(day().status, 200);
        QCOMPARE(rows(), before);
    }

    // The log names each request, but never a password, a session token or a desk key.
    void logHoldsNoSecrets() {
        const QString key = deskKey(0);
        QString token;
        // Everything the server writes to stderr during these five requests is captured. One login
        // fails and one succeeds, and the desk key appears both in a valid path and in an unrouted
        // one.
        const QByteArray log = stderrOf([&] {
            login(Manager, QStringLiteral("wrong-secret-pw"));
            token = tokenOf(login(Manager, DemoPassword));
            dayWithToken(token);
            get(QStringLiteral("/api/t/%1/menu").arg(key));
            get(QStringLiteral("/t/%1/nowhere").arg(key));
        });
        QVERIFY(!token.isEmpty());
        // The log is expected to give the path followed by the status, for example
        // "/api/owner/login 401".
        QVERIFY2(log.contains("/api/owner/login 401"), log.constData());
        QVERIFY2(log.contains("/api/owner/day 200"), log.constData());
        QVERIFY2(log.contains(" 404 "), log.constData());
        // None of the four values may appear anywhere in the log, not even inside a logged path.
        for (const QString &secret : {QStringLiteral("wrong-secret-pw"), DemoPassword, token, key})
            QVERIFY2(!log.contains(secret.toUtf8()), qPrintable(secret));
    }

    // The page is the server's own: one script allowed by its hash, nothing from elsewhere.
    void pageServedWithPolicy() {
        QNetworkReply *reply = m_net->get(QNetworkRequest(url(QStringLiteral("/owner"))));
        // Waits at most 10 s for the reply. Its headers and body are then read from the
        // QNetworkReply itself.
        QSignalSpy(reply, &QNetworkReply::finished).wait(10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QByteArray policy = reply->rawHeader("Content-Security-Policy");
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        QVERIFY(policy.contains("default-src 'none'"));
        QVERIFY(policy.contains("script-src 'sha256-"));
        QVERIFY(body.contains("id=\"loginForm\""));
        // None of these may appear in the page, so everything it uses is inline and governed by
        // the policy.
        for (const char *outside : {"src=", "<link", "@import", "url(", "innerHTML", "https:"})
            QVERIFY2(!body.contains(outside), outside);
        // The 8 is the length of "<script>". The script is the text between the first opening tag
        // and the first closing tag.
        const int from = body.indexOf("<script>") + 8;
        const QByteArray script = body.mid(from, body.indexOf("</script>") - from);
        // The policy must name that exact text by the base64 of its SHA-256, so any change to the
        // script requires a matching change to the header.
        QVERIFY(policy.contains(QCryptographicHash::hash(script, QCryptographicHash::Sha256).toBase64()));
    }
};

// Runs each private slot in order, with init and cleanup around each. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDbOwner)
#include "tst_db_owner.moc"
