/*
 * Simulates guests ordering from their phones through the venue's HTTP server and then checks that
 * no order was lost or taken twice. PhoneCrowd::start runs in the soak: it adds desks, writes each
 * desk's guest key to a file, and writes the server's settings with a free loopback port. It then
 * starts the server, waits for that port, and launches the soak program again with the phones'
 * options. RunPhones is the phones' side: Host seats each Phone at a desk, each Phone sends
 * requests through its own Line between random pauses, and the tallies are written as JSON.
 * PhoneCrowd::finish stops both processes and reads that JSON and the server's log. It then
 * matches every sent order against the lines stored under its client order id.
 */
#include "Phones.h"

#include "BenchSupport.h"
#include "DeskSetupStore.h"
#include "DeskStatusCodes.h"
#include "OpenDeskStore.h"
#include "SoakWorker.h"
#include "GuestKeys.h"
#include "Query.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <utility>

namespace vz::soak {

namespace {

// A request with no complete answer within 30 s ends with status 0. RunPhones also waits this
// long, plus one second, for requests still in flight after the stop.
constexpr int RequestTimeoutMs = 30000;

// An answer as the phone reads it: the status (0 for none) and the body.
struct Answer {
    // Zero means no answer: the request timed out, or its socket failed before a full answer
    // arrived.
    int status = 0;
    QByteArray body;
};

// One HTTP/1.1 connection kept alive, from the phone's own address, one request at a time.
class Line : public QObject {
public:
    // When the single-shot timer fires, the request finishes with an empty Answer. Its status 0
    // also drops the socket.
    Line(QHostAddress from, quint16 port, QObject *parent) : QObject(parent), m_from(from), m_port(port) {
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [this] { finish({}); });
    }

    qint64 reconnects = 0;
    // True from send until finish hands out the answer, because m_done holds the only pending
    // callback.
    bool busy() const { return bool(m_done); }

    // A Line carries one request at a time, and m_done holds the callback for the current one. The
    // content headers are added only when there is a body. The timer is started before connecting,
    // so a slow connect counts against the same 30 s.
    void send(const QByteArray &method, const QByteArray &path, const QByteArray &body,
              std::function<void(const Answer &)> done) {
        m_done = std::move(done);
        m_request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n";
        if (!body.isEmpty())
            m_request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        m_request += "\r\n" + body;
        // Clears bytes left over from an earlier answer so they are not read as part of this one.
        m_in.clear();
        m_timeout.start(RequestTimeoutMs);
        // A kept-alive connection is reused as it is; otherwise a new one is opened and the
        // request is written once it connects.
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
            m_socket->write(m_request);
            return;
        }
        open();
    }

private:
    void open() {
        if (m_socket) {
            // Disconnecting before the abort stops the old socket's error signal from finishing
            // the request now being sent.
            m_socket->disconnect(this);
            m_socket->abort();
            m_socket->deleteLater();
            ++reconnects;
        }
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_request); });
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_done)
                finish({});
        });
        // Binding to the phone's loopback address with port 0 takes any free port, so the server
        // sees each phone as its own client.
        m_socket->bind(m_from, 0);
        m_socket->connectToHost(QHostAddress::LocalHost, m_port);
    }

    // Waits until the blank line ending the headers has arrived, then until the whole body has.
    // Data that arrives while no request is pending stays in m_in until the next send clears it.
    void read() {
        m_in += m_socket->readAll();
        const qsizetype end = m_in.indexOf("\r\n\r\n");
        if (end < 0 || !m_done)
            return;
        const QByteArray head = m_in.left(end);
        qsizetype length = 0;
        for (const QByteArray &h : head.split('\n'))
            if (h.toLower().startsWith("content-length:"))
                length = h.mid(15).trimmed().toLongLong();
        // The 4 accounts for the CRLF CRLF between the headers and the body.
        if (m_in.size() < end + 4 + length)
            return;
        // The status is the second word of the status line: "HTTP/1.1 201 Created" gives 201. A
        // status line with no second word gives 0.
        const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
        finish({first.size() > 1 ? first.at(1).toInt() : 0, m_in.mid(end + 4, length)});
    }

    // Stops the timer, whichever path ended the request.
    void finish(const Answer &a) {
        m_timeout.stop();
        // The callback is taken out and cleared before it is called. That lets it send the next
        // request on this Line, which sets a new m_done.
        auto done = std::move(m_done);
        m_done = nullptr;
        if (a.status == 0 && m_socket) {
            // No answer: this connection is not trusted again.
            m_socket->disconnect(this);
            m_socket->abort();
            m_socket->deleteLater();
            m_socket = nullptr;
        }
        if (done)
            done(a);
    }

    QHostAddress m_from;
    quint16 m_port;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_request;
    QByteArray m_in;
    QTimer m_timeout;
    std::function<void(const Answer &)> m_done;
};

