#pragma once

#include "Sql.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace vz {

// An amount or quantity outside what a Money can hold; the result of the arithmetic would have
// wrapped around. Derived from DbError so every guard that shows database failures shows it.
class MoneyRangeError : public DbError {
public:
    MoneyRangeError() : DbError(tr8(OutOfRangeText)) {}
    static constexpr const char *OutOfRangeText = "金额超出范围！";
};

// Exact fixed point: a count of 1/10000 units. Money and fractional quantities share it, in
// the program and in the database (BIGINT columns on both back ends).
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { return Money(raw); }
    static constexpr Money units(std::int64_t whole) { return Money(checkedMul(whole, Scale)); }
    // "95", "-3.5", "0.0001"; empty text, a fifth decimal or junk gives nothing.
    static std::optional<Money> parse(const QString &text);
    // Reads a column value; NULL reads as zero.
    static Money fromSql(const QVariant &value);

    constexpr std::int64_t raw() const { return m_raw; }
    QVariant toSql() const { return QVariant::fromValue<qlonglong>(m_raw); }
    // Shortest plain form: "95", "95.5", "-0.25".
    QString toString() const;
    // Fixed number of decimals, for columns of figures and printed bills.
    QString toString(int decimals) const;

    // Whole currency units: cut toward zero, half up (away from zero), always up.
    Money truncated() const;
    Money rounded() const;
    Money ceiled() const;
    // Arithmetic is checked: a result the type cannot hold throws MoneyRangeError instead of
    // wrapping to a wrong amount.
    // Product of two fixed-point values, rounded half away from zero to 1/10000.
    Money times(Money other) const;
    Money timesInt(std::int64_t n) const { return Money(checkedMul(m_raw, n)); }
    // this * percent / 100, rounded half away from zero.
    Money percent(Money pct) const;

    constexpr Money operator+(Money o) const { return Money(checkedAdd(m_raw, o.m_raw)); }
    constexpr Money operator-(Money o) const { return Money(checkedSub(m_raw, o.m_raw)); }
    constexpr Money operator-() const { return Money(checkedSub(0, m_raw)); }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    constexpr explicit Money(std::int64_t raw) : m_raw(raw) {}
    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            throw MoneyRangeError();
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            throw MoneyRangeError();
        return r;
    }
    static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            throw MoneyRangeError();
        return r;
    }
    std::int64_t m_raw = 0;
};

// Rounds num/den half away from zero, exactly; MoneyRangeError when the quotient does not fit.
std::int64_t divRoundHalfAway(__int128 num, __int128 den);

} // namespace vz
