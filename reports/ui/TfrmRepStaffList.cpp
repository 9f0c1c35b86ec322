/*
 * Prints either a staff analysis page or one of the bill lists, chosen by whether a Page argument
 * is present. Prepare picks the title, header lines, rows and column texts for that case, then
 * shares the page width among the columns. NextRow reads each row's cells by column name and, on
 * the team-totals page, appends the team name past the printed columns. Only that page forms
 * groups. The summary replaces each rate column with the average rate of all rows, and a staff
 * page ends with a chart of the first twelve entries of its ranking.
 */
#include "TfrmRepStaffList.h"

#include "AnalysisChart.h"
#include "TfrmBaseDataModule.h"

namespace vz {

namespace t = texts::staff;
using t::Col;

namespace {

// Rate and Payments columns fall to the default: they are Text, and NextRow formats them with
// CellText.
ReportColumn::Kind kindOf(Col c) {
    switch (c) {
    case Col::Amount:
    case Col::Count:
        return ReportColumn::Kind::Amount;
    case Col::Number:
        return ReportColumn::Kind::Number;
    default:
        return ReportColumn::Kind::Text;
    }
}

} // namespace

TfrmRepStaffList::TfrmRepStaffList(const QVariantMap &arguments) : TfrmBaseReport(arguments) {
    // The wide lists go across the page.
    const QString page = argument("Page");
    setLandscape(page.isEmpty() || page.toInt() == int(StaffPage::OperDishes) ||
                 page.toInt() == int(StaffPage::OperBills) ||
                 page.toInt() == int(StaffPage::OperReservations) ||
                 page.toInt() == int(StaffPage::StaffBills));
}

// Nine report names, all printed by this class and told apart only by their arguments.
QStringList TfrmRepStaffList::reportNames() {
    return {QStringLiteral("frmRepOrderFood"),  QStringLiteral("frmRepBalance"),
            QStringLiteral("frmRepOrder"),      QStringLiteral("frmRepOrderStat"),
            QStringLiteral("frmRepBill"),       QStringLiteral("frmRepBillStat"),
            QStringLiteral("frmRepBillDetail"), QStringLiteral("frmRepMemOrder"),
            QStringLiteral("frmRepVipOrder")};
}

void TfrmRepStaffList::Prepare() {
    Connection &c = TfrmBaseDataModule::instance().db();
    const QDate from = QDate::fromString(argument("BegDate"), Qt::ISODate);
    const QDate to = QDate::fromString(argument("EndDate"), Qt::ISODate);
    addHeaderLine(tr8(t::RepBeg).arg(from.toString(Qt::ISODate)) + QStringLiteral("    ") +
                  tr8(t::RepEnd).arg(to.toString(Qt::ISODate)));
    // Reset so that a second Prepare starts without the previous columns and grouping.
    m_cols.clear();
    m_groupColumn = -1;
    if (isStaff()) {
        const auto page = StaffPage(argument("Page").toInt());
        const StaffPageInfo info = InfoOf(page);
        setRepTitle(tr8(info.reportTitle));
        addHeaderLine(tr8(info.personLabel) +
                      (argument("Person").isEmpty() ? tr8(t::AllStaff) : argument("PersonName")));
        m_rows = ReadStaffPage(c, page, from, to, argument("Person"));
        for (const auto &col : info.columns)
            m_cols << col;
        if (page == StaffPage::StaffBillTotals) {
            // The group heading names the team; the lines start with the employee's number.
            m_cols.removeFirst();
            // Only the first column is replaced; the page's other columns keep their order.
            m_cols.prepend({"ZYBH", "编号", Col::Text, false});
            // The index of the team name within the row data, which NextRow appends to each
            // printed row.
            m_groupColumn = m_rows.column(QStringLiteral("GNAME"));
        }
        // Only staff pages have a ranking; the lists clear it, so NextBands adds no chart for
        // them.
        m_ranking = StaffRanking(page, m_rows);
    } else {
        const QString list = argument("List");
        if (list == QLatin1String("members")) {
            setRepTitle(tr8(t::MemberCaption));
            addHeaderLine(
                tr8(t::RepCard).arg(argument("CARDNO").isEmpty() ? tr8(t::AllMembers) : argument("CARDNO")));
            m_rows = ReadMemberBills(c, from, to, argument("CARDNO"));
        } else if (list == QLatin1String("credits")) {
            setRepTitle(tr8(t::CreditCaption));
            addHeaderLine(tr8(t::RepAccount)
                              .arg(argument("VIPNO").isEmpty() ? tr8(t::AllAccounts) : argument("KeyName")));
            m_rows = ReadCreditBills(c, from, to, argument("VIPNO"));
        } else {
            setRepTitle(tr8(t::BillCaption));
            addHeaderLine(
                tr8(t::RepDepart)
                    .arg(argument("DEPARTNO").isEmpty() ? tr8(t::AllDeparts) : argument("DepartName")) +
                QStringLiteral("    ") +
                tr8(t::RepShift).arg(argument("NMNO").isEmpty() ? tr8(t::AllShifts) : argument("ShiftName")));
            m_rows = ReadBills(c, {from, to, argument("DEPARTNO"), argument("NMNO")});
        }
        for (const auto &col : t::BillReportColumns)
            m_cols << col;
        m_ranking.clear();
    }
    // The columns share the width of the page, text a little wider than figures.
    double weight = 0;
    // Text and payment columns weigh 1.4, the others 1. With two text and three figure columns the
    // weight is 5.8, so a content width of 174 gives a unit of 30: 42 for each text column and 30
    // for each figure.
    auto share = [](Col kind) { return kind == Col::Text || kind == Col::Payments ? 1.4 : 1; };
    for (const auto &col : m_cols)
        weight += share(col.kind);
    const double unit = contentWidth() / weight;
    for (const auto &col : m_cols)
        addColumn(tr8(col.caption), unit * share(col.kind), kindOf(col.kind),
                  col.summed && col.kind != Col::Rate);
    m_next = 0;
    m_chartDone = false;
}

bool TfrmRepStaffList::NextRow(ReportRow &row) {
    if (m_next >= m_rows.rows.size())
        return false;
    // Cleared because the row is rebuilt from m_cols.
    row.clear();
    for (const auto &col : m_cols) {
        const QVariant v = m_rows.value(m_next, QLatin1String(col.name));
        // Values of the other kinds go in raw, so the base class can sum them.
        row << (kindOf(col.kind) == ReportColumn::Kind::Text ? QVariant(CellText(col.kind, v)) : v);
    }
    if (m_groupColumn >= 0)
        row << m_rows.rows.at(m_next).at(m_groupColumn);
    ++m_next;
    return true;
}

QString TfrmRepStaffList::GroupKey(const ReportRow &row) const {
    // A team of no name is a group too.
    return m_groupColumn >= 0 ? QStringLiteral("#") + row.last().toString() : QString();
}

QList<ReportBand> TfrmRepStaffList::GroupHeader(const ReportRow &firstRow) const {
    ReportBand b =
        lineBand({tr8(t::GroupHead).arg(firstRow.last().toString())}, ReportBand::Kind::GroupHeader, 7);
    // The column headings are repeated under each team's heading.
    return {b, columnHeaderBand()};
}

QStringList TfrmRepStaffList::GroupFooter(const ReportTotals &group) const {
    return totalCells(group, tr8(t::Subtotal).arg(group.rows));
}

QStringList TfrmRepStaffList::Summary(const ReportTotals &all) const {
    QStringList cells = totalCells(all, tr8(t::Total).arg(all.rows));
    for (int i = 0; i < m_cols.size(); ++i)
        if (m_cols.at(i).kind == Col::Rate) {
            // Computed over all rows, not over a group. An empty result leaves the cell blank.
            const auto avg = AverageRate(m_rows);
            cells[i] = avg ? avg->toString(2) + QLatin1Char('%') : QString();
        }
    return cells;
}

bool TfrmRepStaffList::NextBands(QList<ReportBand> &out) {
    if (TfrmBaseReport::NextBands(out))
        return true;
    if (m_chartDone || m_ranking.isEmpty())
        return false;
    m_chartDone = true;
    // The first twelve ranking entries are charted, once, after the base bands.
    out << AnalysisChart::band(tr8(t::Ranking), m_ranking.mid(0, 12), 70);
    return true;
}

} // namespace vz