// Seats the phones at desks in use, perDesk at most to a desk, as guests sit down: a phone whose
// desk was paid and cleared gets another, and when no desk in use has room a free one is opened
// for it, through the business classes as at the host's stand.
class Host {
public:
    // keyOfDesk maps each desk number to its guest key, as read from the keys file. The seed makes
    // the choice among desks repeatable.
    Host(const PhoneOptions &o, QHash<QString, QString> keyOfDesk, PhoneReport &report, quint32 seed)
        : m_o(o), m_keyOfDesk(std::move(keyOfDesk)), m_report(report), m_rng(seed) {}

    // The key of a desk for the phone, which leaves the one it had; empty when none could be had.
    QString seat(int phone) {
        // The phone first leaves its old desk, which frees a place there for others.
        if (const auto was = m_deskOf.constFind(phone); was != m_deskOf.cend())
            --m_count[*was];
        m_deskOf.remove(phone);
        try {
            const QString desk = pick();
            if (desk.isEmpty())
                return {};
            ++m_count[desk];
            m_deskOf.insert(phone, desk);
            ++m_report.seated;
            return m_keyOfDesk.value(desk);
        } catch (const DbError &e) {
            QTextStream(stderr) << "phones' host: " << e.message() << Qt::endl;
            // Dropping the connection makes db() open a new one on the next call. The phone gets
            // no desk for now and asks again later.
            m_c.reset();
            return {};
        }
    }
    // The desk the server said is not open: not offered again before the next reading.
    void notOpen(const QString &key) {
        for (auto it = m_keyOfDesk.cbegin(); it != m_keyOfDesk.cend(); ++it)
            if (it.value() == key)
                m_status.insert(it.key(), DeskStatusCode::Settled);
    }

private:
    // A desk with room is in use or continued and seats fewer than perDesk phones; a free desk is
    // free and seats none. With perDesk 4, a desk in use with 4 phones is skipped and a continued
    // one with 2 is chosen. Only desks with a key are considered.
    QString pick() {
        readStatuses();
        QStringList room, free;
        for (auto it = m_status.cbegin(); it != m_status.cend(); ++it) {
            if (!m_keyOfDesk.contains(it.key()))
                continue;
            if ((it.value() == DeskStatusCode::Occupied || it.value() == DeskStatusCode::Continued) &&
                m_count.value(it.key()) < m_o.perDesk)
                room << it.key();
            else if (it.value() == DeskStatusCode::Free && m_count.value(it.key()) == 0)
                free << it.key();
        }
        if (!room.isEmpty())
            return room.at(int(m_rng() % quint32(room.size())));
        // When no desk has room, up to three random free desks are tried in turn. Each is opened
        // for perDesk guests through OpenDeskStore; a desk that fails to open is dropped from the
        // list.
        for (int tries = 0; tries < 3 && !free.isEmpty(); ++tries) {
            const QString desk = free.takeAt(int(m_rng() % quint32(free.size())));
            OpenDeskStore store(db(), QStringLiteral("001"), QStringLiteral("PHONEHOST"));
            OpenDeskInput in;
            in.deskNo = desk;
            in.clientCount = m_o.perDesk;
            in.csno = store.DefaultConsumeSort(desk);
            if (store.OpenDesk(in).ok) {
                m_status.insert(desk, DeskStatusCode::Occupied);
                ++m_report.opened;
                return desk;
            }
        }
        // Empty when no desk has room and no free desk could be opened; the phone waits and asks
        // again.
        return {};
    }
    // The statuses are read at most once every 500 ms, so many phones seating at once share one
    // reading.
    void readStatuses() {
        if (m_read.isValid() && m_read.elapsed() < 500)
            return;
        Query q(db(), QStringLiteral("SELECT DESKNO, STATUS FROM DESK"));
        q.exec();
        m_status.clear();
        while (q.next())
            m_status.insert(q.text(QStringLiteral("DESKNO")).trimmed(), q.text(QStringLiteral("STATUS")).trimmed());
        m_read.start();
    }
    // The connection opens on first use and again after a database error has reset it.
    Connection &db() {
        if (!m_c)
            m_c = VenueAddress{m_o.venue}.open();
        return *m_c;
    }

