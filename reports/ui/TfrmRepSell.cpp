/*
 * Prints the sales analysis as free bands rather than table rows. Prepare reads the filter
 * arguments, writes the header and runs AnalyseSales once. NextBands then emits every band in a
 * single call: income by payment kind with its totals, other income, takings by big category, the
 * business and total figures, and a chart by day. NextRow returns false, so the base class prints
 * no table.
 */
#include "TfrmRepSell.h"

#include "AnalysisChart.h"
#include "SalesFigures.h"
#include "SalesTexts.h"
#include "TfrmBaseDataModule.h"

namespace vz {

namespace {

// Lays out up to three cells in fixed columns at x 0, 60 and 100 with widths 60, 40 and 40. The
// first cell is left-aligned, the others right-aligned, and cells past the third are dropped.
ReportBand row(const QStringList &cells, bool bold = false) {
    static const double xs[] = {0, 60, 100}, widths[] = {60, 40, 40};
    ReportBand b;
    b.height = 6;
    // A line of one text (a heading, the dashes) runs across the three columns.
    for (int i = 0; i < cells.size() && i < 3; ++i)
        b.labels.append({cells.at(i), xs[i], cells.size() == 1 ? xs[2] + widths[2] : widths[i],
                         i == 0 ? Qt::AlignLeft : Qt::AlignRight, 10, bold});
    return b;
}

ReportBand heading(const char *text) {
    // Headings are bold rows, 8 high instead of 6.
    ReportBand b = row({tr8(text)}, true);
    b.height = 8;
    return b;
}

} // namespace

void TfrmRepSell::Prepare() {
    namespace t = texts::sales;
    setRepTitle(tr8(t::Caption));
    AnalysisFilter f{QDate::fromString(argument("BegDate"), Qt::ISODate),
                     QDate::fromString(argument("EndDate"), Qt::ISODate), argument("DEPARTNO"),
                     argument("NMNO")};
    addHeaderLine(tr8(t::RepBeg).arg(f.from.toString(Qt::ISODate)) + QStringLiteral("    ") +
                  tr8(t::RepEnd).arg(f.to.toString(Qt::ISODate)));
    // An empty department or shift key means all of them, and the header says so instead of
    // printing a name.
    addHeaderLine(tr8(t::RepDepart).arg(f.departNo.isEmpty() ? tr8(t::AllDesks) : argument("DepartName")) +
                  QStringLiteral("    ") +
                  tr8(t::RepShift).arg(f.shiftNo.isEmpty() ? tr8(t::AllShifts) : argument("ShiftName")));
    m_sales = AnalyseSales(TfrmBaseDataModule::instance().db(), f);
    m_done = false;
}

bool TfrmRepSell::NextBands(QList<ReportBand> &out) {
    namespace t = texts::sales;
    // After the one call that emits everything, m_done makes the next call return false so the
    // base class stops asking.
    if (m_done)
        return false;
    m_done = true;
    auto money = [](Money m) { return m.toString(2); };

    out << heading(t::RepIncome) << row({tr8(t::PayKind), tr8(t::IncomeCount), tr8(t::IncomeMoney)}, true)
        << row({tr8(t::Dashes)});
    for (const SalesIncomeRow &r : m_sales.income)
        out << row({r.psName, QString::number(r.count), money(r.amount)});
    const SalesIncomeRow total = m_sales.incomeTotal(), cash = m_sales.actualIncome();
    out << row({tr8(t::RepIncomeTotal), QString::number(total.count), money(total.amount)})
        << row({tr8(t::RepActual), QString::number(cash.count), money(cash.amount)});

    // Other income has no count, so its middle cell stays empty.
    out << heading(t::RepOther) << row({tr8(t::RepOtherKind), QString(), tr8(t::IncomeMoney)}, true);
    for (const NamedAmount &r : m_sales.otherIncome)
        out << row({r.name, QString(), money(r.amount)});

    out << heading(t::RepBands) << row({tr8(t::BandName), tr8(t::BandMoney), tr8(t::BandCost)}, true);
    for (const SalesBandRow &r : m_sales.bands)
        out << row({r.bsName, money(r.amount), money(r.cost)});

    const QStringList values = SalesValueTexts(m_sales.totals);
    // Value i takes its caption from t::Values[i][1]. The business heading comes before value 0
    // and the totals heading before value BusinessValues, which splits the figures into two
    // sections.
    for (int i = 0; i < values.size(); ++i) {
        if (i == 0)
            out << heading(t::RepBusiness);
        if (i == t::BusinessValues)
            out << heading(t::RepTotal);
        out << row({tr8(t::Values[i][1]), QString(), values.at(i)});
    }
    // The chart by day is added only when there are days.
    if (!m_sales.byDay.isEmpty())
        out << AnalysisChart::band(tr8(t::ChartByDay), m_sales.byDay, 70);
    return true;
}

} // namespace vz
