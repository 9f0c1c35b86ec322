// Speed of the automatic kitchen tickets, on SQLite and PostgreSQL:
//   vz_bench_tickets [--pg host:port:user] [--rounds N]
// 200 new lines across 5 stations, each station's printer first a PDF folder of its own, then a
// receipt printer listening on the loopback. For each printer kind: the time of a whole run on the
// worker thread, the longest the window's event loop stood still meanwhile (a 5 ms timer watching
// its own gaps), and for comparison the same run on the window's thread, which blocks it
// throughout. Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "LoopbackPrinter.h"
#include "AutoTicketRunner.h"
#include "DispatchTickets.h"
#include "Query.h"
#include "Schema.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"
#include "TicketPrinter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace vz;
using bench::median;
using bench::timeEach;

namespace {

// Five stations, twenty desks and two hundred lines: seed spreads the lines round-robin, so each
// station gets 40 lines and each desk 10, and measure treats a round as good only when all 200
// come back printed.
constexpr int Stations = 5;
constexpr int Desks = 20;
constexpr int Lines = 200;

// Every value is bound as text on a fresh Query, so numbers that are not strings, such as
// TicketCount, are written into the SQL itself.
void exec(Connection &c, const QString &sql, const QList<std::pair<QString, QString>> &params) {
    Query q(c, sql);
    for (const auto &[name, value] : params)
        q.bind(name, value);
    q.exec();
}

// The whole fixture is written inside one Transaction that is committed only after the last line
// is inserted.
void seed(Connection &c) {
    Transaction t(c);
    exec(c, QStringLiteral("UPDATE BMAN SET BNNAME = :N WHERE BNNO = '001'"),
         {{":N", QStringLiteral("张敏")}});
    for (int d = 1; d <= Desks; ++d) {
        // Desk numbers are zero-padded to two digits (d = 7 gives "A07", d = 20 gives "A20"), and
        // the same format is used for the OUTDESK rows further down, so those rows name desks that
        // exist.
        const QString desk = QStringLiteral("A%1").arg(d, 2, 10, QLatin1Char('0'));
        exec(c,
             QStringLiteral("INSERT INTO DESK(DESKNO, NAME, TYPE, DEPARTNO, STATUS) VALUES(:NO, :NAME, '01', "
                            "'01', '1')"),
             {{":NO", desk}, {":NAME", QStringLiteral("大厅%1").arg(d)}});
        exec(c,
             QStringLiteral("INSERT INTO OPENDESK(XFLSH, DESKNO, BNNO, BALAFLAG) VALUES(:X, :NO, '001', 0)"),
             {{":X", QStringLiteral("Y%1").arg(d)}, {":NO", desk}});
    }
    // The reference rows bring dispatch types "01" to "03" only.
    exec(c, QStringLiteral("INSERT INTO OUTTYPE(OUTNO, OUTNAME) VALUES('04', :A), ('05', :B)"),
         {{":A", QStringLiteral("点心厨房")}, {":B", QStringLiteral("烧腊厨房")}});
    // Both arrays are indexed by s - 1 because the station loop counts from 1.
    static const char *const kitchens[Stations] = {"热菜间", "凉菜间", "点心部", "烧腊档", "酒水吧"};
    static const char *const dishes[Stations] = {"豉汁蒸排骨", "白切鸡", "虾饺皇", "蜜汁叉烧", "菊普茶"};
    for (int s = 1; s <= Stations; ++s) {
        // "0" plus the station number gives "01" to "05", which match the three reference dispatch
        // types plus the two inserted just above; the format only works while Stations stays below
        // 10.
        const QString out = QStringLiteral("0%1").arg(s);
        // "R<s>" is the key that ties OUTROOMSET, OUTDESK and LOCALOUTROOMSET together, and
        // setPrinters later finds the rows by it.
        const QString osno = QStringLiteral("R%1").arg(s);
        exec(c,
             QStringLiteral("INSERT INTO SPECSORT(SSNO, BSNO, SSName, OUTNO) VALUES(:NO, '1', :NAME, :OUT)"),
             {{":NO", QStringLiteral("S%1").arg(s)},
              {":NAME", QString::fromUtf8(kitchens[s - 1])},
              {":OUT", out}});
        // Dish "D<s>" belongs to category "S<s>", so every line that names that dish goes to
        // station s.
        exec(c,
             QStringLiteral("INSERT INTO CONTENTS(FOODNO, NAME, SSNO, UNIT, FTNO) VALUES(:NO, :NAME, :SS, "
                            ":UNIT, '02')"),
             {{":NO", QStringLiteral("D%1").arg(s)},
              {":NAME", QString::fromUtf8(dishes[s - 1])},
              {":SS", QStringLiteral("S%1").arg(s)},
              {":UNIT", QStringLiteral("份")}});
        exec(
            c,
            QStringLiteral("INSERT INTO OUTROOMSET(OSNO, OSNAME, OUTNO, PTNO, TicketCount, SDNO) VALUES(:NO, "
                           ":NAME, :OUT, '2', 1, '2')"),
            {{":NO", osno}, {":NAME", QString::fromUtf8(kitchens[s - 1])}, {":OUT", out}});
        // Every station serves every desk: 5 × 20 = 100 OUTDESK rows, with IDs such as "3-12" that
        // are unique per station and desk pair.
        for (int d = 1; d <= Desks; ++d)
            exec(c, QStringLiteral("INSERT INTO OUTDESK(ID, OSNO, DESKNO) VALUES(:ID, :OS, :DESK)"),
                 {{":ID", QStringLiteral("%1-%2").arg(s).arg(d)},
                  {":OS", osno},
                  {":DESK", QStringLiteral("A%1").arg(d, 2, 10, QLatin1Char('0'))}});
        // Each station gets one local row for workstation 'W1', which is the ComputerName that run
        // gives the data module; the IDs differ only in their last digit, and PrintNo is the
        // printer name that setPrinters later overwrites.
        exec(c,
             QStringLiteral(
                 "INSERT INTO LOCALOUTROOMSET(ID, OSNO, PrintNo, WSNAME) VALUES(:ID, :OS, :P, 'W1')"),
             {{":ID", QStringLiteral("2026121310000%1").arg(s)},
              {":OS", osno},
              {":P", QStringLiteral("P-%1").arg(s)}});
    }
    // One Query is prepared once and every parameter is rebound before each exec; :P fills both
    // PRICE and TOTALMONEY because each line has a count of one.
    Query line(c,
               QStringLiteral("INSERT INTO DAYCONSUME(ID, XFLSH, CONSUMETIME, FOODNO, NAME, UNIT, PRICE, "
                              "ORDERCOUNT, TOTALMONEY, TYPE, REMARK, REMARK1, Valid, PrintFlag, DisplayFlag) "
                              "VALUES(:ID, :X, :T, :F, '', '', :P, :C, :P, :TYPE, :R, '', 1, 1, 1)"));
    for (int i = 1; i <= Lines; ++i)
        line.bind(QStringLiteral(":ID"), i)
            .bind(QStringLiteral(":X"), QStringLiteral("Y%1").arg((i - 1) % Desks + 1))
            .bind(QStringLiteral(":T"), QDateTime(QDate(2026, 12, 13), QTime(18, 0).addSecs(i * 7)))
            .bind(QStringLiteral(":F"), QStringLiteral("D%1").arg((i - 1) % Stations + 1))
            .bind(QStringLiteral(":P"), Money::units(38))
            .bind(QStringLiteral(":C"), Money::units(1))
            .bind(QStringLiteral(":TYPE"), QStringLiteral("点单"))
            .bind(QStringLiteral(":R"), i % 4 == 0 ? QStringLiteral("少辣") : QString())
            .exec();
    // Nothing is visible to the runner until this commit.
    t.commit();
}

// Clears PrintFlag on every line before each round, so every round has the full 200 lines to
// handle; the raw QSqlQuery's result is not checked.
void renewLines(Connection &c) {
    QSqlQuery(c.db()).exec(QStringLiteral("UPDATE DAYCONSUME SET PrintFlag = 0"));
}

// names is indexed by station, so it needs at least Stations entries.
void setPrinters(Connection &c, const QStringList &names) {
    for (int s = 1; s <= Stations; ++s)
        exec(c, QStringLiteral("UPDATE LOCALOUTROOMSET SET PrintNo = :P WHERE OSNO = :OS"),
             {{":P", names.at(s - 1)}, {":OS", QStringLiteral("R%1").arg(s)}});
}

// The negative widths left-align the backend and label in columns of 10 and 46 characters; ms
// needs at least one value because the max_element result is dereferenced.
void report(QTextStream &out, const QString &backend, const QString &what, const QList<double> &ms) {
    out << QStringLiteral("%1  %2  median %3 ms  max %4 ms  (%5 runs)")
               .arg(backend, -10)
               .arg(what, -46)
               .arg(median(ms), 8, 'f', 2)
               .arg(*std::max_element(ms.begin(), ms.end()), 8, 'f', 2)
               .arg(ms.size())
        << Qt::endl;
}

// runMs runs from tick to finished, longestGapMs is the widest interval between two watch
// timeouts, and printed and failures come from the run's result.
struct Measured {
    double runMs = 0;
    double longestGapMs = 0;
    int printed = 0;
    QStringList failures;
};

// One run through the runner, started from the event loop as the map's timer would; a 5 ms
// timer notes the longest pause of the loop until the run has come back.
Measured throughRunner(AutoTicketRunner &runner) {
    Measured m;
    QEventLoop loop;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(5);
    QElapsedTimer sinceLast, run;
    // With a 5 ms interval an undisturbed loop shows gaps of about 5 ms; anything longer is time
    // the loop could not run.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        m.longestGapMs = std::max(m.longestGapMs, sinceLast.nsecsElapsed() / 1e6);
        sinceLast.start();
    });
    // The handle is kept so the connection can be removed at the end: the runner outlives this
    // call and is reused every round, while m and loop die with it.
    const auto done = QObject::connect(&runner, &AutoTicketRunner::finished, [&](const TicketRunResult &r) {
        m.runMs = run.nsecsElapsed() / 1e6;
        m.printed = int(r.printedIds.size());
        m.failures = r.failures;
        loop.quit();
    });
    // The tick is fired 20 ms into the loop, from inside it, so the watch is already running when
    // the work starts.
    QTimer::singleShot(20, [&] {
        run.start();
        runner.tick();
    });
    sinceLast.start();
    watch.start();
    // Returns only when the finished handler quits it.
    loop.exec();
    QObject::disconnect(done);
    return m;
}