    const PhoneOptions &m_o;
    QHash<QString, QString> m_keyOfDesk;
    PhoneReport &m_report;
    std::mt19937 m_rng;
    std::unique_ptr<Connection> m_c;
    QHash<QString, QString> m_status;
    QElapsedTimer m_read;
    QHash<QString, int> m_count;
    QHash<int, QString> m_deskOf;
};

// An answer that decides nothing: none, too many requests, the server busy. The phone sends the
// same order again; the page does the same on the next tap.
bool undecided(int status) {
    return status == 0 || status == 429 || status >= 500;
}

class Phone : public QObject {
public:
    Phone(int index, Host &host, const PhoneOptions &o, PhoneReport &report, QObject *parent)
        : QObject(parent), m_index(index), m_host(host), m_o(o), m_report(report), m_rng(o.seed * 7919u + quint32(index)),
          m_line(QHostAddress(QStringLiteral("127.0.%1.%2").arg(1 + index / 250).arg(1 + index % 250)), o.port, this) {}

    void start() { later(); }
    bool stopped = false;
    qint64 reconnects() const { return m_line.reconnects; }
    bool busy() const { return m_line.busy(); }

private:
    // A negative ms draws a pause evenly between thinkMinMs and thinkMaxMs, with the maximum
    // raised to the minimum if it is smaller. A stopped phone schedules nothing further.
    void later(int ms = -1) {
        if (stopped)
            return;
        std::uniform_int_distribution<int> pause(m_o.thinkMinMs, std::max(m_o.thinkMinMs, m_o.thinkMaxMs));
        QTimer::singleShot(ms >= 0 ? ms : pause(m_rng), this, [this] { step(); });
    }

    void step() {
        if (stopped)
            return;
        // A pending retry goes out before anything else, and only once, because std::exchange
        // clears it first.
        if (m_retry)
            return std::exchange(m_retry, nullptr)();
        // A phone with no desk asks the host for one; a new desk means a new menu.
        if (m_key.isEmpty()) {
            m_key = m_host.seat(m_index);
            m_dishes.clear();
            if (m_key.isEmpty())
                return later();
        }
        // When the menu is known, a roll of 0–29 reads the menu, 30–49 orders, and 50–99 reads the
        // orders. Reading the orders is also how a phone notices its desk was cleared.
        const int roll = int(m_rng() % 100);
        if (m_dishes.isEmpty() || roll < 30)
            return request("menu", "GET", "/menu", {}, m_key, [this](const Answer &a) { readMenu(a); });
        if (roll < 50)
            return order();
        request("orders", "GET", "/orders", {}, m_key, [this](const Answer &a) { leaveIfClosed(a); });
    }

