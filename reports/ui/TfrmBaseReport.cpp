/*
 * Holds the page layout, titles and columns of a list report and turns the rows of a concrete
 * report's NextRow into bands for the engine. prepare() resets the title and the group state, then
 * calls Prepare, under a longer statement limit when a database is open. addColumn places columns
 * left to right; titleBands and columnHeaderBand describe the top of a page. Each NextBands call
 * gives any group footer and header that are due, then one detail band; after the last row it
 * gives the closing footer and the summary and returns false on the next call. Group and report
 * totals add up each summed column in Money.
 */
#include "TfrmBaseReport.h"

#include "ReportTexts.h"
#include "TfrmBaseDataModule.h"

#include <QRectF>

namespace vz {

namespace {
// Band heights in millimetres.
constexpr double TitleHeight = 10;
constexpr double RepTitleHeight = 9;
constexpr double HeaderLineHeight = 6;
constexpr double ColumnHeaderHeight = 7;
constexpr double GroupFooterHeight = 6;
constexpr double SummaryHeight = 7;
} // namespace

TfrmBaseReport::TfrmBaseReport(const QVariantMap &arguments)
    : m_arguments(arguments), m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter) {}

TfrmBaseReport::~TfrmBaseReport() = default;

void TfrmBaseReport::prepare() {
    m_title.clear();
    // Without a data module the business name stays empty.
    if (TfrmBaseDataModule::exists())
        m_title = TfrmBaseDataModule::instance().Context.UnitName;
    // Resets the stream so a report prepared again starts from its first row with fresh totals.
    m_started = false;
    m_done = false;
    m_groupKey.clear();
    m_group = {};
    m_all = {};
    // A report may read long; the front desk's short limit is not for it.
    if (TfrmBaseDataModule::exists() && TfrmBaseDataModule::instance().Database) {
        // The longer limit is set for the scope of this block, which holds only the call to
        // Prepare().
        StatementTimeout longer(TfrmBaseDataModule::instance().db(), ReportStatementTimeoutMs);
        Prepare();
    } else {
        Prepare();
    }
}

void TfrmBaseReport::EndPrint() {
    qyRep.reset();
}

Query &TfrmBaseReport::openRep(const QString &sql) {
    // Replaces any earlier statement of this report.
    qyRep = std::make_unique<Query>(TfrmBaseDataModule::instance().db(), sql);
    return *qyRep;
}

Query &TfrmBaseReport::openRep(const SqlPair &sql) {
    // Picks the statement text that fits the connection's verType.
    return openRep(sql.choose(TfrmBaseDataModule::instance().db().verType()));
}

void TfrmBaseReport::addColumn(const QString &caption, double widthMm, ReportColumn::Kind kind, bool summed,
                               const QString &suffix) {
    ReportColumn c;
    c.suffix = suffix;
    c.caption = caption;
    c.width = widthMm;
    c.kind = kind;
    c.summed = summed;
    // Each column starts where the one before ends: widths 30, 20 and 25 give x = 0, 30 and 50.
    c.x = m_columns.isEmpty() ? 0 : m_columns.last().x + m_columns.last().width;
    c.align = kind == ReportColumn::Kind::Text ? Qt::AlignLeft : Qt::AlignRight;
    m_columns.append(c);
}

