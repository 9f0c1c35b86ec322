#pragma once

#include "ChainTables.h"
#include "TfrmBaseReport.h"

namespace vz {

// "frmRepChain": one section of the head office's analyses as a printed list with its chart.
// Arguments: Section (ChainTables::Section), BegDate, EndDate, Venues (codes; empty: all), Top.
// It reads the head office's database it is given, not the venue's shared connection.
class TfrmRepChain : public TfrmBaseReport {
    Q_OBJECT
public:
    TfrmRepChain(Connection &head, const QVariantMap &arguments);

    static ChainFilter filterOf(const QVariantMap &arguments);

protected:
    void Prepare() override;
    bool NextRow(ReportRow &row) override;
    bool NextBands(QList<ReportBand> &out) override;
    // The rows differ in kind (venues, days, dishes): a count of them says nothing.
    QStringList Summary(const ReportTotals &) const override { return {}; }

private:
    Connection &m_head;
    ChainTable m_table;
    int m_next = 0;
    bool m_chartDone = false;
};

} // namespace vz