    // Picks 1 to 3 different dishes, each with quantity 1 or 2. At most 3n draws are made, so a
    // short menu can give fewer lines. Callers must make sure the dish list is not empty.
    void order() {
        QJsonArray lines;
        QStringList chosen;
        const int n = 1 + int(m_rng() % 3);
        for (int i = 0; i < n * 3 && chosen.size() < n; ++i) {
            const QString dish = m_dishes.at(int(m_rng() % quint32(m_dishes.size())));
            if (chosen.contains(dish))
                continue;
            chosen << dish;
            lines.append(QJsonObject{{QStringLiteral("dish"), dish}, {QStringLiteral("qty"), 1 + int(m_rng() % 2)}});
        }
        // A new id for each order. Every retry and double tap reuses the same body, so the server
        // can recognise the repeats.
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("clientOrderId"), id},
                                                          {QStringLiteral("lines"), lines}})
                                    .toJson(QJsonDocument::Compact);
        // The order is kept by its index, not by reference, because later orders may grow the list
        // while this one waits for answers.
        const int index = int(m_report.orders.size());
        m_report.orders.append({id, int(lines.size()), false, false, 0});
        send(QStringLiteral("order"), body, index, 1);
    }

    // A try of the order: after an answer that decides nothing the same order goes again a
    // second later (as Retry-After says), a few times; after a decided one now and then a double tap.
    void send(const QString &kind, const QByteArray &body, int index, int attempt, QString key = {}) {
        // Every try of an order goes to the desk of the first, wherever the phone sits by then.
        if (key.isEmpty())
            key = m_key;
        // 201 counts as a creation, and 200 also counts as created. Any decided answer marks the
        // order as answered, and finish later checks the stored lines against these flags.
        request(kind, "POST", "/order", body, key, [this, body, index, attempt, key](const Answer &a) {
            SentOrder &sent = m_report.orders[index];
            sent.createdAnswers += a.status == 201;
            sent.created = sent.created || a.status == 201 || a.status == 200;
            sent.answered = sent.answered || !undecided(a.status);
            // Undecided answers are retried for at most five tries in all. The retry is left in
            // m_retry, and the 1000 ms pause makes step send it next.
            if (undecided(a.status) && attempt < 5) {
                m_retry = [this, body, index, attempt, key] {
                    send(QStringLiteral("order retry"), body, index, attempt + 1, key);
                };
                m_nextPause = 1000;
                return;
            }
            // After a decided answer, one time in four, the same order goes once more. Attempt 5
            // keeps that copy from being retried.
            if (!undecided(a.status) && m_rng() % 4 == 0)
                send(QStringLiteral("order again"), body, index, 5, key);
        });
    }

    // Both 409 and 404 are taken to mean the desk is no longer open.
    void leaveIfClosed(const Answer &a) {
        if (a.status == 409 || a.status == 404) {
            // The desk was paid and cleared: the guests leave; the phone is a guest at another.
            m_host.notOpen(m_key);
            m_key.clear();
        }
    }

    // Only a 200 replaces the dish list; any other answer keeps the dishes read before.
    void readMenu(const Answer &a) {
        leaveIfClosed(a);
        if (a.status != 200)
            return;
        m_dishes.clear();
        const QJsonObject menu = QJsonDocument::fromJson(a.body).object();
        for (const QJsonValue &c : menu.value(QStringLiteral("categories")).toArray())
            for (const QJsonValue &d : c.toObject().value(QStringLiteral("dishes")).toArray()) {
                const QJsonObject dish = d.toObject();
                const QJsonValue left = dish.value(QStringLiteral("left"));
                // Dishes limited by stock are left to the workstations: a phone's order of the
                // last portions is a refusal, not a load.
                if (!dish.value(QStringLiteral("soldOut")).toBool() && left.isNull())
                    m_dishes << dish.value(QStringLiteral("dish")).toString();
            }
    }

    // then may send the next request at once; the phone pauses after the last of a chain.
    void request(const QString &kind, const QByteArray &method, const QByteArray &tail, const QByteArray &body,
                 const QString &key, std::function<void(const Answer &)> then) {
        // Measured from the send to the answer, including a new connection or a time-out.
        QElapsedTimer timer;
        timer.start();
        m_line.send(method, "/api/t/" + key.toLatin1() + tail, body,
                    [this, kind, timer, then = std::move(then)](const Answer &a) {
                        PhoneReport::Kind &k = m_report.kinds[kind];
                        k.ms.append(double(timer.nsecsElapsed()) / 1e6);
                        ++k.statuses[a.status];
                        then(a);
                        // If then has already sent the next request of a chain, no pause is
                        // scheduled. Otherwise the phone waits m_nextPause, and that value goes
                        // back to a random pause.
                        if (!m_line.busy())
                            later(std::exchange(m_nextPause, -1));
                    });
    }

    int m_index;
    Host &m_host;
    QString m_key;
    const PhoneOptions &m_o;
    PhoneReport &m_report;
    std::mt19937 m_rng;
    QStringList m_dishes;
    Line m_line;
    std::function<void()> m_retry; // an order to send again before anything else
    // -1 means a random think pause; 1000 is set after an undecided order.
    int m_nextPause = -1;
};

