// Speed of the analyses over a year of closed business, on SQLite and PostgreSQL:
//   vz_bench_analysis [--pg host:port:user [--postgres-only]] [--rounds N] [--bills-per-day N] [--years N]
//                     [--keep]
//   vz_bench_analysis --reuse FILE [--rounds N] [--only NAME] [--cleanup]   (an SQLite database a --keep run left)
//   vz_bench_analysis --reuse-pg host:port:user:database [--rounds N] [--only NAME] [--cleanup]
// --cleanup instead deletes the oldest year with the clean-up, timed, and checks the figures left.
// A venue of 300 desks in 6 departments and 500 dishes gets a year of archived business (about
// 110,000 bills and 1,100,000 lines) for each of --years (default 1) ending on the last day; each
// analysis is timed over a day, a month, the last year and, over more years, the whole range.
// Another analysis is one more line in analyses(). --keep leaves the databases behind for
// EXPLAIN. Run on demand; nothing asserts a speed.
#include "BenchSupport.h"
#include "CleanupStore.h"
#include "FigureCheck.h"
#include "BulkInsert.h"
#include "ClosedBusiness.h"
#include "DaySummary.h"
#include "DeskDishStore.h"
#include "Operators.h"
#include "Query.h"
#include "SalesStore.h"
#include "Schema.h"
#include "StaffStore.h"
#include "SysVariables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

using namespace vz;
using bench::median;
using bench::timeEach;

