/*
 * Builds two printed reports from the shared database: a material document keyed by WLNO and a
 * supplier payment keyed by SPNO. Each Prepare loads its record once, sets the title, header lines
 * and columns, and resets the row cursor. NextRow then walks the loaded lines, and Summary adds a
 * totals row. When the record is not found the columns still appear but no rows do, and the
 * material document's header keeps only its print time.
 */
#include "MaterialReports.h"

#include "MaterialTexts.h"
#include "ReportPreview.h"
#include "SettlementTexts.h"
#include "TfrmBaseDataModule.h"

#include <QDateTime>

namespace vz {

namespace {

namespace mt = texts::material;
namespace stt = texts::settlement;

// Both reports read through the data module's main connection.
Connection &database() {
    return TfrmBaseDataModule::instance().db();
}

} // namespace

void TfrmRepWL::Prepare() {
    m_doc = LoadPrintedDocument(database(), argument("WLNO"));
    m_next = 0;
    // An unknown document gives an empty kind, so the title is whatever DocumentTitle returns for
    // it.
    const QString kind = m_doc ? m_doc->DOCTYPENO : QString();
    setRepTitle(DocumentTitle(kind));
    addHeaderLine(tr8(mt::PrintTime) +
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    if (m_doc) {
        addHeaderLine(QStringLiteral("%1%2    %3：%4")
                          .arg(tr8(mt::PrintSerial), m_doc->WLNO, DocumentStoreLabel(kind), m_doc->STNAME));
        // Only kind C adds the receiving store line.
        if (kind == QLatin1String("C"))
            addHeaderLine(tr8(mt::PrintReceiving) + m_doc->inSTNAME);
        addHeaderLine(QStringLiteral("%1%2    %3%4")
                          .arg(tr8(mt::PrintPaperNo), m_doc->JHNO, tr8(mt::PrintStaff), m_doc->ZYNAME));
        // The supplier line needs a kind letter that KindOfLetter recognises and that requires a
        // supplier; the optional is checked before it is dereferenced.
        if (KindOfLetter(kind) && KindNeedsSupplier(*KindOfLetter(kind)))
            addHeaderLine(QStringLiteral("%1%2    %3%4")
                              .arg(tr8(mt::PrintSupplierType), m_doc->UTNAME, tr8(mt::PrintSupplierShort),
                                   m_doc->UISHORTNAME));
        addHeaderLine(QStringLiteral("%1%2    %3：%4")
                          .arg(tr8(mt::PrintRemark), m_doc->REMARK, tr8(mt::PrintTotal),
                               m_doc->TOTALMONEY.toString(2)));
    }
    using K = ReportColumn::Kind;
    addColumn(tr8(mt::ColNo), 20);
    addColumn(tr8(mt::ColName), 40);
    addColumn(tr8(mt::ColUnit), 14);
    addColumn(tr8(mt::EntryPrice), 22, K::Amount);
    addColumn(tr8(mt::ColQuantity), 22, K::Amount);
    addColumn(tr8(mt::ColAmount), 26, K::Amount, true);
    addColumn(tr8(mt::ColRemark), 46);
}

bool TfrmRepWL::NextRow(ReportRow &row) {
    // A missing document and an exhausted cursor both end the rows.
    if (!m_doc || m_next >= m_doc->lines.size())
        return false;
    const MaterialLine &l = m_doc->lines.at(m_next++);
    // Seven cells, matching the seven columns added in Prepare.
    row = {l.FOODNO, l.FOODNAME, l.UNIT, amount(l.DJ), amount(l.SL), amount(l.JE), l.REMARK};
    return true;
}

QStringList TfrmRepWL::Summary(const ReportTotals &all) const {
    return totalCells(all, tr8(mt::PrintSum));
}

void TfrmRepSupplyBala::Prepare() {
    m_payment = LoadPrintedPayment(database(), argument("SPNO"));
    m_next = 0;
    setRepTitle(tr8(stt::PrintTitle));
    // Without a payment the report has a title and columns but no header lines.
    if (m_payment) {
        addHeaderLine(
            QStringLiteral("%1：%2    %3：%4")
                .arg(tr8(stt::PrintPaymentNo), m_payment->SPNO, tr8(stt::PrintSupplier), m_payment->UINAME));
        addHeaderLine(QStringLiteral("%1：%2    %3：%4")
                          .arg(tr8(stt::PrintOperator), m_payment->BNNAME, tr8(stt::PrintDate),
                               m_payment->CZDATE.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        addHeaderLine(QStringLiteral("%1：%2    %3：%4")
                          .arg(tr8(stt::PrintDue), m_payment->TOTALMONEY.toString(2), tr8(stt::PrintPaid),
                               m_payment->PAYMONEY.toString(2)));
    }
    using K = ReportColumn::Kind;
    addColumn(tr8(stt::PrintDocument), 60);
    addColumn(tr8(stt::PrintDue), 40, K::Amount, true);
    addColumn(tr8(stt::PrintPaid), 40, K::Amount, true);
}

bool TfrmRepSupplyBala::NextRow(ReportRow &row) {
    if (!m_payment || m_next >= m_payment->lines.size())
        return false;
    const PrintedPayment::Line &l = m_payment->lines.at(m_next++);
    // One row per settled document: its number, then the amounts due and paid through amount().
    row = {l.WLLSH, amount(l.TOTALMONEY), amount(l.TRUEMONEY)};
    return true;
}

QStringList TfrmRepSupplyBala::Summary(const ReportTotals &all) const {
    return totalCells(all, tr8(stt::PrintTotal));
}

// Each name maps to a factory that builds its report from the argument map.
void RegisterMaterialReports() {
    RegisterReport(QString::fromLatin1(mt::RepWL),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepWL>(arguments); });
    RegisterReport(QString::fromLatin1(stt::RepSupplyBala), [](const QVariantMap &arguments) {
        return std::make_unique<TfrmRepSupplyBala>(arguments);
    });
}

} // namespace vz