// Writes the shape PhoneReport::read parses, so the key names must match on both sides. Status
// codes become object keys as strings.
QJsonObject reportJson(const PhoneReport &r) {
    QJsonObject kinds;
    for (auto it = r.kinds.cbegin(); it != r.kinds.cend(); ++it) {
        QJsonArray ms;
        for (double v : it->ms)
            ms.append(v);
        QJsonObject statuses;
        for (auto s = it->statuses.cbegin(); s != it->statuses.cend(); ++s)
            statuses.insert(QString::number(s.key()), s.value());
        kinds.insert(it.key(), QJsonObject{{QStringLiteral("ms"), ms}, {QStringLiteral("statuses"), statuses}});
    }
    QJsonArray orders;
    for (const SentOrder &o : r.orders)
        orders.append(QJsonObject{{QStringLiteral("id"), o.clientOrderId},
                                  {QStringLiteral("lines"), o.lines},
                                  {QStringLiteral("created"), o.created},
                                  {QStringLiteral("answered"), o.answered},
                                  {QStringLiteral("createdAnswers"), o.createdAnswers}});
    return QJsonObject{{QStringLiteral("kinds"), kinds},
                       {QStringLiteral("orders"), orders},
                       {QStringLiteral("reconnects"), r.reconnects},
                       {QStringLiteral("seated"), r.seated},
                       {QStringLiteral("opened"), r.opened}};
}

} // namespace

// Returns false with a reason only when the file cannot be opened, and why must then be non-null.
// A file that is not JSON reads as an empty report. Numbers are read as doubles because JSON
// stores them that way.
bool PhoneReport::read(const QString &path, QString *why) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no report of the phones at ") + path;
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonObject k = o.value(QStringLiteral("kinds")).toObject();
    for (auto it = k.begin(); it != k.end(); ++it) {
        Kind &kind = kinds[it.key()];
        for (const QJsonValue &v : it->toObject().value(QStringLiteral("ms")).toArray())
            kind.ms.append(v.toDouble());
        const QJsonObject s = it->toObject().value(QStringLiteral("statuses")).toObject();
        for (auto st = s.begin(); st != s.end(); ++st)
            kind.statuses.insert(st.key().toInt(), qint64(st->toDouble()));
    }
    for (const QJsonValue &v : o.value(QStringLiteral("orders")).toArray()) {
        const QJsonObject s = v.toObject();
        orders.append({s.value(QStringLiteral("id")).toString(), s.value(QStringLiteral("lines")).toInt(),
                       s.value(QStringLiteral("created")).toBool(), s.value(QStringLiteral("answered")).toBool(),
                       s.value(QStringLiteral("createdAnswers")).toInt()});
    }
    reconnects = qint64(o.value(QStringLiteral("reconnects")).toDouble());
    seated = qint64(o.value(QStringLiteral("seated")).toDouble());
    opened = qint64(o.value(QStringLiteral("opened")).toDouble());
    return true;
}

// Returns 2 when the keys file cannot be read, holds no "desk key" line, or when the report cannot
// be written; otherwise 0. Lines that do not split into exactly two words are skipped.
int RunPhones(const PhoneOptions &o) {
    QFile keys(o.keysFile);
    if (!keys.open(QIODevice::ReadOnly))
        return 2;
    QHash<QString, QString> keyOfDesk;
    for (const QByteArray &l : keys.readAll().split('\n'))
        if (const QList<QByteArray> parts = l.trimmed().split(' '); parts.size() == 2)
            keyOfDesk.insert(QString::fromUtf8(parts.at(0)), QString::fromLatin1(parts.at(1)));
    if (keyOfDesk.isEmpty())
        return 2;

    PhoneReport report;
    Host host(o, keyOfDesk, report, o.seed);
    QList<Phone *> phones;
    for (int i = 0; i < o.phones; ++i) {
        phones << new Phone(i, host, o, report, qApp);
        phones.last()->start();
    }
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    qint64 stoppedAt = -1;
    // Checks every 200 ms. The run stops once its seconds have passed or the stop file exists, and
    // stoppedAt makes the stop happen only once.
    QObject::connect(&watch, &QTimer::timeout, qApp, [&] {
        if (stoppedAt < 0 && (clock.elapsed() >= qint64(o.seconds) * 1000 || QFile::exists(o.stopFile))) {
            for (Phone *p : phones)
                p->stopped = true;
            stoppedAt = clock.elapsed();
        }
        // The requests on their way get their answers (or their time-out).
        if (stoppedAt >= 0 && (std::none_of(phones.cbegin(), phones.cend(), [](Phone *p) { return p->busy(); }) ||
                               clock.elapsed() - stoppedAt > RequestTimeoutMs + 1000))
            QCoreApplication::quit();
    });
    watch.start(200);
    QCoreApplication::exec();
    // Reconnections are summed only after the event loop ends, when no Line can reconnect any
    // more.
    for (Phone *p : phones)
        report.reconnects += p->reconnects();
    QFile out(o.reportFile);
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write(QJsonDocument(reportJson(report)).toJson(QJsonDocument::Compact));
    return 0;
}

