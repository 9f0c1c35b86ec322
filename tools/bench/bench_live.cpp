// From one workstation's commit to the other workstations' desk maps, on SQLite and PostgreSQL:
//   vz_bench_live [--pg host:port:user] [--backend sqlite|postgres] [--listeners N] [--rate R]
//                 [--seconds S | --changes C] [--idle S] [--keep]
// A demo venue; N workstations (this program again, --listen) each hold a connection, follow the
// change notices and, on each one naming their map, read the desk map as the front desk's map
// window does. This process commits desk status changes at R per second through the business
// step and notes when each commit returned; the workstations note when their map holds it. Also
// counts the statements the workstations send, idle and during the run, beside the 15 s desk map
// timer the notices replace. Without --listeners: 30 on PostgreSQL, 10 on SQLite. Without --pg
// only SQLite runs. Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "ChangeNotice.h"
#include "DemoData.h"
#include "DeskMapStore.h"
#include "DeskStatusCodes.h"
#include "Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSocketNotifier>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace vz;

namespace {

// The timer of the desk map before the notices, and the fallback it keeps.
constexpr int OldRefreshSeconds = 15;
constexpr int FallbackRefreshSeconds = 60;

// CLOCK_MONOTONIC: one clock for every process of the machine.
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString textOption(const QStringList &args, const QString &name, const QString &fallback = {}) {
    const qsizetype i = args.indexOf(name);
    return i > 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// "sqlite:PATH" or "postgres:host:port:user:database", as a listener is told where to connect.
std::unique_ptr<Connection> openSpec(const QString &spec) {
    if (spec.startsWith(QLatin1String("sqlite:")))
        return Connection::openSqlite(spec.mid(7));
    return Connection::openPostgres(bench::PostgresAddress(spec.mid(9)));
}

// One workstation: its connection, its listener and the department's map it shows.
class Workstation : public QObject {
public:
    Workstation(Connection &c, const QString &depart) : m_c(c), m_store(c), m_depart(depart) {
        ChangeListener &listener = ChangesOn(c);
        connect(&listener, &ChangeListener::changed, this, &Workstation::changesHeard);
        // SQLite's listener asks PRAGMA data_version on its repeating timer, past the Query
        // statement counter: each of its rounds is one statement to the database.
        if (!c.isPostgres())
            for (QTimer *t : listener.findChildren<QTimer *>())
                if (!t->isSingleShot())
                    connect(t, &QTimer::timeout, this, [this] { ++m_checks; });
        const qint64 before = m_c.statementsSent();
        readMap();
        m_perRefresh = m_c.statementsSent() - before;
        for (const TDeskStatus &d : m_desks)
            m_deskNos.insert(d.DeskNo);
    }

    qint64 perRefresh() const { return m_perRefresh; }
    // What the workstation sent for its screen, without the bench's own reads.
    qint64 statements() const { return m_c.statementsSent() - m_seqReads + m_checks; }
    int refreshes() const { return m_refreshes; }
    const QList<std::pair<qint64, qint64>> &seen() const { return m_seen; }

private:
    // As the desk map window: the department's map, and the totals it shows beside it.
    void readMap() {
        m_desks = m_store.Build(m_depart).desks;
        m_store.OpenTotals();
        m_store.OpenTotals(m_depart);
    }

    void changesHeard(const QStringList &keys) {
        try {
            follow(keys);
        } catch (const DbError &e) {
            QTextStream(stdout) << "error " << e.message() << Qt::endl;
            QCoreApplication::exit(1);
        }
    }

    void follow(const QStringList &keys) {
        bool shown = keys.contains(AllChanged);
        for (const QString &desk : ChangeListener::keysOf(keys, ChangeKind::Desk))
            shown = shown || m_deskNos.contains(desk);
        if (!shown)
            return;
        // The number of the last change (a table of the bench's own) first: the map read after
        // it holds that change at least.
        Query q(m_c, QStringLiteral("SELECT SEQ FROM VZ_BENCH_LIVE"));
        q.exec();
        const qint64 seq = q.next() ? q.integer(QStringLiteral("SEQ")) : -1;
        q.raw().finish();
        ++m_seqReads;
        readMap();
        ++m_refreshes;
        if (m_seen.isEmpty() || m_seen.last().first != seq)
            m_seen.append({seq, nowNs()});
    }

    Connection &m_c;
    DeskMapStore m_store;
    QString m_depart;
    QList<TDeskStatus> m_desks;
    QSet<QString> m_deskNos;
    qint64 m_perRefresh = 0;
    qint64 m_seqReads = 0;
    qint64 m_checks = 0;
    int m_refreshes = 0;
    QList<std::pair<qint64, qint64>> m_seen; // sequence number, when the map held it
};

// A listening workstation, driven by lines on stdin: "mark" answers with its statement count,
// "stop" with what it saw, then it ends.
int runListener(QCoreApplication &app, const QStringList &args) {
    QTextStream out(stdout);
    std::unique_ptr<Connection> c;
    std::unique_ptr<Workstation> ws;
    try {
        c = openSpec(textOption(args, QStringLiteral("--listen")));
        ws = std::make_unique<Workstation>(*c, textOption(args, QStringLiteral("--depart")));
    } catch (const DbError &e) {
        out << "error " << e.message() << Qt::endl;
        return 1;
    }
    out << "ready " << ws->perRefresh() << Qt::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QFile in;
    in.open(STDIN_FILENO, QIODevice::ReadOnly);
    // The file reads ahead: each line it holds is answered, not only the one that woke us. An
    // empty read is the parent gone.
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        do {
            const QByteArray line = in.readLine().trimmed();
            if (line == "mark") {
                out << "mark " << ws->statements() << ' ' << ws->refreshes() << Qt::endl;
                continue;
            }
            for (const auto &[seq, at] : ws->seen())
                out << "seen " << seq << ' ' << at << '\n';
            out << "end" << Qt::endl;
            input.setEnabled(false);
            app.quit();
            return;
        } while (in.canReadLine());
    });
    return app.exec();
}

