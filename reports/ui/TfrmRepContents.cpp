/*
 * Prints the dish analysis. Prepare reads the arguments through queryOf, writes the header lines
 * and thirteen columns, loads the dish rows and orders them by big, then small, category. NextRow
 * then hands the rows out one at a time, each carrying its own index in an extra cell so that
 * GroupKey and GroupHeader can find the DishRow again. Each group and the whole report end with a
 * count and an average margin, and once the rows are done NextBands adds one chart of the ten
 * best-selling dishes. Prepare must run first, since it resets the cursor and the chart flag.
 */
#include "TfrmRepContents.h"

#include "AnalysisChart.h"
#include "DeskDishTexts.h"
#include "ReportTexts.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"

#include <algorithm>

namespace vz {

namespace {
// The margin column, printed with a "%" suffix; totals turns its sum into an average.
constexpr int RateColumn = 12;
constexpr int RowColumn = 13; // past the printed columns: the row's place in m_rows
// Indexed by the clamped Page argument, so Page 0 filters by big category and Page 4 by one dish.
constexpr DishFilterKind PageKinds[] = {DishFilterKind::BigCategory, DishFilterKind::Department,
                                        DishFilterKind::Dispatch, DishFilterKind::Shift,
                                        DishFilterKind::Dish};
} // namespace

TfrmRepContents::TfrmRepContents(const QVariantMap &arguments) : TfrmBaseReport(arguments) {
    setLandscape(true);
}

DishQuery TfrmRepContents::queryOf(const QVariantMap &arguments) {
    // Clamping keeps the index inside the five entries of PageKinds: Page 7 reads as 4 and Page -2
    // as 0. Sort is clamped to 0–3 the same way, and dates that are not ISO give invalid QDates.
    const int page = std::clamp(arguments.value(QStringLiteral("Page")).toInt(), 0, 4);
    return {QDate::fromString(arguments.value(QStringLiteral("BegDate")).toString(), Qt::ISODate),
            QDate::fromString(arguments.value(QStringLiteral("EndDate")).toString(), Qt::ISODate),
            PageKinds[page], arguments.value(QStringLiteral("Value")).toString(),
            DishSort(std::clamp(arguments.value(QStringLiteral("Sort")).toInt(), 0, 3))};
}

void TfrmRepContents::Prepare() {
    namespace t = texts::dish;
    setRepTitle(tr8(t::Caption));
    const DishQuery q = queryOf(arguments());
    // Clamped exactly as in queryOf, so the header texts from t::Pages belong to the same page the
    // query ran.
    const int page = std::clamp(arguments().value(QStringLiteral("Page")).toInt(), 0, 4);
    addHeaderLine(tr8(texts::sales::RepBeg).arg(q.from.toString(Qt::ISODate)) + QStringLiteral("    ") +
                  tr8(texts::sales::RepEnd).arg(q.to.toString(Qt::ISODate)));
    // On the dish page the value is the dish number itself; the other pages print the name passed
    // in ValueName.
    const QString chosen = q.kind == DishFilterKind::Dish ? q.value : argument("ValueName");
    // An empty Value means no filter, and the page's own text (entry 3) stands in for a name.
    addHeaderLine(tr8(t::Pages[page][2]).arg(q.value.isEmpty() ? tr8(t::Pages[page][3]) : chosen));

    using K = ReportColumn::Kind;
    const double widths[] = {16, 34, 12, 16, 16, 16, 16, 16, 20, 22, 22, 20, 20};
    for (int i = 0; i < int(std::size(t::Columns)); ++i) {
        // The first three columns are text, the next five quantities, the rest amounts, and every
        // column from index 3 on is summed, the margin too. For example, column 5 is a summed
        // quantity.
        const K kind = i < 3 ? K::Text : i < 8 ? K::Quantity : K::Amount;
        addColumn(tr8(t::Columns[i]), widths[i], kind, i >= 3,
                  i == RateColumn ? QStringLiteral("%") : QString());
    }
    m_rows = AnalyseDishes(TfrmBaseDataModule::instance().db(), q);
    // Within the page's sort order, the rows of one category together.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const DishRow &a, const DishRow &b) {
        return std::tie(a.bsNo, a.ssNo) < std::tie(b.bsNo, b.ssNo);
    });
    m_next = 0;
    m_chartDone = false;
}

bool TfrmRepContents::NextRow(ReportRow &row) {
    if (m_next >= m_rows.size())
        return false;
    const DishRow &r = m_rows.at(m_next);
    // The last cell, index 13, is not printed and holds the row's index for the group callbacks. A
    // row without a rate gets an empty cell rather than 0.
    row = {r.foodNo,
           r.name,
           r.unit,
           amount(r.orderCount),
           amount(r.presentCount),
           amount(r.returnCount),
           amount(r.returnPresentCount),
           amount(r.count),
           amount(r.presentMoney),
           amount(r.total),
           amount(r.sales),
           amount(r.cost),
           r.rate ? amount(CentsRounded(*r.rate)) : QVariant(),
           qlonglong(m_next)};
    ++m_next;
    return true;
}

QString TfrmRepContents::GroupKey(const ReportRow &row) const {
    // Reads back the index that NextRow stored, so the key always matches the sorted m_rows. The
    // '#' keeps the key non-empty even when both category numbers are empty.
    const DishRow &r = m_rows.at(row.at(RowColumn).toLongLong());
    return QLatin1Char('#') + r.bsNo + QLatin1Char('\t') + r.ssNo;
}

QList<ReportBand> TfrmRepContents::GroupHeader(const ReportRow &firstRow) const {
    const qsizetype at = firstRow.at(RowColumn).toLongLong();
    const DishRow &r = m_rows.at(at);
    QList<ReportBand> bands;
    auto heading = [&](const QString &text) {
        ReportBand b = lineBand({text}, ReportBand::Kind::GroupHeader, 6);
        for (ReportLabel &l : b.labels)
            l.bold = true;
        bands.append(b);
    };
    // The big category heads only its first small category.
    if (at == 0 || m_rows.at(at - 1).bsNo != r.bsNo)
        heading(tr8(texts::dish::RepBig).arg(r.bsName));
    heading(tr8(texts::dish::RepSmall).arg(r.ssName));
    return bands;
}

QStringList TfrmRepContents::totals(const ReportTotals &t, const char *caption) const {
    QStringList cells = totalCells(t, tr8(caption).arg(t.rows));
    // When the totals hold fewer sums than the margin column, the average starts from a default
    // Money.
    const Money sum = RateColumn < t.sums.size() ? t.sums.at(RateColumn) : Money();
    // The summed margins are replaced by AverageMargin of that sum over the row count, since a sum
    // of percentages means nothing.
    cells[RateColumn] = PercentText(AverageMargin(sum, t.rows));
    return cells;
}

QStringList TfrmRepContents::GroupFooter(const ReportTotals &group) const {
    return totals(group, texts::GroupTotal);
}

QStringList TfrmRepContents::Summary(const ReportTotals &all) const {
    return totals(all, texts::ReportTotal);
}

bool TfrmRepContents::NextBands(QList<ReportBand> &out) {
    // The base class's bands come first; the chart follows only when it has none left.
    if (TfrmBaseReport::NextBands(out))
        return true;
    // The chart is added once, and not at all when the analysis is empty.
    if (m_chartDone || m_rows.isEmpty())
        return false;
    m_chartDone = true;
    out << AnalysisChart::band(tr8(texts::dish::ChartTop), TopDishes(m_rows, 10), 70);
    return true;
}

} // namespace vz
