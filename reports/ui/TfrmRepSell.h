#pragma once

#include "SalesStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// "frmRepSell": the sales analysis of the screen's range and choices (arguments BegDate,
// EndDate, DEPARTNO, NMNO and the chosen names DepartName, ShiftName), with the chart of the
// takings by day.
class TfrmRepSell : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &) override { return false; }
    bool NextBands(QList<ReportBand> &out) override;

private:
    SalesAnalysis m_sales;
    bool m_done = false;
};

} // namespace vz
