#pragma once

#include "TfrmBaseReport.h"

namespace vz {

// "房台一览表": the desks of one department (argument "DEPARTNO") with their type and capacity,
// in desk-map order, and their number.
class TfrmRepDeskList : public TfrmBaseReport {
    Q_OBJECT
public:
    using TfrmBaseReport::TfrmBaseReport;

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QStringList Summary(const ReportTotals &all) const override;
};

} // namespace vz