// The same watch over an idle loop of the same length: what the machine alone costs.
double idlePause(int ms) {
    // The same watch over an idle loop gives the baseline that longestGapMs is compared against.
    double longest = 0;
    QEventLoop loop;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(5);
    QElapsedTimer sinceLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceLast.nsecsElapsed() / 1e6);
        sinceLast.start();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    sinceLast.start();
    watch.start();
    loop.exec();
    return longest;
}

// measure works in two phases over the same number of rounds: runner rounds with their pauses and
// idle baselines first, then direct calls, and all four figures are printed at the end.
void measure(QTextStream &out, TfrmBaseDataModule &dm, const QString &backend, const QString &kind,
             const TicketPrinterFactory &printers, int rounds) {
    AutoTicketRunner runner;
    runner.setTicketPrinters(printers);
    QList<double> runs, gaps, idle, sync;
    for (int i = 0; i < rounds; ++i) {
        renewLines(dm.db());
        const Measured m = throughRunner(runner);
        // A round that is short of 200 or reports failures prints its count and failure texts,
        // then returns before any figure, so this printer kind reports nothing else.
        if (m.printed != Lines || !m.failures.isEmpty()) {
            out << backend << "  " << kind << ": printed " << m.printed << " of " << Lines << " "
                << m.failures.join(QLatin1Char(' ')) << Qt::endl;
            return;
        }
        runs << m.runMs;
        gaps << m.longestGapMs;
        // The idle loop lasts as long as this round's run, truncated to whole milliseconds: 123.7
        // ms gives 123.
        idle << idlePause(int(m.runMs));
    }
    TicketRunRequest request;
    // wsname "W1" matches the LOCALOUTROOMSET rows seeded for that workstation.
    request.wsname = dm.Context.ComputerName;
    request.settings = dm.Settings;
    request.printers = printers;
    for (int i = 0; i < rounds; ++i) {
        renewLines(dm.db());
        QElapsedTimer t;
        t.start();
        // Blocks this thread for the whole run, with no event loop in between.
        PrintDispatchTickets(dm.db(), request);
        sync << t.nsecsElapsed() / 1e6;
    }
    report(out, backend, kind + QStringLiteral(": run on the worker thread"), runs);
    report(out, backend, kind + QStringLiteral(": longest event-loop pause"), gaps);
    report(out, backend, kind + QStringLiteral(": longest pause, idle loop"), idle);
    report(out, backend, kind + QStringLiteral(": run on the window thread"), sync);
}