namespace {
// Port 0 lets the system pick a free loopback port, which the probe gives up when it goes out of
// scope so the server can take it.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

// Kills whichever of the two processes was started, waits up to 5 s for each, and deletes them.
PhoneCrowd::~PhoneCrowd() {
    for (QProcess *p : {m_phones, m_serve})
        if (p) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
}

// Needs twice as many desks as four phones to a desk would fill: 10 phones give 2 × 3 = 6 desks.
// The desks added are numbered 601, 602 and on, up to 99 of them. With 4 desks already there, 601
// and 602 are added, and n = 3 stops because 6 is not below 6.
bool PhoneCrowd::start(Connection &c, QString *why) {
    const QDir dir(m_s.dir);
    // Desks enough for the phones at four to a desk, and as many again for the workstations'
    // own guests: a hall of the venue's first department, set up as at the desk setup.
    {
        Query q(c, QStringLiteral("SELECT COUNT(*) AS N FROM DESK"));
        q.exec();
        const int have = q.next() ? int(q.integer(QStringLiteral("N"))) : 0;
        q.raw().finish();
        const int want = 2 * ((m_s.phones + 3) / 4);
        Query type(c, QStringLiteral("SELECT MIN(DSNO) AS T FROM DESKSORT"));
        type.exec();
        // New desks take the smallest desk type; with no types, the type is left empty.
        const QString deskType = type.next() ? type.text(QStringLiteral("T")) : QString();
        type.raw().finish();
        for (int n = 1; have + n - 1 < want && n <= 99; ++n) {
            DeskRow row;
            row.DESKNO = QStringLiteral("6%1").arg(n, 2, 10, QLatin1Char('0'));
            row.NAME = QStringLiteral("露台%1").arg(n, 2, 10, QLatin1Char('0'));
            row.TYPE = deskType;
            row.DEPARTNO = QStringLiteral("01");
            row.ORDERNO = 100 + n;
            if (const StepResult r = SaveDesk(c, {}, row, QStringLiteral("001")); !r) {
                *why = QStringLiteral("desk %1 not added: %2").arg(row.DESKNO, r.message);
                return false;
            }
        }
    }
    QStringList desks;
    {
        Query q(c, QStringLiteral("SELECT DESKNO FROM DESK ORDER BY DESKNO"));
        q.exec();
        while (q.next())
            desks << q.text(QStringLiteral("DESKNO")).trimmed();
    }
    // Every desk, old or new, gets a guest key, and each goes to the keys file as a "desk key"
    // line.
    GuestKeys keys(c);
    keys.MakeMissing(desks);
    QFile keyFile(dir.filePath(QStringLiteral("phone-keys.txt")));
    if (!keyFile.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write ") + keyFile.fileName();
        return false;
    }
    for (const QString &d : desks)
        keyFile.write(d.toUtf8() + ' ' + keys.KeyOf(d).toLatin1() + '\n');
    keyFile.close();

    // The server's own settings file: the venue and a port of loopback.
    const QString ini = dir.filePath(QStringLiteral("serve.ini"));
    const quint16 port = freePort();
    {
        // A single-station venue names its SQLite file; any other version writes the PostgreSQL
        // connection.
        WorkstationSettings settings(ini);
        settings.setServerValue(QStringLiteral("VerType"), m_s.verType);
        settings.setServerValue(QStringLiteral("LocalFile"), dir.filePath(QStringLiteral("serve-local.db")));
        if (m_s.verType == QLatin1String("single")) {
            settings.setServerValue(QStringLiteral("SqliteFile"), m_s.sqliteFile);
        } else {
            settings.setServerValue(QStringLiteral("QorvanServer"), m_s.pg.host);
            settings.setServerValue(QStringLiteral("Port"), QString::number(m_s.pg.port));
            settings.setServerValue(QStringLiteral("Database"), m_s.pg.database);
            settings.setServerValue(QStringLiteral("User"), m_s.pg.user);
            settings.setServerValue(QStringLiteral("Password"), m_s.pg.password);
            settings.setServerValue(QStringLiteral("SslMode"), m_s.pg.sslmode);
        }
    }
    {
        // The braces end the first writer before this second one opens the same file to add the
        // server's address, port and threads.
        QSettings own(ini, QSettings::IniFormat);
        own.setValue(QStringLiteral("Serve/Address"), QStringLiteral("127.0.0.1"));
        own.setValue(QStringLiteral("Serve/Port"), port);
        if (m_s.serveThreads > 0)
            own.setValue(QStringLiteral("Serve/Threads"), m_s.serveThreads);
    }
    m_serve = new QProcess;
    // The server's standard error goes to serve.log, which readServerLog later parses.
    m_serve->setStandardErrorFile(dir.filePath(QStringLiteral("serve.log")));
    m_serve->setStandardOutputFile(dir.filePath(QStringLiteral("serve.out")));
    m_serve->start(m_s.serveProgram, {QString::fromLatin1(WorkstationSettings::Option), ini});
    QElapsedTimer waited;
    waited.start();
    // Tries the port every 500 ms or so until it accepts. It gives up if the server process has
    // ended or 20 s have passed.
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(500))
            break;
        if (m_serve->state() == QProcess::NotRunning || waited.elapsed() > 20000) {
            *why = QStringLiteral("the venue's server did not start (see %1)").arg(dir.filePath(QStringLiteral("serve.log")));
            return false;
        }
        QThread::msleep(100);
    }

    m_phones = new QProcess;
    m_phones->setProcessChannelMode(QProcess::ForwardedChannels);
    // The phones run 60 s longer than the soak's seconds, so the stop file or that bound ends
    // them.
    m_phones->start(m_s.soakProgram,
                    {QStringLiteral("--phones-worker"), QString::number(m_s.phones), QStringLiteral("--port"),
                     QString::number(port), QStringLiteral("--keys"), keyFile.fileName(), QStringLiteral("--report"),
                     dir.filePath(QStringLiteral("phones.json")), QStringLiteral("--stop-file"), m_s.stopFile,
                     QStringLiteral("--seconds"), QString::number(m_s.seconds + 60), QStringLiteral("--seed"),
                     QString::number(m_s.seed), QStringLiteral("--venue"), m_s.venue});
    if (!m_phones->waitForStarted(10000)) {
        *why = QStringLiteral("the phones did not start");
        return false;
    }
    return true;
}

