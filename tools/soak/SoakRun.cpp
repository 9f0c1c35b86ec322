/*
 * Runs one soak evening against a throwaway venue, a SQLite file in a temporary folder or a fresh
 * PostgreSQL database, and returns 0 for PASS, 1 for FAIL, or 77 or 2 when a failover evening
 * cannot begin. Evening::run creates the venue, starts the worker processes and, optionally, the
 * phone crowd, then ticks every 20 ms: each tick reads the workers' step lines into per-kind
 * figures and restarts workers that died. Between ticks it kills workers, stops and restarts the
 * PostgreSQL server through pg_ctl, or kills the primary of a ServerPair while a background task
 * promotes its standby, and checks the invariants after each such event. At the end a stop file
 * asks the workers to finish, and the day is closed twice with late parties between the closes.
 * Order matters: failoverRefused must run before createVenue, which reads the pair's admin
 * parameters, and the invariant baseline is taken after any hostile inputs but before the workers
 * start.
 */
#include "SoakRun.h"

#include "Hostile.h"

#include "BenchSupport.h"
#include "BillCalc.h"
#include "CheckoutStore.h"
#include "DayStore.h"
#include "DemoData.h"
#include "DeskBillStore.h"
#include "DeskStatusCodes.h"
#include "Failover.h"
#include "Invariants.h"
#include "OpenDeskStore.h"
#include "Operators.h"
#include "OrderStore.h"
#include "Routing.h"
#include "Schema.h"
#include "LoopbackPrinter.h"
#include "PayGrid.h"
#include "Phones.h"
#include "Printers.h"
#include "Query.h"
#include "ShiftStore.h"
#include "SoakWorker.h"
#include "SysVariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <future>
#include <random>