namespace {

constexpr int Departments = 6;
constexpr int DesksPerDepartment = 50;
constexpr int Categories = 20;
constexpr int Dishes = 500;
constexpr int Employees = 30;
const QDate LastDay(2024, 12, 31);

QVariant money(qint64 yuan) {
    return QVariant::fromValue<qlonglong>(yuan * Money::Scale);
}

struct Analysis {
    QString name;
    // Runs the analysis and returns a number from its result, so nothing is optimised away.
    std::function<qint64(Connection &, const AnalysisFilter &)> run;
};

QList<Analysis> analyses() {
    return {
        {QStringLiteral("sales"),
         [](Connection &c, const AnalysisFilter &f) { return AnalyseSales(c, f).totals.bills; }},
        // A list with a row per bill first counts the bills; over MostListedBills it refuses (1).
        {QStringLiteral("desks (a row per bill)"),
         [](Connection &c, const AnalysisFilter &f) {
             return BillListFits(c, f.from, f.to) ? qint64(AnalyseDesks(c, f.from, f.to).size()) : 1;
         }},
        {QStringLiteral("dishes"),
         [](Connection &c, const AnalysisFilter &f) {
             DishQuery q;
             q.from = f.from;
             q.to = f.to;
             return qint64(AnalyseDishes(c, q).size());
         }},
        {QStringLiteral("staff dish totals"),
         [](Connection &c, const AnalysisFilter &f) {
             return qint64(ReadStaffPage(c, StaffPage::StaffDishTotals, f.from, f.to, {}).rows.size());
         }},
        {QStringLiteral("staff dishes"),
         [](Connection &c, const AnalysisFilter &f) {
             return qint64(ReadStaffPage(c, StaffPage::StaffDishes, f.from, f.to, {}).rows.size());
         }},
        {QStringLiteral("operators' dishes"),
         [](Connection &c, const AnalysisFilter &f) {
             return qint64(ReadStaffPage(c, StaffPage::OperDishes, f.from, f.to, {}).rows.size());
         }},
        {QStringLiteral("staff bills (a row per bill)"),
         [](Connection &c, const AnalysisFilter &f) {
             return BillListFits(c, f.from, f.to)
                        ? qint64(ReadStaffPage(c, StaffPage::StaffBills, f.from, f.to, {}).rows.size())
                        : 1;
         }},
        {QStringLiteral("staff bill totals (from every bill)"),
         [](Connection &c, const AnalysisFilter &f) {
             return BillListFits(c, f.from, f.to)
                        ? qint64(ReadStaffPage(c, StaffPage::StaffBillTotals, f.from, f.to, {}).rows.size())
                        : 1;
         }},
        // The bill query opens on today: its day column is its first screen.
        {QStringLiteral("bill query (a row per bill)"),
         [](Connection &c, const AnalysisFilter &f) {
             return BillListFits(c, f.from, f.to)
                        ? qint64(ReadBills(c, BillFilter::of(f.from, f.to, false, {}, false, {})).rows.size())
                        : 1;
         }},
        // What each of them reads first.
        {QStringLiteral("bills counted for a list"),
         [](Connection &c, const AnalysisFilter &f) { return SettledBillCount(c, f.from, f.to); }},
    };
}

void seedVenue(Connection &c) {
    Transaction t(c);
    SetSysVariable(c, QStringLiteral("BusiDate"), sqlDateText(LastDay.addDays(1)));
    {
        BulkInsert shifts(c, QStringLiteral("NUMBERSHIFT"),
                          {QStringLiteral("NMNO"), QStringLiteral("NMNAME")});
        shifts.add({QStringLiteral("01"), QStringLiteral("午市")});
        shifts.add({QStringLiteral("02"), QStringLiteral("晚市")});
        BulkInsert pay(c, QStringLiteral("PAYSORT"), {QStringLiteral("PSNO"), QStringLiteral("PSNAME")});
        pay.add({QStringLiteral("02"), QStringLiteral("银行卡")});
        pay.add({QStringLiteral("03"), QStringLiteral("微信支付")});
        pay.add({QStringLiteral("04"), QStringLiteral("支付宝")});
        BulkInsert otherKinds(c, QStringLiteral("OTHERRECESORT"),
                              {QStringLiteral("ORNO"), QStringLiteral("ORNAME")});
        otherKinds.add({QStringLiteral("01"), QStringLiteral("开瓶费")});
        otherKinds.add({QStringLiteral("02"), QStringLiteral("停车费")});
        BulkInsert dep(c, QStringLiteral("DEPARTSORT"),
                       {QStringLiteral("DEPARTNO"), QStringLiteral("DSName")});
        BulkInsert desk(c, QStringLiteral("DESK"),
                        {QStringLiteral("DESKNO"), QStringLiteral("NAME"), QStringLiteral("DEPARTNO"),
                         QStringLiteral("STATUS")});
        for (int d = 0; d < Departments; ++d) {
            const QString no = QStringLiteral("0%1").arg(d + 1);
            dep.add({no, QStringLiteral("区域%1").arg(d + 1)});
            for (int i = 0; i < DesksPerDepartment; ++i)
                desk.add({QString::number((d + 1) * 100 + i + 1),
                          QStringLiteral("%1号台").arg((d + 1) * 100 + i + 1), no, QStringLiteral("0")});
        }
        BulkInsert bs(c, QStringLiteral("BRANDSORT"), {QStringLiteral("BSNO"), QStringLiteral("BSName")});
        BulkInsert ss(c, QStringLiteral("SPECSORT"),
                      {QStringLiteral("SSNO"), QStringLiteral("BSNO"), QStringLiteral("SSName")});
        for (int k = 0; k < Categories; ++k) {
            if (k % 4 == 0)
                bs.add({QString::number(k / 4 + 1), QStringLiteral("大类%1").arg(k / 4 + 1)});
            ss.add(
                {QString::number(101 + k), QString::number(k / 4 + 1), QStringLiteral("小类%1").arg(k + 1)});
        }
        BulkInsert dish(c, QStringLiteral("CONTENTS"),
                        {QStringLiteral("FOODNO"), QStringLiteral("NAME"), QStringLiteral("SSNO"),
                         QStringLiteral("UNIT"), QStringLiteral("PRICE"), QStringLiteral("COST"),
                         QStringLiteral("TC"), QStringLiteral("FTNO")});
        for (int d = 0; d < Dishes; ++d) {
            const int price = 8 + (d * 37) % 180;
            dish.add({QString::number(10000 + d), QStringLiteral("菜品%1").arg(d + 1),
                      QString::number(101 + d % Categories), QStringLiteral("份"), money(price),
                      money(price * 2 / 5), d % 3, QStringLiteral("02")});
        }
        BulkInsert staff(c, QStringLiteral("GZRYB"), {QStringLiteral("ZYNO"), QStringLiteral("NAME")});
        for (int e = 0; e < Employees; ++e)
            staff.add({QStringLiteral("%1").arg(e + 1, 4, 10, QLatin1Char('0')),
                       QStringLiteral("员工%1").arg(e + 1)});
    }
    AddOperator(c, QStringLiteral("002"), QStringLiteral("收银一"), QStringLiteral("bench"),
                QStringLiteral("001"), QString());
    AddOperator(c, QStringLiteral("003"), QStringLiteral("收银二"), QStringLiteral("bench"),
                QStringLiteral("001"), QString());
    t.commit();
}

void timeAnalyses(QTextStream &out, Connection &c, const QString &backend, int rounds);

// The database's size on disk: the SQLite file (with its journal) or PostgreSQL's own count.
qint64 databaseBytes(Connection &c) {
    if (!c.isPostgres()) {
        const QString file = c.db().databaseName();
        return QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
    }
    Query q(c, QStringLiteral("SELECT pg_database_size(current_database()) AS N"));
    q.exec();
    return q.next() ? q.integer(QStringLiteral("N")) : 0;
}

void reportSize(QTextStream &out, Connection &c, const QString &backend, const QString &when, int years) {
    const double mb = databaseBytes(c) / 1048576.0;
    out << QStringLiteral("%1: database %2 MB %3, %4 MB a year")
               .arg(backend)
               .arg(mb, 0, 'f', 0)
               .arg(when)
               .arg(mb / std::max(1, years), 0, 'f', 0)
        << Qt::endl;
}

int yearsOption() {
    return std::max(1, bench::intOption(QCoreApplication::arguments(), QStringLiteral("--years"), 1));
}

void run(QTextStream &out, Connection &c, const QString &backend, int rounds, int billsPerDay) {
    FirstOperator first;
    first.password = QStringLiteral("bench");
    Schema::create(c, first);
    seedVenue(c);
    QElapsedTimer generating;
    generating.start();
    const int years = yearsOption();
    ClosedBusinessPlan plan;
    plan.first = LastDay.addYears(-1).addDays(1);
    plan.last = LastDay;
    plan.billsPerDay = billsPerDay;
    plan.cashiers = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    ClosedBusinessCounts n = GenerateClosedBusiness(c, plan);
    out << QStringLiteral("%1: generated the last year in %2 s")
               .arg(backend)
               .arg(generating.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
    // The years before are the last one's first 52 weeks copied back 52 weeks at a time in the
    // database: each day keeps its weekday, and ten years take minutes, not hours.
    StatementTimeout limit(c, SummingTimeoutMs); // a year's lines in one statement
    for (int y = 1; y < years; ++y) {
        const ClosedBusinessCounts copied = CopyClosedBusiness(c, plan.first, plan.first.addDays(363), 364 * y);
        n.bills += copied.bills;
        n.records += copied.records;
        n.lines += copied.lines;
    }
    out << QStringLiteral("%1: generated %2 bills, %3 records, %4 lines from %5 in %6 s")
               .arg(backend)
               .arg(n.bills)
               .arg(n.records)
               .arg(n.lines)
               .arg(plan.first.addDays(-364 * (years - 1)).toString(Qt::ISODate))
               .arg(generating.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
    // Days closed before the sums existed get them as the venue's upgrade would give them.
    QElapsedTimer summing;
    summing.start();
    const int summed = RebuildDaySummaries(c);
    out << QStringLiteral("%1: summed %2 days in %3 s")
               .arg(backend)
               .arg(summed)
               .arg(summing.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
    // Planner statistics as a venue has them after its nightly upkeep.
    QSqlQuery(c.db()).exec(QStringLiteral("ANALYZE"));
    reportSize(out, c, backend, QStringLiteral("after generating and summing"), years);
    timeAnalyses(out, c, backend, rounds);
}

// The clean-up of the oldest year of the archive, as the maintenance window runs it, timed; then
// the figure check of what is left.
void timeCleanup(QTextStream &out, Connection &c, const QString &backend) {
    Query span(c, QStringLiteral("SELECT MIN(BusiDate) AS F FROM ALLRECEMONEY"));
    span.exec();
    if (!span.next() || span.value(QStringLiteral("F")).isNull())
        return;
    CleanupChoice choice;
    choice.range = true;
    choice.from = span.date(QStringLiteral("F"));
    choice.to = QDate(choice.from.year(), 12, 31);
    qint64 statements = 0;
    const double ms = bench::timed(c, statements, [&] { RunCleanup(c, nullptr, choice); });
    out << QStringLiteral("%1: clean-up of %2 to %3: %4 ms, %5 statements, under a limit of %6 s a statement")
               .arg(backend, choice.from.toString(Qt::ISODate), choice.to.toString(Qt::ISODate))
               .arg(ms, 0, 'f', 0)
               .arg(statements)
               .arg(CleanupTimeoutMs / 1000)
        << Qt::endl;
    QElapsedTimer checking;
    checking.start();
    const QString report = FigureCheckReport(CheckFigures(c, choice.from, LastDay));
    out << QStringLiteral("%1: figure check after the clean-up: %2 (%3 s)")
               .arg(backend, report.left(200))
               .arg(checking.elapsed() / 1000.0, 0, 'f', 1)
        << Qt::endl;
}

void timeAnalyses(QTextStream &out, Connection &c, const QString &backend, int rounds) {
    const QDate firstDay = LastDay.addYears(-1).addDays(1);
    QList<std::pair<QString, AnalysisFilter>> ranges = {
        {QStringLiteral("day"), {LastDay.addDays(-3), LastDay.addDays(-3), {}, {}}},
        {QStringLiteral("month"), {QDate(LastDay.year(), LastDay.month(), 1), LastDay, {}, {}}},
        {QStringLiteral("year"), {firstDay, LastDay, {}, {}}},
    };
    // The whole archive, read from the database: a reused one knows its own years.
    Query span(c, QStringLiteral("SELECT MIN(BusiDate) AS F FROM ALLRECEMONEY"));
    span.exec();
    const QDate oldest = span.next() && !span.value(QStringLiteral("F")).isNull() ? span.date(QStringLiteral("F"))
                                                                                   : firstDay;
    const int years = std::max(1, qRound((oldest.daysTo(LastDay) + 1) / 365.25));
    QString header = QStringLiteral("| back end | analysis | day ms | month ms | year ms |");
    if (oldest < firstDay) {
        ranges.append({QStringLiteral("%1 years").arg(years), {oldest, LastDay, {}, {}}});
        header += QStringLiteral(" %1 years ms |").arg(years);
    }
    out << header << Qt::endl;
    const QStringList args = QCoreApplication::arguments();
    const int only = int(args.indexOf(QStringLiteral("--only")));
    for (const Analysis &a : analyses()) {
        if (only > 0 && only + 1 < args.size() && !a.name.startsWith(args.at(only + 1)))
            continue;
        QStringList cells{backend, a.name};
        for (const auto &[label, filter] : ranges) {
            qint64 seen = 0;
            cells << QString::number(median(timeEach(rounds, [&](int) { seen += a.run(c, filter); })), 'f',
                                     1);
            if (seen == 0)
                out << QStringLiteral("%1 over the %2 found nothing").arg(a.name, label) << Qt::endl;
        }
        out << QStringLiteral("| %1 |").arg(cells.join(QStringLiteral(" | "))) << Qt::endl;
    }
}

} // namespace

int main(int argc, char *argv[]) {
    ReadTimeZoneOnce();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = bench::intOption(args, QStringLiteral("--rounds"), 5);
    const int billsPerDay = bench::intOption(args, QStringLiteral("--bills-per-day"), 280);
    const bool keep = args.contains(QStringLiteral("--keep"));
    const bool sqlite = !args.contains(QStringLiteral("--postgres-only"));

    // A database a --keep run left: timed again as it is, without generating.
    if (args.contains(QStringLiteral("--reuse")) || args.contains(QStringLiteral("--reuse-pg"))) {
        try {
            QString backend;
            auto c = bench::OpenReused(args, &backend);
            if (!c)
                throw DbError(QStringLiteral("--reuse FILE or --reuse-pg host:port:user:database"));
            Schema::open(*c);
            // Destructive: the oldest year goes, and nothing else is timed.
            if (args.contains(QStringLiteral("--cleanup")))
                timeCleanup(out, *c, backend);
            else
                timeAnalyses(out, *c, backend, rounds);
        } catch (const DbError &e) {
            out << "vz_bench_analysis: " << e.message() << Qt::endl;
            return 1;
        }
        return 0;
    }
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    try {
        if (sqlite) {
            auto c = Connection::openSqlite(dir.filePath(QStringLiteral("bench.db")));
            run(out, *c, QStringLiteral("SQLite"), rounds, billsPerDay);
        }
        if (keep && sqlite)
            out << "SQLite database kept: " << dir.filePath(QStringLiteral("bench.db")) << Qt::endl;
        if (auto pg = bench::ScratchPostgres::fromArguments(args, QStringLiteral("vz_bench_analysis"))) {
            {
                auto c = Connection::openPostgres(pg->params());
                run(out, *c, QStringLiteral("PostgreSQL"), rounds, billsPerDay);
            }
            if (keep) {
                pg->keep();
                out << "PostgreSQL database kept: " << pg->params().database << Qt::endl;
            }
        }
    } catch (const DbError &e) {
        out << "vz_bench_analysis: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
