#pragma once

#include "PrepTimeStore.h"
#include "TfrmBaseQueryOther.h"

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace vz {

class AnalysisChart;

// "出品时间分析": how long the kitchen took from order to serving out, by dish, station or hour of
// order, for a range of business days, with a chart of the medians.
class TfrmQyPrepTime : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    explicit TfrmQyPrepTime(QWidget *parent = nullptr);

    QDateEdit *dtBeg() const { return m_beg; }
    QDateEdit *dtEnd() const { return m_end; }
    QComboBox *cmbBy() const { return m_by; }
    QTableWidget *grid() const { return m_grid; }
    AnalysisChart *chartView() const { return m_chart; }

protected:
    void QueryClick() override;

private:
    void showRows();

    QDateEdit *m_beg, *m_end;
    QComboBox *m_by;
    QTableWidget *m_grid;
    AnalysisChart *m_chart;
    QList<PrepSample> m_samples;
};

} // namespace vz
