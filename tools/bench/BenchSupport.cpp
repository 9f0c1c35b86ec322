/*
 * Helpers shared by the bench programs: they time a step callback in fractional milliseconds,
 * optionally counting the statements it sent on a Connection, and summarise the timings as a
 * median, a percentile or a min–max range in Markdown table rows. They also read numeric
 * command-line options, reopen a database left by a --keep run, and parse
 * "host:port:user[:database]" addresses. ScratchPostgres creates a database named after the
 * process on an admin connection in fromArguments and drops it in its destructor unless keep() was
 * called or it was moved from.
 */
#include "BenchSupport.h"

#include "Money.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace vz::bench {

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    // v is a sorted copy; an even count gives the upper middle value, as in {1,2,3,4} → index 2 →
    // 3.
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

QList<double> timeEach(int rounds, const std::function<void(int)> &step) {
    QList<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        // The timer restarts each round, so only step is measured and not the appending.
        t.start();
        step(i);
        ms.append(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

double percentile(QList<double> v, double p) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    // The rank p·size is truncated and clamped to the last index: with 10 values, p = 0.95 gives
    // index 9, and p = 1 gives 10, clamped to 9.
    return v.at(std::min(v.size() - 1, qsizetype(p * double(v.size()))));
}

double timed(Connection &c, qint64 &statements, const std::function<void()> &step) {
    const qint64 before = c.statementsSent();
    QElapsedTimer t;
    t.start();
    step();
    const double ms = t.nsecsElapsed() / 1e6;
    // The count is the difference of the connection's running total taken around step.
    statements = c.statementsSent() - before;
    return ms;
}

Counted timeEachCounted(int rounds, Connection &c, const std::function<void(int)> &step) {
    Counted out;
    for (int i = 0; i < rounds; ++i) {
        qint64 sent = 0;
        out.ms.append(timed(c, sent, [&] { step(i); }));
        out.statements.append(sent);
    }
    return out;
}

QString statementsCell(const QList<qint64> &statements) {
    if (statements.isEmpty())
        return QStringLiteral("—");
    const auto [low, high] = std::minmax_element(statements.begin(), statements.end());
    // Example: {3,3,3} gives "3", and {2,5,4} gives "2–5".
    return *low == *high ? QString::number(*low) : QStringLiteral("%1–%2").arg(*low).arg(*high);
}

int intOption(const QStringList &args, const QString &option, int fallback) {
    const int i = args.indexOf(option);
    // Index 0 is the program itself, so only a later position counts. A missing or non-numeric
    // value converts to 0 and is raised to 1 rather than to fallback: "--rounds x" gives 1.
    return i > 0 ? std::max(1, args.value(i + 1).toInt()) : fallback;
}

QString cell(const QList<double> &ms) {
    if (ms.isEmpty())
        return QStringLiteral("—");
    return QStringLiteral("%1 (%2–%3)")
        .arg(median(ms), 0, 'f', 2)
        .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 2)
        .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 2);
}

void row(QTextStream &out, const QString &step, const QList<double> &ours, const QList<double> &floor,
         const QString &statements) {
    // A dash instead of dividing by an empty or non-positive floor; for example, medians of 12.0
    // and 4.0 give "3.00".
    const QString ratio = floor.isEmpty() || median(floor) <= 0
                              ? QStringLiteral("—")
                              : QString::number(median(ours) / median(floor), 'f', 2);
    out << "| " << step << " | " << cell(ours) << " | " << cell(floor) << " | " << ratio << " |";
    if (!statements.isEmpty())
        out << " " << statements << " |";
    out << Qt::endl;
}

QVariant money(qint64 units) {
    return QVariant::fromValue<qlonglong>(units * Money::Scale);
}
QVariant raw(qint64 v) {
    return QVariant::fromValue<qlonglong>(v);
}


std::unique_ptr<Connection> OpenReused(const QStringList &args, QString *backend) {
    const qsizetype reuse = args.indexOf(QStringLiteral("--reuse"));
    const qsizetype reusePg = args.indexOf(QStringLiteral("--reuse-pg"));
    // --reuse-pg is checked first and wins when both are given; either one needs an argument after
    // it.
    if (reusePg > 0 && reusePg + 1 < args.size()) {
        *backend = QStringLiteral("PostgreSQL");
        return Connection::openPostgres(PostgresAddress(args.at(reusePg + 1)));
    }
    if (reuse > 0 && reuse + 1 < args.size()) {
        *backend = QStringLiteral("SQLite");
        return Connection::openSqlite(args.at(reuse + 1));
    }
    return nullptr;
}

PostgresParams PostgresAddress(const QString &text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    PostgresParams p;
    p.host = parts.value(0);
    // "db1:5432:bench" leaves the database as "postgres", and a missing or non-numeric port
    // becomes 0.
    p.port = parts.value(1).toInt();
    p.user = parts.value(2);
    p.database = parts.value(3, QStringLiteral("postgres"));
    p.sslmode = QStringLiteral("disable");
    return p;
}

std::optional<ScratchPostgres> ScratchPostgres::fromArguments(const QStringList &args,
                                                              const QString &prefix) {
    const int i = args.indexOf(QStringLiteral("--pg"));
    if (i <= 0)
        return std::nullopt;
    ScratchPostgres s;
    // section(0, 2) keeps only host:port:user, so the admin connection goes to the default
    // "postgres" database even when a fourth part is given.
    s.m_admin = PostgresAddress(args.value(i + 1).section(QLatin1Char(':'), 0, 2));
    s.m_bench = s.m_admin;
    // Our own name, made of a fixed prefix and a number: safe to put in the statement.
    s.m_bench.database = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
    {
        // Scoped so the admin connection is closed as soon as the database exists.
        auto admin = Connection::openPostgres(s.m_admin);
        QSqlQuery(admin->db()).exec(QStringLiteral("CREATE DATABASE %1").arg(s.m_bench.database));
    }
    // Set only once CREATE DATABASE has run without throwing, so a failed creation never leads to
    // a drop.
    s.m_owner = true;
    return s;
}

ScratchPostgres::ScratchPostgres(ScratchPostgres &&other) noexcept
    : m_admin(other.m_admin), m_bench(other.m_bench), m_keep(other.m_keep), m_owner(other.m_owner) {
    // The moved-from object gives up ownership, so only one destructor drops the database.
    other.m_owner = false;
}

ScratchPostgres::~ScratchPostgres() {
    if (!m_owner || m_keep)
        return;
    try {
        auto admin = Connection::openPostgres(m_admin);
        // WITH (FORCE) drops the database even while connections to it are still open.
        QSqlQuery(admin->db()).exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_bench.database));
    } catch (const DbError &) {
        // A database left behind is no reason to lose the figures.
    }
}

} // namespace vz::bench