struct RunOptions {
    int listeners = 0;
    double rate = 5;
    int changes = 0;
    int idleSeconds = 5;
};

double percentile(QList<double> v, double p) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto rank = qsizetype(std::ceil(p * double(v.size())));
    return v[std::clamp<qsizetype>(rank - 1, 0, v.size() - 1)];
}

// The workstations as child processes, spoken to line by line.
class Listeners {
public:
    Listeners(int count, const QString &spec, const QString &depart) {
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--listen"), spec, QStringLiteral("--depart"), depart});
            m_procs.push_back(std::move(p));
        }
        for (auto &p : m_procs)
            m_perRefresh = answer(*p, "ready").value(0).toLongLong();
    }
    ~Listeners() {
        for (auto &p : m_procs)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    qint64 perRefresh() const { return m_perRefresh; }

    // Statements sent and refreshes made so far, summed over the workstations.
    std::pair<qint64, qint64> mark() {
        tell("mark");
        qint64 statements = 0, refreshes = 0;
        for (auto &p : m_procs) {
            const QStringList a = answer(*p, "mark");
            statements += a.value(0).toLongLong();
            refreshes += a.value(1).toLongLong();
        }
        return {statements, refreshes};
    }

    // Each workstation's (sequence number, when its map held it).
    QList<QList<std::pair<qint64, qint64>>> stop() {
        tell("stop");
        QList<QList<std::pair<qint64, qint64>>> all;
        for (auto &p : m_procs) {
            QList<std::pair<qint64, qint64>> seen;
            for (QStringList a = answer(*p, nullptr); a.value(0) != QLatin1String("end");
                 a = answer(*p, nullptr))
                if (a.value(0) == QLatin1String("seen"))
                    seen.append({a.value(1).toLongLong(), a.value(2).toLongLong()});
            all << seen;
            p->waitForFinished(10000);
        }
        return all;
    }

private:
    void tell(const char *line) {
        for (auto &p : m_procs) {
            p->write(QByteArray(line) + '\n');
            p->waitForBytesWritten(5000);
        }
    }
    // The next line of p, which must start with word (any line when null); its other words.
    static QStringList answer(QProcess &p, const char *word) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(60000))
                throw DbError(QStringLiteral("a listening workstation did not answer: %1")
                                  .arg(QString::fromUtf8(p.readAll())));
        const QString line = QString::fromUtf8(p.readLine()).trimmed();
        QStringList parts = line.split(QLatin1Char(' '));
        if (parts.value(0) == QLatin1String("error"))
            throw DbError(QStringLiteral("a listening workstation: %1").arg(line));
        if (!word)
            return parts;
        if (parts.value(0) != QLatin1String(word))
            throw DbError(QStringLiteral("a listening workstation said \"%1\", not %2").arg(line, word));
        return parts.mid(1);
    }

    std::vector<std::unique_ptr<QProcess>> m_procs;
    qint64 m_perRefresh = 0;
};

