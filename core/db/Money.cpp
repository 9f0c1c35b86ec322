/*
 * Parses, formats, rounds and multiplies Money as raw counts of 1/10000. Products are widened to
 * __int128 and divided back through divRoundHalfAway, which throws MoneyRangeError instead of
 * cutting an oversized result.
 */
#include "Money.h"

#include <QRegularExpression>

#include <climits>
#include <cstdint>

namespace vz {

std::int64_t divRoundHalfAway(__int128 num, __int128 den)
{
    const bool negative = (num < 0) != (den < 0);
    const __int128 n = num < 0 ? -num : num;
    const __int128 d = den < 0 ? -den : den;
    // Rounds the magnitudes, then restores the sign: 25/10 gives (25+5)/10 = 3, and -25/10 gives
    // -3.
    const __int128 q = (n + d / 2) / d;
    const __int128 r = negative ? -q : q;
    if (r > INT64_MAX || r < INT64_MIN)
        throw MoneyRangeError();
    return static_cast<std::int64_t>(r);
}

std::optional<Money> Money::parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d{1,14})(?:\\.(\\d{0,4}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Fourteen digits and four decimals always fit.
    std::int64_t raw = m.captured(2).toLongLong() * Scale;
    QString frac = m.captured(3);
    frac = frac.leftJustified(4, QLatin1Char('0'));
    raw += frac.toLongLong();
    return Money(m.captured(1) == QLatin1String("-") ? -raw : raw);
}

Money Money::fromSql(const QVariant &value)
{
    if (value.isNull())
        return Money();
    bool ok = false;
    const qlonglong raw = value.toLongLong(&ok);
    if (ok)
        return Money(raw);
    // A value that is not an integer was not written by us; read it as decimal text.
    return parse(value.toString()).value_or(Money());
}

QString Money::toString(int decimals) const
{
    // The most negative raw value has no positive counterpart; its magnitude is taken unsigned.
    const std::uint64_t a =
        m_raw < 0 ? 0 - static_cast<std::uint64_t>(m_raw) : static_cast<std::uint64_t>(m_raw);
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        // Extra decimals are cut, not rounded: raw -12345 with 2 decimals gives "-1.23".
        QString frac = QStringLiteral("%1").arg(a % Scale, 4, 10, QLatin1Char('0'));
        s += QLatin1Char('.') + frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    }
    return m_raw < 0 ? QLatin1Char('-') + s : s;
}

QString Money::toString() const
{
    QString s = toString(4);
    // 950000 prints "95.0000", then loses its zeros and the bare point to give "95".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

Money Money::truncated() const { return Money(m_raw / Scale * Scale); }

Money Money::rounded() const {
    return Money(checkedMul(divRoundHalfAway(m_raw, Scale), Scale));
}

Money Money::ceiled() const
{
    const std::int64_t t = m_raw / Scale * Scale;
    // Rounds toward plus infinity: 15000 gives 20000, and -15000 truncates to -10000.
    return Money(t < m_raw ? checkedAdd(t, Scale) : t);
}

Money Money::times(Money other) const
{
    // 1.5 × 2.5: 15000 × 25000 = 375000000, divided by 10000 is 37500, i.e. 3.75.
    return Money(divRoundHalfAway(static_cast<__int128>(m_raw) * other.m_raw, Scale));
}

Money Money::percent(Money pct) const
{
    // 100 at 10%: 1000000 × 100000 / 1000000 = 100000, i.e. 10.
    return Money(divRoundHalfAway(static_cast<__int128>(m_raw) * pct.m_raw, static_cast<__int128>(Scale) * 100));
}

} // namespace vz