void TfrmBaseReport::setLandscape(bool landscape) {
    m_layout.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

double TfrmBaseReport::contentWidth() const {
    // The printable width in millimetres: 190 on A4 portrait with 10 mm margins, 277 in landscape.
    return m_layout.paintRect(QPageLayout::Millimeter).width();
}

QList<ReportBand> TfrmBaseReport::titleBands() const {
    const double width = contentWidth();
    QList<ReportBand> bands;
    auto centred = [&](const QString &text, double pointSize, double height) {
        ReportBand b;
        b.kind = ReportBand::Kind::Title;
        b.height = height;
        b.labels.append({text, 0, width, Qt::AlignHCenter, pointSize, true});
        bands.append(b);
    };
    centred(m_title, 16, TitleHeight);
    centred(m_repTitle, 14, RepTitleHeight);
    for (const QString &line : m_headerLines) {
        ReportBand b;
        b.kind = ReportBand::Kind::Title;
        b.height = HeaderLineHeight;
        b.labels.append({line, 0, width, Qt::AlignLeft, 10, false});
        bands.append(b);
    }
    ReportBand gap;
    gap.kind = ReportBand::Kind::Title;
    gap.height = 2;
    bands.append(gap);
    return bands;
}

ReportBand TfrmBaseReport::columnHeaderBand() const {
    ReportBand b;
    b.kind = ReportBand::Kind::ColumnHeader;
    b.height = ColumnHeaderHeight;
    for (const ReportColumn &c : m_columns)
        b.labels.append({c.caption, c.x, c.width, c.align, 10, true});
    // A rule is drawn under the header only when there are columns.
    b.ruleBelow = !m_columns.isEmpty();
    return b;
}

ReportBand TfrmBaseReport::lineBand(const QStringList &cells, ReportBand::Kind kind, double height) const {
    ReportBand b;
    b.kind = kind;
    b.height = height;
    // Cells beyond the columns are dropped; columns beyond the cells stay blank.
    const int n = std::min(int(cells.size()), int(m_columns.size()));
    for (int i = 0; i < n; ++i) {
        if (cells.at(i).isEmpty())
            continue;
        const ReportColumn &c = m_columns.at(i);
        double width = c.width;
        // A left-aligned text widens over following empty cells: cells "Total", "", "5" on widths
        // 30, 20, 25 give "Total" a width of 50.
        if (c.align & Qt::AlignLeft)
            for (int j = i + 1; j < m_columns.size() && (j >= n || cells.at(j).isEmpty()); ++j)
                width += m_columns.at(j).width;
        b.labels.append({cells.at(i), c.x, width, c.align, 10, false});
    }
    return b;
}

QString TfrmBaseReport::cellText(int column, const QVariant &value) const {
    // Invalid or null values print blank, without the suffix.
    if (!value.isValid() || value.isNull())
        return {};
    const ReportColumn &c = m_columns.at(column);
    // A Money value is used as it is; any other value is read through Money::fromSql.
    auto asMoney = [&value] {
        return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>()
                                                                : Money::fromSql(value);
    };
    switch (c.kind) {
    case ReportColumn::Kind::Amount:
        return money(asMoney()) + c.suffix;
    case ReportColumn::Kind::Quantity:
        return asMoney().toString() + c.suffix;
    case ReportColumn::Kind::Number:
        return QString::number(value.toLongLong()) + c.suffix;
    case ReportColumn::Kind::Text:
        break;
    }
    return value.toString() + c.suffix;
}

void TfrmBaseReport::addUp(ReportTotals &totals, const ReportRow &row) const {
    ++totals.rows;
    // Sized to the column count on every call, so a sum exists for each column.
    totals.sums.resize(m_columns.size());
    for (int i = 0; i < m_columns.size() && i < row.size(); ++i) {
        const ReportColumn &c = m_columns.at(i);
        const QVariant &v = row.at(i);
        if (!c.summed || v.isNull())
            continue;
        // Whole numbers go in as Money::units, so a count of 3 adds 3 units and totalCells prints
        // the total with sum.toString().
        if (c.kind == ReportColumn::Kind::Amount || c.kind == ReportColumn::Kind::Quantity)
            totals.sums[i] +=
                v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromSql(v);
        else
            totals.sums[i] += Money::units(v.toLongLong());
    }
}

QStringList TfrmBaseReport::totalCells(const ReportTotals &totals, const QString &first) const {
    QStringList cells(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const ReportColumn &c = m_columns.at(i);
        // A column with no sum recorded counts as zero.
        const Money sum = i < totals.sums.size() ? totals.sums.at(i) : Money();
        if (c.summed)
            cells[i] = c.kind == ReportColumn::Kind::Amount ? money(sum) : sum.toString();
    }
    if (!cells.isEmpty())
        cells[0] = first;
    return cells;
}

// The default empty key means no groups, so no group header or footer is ever made.
QString TfrmBaseReport::GroupKey(const ReportRow &) const {
    return {};
}

QList<ReportBand> TfrmBaseReport::GroupHeader(const ReportRow &) const {
    return {};
}

QStringList TfrmBaseReport::GroupFooter(const ReportTotals &group) const {
    return totalCells(group, tr8(texts::GroupTotal).arg(group.rows));
}

QStringList TfrmBaseReport::Summary(const ReportTotals &all) const {
    return totalCells(all, tr8(texts::ReportTotal).arg(all.rows));
}

bool TfrmBaseReport::NextBands(QList<ReportBand> &out) {
    if (m_done)
        return false;
    auto footer = [&] {
        // A footer is due only for a keyed group that has taken rows.
        if (m_groupKey.isEmpty() || m_group.rows == 0)
            return;
        const QStringList cells = GroupFooter(m_group);
        if (!cells.isEmpty())
            out.append(lineBand(cells, ReportBand::Kind::GroupFooter, GroupFooterHeight));
    };
    ReportRow row;
    // After the last row the closing footer and the summary, with a rule above, come in this call,
    // which still returns true; the next call returns false.
    if (!NextRow(row)) {
        footer();
        const QStringList cells = Summary(m_all);
        if (!cells.isEmpty()) {
            ReportBand b = lineBand(cells, ReportBand::Kind::Summary, SummaryHeight);
            b.ruleAbove = true;
            out.append(b);
        }
        m_done = true;
        return true;
    }
    const QString key = GroupKey(row);
    // A changed key closes the group before it; m_started keeps the first row from closing a group
    // that never began. Keys A, A, B give A's footer and then B's header before the third row.
    if (m_started && key != m_groupKey) {
        footer();
        m_group = {};
    }
    // A header opens each keyed group at its first row.
    if (m_group.rows == 0 && !key.isEmpty())
        out.append(GroupHeader(row));
    m_started = true;
    m_groupKey = key;

    QStringList cells;
    for (int i = 0; i < m_columns.size(); ++i)
        cells.append(i < row.size() ? cellText(i, row.at(i)) : QString());
    out.append(lineBand(cells, ReportBand::Kind::Detail));
    // The row counts in its group and in the report total after its detail band is laid out.
    addUp(m_group, row);
    addUp(m_all, row);
    return true;
}

} // namespace vz