// The department with the most desks, and its free desks the changes move.
struct Floor {
    QString depart;
    int desks = 0;
    QStringList free;
};

Floor pickFloor(Connection &c) {
    Floor f;
    Query q(c, QStringLiteral(
                   "SELECT DEPARTNO, COUNT(*) AS N FROM DESK GROUP BY DEPARTNO ORDER BY N DESC, DEPARTNO"));
    q.exec();
    if (!q.next())
        throw DbError(QStringLiteral("the demo venue has no desks"));
    f.depart = q.text(QStringLiteral("DEPARTNO")).trimmed();
    f.desks = int(q.integer(QStringLiteral("N")));
    q.raw().finish();
    Query d(c,
            QStringLiteral("SELECT DESKNO FROM DESK WHERE DEPARTNO = :d AND STATUS = :free ORDER BY DESKNO"));
    d.bind(QStringLiteral(":d"), f.depart).bind(QStringLiteral(":free"), DeskStatusCode::Free).exec();
    while (d.next())
        f.free << d.text(QStringLiteral("DESKNO")).trimmed();
    if (f.free.isEmpty())
        throw DbError(QStringLiteral("department %1 has no free desk").arg(f.depart));
    return f;
}

// Change n takes a free desk out of use or puts it back, the next desk each time; its number is
// written in the same transaction. When the commit returned.
qint64 commitChange(Connection &c, const Floor &f, qint64 n) {
    const QString desk = f.free[int((n - 1) % f.free.size())];
    const bool out = ((n - 1) / f.free.size()) % 2 == 0;
    Transaction t(c);
    if (!ChangeDeskStatus(c, desk, {out ? DeskStatusCode::Free : DeskStatusCode::Disabled},
                          out ? DeskStatusCode::Disabled : DeskStatusCode::Free))
        throw DbError(QStringLiteral("desk %1 was not where the bench left it").arg(desk));
    Query(c, QStringLiteral("UPDATE VZ_BENCH_LIVE SET SEQ = :seq")).bind(QStringLiteral(":seq"), n).exec();
    t.commit();
    return nowNs();
}

