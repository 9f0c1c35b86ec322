#pragma once

#include "StaffStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// The printed lists of the staff analyses and the bill queries. Each reads its rows again with
// the screen's choices, passed as arguments: BegDate, EndDate (ISO dates) and either Page (a
// StaffPage) with Person and PersonName, or List ("bills", "members", "credits") with the
// list's keys (DEPARTNO, NMNO, CARDNO, VIPNO) and the names chosen (DepartName, ShiftName,
// KeyName). A staff list ends with the chart of its staff ranking.
class TfrmRepStaffList : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmRepStaffList(const QVariantMap &arguments);
    // The report names this class prints, for registration.
    static QStringList reportNames();

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    QString GroupKey(const ReportRow &row) const override;
    QList<ReportBand> GroupHeader(const ReportRow &firstRow) const override;
    QStringList GroupFooter(const ReportTotals &group) const override;
    QStringList Summary(const ReportTotals &all) const override;
    bool NextBands(QList<ReportBand> &out) override;

private:
    bool isStaff() const { return !argument("Page").isEmpty(); }

    QList<texts::staff::ColumnText> m_cols;
    ResultRows m_rows;
    int m_next = 0;
    int m_groupColumn = -1;
    bool m_chartDone = false;
    QList<NamedAmount> m_ranking;
};

} // namespace vz
