// Speed of a chain head office's analyses over a year of many venues (PostgreSQL only):
//   vz_bench_chain --pg host:port:user [--venues 50] [--dishes-per-day 300] [--rounds N] [--keep]
// The head office's tables get `venues` venues' day sums for a year (and the takings of the year
// before, for the comparison), generated in SQL with the shape a busy venue's close writes: 6
// departments by 3 shifts a day, 4 payment kinds, a few hundred dishes sold a day. Each analysis
// is timed over the whole year across every venue, with the statements it sends. The replication
// delay is not measured here (it needs three servers: see the chain test). Nothing asserts a speed.
#include "BenchSupport.h"
#include "ChainStore.h"
#include "DaySummary.h"
#include "Query.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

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
        run(*c, QStringLiteral("ANALYZE"), {});
        Query rows(*c, QStringLiteral("SELECT (SELECT count(*) FROM CHAIN_SUMBILL) AS B, "
                                      "(SELECT count(*) FROM CHAIN_SUMFOOD) AS F"));
        rows.exec();
        rows.next();
        out << "Head office of " << venues << " venues: " << rows.integer(QStringLiteral("B")) << " bill rows, "
            << rows.integer(QStringLiteral("F")) << " dish rows over two years, made in " << made.elapsed() / 1000
            << " s" << Qt::endl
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