namespace vz::soak {

namespace {

// The workstation the venue is created for, and the one the close of the day and the late parties
// act as; the worker processes use WorkstationName(k) instead.
const QString VenueWorkstation = QStringLiteral("SOAKPC");

PostgresParams adminParams() {
    PostgresParams p;
    p.host = qEnvironmentVariable("VZ_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariable("VZ_TEST_PG_PORT", QStringLiteral("5432")).toInt();
    p.user = qEnvironmentVariable("VZ_TEST_PG_USER", QStringLiteral("postgres"));
    p.database = QStringLiteral("postgres");
    p.sslmode = QStringLiteral("disable");
    return p;
}

// Each call opens its own admin connection and runs one statement. A failure throws DbError
// carrying the driver's text; createVenue lets it propagate and dropVenue swallows it.
void adminExec(const PostgresParams &server, const QString &sql) {
    auto admin = Connection::openPostgres(server);
    QSqlQuery q(admin->db());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
}

// The PostgreSQL server of the run, stopped and started with its own pg_ctl and the options it
// was started with (postmaster.opts), as the server's owner when we are root.
class PgServer {
public:
    // The data directory is dir/data when that holds PG_VERSION, else dir itself. Returns nullopt,
    // with why set, when postmaster.opts cannot be opened there or when no pg_ctl is found.
    static std::optional<PgServer> find(const QString &dir, QString *why) {
        PgServer s;
        s.m_data =
            QFile::exists(dir + QStringLiteral("/data/PG_VERSION")) ? dir + QStringLiteral("/data") : dir;
        QFile opts(s.m_data + QStringLiteral("/postmaster.opts"));
        if (!opts.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("no running server in %1").arg(s.m_data);
            return std::nullopt;
        }
        QStringList tokens;
        // Only the double-quoted arguments of postmaster.opts are taken, each without its quotes.
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
        for (auto it = quoted.globalMatch(QString::fromUtf8(opts.readAll())); it.hasNext();)
            tokens << it.next().captured(1);
        // -D and the value after it are dropped, because start() passes -D itself; every other
        // token is kept in order. For example, tokens {"-D", "/d", "-c", "port=5433"} leave
        // m_options as {"-c", "port=5433"}, and start() joins those with spaces for pg_ctl -o.
        for (int i = 0; i < tokens.size(); ++i) {
            if (tokens.at(i) == QLatin1String("-D"))
                ++i;
            else
                s.m_options << tokens.at(i);
        }
        // When pg_ctl is not on PATH, this falls back to the highest-numbered version folder under
        // /usr/lib/postgresql. Sorting by toInt puts 16 after 9, where a string sort would not;
        // folder names that are not numbers count as 0 and sort first.
        s.m_pgCtl = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
        if (s.m_pgCtl.isEmpty()) {
            QStringList dirs =
                QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            std::sort(dirs.begin(), dirs.end(),
                      [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
            if (!dirs.isEmpty())
                s.m_pgCtl = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(dirs.last());
        }
        // This also rejects the fallback path when its folder has no pg_ctl, and the empty string
        // when no version folder exists at all.
        if (!QFile::exists(s.m_pgCtl)) {
            *why = QStringLiteral("pg_ctl not found");
            return std::nullopt;
        }
        return s;
    }
    // Fast shutdown with -w, so pg_ctl returns only once the server is down and run() can judge
    // success by the exit code.
    bool stop() {
        return run({QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("-w"), QStringLiteral("stop")});
    }
    // Restarts with the options recovered from postmaster.opts, logging to soak-server.log in the
    // data directory and waiting up to 60 s for the server to come up.
    bool start() {
        return run({QStringLiteral("-D"), m_data, QStringLiteral("-l"),
                    m_data + QStringLiteral("/soak-server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("60"), QStringLiteral("-o"), m_options.join(QLatin1Char(' ')),
                    QStringLiteral("start")});
    }

private:
    // Succeeds only when pg_ctl finishes within 90 s with a normal exit and code 0. The merged
    // output is never read.
    bool run(const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() != 0) {
            p.start(m_pgCtl, args);
        } else {
            // PostgreSQL refuses to run as root: the server's owner runs pg_ctl.
            QStringList quoted{m_pgCtl};
            // Each argument is wrapped in single quotes, and an embedded quote is written as '\''
            // so the shell started by su -c sees the argument unchanged. For example, it's becomes
            // 'it'\''s'.
            for (const QString &a : args)
                quoted << QLatin1Char('\'') + QString(a).replace(QLatin1Char('\''), QLatin1String("'\\''")) +
                              QLatin1Char('\'');
            p.start(QStringLiteral("su"),
                    {QStringLiteral("postgres"), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                     QStringLiteral("-c"), quoted.join(QLatin1Char(' '))});
        }
        return p.waitForFinished(90000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString m_data, m_pgCtl;
    QStringList m_options;
};

// Tallies per step kind from the worker lines. ms holds the durations of answered steps only (ok,
// refused, failed); lost steps add no duration. printFigures takes its percentiles from ms.
struct KindStats {
    qint64 count = 0, refused = 0, failed = 0, lost = 0;
    QList<double> ms;
};

// stopping marks an end this process caused, either a kill or the evening's end. With it set, tick
// does not count the stopped worker as a crash.
struct Worker {
    int index = 0;
    QProcess *proc = nullptr;
    bool stopping = false;
    bool back = false; // a step went through after the primary's death
};

class Evening {
public:
    // m_rng is seeded from the options and supplies every random choice of the evening: worker
    // seeds, kill and stop moments, stop lengths, the worker to kill, and late-party desks and
    // dishes.
    Evening(const SoakOptions &o, QTextStream &out) : m_o(o), m_out(out), m_rng(o.seed) {}
    int run();

private:
    void createVenue();
    void dropVenue();
    void startWorker(Worker &w);
    void readWorker(Worker &w);
    void tick(int ms);
    bool checkInvariants(const QString &when, bool withStockMovements = true);
    bool closeTheDay(bool again = false);
    void lateParties(int n);
    void printFigures();
    // The failover evening's own parts.
    void killPrimary(qint64 now);
    qint64 receiptsMissing();
    // 0 when both servers are up; else the exit code, 77 for a venue that cannot fail over.
    int failoverRefused();

    // Held by reference, so the options must outlive the Evening, as RunSoak's argument does.
    const SoakOptions &m_o;
    QTextStream &m_out;
    std::mt19937 m_rng;
    // Holds the SQLite venue, each worker's scratch folder and stderr file, the stop file and
    // late.db. It is removed with the Evening unless keep is set, in which case dropVenue keeps
    // it.
    QTemporaryDir m_dir;
    VenueAddress m_venue;
    PostgresParams m_pg;
    std::unique_ptr<Connection> m_c;
    std::unique_ptr<Invariants> m_inv;
    std::optional<PgServer> m_server;
    std::unique_ptr<PhoneCrowd> m_crowd;
    // The receipt printer of the odd workstations' stations.
    bench::LoopbackPrinter m_receipts;
    QList<Worker> m_workers;
    QMap<QString, KindStats> m_stats;
    QMap<QString, qint64> m_refusals;
    QStringList m_failures;
    QMap<QString, qint64> m_worst; // invariant -> most violations at any check
    QStringList m_invariantOrder;
    int m_checks = 0, m_kills = 0, m_stops = 0, m_crashes = 0;
    bool m_closeFailed = false;

    // Set only on a failover evening. Its presence switches createVenue and dropVenue to the
    // pair's admin parameters and enables the primary's kill in the main loop.
    std::unique_ptr<ServerPair> m_pair;
    // Wall-clock milliseconds, compared in readWorker with the start times the workers report, so
    // both sides must read the same epoch clock.
    qint64 m_killedAt = -1; // ms since the epoch
    // valid() from killPrimary until get() takes the result, which invalidates the future; the
    // loop reads valid() as "promotion still running".
    std::future<std::pair<bool, QString>> m_promotion;
    bool m_promoted = false;
    QSet<QString> m_committed; // receipts whose commit a workstation saw come back
    // Lost or failed steps that overlapped the primary's outage; they count as lost for their kind
    // but are not recorded as failures.
    qint64 m_outageSteps = 0;
    RecoveryFigures m_recovery;
};

// On PostgreSQL the database is created on the pair's primary, or else on the test server, and
// named after this process's id so that runs sharing one server do not collide. On SQLite it is a
// file in the temporary folder. The demo data is then created for VenueWorkstation.
void Evening::createVenue() {
    if (m_o.postgres) {
        m_pg = m_pair ? m_pair->admin() : adminParams();
        // The name is a fixed prefix plus the process id, so it is a valid unquoted identifier in
        // the CREATE and DROP statements.
        m_pg.database = QStringLiteral("vz_soak_%1").arg(QCoreApplication::applicationPid());
        adminExec(m_pair ? m_pair->admin() : adminParams(),
                  QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pg.database));
        m_venue = VenueAddress::postgres(m_pg);
    } else {
        m_venue = VenueAddress::sqlite(m_dir.filePath(QStringLiteral("Zozorurar.db")));
    }
    m_c = m_venue.open();
    CreateDemoDatabase(*m_c, QStringLiteral("demo"), true, {VenueWorkstation, PdfPrinterName()});
    // Each workstation has its shift and prints the stations of the venue's own.
    Transaction t(*m_c);
    QList<std::pair<QString, QString>> stations;
    {
        // The venue workstation's station-to-printer rows are read once and copied to each worker
        // workstation below.
        Query q(*m_c, QStringLiteral("SELECT OSNO, PrintNo FROM LOCALOUTROOMSET WHERE WSNAME = :w"));
        q.bind(QStringLiteral(":w"), VenueWorkstation).exec();
        while (q.next())
            stations.append({q.text(QStringLiteral("OSNO")), q.text(QStringLiteral("PrintNo"))});
    }
    // The demo's levels in turn: a manager, two cashiers, a waiter.
    static const char *const levels[] = {"001", "002", "002", "003"};
    // For each worker k, this adds operator OperatorOf(k) at levels[k % 4], a shift row, and a
    // copy of every station. Odd k print to the loopback receipt printer and even k to the
    // station's own printer; for example, k = 5 gets levels[1] and the loopback printer.
    for (int k = 0; k < m_o.workers; ++k) {
        const QString ws = WorkstationName(k);
        AddOperator(*m_c, OperatorOf(k), QStringLiteral("收银%1").arg(k), QStringLiteral("soak"),
                    QString::fromLatin1(levels[k % 4]));
        Query(*m_c, QStringLiteral("INSERT INTO WORKSHIFT (WSNAME, NMNO) VALUES (:w, '03')"))
            .bind(QStringLiteral(":w"), ws)
            .exec();
        for (const auto &[osno, printer] : stations)
            Query(*m_c,
                  QStringLiteral(
                      "INSERT INTO LOCALOUTROOMSET (ID, OSNO, PrintNo, WSNAME) VALUES (:id, :o, :p, :w)"))
                .bind(QStringLiteral(":id"), ws + QLatin1Char('-') + osno)
                .bind(QStringLiteral(":o"), osno)
                .bind(QStringLiteral(":p"), k % 2 ? m_receipts.name() : printer)
                .bind(QStringLiteral(":w"), ws)
                .exec();
    }
    t.commit();
}

// The connection is closed first. With keep, the folder and the database are both left in place
// and the folder's path is printed; a SQLite venue goes away with the folder.
void Evening::dropVenue() {
    m_c.reset();
    if (m_o.keep) {
        m_dir.setAutoRemove(false);
        m_out << "kept: " << m_dir.path() << Qt::endl;
    }
    if (!m_o.postgres || m_o.keep)
        return;
    try {
        adminExec(m_pair ? m_pair->admin() : adminParams(),
                  QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pg.database));
    } catch (const DbError &) {
        // A database left behind is no reason to lose the figures.
    }
}

void Evening::startWorker(Worker &w) {
    if (w.proc)
        w.proc->deleteLater();
    w.proc = new QProcess;
    w.stopping = false;
    const QString scratch = m_dir.filePath(QStringLiteral("ws%1").arg(w.index));
    QDir().mkpath(scratch);
    w.proc->setProcessChannelMode(QProcess::SeparateChannels);
    w.proc->setStandardErrorFile(m_dir.filePath(QStringLiteral("ws%1.err").arg(w.index)), QIODevice::Append);
    QStringList args{QStringLiteral("--worker"), QString::number(w.index),
                     QStringLiteral("--seed"), QString::number(m_rng()), QStringLiteral("--venue"),
                     m_venue.spec, QStringLiteral("--scratch"), scratch,
                     QStringLiteral("--stop-file"), m_dir.filePath(QStringLiteral("stop")),
                     QStringLiteral("--think-ms"), QString::number(m_o.thinkMs)};
    if (m_o.failover)
        args << QStringLiteral("--failover");
    w.proc->start(m_o.program, args);
}

// Only whole lines are read; a partial line waits for a later tick. "R <receipt>" records a
// receipt whose commit a worker saw. "S <kind> <outcome> <ms> <startMs> <text...>" is a step, and
// any other line is ignored. For example, "S order refused 8.0 <start> desk busy" adds 1 to
// order's count and refused, appends 8.0 to ms, and adds 1 to m_refusals under "order: desk busy".
void Evening::readWorker(Worker &w) {
    while (w.proc && w.proc->canReadLine()) {
        const QString line = QString::fromUtf8(w.proc->readLine()).trimmed();
        if (m_o.keep) {
            QFile log(m_dir.filePath(QStringLiteral("ws%1.log").arg(w.index)));
            if (log.open(QIODevice::Append))
                log.write(line.toUtf8() + '\n');
        }
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 2 && parts.at(0) == QLatin1String("R")) {
            m_committed.insert(parts.at(1));
            continue;
        }
        if (parts.size() < 5 || parts.at(0) != QLatin1String("S"))
            continue;
        KindStats &s = m_stats[parts.at(1)];
        const QString outcome = parts.at(2);
        const QString text = parts.mid(5).join(QLatin1Char(' '));
        ++s.count;
        // Applies until a worker's first ok step that started at or after the kill. That step
        // marks the worker as back and records its end minus the kill as recovery: a step starting
        // 4000 ms after the kill and taking 500 ms gives 4.5 s. Earlier lost or failed steps that
        // ended at or after the kill are counted to the outage.
        if (m_killedAt >= 0 && !w.back) {
            const qint64 started = parts.at(4).toLongLong();
            if (outcome == QLatin1String("ok") && started >= m_killedAt) {
                w.back = true;
                m_recovery.seconds << double(started + qint64(parts.at(3).toDouble()) - m_killedAt) / 1000.0;
            } else if ((outcome == QLatin1String("lost") || outcome == QLatin1String("failed")) &&
                       started + qint64(parts.at(3).toDouble()) >= m_killedAt) {
                // The outage's own: the server died under it, or it came before the workstation
                // found the new primary.
                ++m_outageSteps;
                ++s.lost;
                continue;
            }
        }
        // Lost steps record no duration. When m_server is set, a lost server is expected from the
        // planned stops and is not recorded as a failure.
        if (outcome == QLatin1String("lost")) {
            ++s.lost;
            // Without a stop of ours, a lost server is a fault.
            if (!m_server)
                m_failures << QStringLiteral("%1 lost: %2").arg(parts.at(1), text);
            continue;
        }
        s.ms << parts.at(3).toDouble();
        // Refusals are keyed by kind plus the first 60 characters of their text, so repeats of one
        // message add up to a single entry.
        if (outcome == QLatin1String("refused")) {
            ++s.refused;
            ++m_refusals[parts.at(1) + QStringLiteral(": ") + text.left(60)];
        } else if (outcome == QLatin1String("failed")) {
            ++s.failed;
            m_failures << QStringLiteral("ws%1 %2: %3").arg(w.index).arg(parts.at(1), text);
        }
    }
}

// The local event loop lets the QProcess objects take in output and run pending deleteLater calls.
// Each worker is drained before its state is tested, so a crashed worker's last lines still count.
// A worker that is not running without stopping set counts as a crash and is restarted, which
// clears stopping again.
void Evening::tick(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    for (Worker &w : m_workers) {
        readWorker(w);
        if (w.proc->state() == QProcess::NotRunning && !w.stopping) {
            // Died by itself: a crash of the program, not one of ours.
            ++m_crashes;
            m_failures
                << QStringLiteral("ws%1 ended by itself (exit %2)").arg(w.index).arg(w.proc->exitCode());
            startWorker(w);
        }
    }
}

// Tries up to 21 times, ticking 250 ms between attempts, so a check that falls during a server
// stop or a failover waits about 5 s for the connection to return. The ticks also keep reading the
// workers. Each successful check raises the per-invariant worst counts and remembers names in
// first-seen order. It returns false and prints the counts on any violation.
bool Evening::checkInvariants(const QString &when, bool withStockMovements) {
    for (int attempt = 0;; ++attempt) {
        try {
            const QList<InvariantCount> counts = m_inv->check(withStockMovements);
            ++m_checks;
            for (const InvariantCount &c : counts) {
                if (!m_invariantOrder.contains(c.name))
                    m_invariantOrder << c.name;
                m_worst[c.name] = std::max(m_worst.value(c.name), c.violations);
            }
            if (Invariants::total(counts) > 0) {
                m_out << "VIOLATION " << when << Qt::endl;
                Invariants::print(m_out, counts);
                return false;
            }
            return true;
        } catch (const DbError &e) {
            // The check's own connection comes back with the server; a check that fails
            // otherwise is a fault of the check.
            if (attempt >= 20) {
                m_failures << QStringLiteral("invariants %1: %2").arg(when, e.message());
                return false;
            }
            tick(250);
        }
    }
}

// Open desks are paid and cleared first, then every cashier with receipts not yet handed over is
// handed over, then the invariants, the close blocker, the before-close counts, DayEnd and the
// after-close checks run in that order. A desk or cashier that fails is only printed; the later
// checks decide the result. A DbError propagates to run().
bool Evening::closeTheDay(bool again) {
    Connection &c = *m_c;
    const QString op = QStringLiteral("001");
    // Every desk still at work is paid in cash and cleared, as the last cashier does.
    QStringList open;
    {
        Query q(c,
                QStringLiteral("SELECT DISTINCT DESKNO FROM OPENDESK WHERE BALAFLAG = :f ORDER BY DESKNO"));
        q.bind(QStringLiteral(":f"), false).exec();
        while (q.next())
            open << q.text(QStringLiteral("DESKNO"));
    }
    PayGrid grid;
    {
        Query q(c, QStringLiteral("SELECT PSNO, PSNAME FROM PAYSORT ORDER BY PSNO"));
        q.exec();
        while (q.next())
            grid.rows << PayRow{q.text(QStringLiteral("PSNO")), q.text(QStringLiteral("PSNAME")), {}};
    }
    DeskBillStore bills(c, op);
    // A desk not yet settled is billed, and BillTrue is put as the amount of the pay row with PSNO
    // "01" before the receipt is saved. Settled desks are cleared normally; any other desk is
    // force-cleared, so no desk stays open into the close.
    for (const QString &desk : open) {
        if (GetDeskStatus(c, desk) != DeskStatusCode::Settled) {
            BillCalc calc(c);
            calc.CalcBill(desk, QStringLiteral("1"));
            PayGrid paid = grid;
            paid.rows[paid.rowOf(QStringLiteral("01"))].amount = calc.figures().BillTrue.toString(2);
            const ReceiptResult r =
                CheckoutStore(c, op, VenueWorkstation)
                    .SaveReceipt(desk, true, {paid, calc.figures().BillTrue, calc.figures().BillTotal, {}, {}});
            if (!r.ok)
                m_out << "close: desk " << desk << " not paid: " << r.message << Qt::endl;
        }
        const StepResult cleared = GetDeskStatus(c, desk) == DeskStatusCode::Settled
                                       ? bills.ClearDesk(desk)
                                       : bills.ForceClearDesk(desk);
        if (!cleared.ok)
            m_out << "close: desk " << desk << " not cleared: " << cleared.message << Qt::endl;
    }
    QStringList cashiers;
    {
        Query q(c, QStringLiteral("SELECT DISTINCT BNNO FROM RECEMONEY WHERE PAYFLAG = :f ORDER BY BNNO"));
        q.bind(QStringLiteral(":f"), false).exec();
        while (q.next())
            cashiers << q.text(QStringLiteral("BNNO"));
    }
    for (const QString &cashier : cashiers) {
        HandoverRequest req;
        req.operatorNo = cashier;
        req.workstation = VenueWorkstation;
        // The handover is made against the shift report as loaded now, as if the cashier had it on
        // screen.
        req.shown = LoadShiftReport(c, cashier);
        if (HandOver(c, req).status != HandoverResult::Status::Done)
            m_out << "close: cashier " << cashier << " not handed over" << Qt::endl;
    }
    // After a first close the lines that moved the stock rows are archived.
    if (!checkInvariants(QStringLiteral("before the day close"), !again))
        return false;
    // Any status other than Done refuses the close before DayEnd runs; the status is printed as
    // its integer value.
    const DayRunStatus blocker = CloseBlocker(c);
    if (blocker != DayRunStatus::Done) {
        m_out << "close: refused, status " << int(blocker) << Qt::endl;
        return false;
    }
    // Taken before DayEnd: the business day passed to DayEnd and the counts that afterClose
    // compares with what was archived.
    const CloseCounts before = m_inv->beforeClose();
    DayRunRequest req;
    req.operatorName = QStringLiteral("王建国");
    req.busiDate = before.day;
    req.closeAgain = again;
    const DayRunStatus closed = DayEnd(c, req);
    if (closed != DayRunStatus::Done) {
        m_out << "close: DayEnd status " << int(closed) << Qt::endl;
        return false;
    }
    // The after-close comparison plus a check without stock movements. Their worst counts are
    // recorded but not printed, and m_checks does not change; the close succeeds only when every
    // count is zero.
    QList<InvariantCount> after = m_inv->afterClose(before);
    after += m_inv->check(false);
    for (const InvariantCount &i : after) {
        if (!m_invariantOrder.contains(i.name))
            m_invariantOrder << i.name;
        m_worst[i.name] = std::max(m_worst.value(i.name), i.violations);
    }
    m_out << "day closed: " << before.records << " records, " << before.lines << " lines, " << before.receipts
          << " receipts, " << before.payments << " payment lines archived" << Qt::endl;
    return Invariants::total(after) == 0;
}

// Parties that come after the close and before the begin: opened, ordered, paid and cleared on
// the closed day, which the second close must sum with the rest.
void Evening::lateParties(int n) {
    Connection &c = *m_c;
    const QString op = QStringLiteral("001");
    // A local SQLite database in the scratch folder serves as OrderStore's workstation-side store.
    auto local = Connection::openSqlite(m_dir.filePath(QStringLiteral("late.db")));
    Schema::openLocal(*local);
    QStringList free, dishes;
    {
        Query q(c, QStringLiteral("SELECT DESKNO FROM DESK WHERE STATUS = :s ORDER BY DESKNO"));
        q.bind(QStringLiteral(":s"), DeskStatusCode::Free).exec();
        while (q.next())
            free << q.text(QStringLiteral("DESKNO"));
        Query d(c, QStringLiteral("SELECT FOODNO FROM CONTENTS WHERE FTNO = '01' ORDER BY FOODNO"));
        d.exec();
        while (d.next())
            dishes << d.text(QStringLiteral("FOODNO"));
    }
    OpenDeskStore opening(c, op, VenueWorkstation);
    OrderStore orders(c, *local, VenueWorkstation, LocalOutModeForStockAndList(nullptr));
    // Runs up to n parties, limited by the free desks and needing at least one dish. Each party
    // takes a random free desk and two units of a random dish at the price its pending row shows.
    // An opened desk is removed from the list, so later parties pick another; ConfirmOrder is
    // called even when AddPendingLine returned no id.
    for (int i = 0; i < n && i < free.size() && !dishes.isEmpty(); ++i) {
        const QString desk = free.at(int(m_rng() % quint32(free.size())));
        OpenDeskInput in;
        in.deskNo = desk;
        in.clientCount = 2;
        in.csno = opening.DefaultConsumeSort(desk);
        const OpenDeskResult opened = opening.OpenDesk(in);
        // A late party that cannot be had leaves the second close nothing to prove.
        if (!opened.ok) {
            m_failures << QStringLiteral("late party: desk %1 not opened: %2").arg(desk, opened.message);
            continue;
        }
        if (const std::optional<qint64> id =
                orders.AddPendingLine(opened.xflsh, dishes.at(int(m_rng() % quint32(dishes.size()))))) {
            PendingEdit edit;
            edit.count = Money::units(2);
            edit.type = QStringLiteral("点单");
            for (const PendingRow &row : orders.PendingLines(opened.xflsh))
                if (row.id == *id)
                    edit.price = row.price;
            orders.UpdatePendingLine(*id, edit);
        }
        if (const StepResult r = orders.ConfirmOrder(opened.xflsh); !r.ok)
            m_failures << QStringLiteral("late party: desk %1 not ordered: %2").arg(desk, r.message);
        free.removeAll(desk);
    }
}

// Prints one Markdown table row per step kind in key order, with the median, p99 and maximum of
// the timed steps (0 when a kind has none). Then come the totals, the eight most frequent
// refusals, the first 20 failures, the phones' figures, and each invariant's worst count in
// first-seen order, padded to 44 columns.
void Evening::printFigures() {
    qint64 steps = 0, failed = 0;
    m_out << Qt::endl
          << "| step | count | refused | failed | lost | median ms | p99 ms | max ms |" << Qt::endl
          << "|---|---:|---:|---:|---:|---:|---:|---:|" << Qt::endl;
    for (auto it = m_stats.cbegin(); it != m_stats.cend(); ++it) {
        const KindStats &s = it.value();
        steps += s.count;
        failed += s.failed;
        m_out << "| " << it.key() << " | " << s.count << " | " << s.refused << " | " << s.failed << " | "
              << s.lost << " | " << QString::number(bench::percentile(s.ms, 0.5), 'f', 1) << " | "
              << QString::number(bench::percentile(s.ms, 0.99), 'f', 1) << " | "
              << QString::number(s.ms.isEmpty() ? 0 : *std::max_element(s.ms.begin(), s.ms.end()), 'f', 1)
              << " |" << Qt::endl;
    }
    m_out << Qt::endl
          << "steps " << steps << ", failed " << failed << ", workstations " << m_o.workers
          << ", kills survived " << m_kills << " of " << m_o.kills << ", server stops survived " << m_stops
          << ", workstations that died by themselves " << m_crashes << ", invariant checks " << m_checks
          << ", tickets on the loopback receipt printer " << m_receipts.tickets() << Qt::endl;
    if (!m_refusals.isEmpty()) {
        QList<std::pair<qint64, QString>> top;
        for (auto it = m_refusals.cbegin(); it != m_refusals.cend(); ++it)
            top.append({it.value(), it.key()});
        std::sort(top.begin(), top.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        m_out << "most frequent refusals:" << Qt::endl;
        for (qsizetype i = 0; i < std::min<qsizetype>(8, top.size()); ++i)
            m_out << "  " << top.at(i).first << "  " << top.at(i).second << Qt::endl;
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(20, m_failures.size()); ++i)
        m_out << "FAILED " << m_failures.at(i) << Qt::endl;
    if (m_crowd)
        m_crowd->print(m_out);
    m_out << "invariants (most violations at any check):" << Qt::endl;
    for (const QString &name : m_invariantOrder)
        m_out << "  " << qSetFieldWidth(44) << Qt::left << name << qSetFieldWidth(0) << m_worst.value(name)
              << Qt::endl;
}

// Server stops happen only on a PostgreSQL venue given --pg-datadir with a running server there;
// otherwise stopsPlanned is 0 and a reason is printed. A failover evening never stops the server
// this way, because m_server stays empty.
int Evening::run() {
    if (m_o.failover) {
        if (const int refused = failoverRefused())
            return refused;
        if (!m_o.pgDatadir.isEmpty())
            m_out << "server stops: skipped, the failover evening has servers of its own" << Qt::endl;
    } else if (!m_o.pgDatadir.isEmpty()) {
        if (!m_o.postgres) {
            m_out << "server stops: skipped, the SQLite venue has no server" << Qt::endl;
        } else {
            QString why;
            m_server = PgServer::find(m_o.pgDatadir, &why);
            if (!m_server)
                m_out << "server stops: skipped, " << why << Qt::endl;
        }
    } else if (m_o.serverStops > 0) {
        m_out << "server stops: skipped, no --pg-datadir given" << Qt::endl;
    }
    const int stopsPlanned = m_server ? m_o.serverStops : 0;

    // Comes after failoverRefused, which creates m_pair, because createVenue takes the pair's
    // admin parameters when there is one.
    createVenue();
    if (m_o.hostile) {
        // Before the workstations start: the run compares whole tables before and after each value.
        const HostileReport h = RunHostileInputs(*m_c, m_out);
        m_out << "hostile inputs: " << h.tried << " tried, " << h.refusedClearly << " refused clearly, "
              << h.faults.size() << " faults" << Qt::endl;
        for (const QString &f : h.faults)
            m_failures << QStringLiteral("hostile input: ") + f;
    }
    // The baseline is taken after the hostile inputs and before any worker starts, and the venue
    // must pass a first check or the run ends with 1.
    m_inv = std::make_unique<Invariants>(*m_c);
    m_inv->takeBaseline();
    if (!checkInvariants(QStringLiteral("at the start"))) {
        m_out << "the venue breaks the invariants before the evening starts" << Qt::endl;
        dropVenue();
        return 1;
    }
    m_out << "venue " << (m_o.postgres ? m_pg.database : m_venue.spec) << ", " << m_o.workers
          << " workstations, " << m_o.seconds << " s, " << m_o.kills << " kills, " << stopsPlanned
          << " server stops" << Qt::endl;
    if (m_pair)
        m_out << "servers: primary " << m_pair->primaryAddress() << ", synchronous standby "
              << m_pair->standbyAddress() << Qt::endl;

    // Kills and stops at random moments between the first and the last twentieth of the run;
    // a stop lasts 2–5 s and the next one starts after it.
    const qint64 runMs = qint64(m_o.seconds) * 1000;
    // Draws n moments uniformly from [runMs/20, runMs/20 + runMs*9/10) and sorts them; for 60 s
    // that is 3000 to 56999 ms. max(1, …) keeps the modulus nonzero for very short runs.
    auto moments = [&](int n) {
        QList<qint64> at;
        for (int i = 0; i < n; ++i)
            at << runMs / 20 + qint64(m_rng() % quint32(std::max<qint64>(1, runMs * 9 / 10)));
        std::sort(at.begin(), at.end());
        return at;
    };
    // The primary dies at runMs/5 plus up to runMs*3/10; for 60 s that is between 12000 and 29999
    // ms, or never (-1) without a pair.
    QList<qint64> kills = moments(m_o.kills);
    // The primary dies between a fifth and a half of the evening: the rest is run on the standby.
    const qint64 primaryDies =
        m_pair ? runMs / 5 + qint64(m_rng() % quint32(std::max<qint64>(1, runMs * 3 / 10))) : -1;
    // One stop in each equal share of the run, so that each has its time to come back.
    QList<qint64> stops;
    // Stop i falls in the first half of its share: share = runMs*9/10/stopsPlanned, and stop i is
    // at runMs/20 + i*share plus less than share/2. For 60 s and 3 stops, share is 18000 and the
    // stops land in [3000, 12000), [21000, 30000) and [39000, 48000).
    for (int i = 0; i < stopsPlanned; ++i) {
        const qint64 share = runMs * 9 / 10 / stopsPlanned;
        stops << runMs / 20 + i * share + qint64(m_rng() % quint32(std::max<qint64>(1, share / 2)));
    }

    m_workers.resize(m_o.workers);
    for (int k = 0; k < m_o.workers; ++k) {
        m_workers[k].index = k;
        startWorker(m_workers[k]);
    }
    // The phones get the same venue, seed, length and stop file as the workers. sqliteFile is the
    // spec without its "sqlite:" prefix. A failed start is recorded and the evening goes on
    // without phones.
    if (m_o.phones > 0) {
        PhoneCrowd::Setup s;
        s.phones = m_o.phones;
        s.seconds = m_o.seconds;
        s.seed = m_o.seed;
        s.soakProgram = m_o.program;
        s.serveProgram = m_o.serveProgram;
        s.serveThreads = m_o.serveThreads;
        s.venue = m_venue.spec;
        s.dir = m_dir.path();
        s.stopFile = m_dir.filePath(QStringLiteral("stop"));
        s.verType = m_o.postgres ? QStringLiteral("net") : QStringLiteral("single");
        s.sqliteFile = m_o.postgres ? QString() : m_venue.spec.mid(QStringLiteral("sqlite:").size());
        s.pg = m_pg;
        m_crowd = std::make_unique<PhoneCrowd>(s);
        if (QString why; !m_crowd->start(*m_c, &why))
            m_failures << QStringLiteral("phones: ") + why;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 downUntil = -1;
    bool checkDue = false;
    while (clock.elapsed() < runMs) {
        tick(20);
        const qint64 now = clock.elapsed();
        // The server comes back after its planned downtime, and an invariant check is then due.
        if (downUntil >= 0 && now >= downUntil) {
            if (m_server->start()) {
                ++m_stops;
                m_out << "server back after stop " << m_stops << " at " << now / 1000 << " s" << Qt::endl;
            } else {
                m_failures << QStringLiteral("the server did not start again");
            }
            downUntil = -1;
            checkDue = true;
        }
        // Only one stop at a time: a stop that falls due while the server is down waits until it
        // is back. Each stop lasts 2000 to 4999 ms.
        if (!stops.isEmpty() && now >= stops.first() && downUntil < 0) {
            stops.removeFirst();
            if (m_server->stop())
                downUntil = clock.elapsed() + 2000 + qint64(m_rng() % 3000);
            else
                m_failures << QStringLiteral("the server did not stop");
        }
        // One kill at a time, each followed by its check.
        if (!kills.isEmpty() && now >= kills.first() && !checkDue) {
            // The kill waits while a check is pending, so each kill gets its own check. The victim
            // is marked stopping so that tick does not count it as a crash, its last lines are
            // read, and it is restarted with a new seed.
            kills.removeFirst();
            Worker &w = m_workers[int(m_rng() % quint32(m_workers.size()))];
            w.stopping = true;
            w.proc->kill();
            w.proc->waitForFinished(5000);
            readWorker(w);
            ++m_kills;
            startWorker(w);
            checkDue = true;
        }
        // The primary is killed once, since killPrimary sets m_killedAt even when the kill fails.
        if (m_pair && m_killedAt < 0 && now >= primaryDies)
            killPrimary(now);
        // Polls without blocking; get() invalidates the future, so each promotion result is
        // handled once. A check is due only when the promotion succeeded.
        if (m_promotion.valid() &&
            m_promotion.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            const auto [ok, message] = m_promotion.get();
            m_promoted = ok;
            m_out << (ok ? "promoted " : "NOT promoted ") << QDateTime::currentMSecsSinceEpoch() - m_killedAt
                  << " ms after the kill: " << QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))
                  << Qt::endl;
            if (!ok)
                m_failures << QStringLiteral("the standby was not promoted: ") + message;
            checkDue = ok;
        }
        // Checks only while the server is up, no promotion is pending, and either the primary
        // still lives or the standby was promoted.
        if (checkDue && downUntil < 0 && !m_promotion.valid() && (m_killedAt < 0 || m_promoted)) {
            checkDue = false;
            checkInvariants(
                QStringLiteral("after kill %1 / stop %2 at %3 s").arg(m_kills).arg(m_stops).arg(now / 1000));
        }
    }
    // A stop still running at the end is ended here, so the final check and the close have a
    // server to use.
    if (downUntil >= 0 && m_server->start())
        ++m_stops;

    // Creating the stop file asks the workers and the phones to finish. Each worker gets up to 60
    // s before it is killed, and its last lines are read either way.
    QFile stop(m_dir.filePath(QStringLiteral("stop")));
    stop.open(QIODevice::WriteOnly);
    stop.close();
    for (Worker &w : m_workers)
        w.stopping = true;
    for (Worker &w : m_workers) {
        if (!w.proc->waitForFinished(60000))
            w.proc->kill();
        w.proc->waitForFinished(5000);
        readWorker(w);
    }
    // The phones finish after the workers, and their failures join the evening's.
    if (m_crowd) {
        m_crowd->finish(*m_c);
        m_failures << m_crowd->failures;
    }
    // A promotion still running at the end is waited for here, since get() blocks until it is
    // done.
    if (m_promotion.valid()) {
        const auto [ok, message] = m_promotion.get();
        m_promoted = ok;
        if (!ok)
            m_failures << QStringLiteral("the standby was not promoted: ") + message;
    }
    checkInvariants(QStringLiteral("at the end of the evening"));
    const qint64 missing = m_pair ? receiptsMissing() : 0;
    // A second close runs only after a successful first one, with three late parties between them.
    try {
        m_closeFailed = !closeTheDay();
        // The second close of the day sums what came after the first (closeTheDay pays and
        // clears the late parties and hands them over first).
        if (!m_closeFailed) {
            lateParties(3);
            m_closeFailed = !closeTheDay(true);
        }
    } catch (const DbError &e) {
        m_out << "close: " << e.message() << Qt::endl;
        m_closeFailed = true;
    }
    printFigures();
    // Each worker must have had an ok step after the primary's death, and the primary must have
    // been killed at all.
    if (m_pair) {
        m_recovery.workstations = m_o.workers;
        m_recovery.print(m_out);
        m_out << "receipts seen committed " << m_committed.size() << ", missing on the new primary " << missing
              << ", steps lost to the outage " << m_outageSteps << Qt::endl;
        if (m_killedAt < 0)
            m_failures << QStringLiteral("the primary was never killed");
        for (const Worker &w : m_workers)
            if (m_killedAt >= 0 && !w.back)
                m_failures << QStringLiteral("ws%1 never came back after the primary's death").arg(w.index);
    }
    // The workers' QProcess objects are deleted before the venue is dropped.
    for (Worker &w : m_workers)
        delete w.proc;
    m_workers.clear();
    dropVenue();
    if (m_pair)
        m_pair->finish(m_o.keep, m_out);

    // PASS needs no violations at any check, no failed steps, no recorded failures and no crashes,
    // plus both closes done, at least one step reported and no receipts missing; refusals alone
    // never fail the run.
    qint64 violations = 0, failed = 0;
    for (qint64 v : m_worst)
        violations += v;
    for (const KindStats &s : m_stats)
        failed += s.failed;
    const bool ok = violations == 0 && failed == 0 && m_failures.isEmpty() && m_crashes == 0 &&
                    !m_closeFailed && !m_stats.isEmpty() && missing == 0;
    m_out << (ok ? "PASS" : "FAIL") << Qt::endl;
    return ok ? 0 : 1;
}

// Returns 77 for a SQLite venue and 2 when the pair did not start (after tearing it down). It
// returns 0 with m_pair running, which the rest of run() then uses.
int Evening::failoverRefused() {
    if (!m_o.postgres) {
        m_out << "failover: refused, an SQLite venue has no server to fail over from; run it with "
                 "--backend postgres"
              << Qt::endl;
        return 77;
    }
    m_pair = std::make_unique<ServerPair>();
    if (QString why; !m_pair->start(&why)) {
        m_out << "failover: the primary and its standby did not start: " << why << Qt::endl;
        m_pair->finish(false, m_out);
        return 2;
    }
    return 0;
}

// m_killedAt is set before the kill is tried, so the loop never tries again and worker steps are
// judged against this moment. The promotion runs on a thread of its own while the loop keeps
// ticking and reading the workers. The raw pointer it captures stays valid because m_pair is only
// reset with the Evening, and m_promotion, a future from std::async, waits for the task when
// destroyed.
void Evening::killPrimary(qint64 now) {
    m_killedAt = QDateTime::currentMSecsSinceEpoch();
    if (QString why; !m_pair->killPrimary(&why)) {
        m_failures << QStringLiteral("the primary was not killed: ") + why;
        return;
    }
    m_out << "primary killed (SIGKILL) at " << now / 1000 << " s" << Qt::endl;
    // Promoted meanwhile, as the venue's manager does from Arkwell; the workstations' lines are
    // read on.
    ServerPair *pair = m_pair.get();
    m_promotion = std::async(std::launch::async, [pair] {
        QString message;
        const bool ok = pair->promoteStandby(&message);
        return std::pair<bool, QString>{ok, message};
    });
}

// Every receipt a workstation saw committed, at work or archived, on the server that is the
// primary now.
qint64 Evening::receiptsMissing() {
    // Retries up to 21 times, 250 ms apart, like checkInvariants. It prints the port of the server
    // it reached and whether that server is in recovery, then gathers the receipt numbers both at
    // work and archived. If they cannot be read, every committed receipt counts as missing; only
    // the first 20 missing ones are printed.
    QSet<QString> there;
    for (int attempt = 0;; ++attempt) {
        try {
            Query where(*m_c, QStringLiteral("SELECT inet_server_port() AS P, pg_is_in_recovery() AS R"));
            where.exec();
            if (where.next())
                m_out << "receipts checked on the server at port " << where.integer(QStringLiteral("P"))
                      << (where.value(QStringLiteral("R")).toBool() ? " (a standby!)" : " (the primary)")
                      << Qt::endl;
            Query q(*m_c, QStringLiteral("SELECT SKLSH FROM RECEMONEY UNION SELECT SKLSH FROM ALLRECEMONEY"));
            q.exec();
            while (q.next())
                there.insert(q.text(QStringLiteral("SKLSH")));
            break;
        } catch (const DbError &e) {
            if (attempt >= 20) {
                m_failures << QStringLiteral("receipts not read: ") + e.message();
                return m_committed.size();
            }
            tick(250);
        }
    }
    qint64 missing = 0;
    for (const QString &r : std::as_const(m_committed)) {
        if (!there.contains(r)) {
            if (++missing <= 20)
                m_out << "MISSING receipt " << r << Qt::endl;
        }
    }
    return missing;
}

} // namespace

// The whole soak evening: the exit code is run()'s 0, 1, 2 or 77.
int RunSoak(const SoakOptions &options, QTextStream &out) {
    Evening e(options, out);
    return e.run();
}

} // namespace vz::soak