// The schema must exist before seeding; adopt then moves both connections into the data module, so
// only dm.db() is used afterwards.
void run(QTextStream &out, std::unique_ptr<Connection> conn, std::unique_ptr<Connection> local,
         const QString &settingsPath, const QString &backend, int rounds, const QString &pdfRoot) {
    FirstOperator first;
    first.password = QStringLiteral("bench");
    Schema::create(*conn, first);
    SetSysVariable(*conn, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13"));
    SetSysVariable(*conn, QStringLiteral("AutoBar"), QStringLiteral("1"));
    Schema::openLocal(*local);
    seed(*conn);

    // settings is declared before dm and is destroyed after it, so the pointer that dm receives
    // stays valid throughout.
    WorkstationSettings settings(settingsPath);
    settings.setSoftValue(QStringLiteral("LocalOutType"), QStringLiteral("Part"));
    TfrmBaseDataModule dm(&settings);
    dm.adopt(std::move(conn), std::move(local));
    dm.Context.ComputerName = QStringLiteral("W1");
    dm.Context.OperatorNo = QStringLiteral("001");

    setPrinters(dm.db(), {QStringLiteral("P-1"), QStringLiteral("P-2"), QStringLiteral("P-3"),
                          QStringLiteral("P-4"), QStringLiteral("P-5")});
    // Each backend gets its own folder, and each printer a path under it named after the printer,
    // so the SQLite and PostgreSQL runs write to separate places.
    const QString folder = QDir(pdfRoot).filePath(backend);
    const TicketPrinterFactory pdf = [folder](const QString &name) {
        return std::make_unique<PdfTicketPrinter>(QDir(folder).filePath(name));
    };
    measure(out, dm, backend, QStringLiteral("PDF folders"), pdf, rounds);

    // The listeners live in this vector until run returns, so they keep listening through both
    // phases of the measure below; their names replace P-1 to P-5.
    std::vector<std::unique_ptr<bench::LoopbackPrinter>> listeners;
    QStringList names;
    for (int s = 0; s < Stations; ++s) {
        listeners.push_back(std::make_unique<bench::LoopbackPrinter>());
        names << listeners.back()->name();
    }
    setPrinters(dm.db(), names);
    // This pass gives no factory, only the listener names stored by setPrinters.
    measure(out, dm, backend, QStringLiteral("ESC/POS loopback"), {}, rounds);
}

void writeSettings(const QString &path, const QString &sqliteFile, const PostgresParams *pg) {
    // The ServerQV group gets VerType "net" with PostgreSQL parameters and "single" without them.
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ServerQV"));
    ini.setValue(QStringLiteral("VerType"), pg ? QStringLiteral("net") : QStringLiteral("single"));
    ini.setValue(QStringLiteral("SqliteFile"), sqliteFile);
    if (pg) {
        ini.setValue(QStringLiteral("QorvanServer"), pg->host);
        ini.setValue(QStringLiteral("Port"), pg->port);
        ini.setValue(QStringLiteral("Database"), pg->database);
        ini.setValue(QStringLiteral("User"), pg->user);
        ini.setValue(QStringLiteral("SslMode"), pg->sslmode);
    }
    ini.endGroup();
    // sync writes the file before WorkstationSettings opens the same path.
    ini.sync();
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    // --rounds defaults to 7.
    const int rounds = bench::intOption(args, QStringLiteral("--rounds"), 7);

    QTemporaryDir dir;
    // A DbError from either backend prints its message and exits with 1; any SQLite figures
    // already printed stay on the output.
    try {
        const QString sqlite = dir.filePath(QStringLiteral("bench.db"));
        const QString sqliteSettings = dir.filePath(QStringLiteral("sqlite.ini"));
        writeSettings(sqliteSettings, sqlite, nullptr);
        run(out, Connection::openSqlite(sqlite),
            Connection::openSqlite(dir.filePath(QStringLiteral("local.db"))), sqliteSettings,
            QStringLiteral("SQLite"), rounds, dir.path());
        // PostgreSQL is measured only when fromArguments returns a scratch database; its local
        // store is still a separate SQLite file.
        if (auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_tickets"))) {
            const QString pgSettings = dir.filePath(QStringLiteral("pg.ini"));
            writeSettings(pgSettings, QString(), &pg->params());
            run(out, Connection::openPostgres(pg->params()),
                Connection::openSqlite(dir.filePath(QStringLiteral("local-pg.db"))), pgSettings,
                QStringLiteral("PostgreSQL"), rounds, dir.path());
        }
    } catch (const DbError &e) {
        out << "vz_bench_tickets: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
