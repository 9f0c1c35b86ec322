#pragma once

#include "ShiftStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// The printed handover: one line per payment kind and the totals. Arguments: "time" and
// "operator" as the screen showed them, "report" the figures handed over (without it, the current
// figures of "operatorNo"), and "counted" (the counted cash, absent when none was typed).
class TfrmRepPay : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QStringList Summary(const ReportTotals &all) const override;

private:
    ShiftReport m_report;
    int m_next = 0;
};

void RegisterShiftReports();

} // namespace vz

Q_DECLARE_METATYPE(vz::ShiftReport)
