#pragma once

#include "MaterialStore.h"
#include "SettlementStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// The printed material document (frmRepWL), argument "WLNO": titled by the document's kind, with
// the receiving store on a transfer, its lines and their total.
class TfrmRepWL : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QStringList Summary(const ReportTotals &all) const override;

private:
    std::optional<PrintedDocument> m_doc;
    int m_next = 0;
};

// The printed supplier payment (frmRepSupplyBala), argument "SPNO": the payment and one line per
// settled document with its amount due and paid.
class TfrmRepSupplyBala : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QStringList Summary(const ReportTotals &all) const override;

private:
    std::optional<PrintedPayment> m_payment;
    int m_next = 0;
};

void RegisterMaterialReports();

} // namespace vz
