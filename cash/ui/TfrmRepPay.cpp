/*
 * Fills the printed handover report: Prepare sets the header, columns and figures, NextRow hands
 * out one line per payment kind, and Summary adds the totals line.
 */
#include "TfrmRepPay.h"

#include "ReportPreview.h"
#include "ShiftTexts.h"
#include "TfrmBaseDataModule.h"

namespace vz {

namespace sh = texts::shift;

void TfrmRepPay::Prepare() {
    setRepTitle(tr8(sh::RepTitle));
    addHeaderLine(tr8(sh::RepTime) + QLatin1Char(' ') + argument("time"));
    addHeaderLine(tr8(sh::RepOperator) + QLatin1Char(' ') + argument("operator"));
    using K = ReportColumn::Kind;
    addColumn(tr8(sh::ColKind), 40);
    addColumn(tr8(sh::ColStart), 35, K::Amount, true);
    addColumn(tr8(sh::ColCount), 30, K::Number, true);
    addColumn(tr8(sh::ColIncome), 35, K::Amount, true);
    addColumn(tr8(sh::ColTotal), 35, K::Amount, true);
    // Figures passed in are printed as they are; without them, the current figures of operatorNo
    // are loaded.
    if (arguments().contains(QStringLiteral("report")))
        m_report = arguments().value(QStringLiteral("report")).value<ShiftReport>();
    else
        m_report = LoadShiftReport(TfrmBaseDataModule::instance().db(), argument("operatorNo"));
    // The counted line appears only when counted parses, with its variance against the figures
    // chosen above.
    const auto counted = Money::parse(argument("counted"));
    if (counted)
        addHeaderLine(QStringLiteral("%1 %2    %3 %4")
                          .arg(tr8(sh::Counted), money(*counted), tr8(sh::Variance),
                               money(CashVariance(m_report, *counted))));
    // Resetting m_next lets a second Prepare print the rows from the start.
    m_next = 0;
}

bool TfrmRepPay::NextRow(ReportRow &row) {
    if (m_next >= m_report.rows.size())
        return false;
    const ShiftKindRow &k = m_report.rows.at(m_next++);
    row = {k.name, amount(k.startMoney), k.count, amount(k.income), amount(k.total())};
    return true;
}

QStringList TfrmRepPay::Summary(const ReportTotals &all) const {
    return totalCells(all, tr8(sh::Totals));
}

// Makes the report available under ReportName; each preview builds a fresh TfrmRepPay from its
// arguments.
void RegisterShiftReports() {
    RegisterReport(QString::fromLatin1(sh::ReportName),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepPay>(arguments); });
}

} // namespace vz
