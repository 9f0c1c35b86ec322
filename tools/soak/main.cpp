// An evening under load: many workstations on one venue, crashes and a lost server, with nothing
// lost or doubled.
//   vz_soak [--backend postgres|sqlite] [--workers N] [--minutes T | --seconds S] [--kills K]
//           [--server-stops M --pg-datadir DIR] [--think-ms MS] [--seed S] [--keep] [--short] [--hostile]
//           [--phones N [--serve-threads T]] [--failover]
// PostgreSQL is the server of VZ_TEST_PG_HOST/PORT/USER, as for the tests; a scratch demo venue is
// made on it (or in an SQLite file) and dropped afterwards unless --keep. --short is the test's
// evening: 4 workstations, 40 s, 3 kills, one server stop when the data folder is given.
// Defaults otherwise: 30 workstations, 10 minutes, 1,000 kills, 5 stops with a data folder, and
// each operator pausing 0–1 s between steps (--think-ms is the mean pause). --hostile first drives
// every hostile value through the business classes of the venue, before the workstations start.
// --phones N: N guests' phones order meanwhile through the venue's server (MezzorServe, or
// --serve-program PATH, answering on T threads, else its default), each from its own loopback address; every order they sent is checked
// against the lines the venue kept. Each workstation is this program again: --worker K --seed S
// --venue SPEC --scratch DIR --stop-file FILE; the phones are too: --phones-worker N.
// --failover (PostgreSQL): the venue runs on a primary of its own with a synchronous standby, the
// primary's postmaster is killed once at a random moment and the standby promoted by Arkwell's
// engine; no workstation kills or server stops unless asked for. The servers go at the end
// unless --keep. An SQLite venue is refused with exit code 77.
#include "Query.h"
#include "Phones.h"
#include "SoakRun.h"
#include "SoakWorker.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace vz::soak;

namespace {
QString textOption(const QStringList &args, const QString &name, const QString &fallback = {}) {
    const qsizetype i = args.indexOf(name);
    return i > 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}
int intOption(const QStringList &args, const QString &name, int fallback) {
    bool ok = false;
    const int v = textOption(args, name).toInt(&ok);
    return ok && v >= 0 ? v : fallback;
}
} // namespace

int main(int argc, char *argv[]) {
    vz::ReadTimeZoneOnce();
    // The kitchen tickets are drawn to PDF: fonts without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);

    if (args.contains(QStringLiteral("--worker"))) {
        WorkerOptions w;
        w.index = intOption(args, QStringLiteral("--worker"), 0);
        w.seed = textOption(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
        w.venue.spec = textOption(args, QStringLiteral("--venue"));
        w.scratchDir = textOption(args, QStringLiteral("--scratch"));
        w.stopFile = textOption(args, QStringLiteral("--stop-file"));
        w.thinkMs = intOption(args, QStringLiteral("--think-ms"), 0);
        w.failover = args.contains(QStringLiteral("--failover"));
        return RunWorker(w);
    }

    if (args.contains(QStringLiteral("--phones-worker"))) {
        PhoneOptions p;
        p.phones = intOption(args, QStringLiteral("--phones-worker"), 200);
        p.port = quint16(intOption(args, QStringLiteral("--port"), 0));
        p.keysFile = textOption(args, QStringLiteral("--keys"));
        p.reportFile = textOption(args, QStringLiteral("--report"));
        p.stopFile = textOption(args, QStringLiteral("--stop-file"));
        p.seconds = intOption(args, QStringLiteral("--seconds"), 60);
        p.seed = textOption(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt();
        p.venue = textOption(args, QStringLiteral("--venue"));
        return RunPhones(p);
    }

    const bool shortRun = args.contains(QStringLiteral("--short"));
    SoakOptions o;
    o.program = QCoreApplication::applicationFilePath();
    o.postgres =
        textOption(args, QStringLiteral("--backend"), QStringLiteral("postgres")) != QLatin1String("sqlite");
    o.workers = std::clamp(intOption(args, QStringLiteral("--workers"), shortRun ? 4 : 30), 1, MostWorkstations);
    o.seconds =
        intOption(args, QStringLiteral("--seconds"), 60 * intOption(args, QStringLiteral("--minutes"), 10));
    if (shortRun && !args.contains(QStringLiteral("--seconds")))
        o.seconds = 40;
    o.failover = args.contains(QStringLiteral("--failover"));
    o.kills = intOption(args, QStringLiteral("--kills"), o.failover ? 0 : shortRun ? 3 : 1000);
    o.pgDatadir = textOption(args, QStringLiteral("--pg-datadir"));
    o.serverStops = intOption(args, QStringLiteral("--server-stops"),
                              o.pgDatadir.isEmpty() ? 0
                              : shortRun            ? 1
                                                    : 5);
    o.thinkMs = intOption(args, QStringLiteral("--think-ms"), shortRun ? 50 : 500);
    o.keep = args.contains(QStringLiteral("--keep"));
    o.seed = textOption(args, QStringLiteral("--seed"), QStringLiteral("20261213")).toUInt();

    o.hostile = args.contains(QStringLiteral("--hostile"));
    o.phones = intOption(args, QStringLiteral("--phones"), 0);
    o.serveThreads = intOption(args, QStringLiteral("--serve-threads"), 0);
    o.serveProgram = textOption(args, QStringLiteral("--serve-program"),
                                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../serve/MezzorServe")));
    return RunSoak(o, out);
}
