// Speed of a chain head office's analyses over a year of many venues (PostgreSQL only):
//   vz_bench_chain --pg host:port:user [--venues 50] [--dishes-per-day 300] [--rounds N] [--keep]
//                  [--venue host:port:user [--closes 10]]
// The head office's tables get `venues` venues' day sums for a year (and the takings of the year
// before, for the comparison), generated in SQL with the shape a busy venue's close writes: 6
// departments by 3 shifts a day, 4 payment kinds, a few hundred dishes sold a day; then the head
// office's own sums are made from them, as on a head office subscribed before it kept them. Each
// analysis is timed over the whole year across every venue, with the statements it sends.
// With --venue (a server with wal_level=logical), a demo venue there publishes, the head office
// subscribes, and each of `closes` days closed at the venue is timed from the close's commit to
// the day shown at the head office. Nothing asserts a speed.
#include "BenchSupport.h"
#include "Chain.h"
#include "ChainStore.h"
#include "ClosedBusiness.h"
#include "DaySummary.h"
#include "DemoData.h"
#include "Query.h"
#include "Schema.h"
#include "UpgradeBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

using namespace vz;

namespace {

const QDate LastDay(2024, 12, 31);

void run(Connection &c, const QString &sql, const QVariantList &values) {
    QSqlQuery q(c.db());
    // The server prepares no ANALYZE: a statement without values goes as it is.
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw DbError(q.lastError().text() + QLatin1Char('\n') + sql);
}

// Every venue's days from..to: the day marks, the bills, payments and (when dishes) the dishes.
void generate(Connection &c, int venues, const QDate &from, const QDate &to, int dishesPerDay) {
    const QVariantList range{venues, from, to};
    const QString days = QStringLiteral(
        "FROM generate_series(1, ?) V, generate_series(CAST(? AS DATE), CAST(? AS DATE), INTERVAL '1 day') G(D)");
    const QString venue = QStringLiteral("'V' || lpad(V::text, 3, '0')");
    run(c, QStringLiteral("INSERT INTO CHAIN_SUMDAY (VENUECODE, BusiDate, SEQ, PENDING) SELECT %1, G.D, 1, 0 %2")
               .arg(venue, days),
        range);
    // Amounts in 1/10000 of a yuan, varying by venue, day, department and shift.
    run(c, QStringLiteral("INSERT INTO CHAIN_SUMBILL (VENUECODE, BusiDate, SEQ, NMNO, DEPARTNO, BILLS, GUESTS, "
                          "FOOD, TOTAL, RECEIVED, COST) SELECT %1, G.D, K * 3 + S + 1, lpad(S::text, 2, '0'), "
                          "lpad(K::text, 2, '0'), 5 + (V * 7 + K + S) % 11, 15 + (V * 3 + K) % 20, "
                          "(900 + (V * 37 + K * 11 + extract(doy FROM G.D)::int) % 700) * 10000, "
                          "(1000 + (V * 37 + K * 11 + extract(doy FROM G.D)::int) % 700) * 10000, "
                          "(990 + (V * 37 + K * 11 + extract(doy FROM G.D)::int) % 700) * 10000, 400 * 10000 "
                          "%2, generate_series(0, 5) K, generate_series(0, 2) S")
               .arg(venue, days),
        range);
    run(c, QStringLiteral("INSERT INTO CHAIN_SUMPAY (VENUECODE, BusiDate, SEQ, NMNO, DEPARTNO, PSNO, PAYS, AMOUNT) "
                          "SELECT %1, G.D, K * 4 + P + 1, '', lpad(K::text, 2, '0'), "
                          "(ARRAY['01', '10', '11', '12'])[P + 1], 3 + (V + P) % 5, "
                          "(200 + (V * 13 + P * 7 + extract(doy FROM G.D)::int) % 300) * 10000 "
                          "%2, generate_series(0, 5) K, generate_series(0, 3) P")
               .arg(venue, days),
        range);
    if (dishesPerDay > 0)
        run(c, QStringLiteral("INSERT INTO CHAIN_SUMFOOD (VENUECODE, BusiDate, SEQ, MONTHLY, FOODNO, NAME, DEPARTNO, "
                              "CNT, TOTALMONEY, SELLMONEY, COST) SELECT %1, G.D, F, 0, lpad(F::text, 4, '0'), "
                              "'dish ' || F, '01', (1 + (V + F) % 4) * 10000, (30 + F % 70) * 10000, "
                              "(28 + F % 70) * 10000, (10 + F % 20) * 10000 %2, generate_series(1, ?) F")
                   .arg(venue, days),
            {venues, from, to, dishesPerDay});
}

void names(Connection &c, int venues) {
    run(c, QStringLiteral("INSERT INTO CHAIN_NAME (VENUECODE, KIND, CODE, NAME) "
                          "SELECT 'V' || lpad(V::text, 3, '0'), 'DEPART', lpad(K::text, 2, '0'), 'department ' || K "
                          "FROM generate_series(1, ?) V, generate_series(0, 5) K"),
        {venues});
    run(c, QStringLiteral("INSERT INTO CHAIN_NAME (VENUECODE, KIND, CODE, NAME) "
                          "SELECT 'V' || lpad(V::text, 3, '0'), 'DISH', lpad(F::text, 4, '0'), 'dish ' || F "
                          "FROM generate_series(1, ?) V, generate_series(1, 500) F"),
        {venues});
}

// Arkwell's address of a database on the server.
arkwell::Target targetOf(const PostgresParams &p) {
    VenueDatabase where;
    where.kind = VerType::Net;
    where.server = p;
    return UpgradeBackupTarget(where, {});
}

// The load of the machine while the bench runs: it is shared.
QString load() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// The subscription goes before the databases: a head office's database with one cannot be dropped,
// nor a venue's whose slot is in use.
struct Subscribed {
    PostgresParams head;
    QString name;
    ~Subscribed() {
        if (name.isEmpty())
            return;
        try {
            auto c = Connection::openPostgres(head);
            QSqlQuery(c->db()).exec(QStringLiteral("DROP SUBSCRIPTION IF EXISTS %1").arg(name));
        } catch (const DbError &) {
            // Left for the operator: the scratch databases say whose it is.
        }
    }
};

// Days closed at a demo venue on `venueAddress`, each timed from its commit to the head office
// showing it.
void measureDelay(QTextStream &out, Connection &head, const PostgresParams &headParams,
                  const QString &venueAddress, int closes) {
    auto venue = bench::ScratchPostgres::fromArguments({QString(), QStringLiteral("--pg"), venueAddress},
                                                       QStringLiteral("vz_bench_venue"));
    const PostgresParams vp = venue->params();
    auto v = Connection::openPostgres(vp);
    CreateDemoDatabase(*v, QStringLiteral("bench"));
    const arkwell::Target target = targetOf(vp);
    const arkwell::Outcome published = arkwell::PublishChain(target);
    if (!published.ok)
        throw DbError(published.message);
    Subscribed subscribed{headParams, {}};
    arkwell::ChainSubscribeRequest request;
    request.head = targetOf(headParams).server;
    request.headDatabase = headParams.database;
    request.venueConninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslmode=disable")
                                .arg(vp.host)
                                .arg(vp.port)
                                .arg(vp.database, vp.user);
    const arkwell::Outcome subscribed_ = arkwell::SubscribeChain(request);
    if (!subscribed_.ok)
        throw DbError(subscribed_.message);
    const QString venueCode = arkwell::ReadVenueCode(target);
    subscribed.name = QStringLiteral("chain_") + venueCode.toLower();

    auto shown = [&](const QDate &day) {
        Query q(head, QStringLiteral(
                          "SELECT count(*) AS N FROM CHAIN_SUMDAY WHERE VENUECODE = :v AND BusiDate = :d "
                          "AND PENDING = 0"));
        q.bind(QStringLiteral(":v"), venueCode).bind(QStringLiteral(":d"), day).exec();
        return q.next() && q.integer(QStringLiteral("N")) > 0;
    };
    // The first copy: every table ready.
    QElapsedTimer copied;
    copied.start();
    for (;;) {
        Query q(head, QStringLiteral("SELECT count(*) AS N FROM pg_subscription_rel R JOIN pg_subscription S "
                                     "ON S.oid = R.srsubid WHERE S.subname = :s AND R.srsubstate <> 'r'"));
        q.bind(QStringLiteral(":s"), subscribed.name).exec();
        if (q.next() && q.integer(QStringLiteral("N")) == 0)
            break;
        if (copied.elapsed() > 120000)
            throw DbError(
                QStringLiteral("the first copy of %1 did not finish in two minutes").arg(venueCode));
        QThread::msleep(50);
    }
    out << Qt::endl
        << "Replication delay: venue " << venueCode << " at " << vp.host << ':' << vp.port
        << ", first copy ready in " << copied.elapsed() << " ms; " << closes
        << " days closed there (demo menu, 120 bills of 6 lines), each from its commit to the head office "
           "showing it:"
        << Qt::endl;
    QList<double> delays;
    const QDate first = QDate::currentDate().addDays(10);
    for (int i = 0; i < closes; ++i) {
        const QDate day = first.addDays(i);
        {
            Transaction t(*v);
            ClosedBusinessPlan plan;
            plan.first = day;
            plan.last = day;
            plan.billsPerDay = 120;
            plan.linesPerBill = 6;
            plan.seed = 500 + i;
            GenerateClosedBusiness(*v, plan);
            SummariseDays(*v, {day});
            t.commit();
        }
        QElapsedTimer since;
        since.start();
        while (!shown(day)) {
            if (since.elapsed() > 60000)
                throw DbError(
                    QStringLiteral("day %1 did not arrive in a minute").arg(day.toString(Qt::ISODate)));
            QThread::msleep(2);
        }
        delays << since.nsecsElapsed() / 1e6;
        QThread::msleep(300); // closes are hours apart, not back to back
    }
    out << "median " << QString::number(bench::median(delays), 'f', 1) << " ms, max "
        << QString::number(*std::max_element(delays.cbegin(), delays.cend()), 'f', 1)
        << " ms (polled every 2 ms)" << Qt::endl;
    QString error;
    const int differing = arkwell::CountKeptSumsDiffering(targetOf(headParams).server, headParams.database, &error);
    out << "Kept sums against the copies summed again: "
        << (differing == 0 ? QStringLiteral("equal")
                           : QStringLiteral("%1 rows differ %2").arg(differing).arg(error))
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[]) {
    ReadTimeZoneOnce();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = bench::intOption(args, QStringLiteral("--rounds"), 5);
    const int venues = bench::intOption(args, QStringLiteral("--venues"), 50);
    const int dishes = bench::intOption(args, QStringLiteral("--dishes-per-day"), 300);
    auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_chain"));
    if (!pg) {
        out << "vz_bench_chain needs --pg host:port:user" << Qt::endl;
        return 2;
    }
    try {
        auto c = Connection::openPostgres(pg->params());
        FirstOperator first;
        first.password = QStringLiteral("bench");
        Schema::create(*c, first);
        QElapsedTimer made;
        made.start();
        {
            // Generating a year of fifty venues is far past a workstation step's time limit.
            StatementTimeout limit(*c, SummingTimeoutMs);
            Transaction t(*c);
            generate(*c, venues, LastDay.addYears(-1).addDays(1), LastDay, dishes);
            generate(*c, venues, LastDay.addYears(-2).addDays(1), LastDay.addYears(-1), 0);
            names(*c, venues);
            t.commit();
        }
        QElapsedTimer keeping;
        keeping.start();
        const arkwell::Outcome kept =
            arkwell::KeepHeadOfficeSums(targetOf(pg->params()).server, pg->params().database);
        if (!kept.ok)
            throw DbError(kept.message);
        const qint64 keptMs = keeping.elapsed();
        run(*c, QStringLiteral("ANALYZE"), {});
        Query rows(*c, QStringLiteral("SELECT (SELECT count(*) FROM CHAIN_SUMBILL) AS B, "
                                      "(SELECT count(*) FROM CHAIN_SUMFOOD) AS F"));
        rows.exec();
        rows.next();
        out << "Head office of " << venues << " venues: " << rows.integer(QStringLiteral("B"))
            << " bill rows, " << rows.integer(QStringLiteral("F")) << " dish rows over two years, made in "
            << made.elapsed() / 1000 << " s; the head office's own sums made from them in " << keptMs / 1000
            << " s" << Qt::endl
            << "Load average (1, 5, 15 min) before timing: " << load() << Qt::endl
            << Qt::endl
            << "| analysis over the year, every venue | ms | | | statements |" << Qt::endl
            << "|---|---|---|---|---|" << Qt::endl;
        const ChainFilter year{LastDay.addYears(-1).addDays(1), LastDay, {}};
        ChainStore s(*c);
        const QList<std::pair<QString, std::function<void()>>> steps{
            {QStringLiteral("takings by venue and day"), [&] { s.TakingsByDay(year); }},
            {QStringLiteral("takings by venue and month"), [&] { s.TakingsByMonth(year); }},
            {QStringLiteral("by payment kind"), [&] { s.ByPayKind(year); }},
            {QStringLiteral("by department"), [&] { s.ByDepartment(year); }},
            {QStringLiteral("dish ranking across venues"), [&] { s.DishRanking(year, false, 20); }},
            {QStringLiteral("dish ranking per venue"), [&] { s.DishRanking(year, true, 0); }},
            {QStringLiteral("venues against last year"), [&] { s.CompareVenues(year); }},
            {QStringLiteral("last day arrived"), [&] { s.Arrived(); }},
        };
        for (const auto &[name, step] : steps) {
            const bench::Counted t = bench::timeEachCounted(rounds, *c, [&](int) { step(); });
            bench::row(out, name, t.ms, {}, bench::statementsCell(t.statements));
        }
        out << "Load average after timing: " << load() << Qt::endl;
        if (const int at = args.indexOf(QStringLiteral("--venue")); at > 0)
            measureDelay(out, *c, pg->params(), args.value(at + 1),
                         bench::intOption(args, QStringLiteral("--closes"), 10));
        if (args.contains(QStringLiteral("--keep"))) {
            pg->keep();
            out << "PostgreSQL database kept: " << pg->params().database << Qt::endl;
        }
    } catch (const DbError &e) {
        out << "vz_bench_chain: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
