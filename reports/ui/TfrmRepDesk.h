#pragma once

#include "DeskDishStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// "frmRepDesk": the settled bills of the screen's range (arguments BegDate, EndDate) grouped by
// department, each group and the whole with its sums and the average of the bills' margins, then
// the chart of the desks' takings.
class TfrmRepDesk : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmRepDesk(const QVariantMap &arguments = {});

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QString GroupKey(const ReportRow &row) const override;
    QList<ReportBand> GroupHeader(const ReportRow &firstRow) const override;
    QStringList GroupFooter(const ReportTotals &group) const override;
    QStringList Summary(const ReportTotals &all) const override;
    bool NextBands(QList<ReportBand> &out) override;

private:
    QStringList totals(const ReportTotals &t, const char *caption) const;

    QList<DeskBillRow> m_bills;
    qsizetype m_next = 0;
    bool m_chartDone = false;
};

} // namespace vz