void PhoneCrowd::finish(Connection &c) {
    // Does nothing when the phones were never started.
    if (!m_phones)
        return;
    if (!m_phones->waitForFinished(120000))
        failures << QStringLiteral("phones: did not stop");
    // The server is checked before terminate, so only an ending during the evening is reported.
    if (m_serve->state() == QProcess::NotRunning)
        failures << QStringLiteral("phones: the venue's server ended during the evening");
    m_serve->terminate();
    if (!m_serve->waitForFinished(10000))
        m_serve->kill();
    readServerLog();
    QString why;
    if (!m_report.read(QDir(m_s.dir).filePath(QStringLiteral("phones.json")), &why)) {
        failures << QStringLiteral("phones: ") + why;
        return;
    }
    QHash<QString, qint64> kept;
    Query q(c, QStringLiteral("SELECT CLIENTID, COUNT(*) AS N FROM GUESTORDERLINE GROUP BY CLIENTID"));
    q.exec();
    while (q.next())
        kept.insert(q.text(QStringLiteral("CLIENTID")), q.integer(QStringLiteral("N")));
    // Each order is compared with the lines kept under its client order id.
    for (const SentOrder &o : m_report.orders) {
        const qint64 rows = kept.value(o.clientOrderId);
        m_created += o.created;
        // An order no try of which had an answer may or may not have been taken, whole.
        const bool fine = o.answered ? rows == (o.created ? o.lines : 0) : (rows == 0 || rows == o.lines);
        if (fine && o.createdAnswers <= 1)
            continue;
        // Rows that are right but came with two or more 201 answers fall to the else branch and
        // count as doubled.
        if (rows < (o.created ? o.lines : 0)) {
            ++m_lost;
            failures << QStringLiteral("phones: order %1 lost lines (%2 of %3 kept)").arg(o.clientOrderId).arg(rows).arg(o.lines);
        } else {
            ++m_doubled;
            failures << QStringLiteral("phones: order %1 taken twice or without an answer (%2 lines kept, %3 sent, %4 times created)")
                            .arg(o.clientOrderId)
                            .arg(rows)
                            .arg(o.lines)
                            .arg(o.createdAnswers);
        }
    }
}

