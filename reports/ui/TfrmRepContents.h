#pragma once

#include "DeskDishStore.h"
#include "TfrmBaseReport.h"

namespace vz {

// "frmRepContents": the dish analysis of the screen's current page (arguments BegDate, EndDate,
// Page 0–4, Value the filter key or dish number, ValueName its name, Sort 0–3), grouped by big and
// small category, then the chart of the best-selling dishes.
class TfrmRepContents : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmRepContents(const QVariantMap &arguments = {});

    // The query a page of the screen runs, from the same arguments.
    static DishQuery queryOf(const QVariantMap &arguments);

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

    QList<DishRow> m_rows;
    qsizetype m_next = 0;
    bool m_chartDone = false;
};

} // namespace vz