void run(QTextStream &out, const QString &backend, Connection &c, const QString &spec, const RunOptions &o,
         double goalMs) {
    QElapsedTimer seeding;
    seeding.start();
    CreateDemoDatabase(c, QStringLiteral("bench"));
    // PostgreSQL prepares no CREATE: sent as it is.
    if (QSqlQuery ddl(c.db()); !ddl.exec(QStringLiteral("CREATE TABLE VZ_BENCH_LIVE (SEQ INTEGER NOT NULL)")))
        throw DbError(QStringLiteral("VZ_BENCH_LIVE: %1").arg(ddl.lastError().text()));
    Query(c, QStringLiteral("INSERT INTO VZ_BENCH_LIVE (SEQ) VALUES (0)")).exec();
    const Floor f = pickFloor(c);
    out << QStringLiteral(
               "%1: demo venue in %2 ms; department %3, %4 desks, %5 of them free moved by the changes")
               .arg(backend)
               .arg(seeding.elapsed())
               .arg(f.depart)
               .arg(f.desks)
               .arg(f.free.size())
        << Qt::endl;

    QElapsedTimer starting;
    starting.start();
    Listeners ws(o.listeners, spec, f.depart);
    out << QStringLiteral("%1 listening workstations ready in %2 ms; one desk map read is %3 statements")
               .arg(o.listeners)
               .arg(starting.elapsed())
               .arg(ws.perRefresh())
        << Qt::endl;

    const auto idleStart = ws.mark();
    QElapsedTimer idle;
    idle.start();
    std::this_thread::sleep_for(std::chrono::seconds(o.idleSeconds));
    const auto runStart = ws.mark();
    const double idleSeconds = idle.nsecsElapsed() / 1e9;

    // A steady rate: a change in each period however long the one before took, at a random
    // moment of it, so that the changes do not keep one phase to the listeners' SQLite timer.
    const auto periodNs = qint64(1e9 / o.rate);
    QRandomGenerator moments(20261214);
    const qint64 statementsBefore = c.statementsSent();
    QList<qint64> committed{0};
    QList<double> stepMs;
    const qint64 start = nowNs();
    for (qint64 n = 1; n <= o.changes; ++n) {
        const qint64 due = start + (n - 1) * periodNs + qint64(moments.bounded(double(periodNs)));
        if (const qint64 wait = due - nowNs(); wait > 0)
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        const qint64 begun = nowNs();
        committed << commitChange(c, f, n);
        stepMs << (committed.last() - begun) / 1e6;
    }
    const qint64 perChange = (c.statementsSent() - statementsBefore) / std::max(1, o.changes);
    // The last change's notices reach the workstations.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double runSeconds = (nowNs() - start) / 1e9;
    const auto runEnd = ws.mark();
    const auto seenAll = ws.stop();

    // A change is on a screen once its map holds that change or a later one; it is on every
    // screen when the last of them has it.
    QList<double> each;
    QList<double> last(o.changes + 1, 0.0);
    int missed = 0;
    for (const auto &seen : seenAll) {
        qsizetype k = 0;
        for (qint64 n = 1; n <= o.changes; ++n) {
            while (k < seen.size() && seen[k].first < n)
                ++k;
            if (k == seen.size()) {
                missed += int(o.changes - n + 1);
                break;
            }
            const double ms = std::max<qint64>(0, seen[k].second - committed[n]) / 1e6;
            each << ms;
            last[n] = std::max(last[n], ms);
        }
    }
    last.removeFirst();

    out << Qt::endl
        << QStringLiteral("%1, %2 workstations, %3 changes at %4 per second (statements the step sends: %5, "
                          "ms it takes: %6), ms from the commit's return to the workstations' maps")
               .arg(backend)
               .arg(o.listeners)
               .arg(o.changes)
               .arg(o.rate)
               .arg(perChange - 1) // the bench's own number is not the step's
               .arg(bench::cell(stepMs))
        << Qt::endl
        << Qt::endl;
    out << "| | count | p50 | p90 | p99 | max | missed | goal p99 | result |" << Qt::endl;
    out << "|---|---|---|---|---|---|---|---|---|" << Qt::endl;
    const auto ms = [](double v) { return QString::number(v, 'f', 1); };
    const auto latencyRow = [&](const QString &what, const QList<double> &v, bool judged) {
        out << "| " << what << " | " << v.size() << " | " << ms(percentile(v, 0.5)) << " | "
            << ms(percentile(v, 0.9)) << " | " << ms(percentile(v, 0.99)) << " | " << ms(percentile(v, 1.0))
            << " | " << missed << " | ";
        if (judged)
            out << ms(goalMs) << " | " << (missed == 0 && percentile(v, 0.99) <= goalMs ? "pass" : "FAIL")
                << " |";
        else
            out << "— | — |";
        out << Qt::endl;
    };
    latencyRow(QStringLiteral("each workstation"), each, false);
    latencyRow(QStringLiteral("every workstation (the last of each change)"), last, true);
    out << Qt::endl;

    const double perSecond = 1.0 / OldRefreshSeconds;
    out << QStringLiteral("Statements per second the %1 workstations send (summed):").arg(o.listeners)
        << Qt::endl
        << Qt::endl;
    out << "| | statements/s | desk map reads |" << Qt::endl << "|---|---|---|" << Qt::endl;
    out << "| idle, following notices | " << ms((runStart.first - idleStart.first) / idleSeconds) << " | "
        << runStart.second - idleStart.second << " |" << Qt::endl;
    out << "| during the run and the 2 s after | " << ms((runEnd.first - runStart.first) / runSeconds)
        << " | " << runEnd.second - runStart.second << " |" << Qt::endl;
    out << QStringLiteral("| the %1 s desk map timer replaced (%2 × %3 statements / %1 s) | ")
               .arg(OldRefreshSeconds)
               .arg(o.listeners)
               .arg(ws.perRefresh())
        << ms(o.listeners * ws.perRefresh() * perSecond) << " | |" << Qt::endl;
    out << QStringLiteral("| the %1 s fallback timer kept | ").arg(FallbackRefreshSeconds)
        << ms(o.listeners * ws.perRefresh() / double(FallbackRefreshSeconds)) << " | |" << Qt::endl
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[]) {
    ReadTimeZoneOnce();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--listen")))
        return runListener(app, args);

    QTextStream out(stdout);
    const QString only = textOption(args, QStringLiteral("--backend"));
    const bool keep = args.contains(QStringLiteral("--keep"));
    RunOptions o;
    o.rate = std::max(0.1, textOption(args, QStringLiteral("--rate"), QStringLiteral("5")).toDouble());
    o.idleSeconds = bench::intOption(args, QStringLiteral("--idle"), 5);
    o.changes = bench::intOption(
        args, QStringLiteral("--changes"),
        std::max(1, int(std::lround(o.rate * bench::intOption(args, QStringLiteral("--seconds"), 30)))));
    const auto listeners = [&](int fallback) {
        return bench::intOption(args, QStringLiteral("--listeners"), fallback);
    };

    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    try {
        if (only.isEmpty() || only == QLatin1String("sqlite")) {
            const QString path = dir.filePath(QStringLiteral("live.db"));
            auto c = Connection::openSqlite(path);
            o.listeners = listeners(10);
            run(out, QStringLiteral("SQLite"), *c, QStringLiteral("sqlite:") + path, o, 500);
            if (keep)
                out << "SQLite database kept: " << path << Qt::endl;
        }
        if (only.isEmpty() || only == QLatin1String("postgres")) {
            auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_live"));
            if (!pg) {
                out << "PostgreSQL: skipped, no --pg host:port:user" << Qt::endl;
                return 0;
            }
            const PostgresParams &p = pg->params();
            auto c = Connection::openPostgres(p);
            o.listeners = listeners(30);
            run(out, QStringLiteral("PostgreSQL"), *c,
                QStringLiteral("postgres:%1:%2:%3:%4").arg(p.host).arg(p.port).arg(p.user, p.database), o,
                300);
            if (keep) {
                pg->keep();
                out << "PostgreSQL database kept: " << p.database << Qt::endl;
            }
        }
    } catch (const DbError &e) {
        out << "vz_bench_live: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
