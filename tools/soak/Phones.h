#pragma once

#include "Connection.h"

#include <QJsonObject>
#include <QProcess>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextStream>

namespace vz::soak {

// The guests' phones of an evening: a process of its own beside the workstations, each phone a
// keep-alive connection from an address of its own on loopback to the venue's server, browsing
// the menu, ordering now and then (a double tap sends an order twice) and watching its orders,
// with a guest's pause between its requests. The phones sit at most perDesk to a desk in use; a
// phone whose desk was paid and cleared is seated at another, and when none has room the host
// opens a free one (OpenDeskStore, on venue).
struct PhoneOptions {
    quint16 port = 0;
    QString keysFile;   // "desk key" per line
    QString reportFile; // the phones' figures and every order sent, as JSON
    QString stopFile;   // the phones stop when it exists (or after seconds)
    QString venue;      // VenueAddress spec, for the host
    int phones = 200;
    int seconds = 60;
    int thinkMinMs = 2000; // a guest reads, thinks 2–6 s, acts
    int thinkMaxMs = 6000;
    int perDesk = 4;
    quint32 seed = 1;
};
int RunPhones(const PhoneOptions &options);

// One order a phone sent and what the server answered the first time: created, or refused.
struct SentOrder {
    QString clientOrderId;
    int lines = 0;
    bool created = false;  // a try was answered 201, or 200 as already taken
    bool answered = false; // a try had an answer at all
    int createdAnswers = 0; // tries answered 201: more than one is an order taken twice
};

// The phones' report, as RunPhones writes it.
struct PhoneReport {
    struct Kind {
        QList<double> ms;
        QMap<int, qint64> statuses; // HTTP status -> count; 0: no answer
    };
    QMap<QString, Kind> kinds; // menu, order, order again, orders
    QList<SentOrder> orders;
    qint64 reconnects = 0;
    qint64 seated = 0, opened = 0; // phones seated at a desk, desks the host opened for them
    bool read(const QString &path, QString *why);
};

// The evening's side of the phones: keys for every desk, the venue's server (MezzorServe) on a
// port of loopback, the phones' process; after the evening every order sent is checked against
// the lines the venue kept: none lost, none doubled.
class PhoneCrowd {
public:
    struct Setup {
        int phones = 0;
        int seconds = 60;
        quint32 seed = 1;
        QString soakProgram;  // vz_soak, re-executed as the phones
        QString serveProgram; // MezzorServe
        int serveThreads = 0; // its [Serve] Threads; 0: its default
        QString venue;        // VenueAddress spec
        QString dir;          // the evening's scratch folder
        QString stopFile;
        QString verType;      // "single" or "net"
        QString sqliteFile;   // single
        PostgresParams pg;    // net
    };
    explicit PhoneCrowd(Setup setup) : m_s(std::move(setup)) {}
    ~PhoneCrowd();
    // Adds desks for the phones when the venue has too few (perDesk to a desk, and as many again
    // for the workstations), then starts the server and the phones.
    bool start(Connection &c, QString *why);
    void finish(Connection &c);
    void print(QTextStream &out) const;
    QStringList failures;

private:
    Setup m_s;
    QProcess *m_serve = nullptr;
    QProcess *m_phones = nullptr;
    PhoneReport m_report;
    qint64 m_lost = 0, m_doubled = 0, m_created = 0;
    // The server's own time and statements per kind of request, as its log shows them.
    struct ServerKind {
        qint64 count = 0, ms = 0, statements = 0;
    };
    QMap<QString, ServerKind> m_server;
    QString m_serverStart; // its first line: where it listens, on how many threads
    void readServerLog();
};

} // namespace vz::soak
