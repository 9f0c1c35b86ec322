/*
 * Prints the settled bills of a date range as a table grouped by department. Prepare builds
 * fifteen columns and loads the bills, and NextRow hands them out in the order AnalyseDesks
 * returned. Each row carries a sixteenth cell, "departNo<TAB>departName", that GroupKey and
 * GroupHeader read. Group footers and the summary put the bill count in column 1 and the average
 * margin in the margin column, and NextBands ends with a chart of at most twenty desks' takings
 * once the base bands are exhausted.
 */
#include "TfrmRepDesk.h"

#include "AnalysisChart.h"
#include "DeskDishTexts.h"
#include "ReportTexts.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"

namespace vz {

namespace {
// Department number and name joined by a tab; the heading prints only the part after the tab.
constexpr int DepartColumn = 15; // past the printed columns: the group key only
constexpr int RateColumn = 14;
} // namespace

TfrmRepDesk::TfrmRepDesk(const QVariantMap &arguments) : TfrmBaseReport(arguments) {
    setLandscape(true);
}

void TfrmRepDesk::Prepare() {
    namespace t = texts::desk;
    setRepTitle(tr8(t::Caption));
    const QDate from = QDate::fromString(argument("BegDate"), Qt::ISODate);
    const QDate to = QDate::fromString(argument("EndDate"), Qt::ISODate);
    addHeaderLine(tr8(texts::sales::RepBeg).arg(from.toString(Qt::ISODate)) + QStringLiteral("    ") +
                  tr8(texts::sales::RepEnd).arg(to.toString(Qt::ISODate)));
    using K = ReportColumn::Kind;
    // One width and one kind per entry of t::Columns, fifteen of each, in the same order.
    const double widths[] = {12, 32, 18, 9, 18, 16, 16, 16, 16, 16, 18, 18, 30, 18, 16};
    const K kinds[] = {K::Text,   K::Text,   K::Text,   K::Number, K::Amount, K::Amount, K::Amount, K::Amount,
                       K::Amount, K::Amount, K::Amount, K::Amount, K::Text,   K::Amount, K::Amount};
    for (int i = 0; i < int(std::size(t::Columns)); ++i) {
        // Every column that is not text is summed, the guest count (Number) included.
        const bool summed = kinds[i] != K::Text;
        addColumn(tr8(t::Columns[i][1]), widths[i], kinds[i], summed,
                  i == RateColumn ? QStringLiteral("%") : QString());
    }
    m_bills = AnalyseDesks(TfrmBaseDataModule::instance().db(), from, to);
    m_next = 0;
    m_chartDone = false;
}

bool TfrmRepDesk::NextRow(ReportRow &row) {
    if (m_next >= m_bills.size())
        return false;
    // Post-increment: the cursor moves past this bill before its row is built.
    const DeskBillRow &b = m_bills.at(m_next++);
    row = {b.settledOn,
           b.xflsh,
           b.deskName,
           b.guests,
           amount(b.food),
           amount(b.low),
           amount(b.room),
           amount(b.service),
           amount(b.rebate),
           amount(b.scot),
           amount(b.total),
           amount(b.received),
           b.payKinds,
           amount(b.cost),
           b.rate ? amount(CentsRounded(*b.rate)) : QVariant(),
           b.departNo + QLatin1Char('\t') + b.departName};
    return true;
}

QString TfrmRepDesk::GroupKey(const ReportRow &row) const {
    // Never empty, so a desk without a department still forms its group.
    return QLatin1Char('#') + row.at(DepartColumn).toString();
}

QList<ReportBand> TfrmRepDesk::GroupHeader(const ReportRow &firstRow) const {
    // section(…, 1) keeps what follows the first tab, so "03\tHall" gives "Hall"; a department
    // without a name gets an empty heading argument.
    const QString name = firstRow.at(DepartColumn).toString().section(QLatin1Char('\t'), 1);
    ReportBand b = lineBand({tr8(texts::desk::RepDepart).arg(name)}, ReportBand::Kind::GroupHeader, 7);
    for (ReportLabel &l : b.labels)
        l.bold = true;
    return {b};
}

QStringList TfrmRepDesk::totals(const ReportTotals &t, const char *caption) const {
    // The caption's placeholder is filled with nothing; the count goes in column 1 instead, so a
    // group of 12 bills shows "12" under the bill number.
    QStringList cells = totalCells(t, tr8(caption).arg(QString()));
    cells[1] = QString::number(t.rows);
    const Money sum = RateColumn < t.sums.size() ? t.sums.at(RateColumn) : Money();
    // As in the dish report, the summed margins become their average over the bill count.
    cells[RateColumn] = PercentText(AverageMargin(sum, t.rows));
    return cells;
}

QStringList TfrmRepDesk::GroupFooter(const ReportTotals &group) const {
    return totals(group, texts::GroupTotal);
}

QStringList TfrmRepDesk::Summary(const ReportTotals &all) const {
    return totals(all, texts::ReportTotal);
}

bool TfrmRepDesk::NextBands(QList<ReportBand> &out) {
    if (TfrmBaseReport::NextBands(out))
        return true;
    if (m_chartDone || m_bills.isEmpty())
        return false;
    m_chartDone = true;
    // Only the first twenty entries of DeskEarnings are charted, once, and not at all when there
    // are no bills.
    out << AnalysisChart::band(tr8(texts::desk::ChartEarnings), DeskEarnings(m_bills).mid(0, 20), 70);
    return true;
}

} // namespace vz
