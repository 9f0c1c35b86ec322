#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace vz::bench {

double median(QList<double> v);
// The value below which a share p (0..1) of v lies: the nearest rank, 0 for none.
double percentile(QList<double> v, double p);
// Milliseconds of each call of step, rounds times.
QList<double> timeEach(int rounds, const std::function<void(int)> &step);
// Milliseconds of one call of step; statements: what it sent on c, the round trips to the server.
double timed(Connection &c, qint64 &statements, const std::function<void()> &step);
// Each call of step timed, with the statements it sent on c.
struct Counted {
    QList<double> ms;
    QList<qint64> statements;
};
Counted timeEachCounted(int rounds, Connection &c, const std::function<void(int)> &step);
// "n" when every call sent as many statements, else "min–max"; a dash for none.
QString statementsCell(const QList<qint64> &statements);
// The number after an option ("--rounds 30"), or fallback.
int intOption(const QStringList &args, const QString &option, int fallback);

// "median (min–max)" of milliseconds, or a dash for none.
QString cell(const QList<double> &ms);
// One row of a "| step | ours | floor | ratio |" table; statements sent are added when given.
void row(QTextStream &out, const QString &step, const QList<double> &ours, const QList<double> &floor,
         const QString &statements = {});

// A money or quantity column's value for whole units, and a raw integer, as bound positionally.
QVariant money(qint64 units);
QVariant raw(qint64 v);

// A server named "host:port:user[:database]" on the command line; no TLS on loopback.
PostgresParams PostgresAddress(const QString &text);
// The database a --keep run left, named by --reuse FILE (SQLite) or --reuse-pg host:port:user:database;
// none when neither is given. backend is set to the back end's name.
std::unique_ptr<Connection> OpenReused(const QStringList &args, QString *backend);

// A database of its own on the server named by "--pg host:port:user", created for the run and
// dropped afterwards unless kept.
class ScratchPostgres {
public:
    // Nothing when the arguments name no server.
    static std::optional<ScratchPostgres> fromArguments(const QStringList &args, const QString &prefix);
    ~ScratchPostgres();
    ScratchPostgres(ScratchPostgres &&other) noexcept;
    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(ScratchPostgres &&) = delete;

    const PostgresParams &params() const { return m_bench; }
    void keep() { m_keep = true; }

private:
    ScratchPostgres() = default;
    PostgresParams m_admin;
    PostgresParams m_bench;
    bool m_keep = false;
    bool m_owner = false;
};

} // namespace vz::bench
