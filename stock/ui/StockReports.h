#pragma once

#include "StockStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// "期初库存" (frmRepChecked): every supplied ingredient and single dish with its category, price,
// stock mode and opening stock, the stock's cost and sales value, and their totals.
class TfrmRepChecked : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;

private:
    QList<OpeningStockLine> m_lines;
    int m_next = 0;
};

// "库存报表" (frmRepStock): the rows of the stock statistics page that was queried, with the same
// filter and dates (the arguments of StockQueryRequest::toArguments()).
class TfrmRepStock : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmRepStock(const QVariantMap &arguments = {});

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;

private:
    StockQueryRequest m_request;
    QList<StockLine> m_lines;
    int m_next = 0;
};

// Makes both reports known to the preview window; called once at start-up.
void RegisterStockReports();

} // namespace vz
