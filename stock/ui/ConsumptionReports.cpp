/*
 * Builds the printed consumption document for one XSNO as a report. Prepare loads its lines and
 * lays out the header and columns, NextRow hands the lines out one at a time, and GroupKey splits
 * them by staff member. The footer and summary rows total each group and the whole, and
 * RegisterConsumptionReports makes the report available by name.
 */
#include "ConsumptionReports.h"

#include "ConsumptionTexts.h"
#include "ReportPreview.h"
#include "TfrmBaseDataModule.h"

namespace vz {

namespace {
namespace ct = texts::consumption;
// Index of the staff cell in each row: code, name, unit, price, quantity and amount come first, at
// indexes 0 to 5.
constexpr int StaffColumn = 6;
} // namespace

void TfrmRepStoreSell::Prepare() {
    // m_next is reset together with the lines, so each Prepare restarts the row sequence.
    m_lines = LoadPrintedConsumption(TfrmBaseDataModule::instance().db(), argument("XSNO"));
    m_next = 0;
    setRepTitle(tr8(ct::PrintTitle));
    // Store and operator come from the first line; with no lines the header shows them empty.
    const QString store = m_lines.isEmpty() ? QString() : m_lines.first().STNAME;
    const QString op = m_lines.isEmpty() ? QString() : m_lines.first().BNNAME;
    addHeaderLine(QStringLiteral("%1：%2    %3：%4    %5：%6")
                      .arg(tr8(ct::PrintSerial), argument("XSNO"), tr8(ct::PrintStore), store,
                           tr8(ct::PrintOperator), op));
    using K = ReportColumn::Kind;
    addColumn(tr8(ct::ColCode), 18);
    addColumn(tr8(ct::ColName), 34);
    addColumn(tr8(ct::ColUnit), 12);
    addColumn(tr8(ct::PrintUnitPrice), 20, K::Amount);
    addColumn(tr8(ct::ColQuantity), 18, K::Amount);
    addColumn(tr8(ct::PrintAmount), 22, K::Amount, true);
    addColumn(tr8(ct::ColStaff), 20);
    addColumn(tr8(ct::ColRemark), 36);
}

bool TfrmRepStoreSell::NextRow(ReportRow &row) {
    if (m_next >= m_lines.size())
        return false;
    const ConsumptionLine &l = m_lines.at(m_next++);
    // Cells follow the column order set in Prepare; price, quantity and amount are passed through
    // amount().
    row = {l.FOODNO, l.FOODNAME, l.UNIT, amount(l.DJ), amount(l.SL), amount(l.ZJE), l.ZYNAME, l.REMARK};
    return true;
}

QString TfrmRepStoreSell::GroupKey(const ReportRow &row) const {
    // Rows with the same staff cell form one group, closed by GroupFooter.
    return row.value(StaffColumn).toString();
}

QStringList TfrmRepStoreSell::GroupFooter(const ReportTotals &group) const {
    return totalCells(group, tr8(ct::PrintSubtotal));
}

QStringList TfrmRepStoreSell::Summary(const ReportTotals &all) const {
    return totalCells(all, tr8(ct::PrintSum));
}

void RegisterConsumptionReports() {
    // The factory builds a new report from the argument map each time the name is requested.
    RegisterReport(QString::fromLatin1(ct::RepStoreSell), [](const QVariantMap &arguments) {
        return std::make_unique<TfrmRepStoreSell>(arguments);
    });
}

} // namespace vz
