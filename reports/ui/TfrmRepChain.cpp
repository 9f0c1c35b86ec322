/*
 * Prints one head-office chain table as a report. Prepare reads the arguments, fetches the table
 * for the chosen section over the head connection, and sets the title, header lines and columns.
 * NextRow then hands out the table's rows in order, and NextBands adds a single chart band once
 * the base class has no more bands. Prepare resets the row cursor and the chart flag, so it has to
 * run before rows and bands are pulled, and running it again starts the report over.
 */
#include "TfrmRepChain.h"

#include "AnalysisChart.h"
#include "HeadOfficeTexts.h"

namespace vz {

namespace t = texts::chain;

TfrmRepChain::TfrmRepChain(Connection &head, const QVariantMap &arguments)
    : TfrmBaseReport(arguments), m_head(head) {}

ChainFilter TfrmRepChain::filterOf(const QVariantMap &arguments) {
    // A missing or malformed date gives an invalid QDate. Missing Venues gives an empty list,
    // which the header shows as all venues.
    return {QDate::fromString(arguments.value(QStringLiteral("BegDate")).toString(), Qt::ISODate),
            QDate::fromString(arguments.value(QStringLiteral("EndDate")).toString(), Qt::ISODate),
            arguments.value(QStringLiteral("Venues")).toStringList()};
}

void TfrmRepChain::Prepare() {
    const ChainFilter f = filterOf(arguments());
    // A missing Top reads as 0, which adds no top line to the header.
    const int top = arguments().value(QStringLiteral("Top")).toInt();
    const auto section = ChainTables::Section(arguments().value(QStringLiteral("Section")).toInt());
    // The head office's analyses read long over a year of many venues.
    StatementTimeout longer(m_head, ReportStatementTimeoutMs);
    m_table = ChainTables(m_head).table(section, f, top);
    m_next = 0;
    m_chartDone = false;

    setRepTitle(tr8(t::Caption) + QStringLiteral("：") + m_table.title);
    addHeaderLine(tr8(t::RepRange).arg(f.from.toString(Qt::ISODate), f.to.toString(Qt::ISODate)) +
                  QStringLiteral("    ") +
                  tr8(t::RepVenues).arg(f.venues.isEmpty() ? tr8(t::AllVenues) : f.venues.join(QLatin1Char(','))));
    // The top line is added only for the two dish sections, and only when top is positive.
    if (section == ChainTables::Section::Dishes || section == ChainTables::Section::DishesPerVenue)
        if (top > 0)
            addHeaderLine(tr8(t::RepTop).arg(top));
    addHeaderLine(ChainTables::arrivedLine(ChainTables(m_head).arrived()));

    // Names take more room than figures; together they fill the page's width.
    double weights = 0;
    for (const ChainTable::Column &c : m_table.columns)
        weights += c.kind == ChainTable::Kind::Text ? 1.6 : 1.0;
    // For example, one text column and two figure columns weigh 3.6 in all, so the text column
    // gets 1.6/3.6 (about 44%) of the content width and each figure column about 28%.
    const double unit = contentWidth() / weights;
    for (const ChainTable::Column &c : m_table.columns) {
        using K = ChainTable::Kind;
        using R = ReportColumn::Kind;
        const double width = unit * (c.kind == K::Text ? 1.6 : 1.0);
        switch (c.kind) {
        case K::Text:
            addColumn(c.caption, width);
            break;
        case K::Amount:
            addColumn(c.caption, width, R::Amount);
            break;
        case K::Percent:
            // Percent columns are laid out as amounts with a "%" suffix.
            addColumn(c.caption, width, R::Amount, false, QStringLiteral("%"));
            break;
        case K::Quantity:
            addColumn(c.caption, width, R::Quantity);
            break;
        case K::Number:
            addColumn(c.caption, width, R::Number);
            break;
        }
    }
}

bool TfrmRepChain::NextRow(ReportRow &row) {
    // m_next is the cursor into the table's rows. Once it reaches the end, every later call
    // returns false until Prepare resets it.
    if (m_next >= m_table.rows.size())
        return false;
    row = m_table.rows.at(m_next++);
    return true;
}

bool TfrmRepChain::NextBands(QList<ReportBand> &out) {
    if (TfrmBaseReport::NextBands(out))
        return true;
    // The chart band comes only after the base class runs out of bands, at most once, and never
    // when the table has no bars.
    if (m_chartDone || m_table.bars.isEmpty())
        return false;
    m_chartDone = true;
    out << AnalysisChart::band(m_table.chartTitle, m_table.bars, 70);
    return true;
}

} // namespace vz
