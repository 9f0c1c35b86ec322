// Throughput of the statements every cashier action runs, on SQLite and PostgreSQL:
//   vz_bench_core [--pg host:port:user] [--seconds N]
// Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "Connection.h"
#include "Rights.h"
#include "Schema.h"
#include "SerialNumbers.h"
#include "SysVariables.h"
#include "Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

using namespace vz;

namespace {
// Counts how many times `step` completes within `seconds` and prints the rate per second, with the
// backend and label left-aligned in columns of 10 and 28 characters.
void measure(QTextStream &out, const QString &backend, const QString &what, double seconds,
             const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    // The check comes before each step, so the last step may run past the limit; the rate divides
    // by the real elapsed time, not by `seconds`.
    while (t.elapsed() < seconds * 1000) {
        step();
        ++n;
    }
    // Worked case: 5,000 steps over 2,000 ms print 2500 /s.
    out << QStringLiteral("%1  %2  %3 /s").arg(backend, -10).arg(what, -28).arg(n * 1000.0 / t.elapsed(), 0, 'f', 0)
        << Qt::endl;
}

// Builds a new schema, sets a business date and registers workstation "001", then measures four
// calls in turn on the same connection.
void run(QTextStream &out, Connection &c, const QString &backend, double seconds)
{
    FirstOperator first;
    first.password = QStringLiteral("bench");
    Schema::create(c, first);
    SetSysVariable(c, QStringLiteral("BusiDate"), QStringLiteral("2026-12-13"));
    LoginContext ctx;
    ctx.OperatorNo = QStringLiteral("001");
    RegisterWorkstation(c, ctx);
    int day = 0;
    measure(out, backend, QStringLiteral("NextSerial"), seconds, [&] {
        // A fresh day every 900 draws keeps the counter below its limit.
        static int drawn = 0;
        if (++drawn % 900 == 0)
            SetSysVariable(c, QStringLiteral("BusiDate"), QDate(2027, 1, 1).addDays(++day).toString(Qt::ISODate));
        NextSerial(c, QStringLiteral("001"), 'Y');
    });
    measure(out, backend, QStringLiteral("NextOrderID"), seconds, [&] { NextOrderID(c); });
    measure(out, backend, QStringLiteral("HasRight"), seconds,
            [&] { HasRight(c, QStringLiteral("001"), QStringLiteral("miOrderPos")); });
    measure(out, backend, QStringLiteral("ReportWorkstationStatus"), seconds,
            [&] { ReportWorkstationStatus(c, ctx, QStringLiteral("主窗口")); });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int secIndex = args.indexOf(QStringLiteral("--seconds"));
    // Without --seconds, each measurement lasts 2 seconds; index 0 is the program name, so only a
    // real flag counts.
    const double seconds = secIndex > 0 ? args.value(secIndex + 1).toDouble() : 2.0;

    QTemporaryDir dir;
    {
        auto c = Connection::openSqlite(dir.filePath(QStringLiteral("bench.db")));
        run(out, *c, QStringLiteral("SQLite"), seconds);
    }
    // PostgreSQL is measured only when the arguments give a scratch server.
    if (auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench"))) {
        auto c = Connection::openPostgres(pg->params());
        run(out, *c, QStringLiteral("PostgreSQL"), seconds);
    }
    return 0;
}
