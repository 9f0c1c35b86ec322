/*
 * Defines the two stock reports on top of TfrmBaseReport. For each report, Prepare sets the title,
 * header lines and columns, then loads every row into m_lines in one go and resets m_next to zero.
 * NextRow then hands out one loaded row per call and returns false once the list is used up. Each
 * row's cells must come in the same order and number as the columns added in Prepare.
 * RegisterStockReports maps each report's name to a factory that builds it from the preview's
 * arguments.
 */
#include "StockReports.h"

#include "ReportPreview.h"
#include "StockTexts.h"
#include "TfrmBaseDataModule.h"

#include <QDateTime>

namespace vz {

namespace {

namespace st = texts::stock;

// Both reports read through the data module's connection.
Connection &database() {
    return TfrmBaseDataModule::instance().db();
}

// The printed-at header line: the translated label, then the current local time as year-month-day
// hours:minutes:seconds.
QString printTime() {
    return tr8(st::PrintTime) + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dateText(const QDate &d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void TfrmRepChecked::Prepare() {
    setRepTitle(tr8(st::CheckedTitle));
    addHeaderLine(printTime());
    using K = ReportColumn::Kind;
    addColumn(tr8(st::ColCategory), 24);
    addColumn(tr8(st::ColNo), 16);
    addColumn(tr8(st::ColName), 34);
    addColumn(tr8(st::ColUnit), 12);
    addColumn(tr8(st::ColPrice), 18, K::Amount);
    addColumn(tr8(st::ColLimit), 14);
    addColumn(tr8(st::ColStoreCount), 20, K::Amount, true);
    addColumn(tr8(st::ColTotalCost), 26, K::Amount, true);
    addColumn(tr8(st::ColTotalMoney), 26, K::Amount, true);
    // The whole list is read here; m_next goes back to zero so that a repeated Prepare starts from
    // the first row again.
    m_lines = LoadOpeningStockList(database());
    m_next = 0;
}

// Hands out the loaded lines in order. It gives nine cells, matching the nine columns added in
// Prepare.
bool TfrmRepChecked::NextRow(ReportRow &row) {
    if (m_next >= m_lines.size())
        return false;
    const OpeningStockLine &l = m_lines.at(m_next++);
    row = {l.SSNAME,
           l.FOODNO,
           l.NAME,
           l.UNIT,
           amount(l.PRICE),
           l.LIMIT,
           amount(l.STORECOUNT),
           amount(l.totalCost),
           amount(l.totalMoney)};
    return true;
}

TfrmRepStock::TfrmRepStock(const QVariantMap &arguments) : TfrmBaseReport(arguments) {
    // Fourteen columns of figures need the width of a landscape page.
    setLandscape(true);
}

// The filter comes back from the arguments written by StockQueryRequest::toArguments(). An empty
// store or big-category name is printed as the "all" text.
void TfrmRepStock::Prepare() {
    m_request = StockQueryRequest::fromArguments(arguments());
    setRepTitle(tr8(st::StockTitle));
    addHeaderLine(printTime());
    addHeaderLine(QStringLiteral("%1    %2")
                      .arg(m_request.storeName.isEmpty() ? tr8(st::AllStores) : m_request.storeName,
                           m_request.bigCategoryName.isEmpty() ? tr8(st::AllBigCategories)
                                                               : m_request.bigCategoryName));
    // The date range is printed only for a history query.
    if (m_request.history)
        addHeaderLine(QStringLiteral("%1%2    %3%4")
                          .arg(tr8(st::BeginDateLabel), dateText(m_request.begin), tr8(st::EndDateLabel),
                               dateText(m_request.end)));
    using K = ReportColumn::Kind;
    addColumn(tr8(st::ColNo), 16);
    addColumn(tr8(st::ColName), 40);
    addColumn(tr8(st::ColUnit), 12);
    for (const char *caption : {st::ColJZSL, st::ColRKSL, st::ColDRSL, st::ColYYSL, st::ColXHSL, st::ColWXSL,
                                st::ColDCSL, st::ColTHSL, st::ColBSSL, st::ColXCSL})
        addColumn(tr8(caption), 19, K::Amount);
    // The last column exists only for a current query: 3 + 10 + 1 = 14 columns, against 13 for a
    // history query. NextRow appends its cell under the same condition.
    if (!m_request.history)
        addColumn(tr8(st::ColJHSL), 14);
    m_lines = RunStockStatement(database(), m_request.statement());
    m_next = 0;
}

bool TfrmRepStock::NextRow(ReportRow &row) {
    if (m_next >= m_lines.size())
        return false;
    const StockLine &l = m_lines.at(m_next++);
    row = {l.FOODNO,       l.NAME,         l.UNIT,         amount(l.JZSL), amount(l.RKSL),
           amount(l.DRSL), amount(l.YYSL), amount(l.XHSL), amount(l.WXSL), amount(l.DCSL),
           amount(l.THSL), amount(l.BSSL), amount(l.XCSL)};
    // The tick text appears only where needsPurchase() holds; other rows get an empty cell so that
    // the column count still matches.
    if (!m_request.history)
        row.append(l.needsPurchase() ? tr8(st::PurchaseTick) : QString());
    return true;
}

// The lambdas build a new report for each preview, passing on the arguments that the preview was
// given.
void RegisterStockReports() {
    RegisterReport(QString::fromLatin1(st::RepChecked),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepChecked>(arguments); });
    RegisterReport(QString::fromLatin1(st::RepStock),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepStock>(arguments); });
}

} // namespace vz
