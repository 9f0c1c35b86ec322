#pragma once

#include "ConsumptionStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// The printed consumption document (frmRepStoreSell), argument "XSNO": its executed lines with a
// subtotal per staff member and the total.
class TfrmRepStoreSell : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QString GroupKey(const ReportRow &row) const override;
    QStringList GroupFooter(const ReportTotals &group) const override;
    QStringList Summary(const ReportTotals &all) const override;

private:
    QList<ConsumptionLine> m_lines;
    int m_next = 0;
};

void RegisterConsumptionReports();

} // namespace vz
