#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vz::bench {

double median(QList<double> v);
// Milliseconds of each call of step, rounds times.
QList<double> timeEach(int rounds, const std::function<void(int)> &step);
// The number after an option ("--rounds 30"), or fallback.
int intOption(const QStringList &args, const QString &option, int fallback);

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
