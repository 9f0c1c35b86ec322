/*
 * Turns ChainStore's analyses into ChainTable grids. table asks the store for one section's rows,
 * sets the columns and their kinds, appends one QVariantList per row, and fills the chart's title
 * and bars. Cells hold raw values: Money wrapped in a QVariant, whole numbers, or text. Only
 * ChainTable::text and format turn them into strings, by each column's kind. arrivedLine joins
 * each venue's latest arrived day into one line.
 */
#include "ChainTables.h"

#include "HeadOfficeTexts.h"

#include <QMap>
#include <algorithm>

namespace vz {

namespace t = texts::chain;

namespace {

QVariant money(Money m) {
    return QVariant::fromValue(m);
}

QVariant optionalMoney(const std::optional<Money> &m) {
    // None becomes an invalid QVariant, which format shows as an empty cell whatever the column's
    // kind.
    return m ? money(*m) : QVariant();
}

// Bars summed by name, in the order the names first come.
QList<NamedAmount> summedByName(const QList<NamedAmount> &parts) {
    QList<NamedAmount> bars;
    // Index of each name's bar in bars. For example, parts (A,10), (B,5), (A,3) give bars (A,13),
    // (B,5).
    QMap<QString, qsizetype> at;
    for (const NamedAmount &p : parts) {
        const auto it = at.constFind(p.name);
        if (it == at.constEnd()) {
            at.insert(p.name, bars.size());
            bars.append(p);
        } else {
            bars[*it].amount = bars[*it].amount + p.amount;
        }
    }
    return bars;
}

using C = ChainTable::Column;
using K = ChainTable::Kind;

void takings(ChainTable &table, const QList<VenueTakings> &rows, bool months) {
    table.columns = {C{tr8(t::Venue)},           C{tr8(months ? t::Month : t::Day)}, C{tr8(t::Bills), K::Number},
                     C{tr8(t::Guests), K::Number}, C{tr8(t::Total), K::Amount},       C{tr8(t::Received), K::Amount}};
    QList<NamedAmount> parts;
    for (const VenueTakings &r : rows) {
        const QString when = r.day.toString(months ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
        table.rows.append({r.venue, when, r.bills, r.guests, money(r.total), money(r.received)});
        // One part per row, keyed by the day's text, so the bars sum received over every venue on
        // that day or month.
        parts.append({when, r.received});
    }
    table.chartTitle = tr8(months ? t::ChartByMonth : t::ChartByDay);
    table.bars = summedByName(parts);
    // Bars are sorted by their date text, which in this fixed-width form sorts as the dates do
    // ("2024-02" before "2024-11"). The chart therefore runs in time order, though the rows come
    // venue first.
    std::sort(table.bars.begin(), table.bars.end(),
              [](const NamedAmount &a, const NamedAmount &b) { return a.name < b.name; });
}

void keyAmounts(ChainTable &table, const QList<VenueKeyAmount> &rows, const char *name, const char *count,
                const char *amount, const char *chart) {
    table.columns = {C{tr8(t::Venue)}, C{tr8(t::Code)}, C{tr8(name)}, C{tr8(count), K::Number},
                     C{tr8(amount), K::Amount}};
    QList<NamedAmount> parts;
    for (const VenueKeyAmount &r : rows) {
        table.rows.append({r.venue, r.code, r.name, r.count, money(r.amount)});
        parts.append({r.name, r.amount});
    }
    table.chartTitle = tr8(chart);
    // Not sorted: bars come in the order names first appear in the venue-and-code-ordered rows. A
    // pay kind or department with the same name at several venues shares one bar.
    table.bars = summedByName(parts);
}

} // namespace

QString ChainTable::format(Kind kind, const QVariant &value) {
    // Covers both a missing value and a null one, so change and share cells with none print empty.
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case Kind::Amount:
        return value.value<Money>().toString(2);
    case Kind::Percent:
        return value.value<Money>().toString(2) + QLatin1Char('%');
    case Kind::Quantity:
        return value.value<Money>().toString();
    case Kind::Number:
        return QString::number(value.toLongLong());
    case Kind::Text:
        // Text falls through to plain toString below.
        break;
    }
    return value.toString();
}

QString ChainTable::text(int row, int column) const {
    const QVariantList &cells = rows.at(row);
    // A row with fewer cells than columns shows empty text for the missing columns.
    return column < cells.size() ? format(columns.at(column).kind, cells.at(column)) : QString();
}

QString ChainTables::arrivedLine(const QList<VenueArrived> &arrived) {
    QStringList parts;
    for (const VenueArrived &a : arrived)
        parts << (a.lastDay.isValid() ? tr8(t::Arrived).arg(a.venue, a.lastDay.toString(Qt::ISODate))
                                      : tr8(t::NotArrived).arg(a.venue));
    // A venue with no valid lastDay has no closed day arrived yet. No venues at all gives a single
    // NoVenue text instead of an empty line.
    return parts.isEmpty() ? tr8(t::NoVenue) : parts.join(tr8(t::ArrivedSeparator));
}

ChainTable ChainTables::table(Section section, const ChainFilter &filter, int top) {
    ChainTable table;
    // Sections is indexed by the enum's value, so its entries must follow Section's order.
    table.title = tr8(t::Sections[int(section)]);
    switch (section) {
    case Section::Days:
        takings(table, m_store.TakingsByDay(filter), false);
        break;
    case Section::Months:
        takings(table, m_store.TakingsByMonth(filter), true);
        break;
    case Section::PayKinds:
        keyAmounts(table, m_store.ByPayKind(filter), t::PayKind, t::Payments, t::Amount, t::ChartPayKinds);
        break;
    case Section::Departments:
        keyAmounts(table, m_store.ByDepartment(filter), t::Department, t::Bills, t::Received, t::ChartDepartments);
        break;
    case Section::Dishes: {
        table.columns = {C{tr8(t::Rank), K::Number}, C{tr8(t::Dish)}, C{tr8(t::Count), K::Quantity},
                         C{tr8(t::Sales), K::Amount}};
        // perVenue false: dishes summed across venues by name, with top applied to the whole
        // chain.
        const QList<DishRank> dishes = m_store.DishRanking(filter, false, top);
        for (int i = 0; i < dishes.size(); ++i) {
            table.rows.append({i + 1, dishes[i].name, money(dishes[i].count), money(dishes[i].sales)});
            // As many bars as show their names whole beside the grid.
            if (i < 5)
                table.bars.append({dishes[i].name, dishes[i].sales});
        }
        table.chartTitle = tr8(t::ChartDishes);
        break;
    }
    case Section::DishesPerVenue: {
        table.columns = {C{tr8(t::Venue)}, C{tr8(t::Rank), K::Number}, C{tr8(t::Code)}, C{tr8(t::Dish)},
                         C{tr8(t::Count), K::Quantity}, C{tr8(t::Sales), K::Amount}};
        // Each venue's own best sellers: the top counts per venue, not across the chain.
        QStringList venues = filter.venues;
        // With no venues chosen, every venue Arrived lists gets its own ranking, each cut to top
        // rows. This section sets no chart title or bars, so it shows no chart.
        if (venues.isEmpty())
            for (const VenueArrived &a : m_store.Arrived())
                venues << a.venue;
        for (const QString &venue : venues) {
            // A filter with just this venue and the caller's date range.
            const QList<DishRank> dishes = m_store.DishRanking({filter.from, filter.to, {venue}}, true, top);
            for (int i = 0; i < dishes.size(); ++i)
                table.rows.append(
                    {venue, i + 1, dishes[i].code, dishes[i].name, money(dishes[i].count), money(dishes[i].sales)});
        }
        break;
    }
    case Section::Compare: {
        table.columns = {C{tr8(t::Venue)},           C{tr8(t::Received), K::Amount}, C{tr8(t::Bills), K::Number},
                         C{tr8(t::Guests), K::Number}, C{tr8(t::LastYear), K::Amount}, C{tr8(t::Change), K::Percent},
                         C{tr8(t::Share), K::Percent}};
        for (const VenueComparison &r : m_store.CompareVenues(filter)) {
            table.rows.append({r.venue, money(r.received), r.bills, r.guests, money(r.lastYear),
                               optionalMoney(r.change), optionalMoney(r.share)});
            // One bar per venue with its received amount, in CompareVenues' venue order.
            table.bars.append({r.venue, r.received});
        }
        table.chartTitle = tr8(t::ChartVenues);
        break;
    }
    }
    return table;
}

} // namespace vz