// Keeps the first line that starts with the server's name as the header of the table. It then sums
// count, milliseconds and statements for each request kind the pattern matches; other lines are
// skipped.
void PhoneCrowd::readServerLog() {
    QFile f(QDir(m_s.dir).filePath(QStringLiteral("serve.log")));
    if (!f.open(QIODevice::ReadOnly))
        return;
    // "GET 127.0.1.7 /api/t/…/menu 200 3ms 2st"
    static const QRegularExpression line(QStringLiteral("^\\S+ \\S+ /api/t/…/(\\w+) \\d+ (\\d+)ms (\\d+)st$"));
    while (!f.atEnd()) {
        const QString text = QString::fromUtf8(f.readLine()).trimmed();
        if (m_serverStart.isEmpty() && text.startsWith(QStringLiteral("MezzorServe")))
            m_serverStart = text;
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        ServerKind &k = m_server[m.captured(1)];
        ++k.count;
        k.ms += m.captured(2).toLongLong();
        k.statements += m.captured(3).toLongLong();
    }
}

void PhoneCrowd::print(QTextStream &out) const {
    out << Qt::endl
        << "| phones' request | count | 2xx | 4xx refused | 429 | errors | median ms | p95 ms | p99 ms | max ms |"
        << Qt::endl
        << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|" << Qt::endl;
    for (auto it = m_report.kinds.cbegin(); it != m_report.kinds.cend(); ++it) {
        qint64 ok = 0, conflict = 0, limited = 0, failed = 0;
        for (auto s = it->statuses.cbegin(); s != it->statuses.cend(); ++s) {
            const int st = s.key();
            // Errors: a server error, or no answer at all.
            (st == 0 || st >= 500 ? failed : st < 300 ? ok : st == 429 ? limited : conflict) += s.value();
        }
        const QList<double> &ms = it->ms;
        const auto at = [&ms](double p) { return QString::number(bench::percentile(ms, p), 'f', 1); };
        out << "| " << it.key() << " | " << ms.size() << " | " << ok << " | " << conflict << " | " << limited << " | "
            << failed << " | " << at(0.5) << " | " << at(0.95) << " | " << at(0.99) << " | "
            << QString::number(ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()), 'f', 1) << " |" << Qt::endl;
    }
    out << Qt::endl
        << "phones " << m_s.phones << ", orders sent " << m_report.orders.size() << ", taken " << m_created
        << ", lost " << m_lost << ", doubled " << m_doubled << ", reconnections " << m_report.reconnects
        << ", seatings " << m_report.seated << ", desks opened for phones " << m_report.opened << Qt::endl;
    out << Qt::endl << m_serverStart << Qt::endl
        << "| server's request | count | avg ms | avg statements |" << Qt::endl
        << "|---|---:|---:|---:|" << Qt::endl;
    // Each server kind exists only after a matched line, so its count is at least 1 and the
    // averages never divide by zero.
    for (auto it = m_server.cbegin(); it != m_server.cend(); ++it)
        out << "| " << it.key() << " | " << it->count << " | " << QString::number(double(it->ms) / it->count, 'f', 1)
            << " | " << QString::number(double(it->statements) / it->count, 'f', 1) << " |" << Qt::endl;
}

} // namespace vz::soak
