#pragma once

#include "DeskDishStore.h"
#include "TfrmBaseQueryOther.h"

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace vz {

class AnalysisChart;

// "房台分析": every settled bill of a range of business days with its desk, charges, payment and
// margin, by department, with a chart of the desks' takings or use beside it.
class TfrmQyDesk : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    explicit TfrmQyDesk(QWidget *parent = nullptr);

    QDateEdit *dtBeg() const { return m_beg; }
    QDateEdit *dtEnd() const { return m_end; }
    QTableWidget *grid() const { return m_grid; }
    QComboBox *cmbChart() const { return m_chartKind; }
    AnalysisChart *chartView() const { return m_chart; }
    QPushButton *btnExport() const { return m_export; }
    bool hasResult() const { return m_hasResult; }

    // Writes the grid to a CSV file, or the printed report to a PDF file.
    void exportTo(const QString &path);

protected:
    void QueryClick() override;
    void PrintClick() override;

private:
    void showChart();
    QVariantMap reportArguments() const;

    QDateEdit *m_beg, *m_end;
    QTableWidget *m_grid;
    QComboBox *m_chartKind;
    AnalysisChart *m_chart;
    QPushButton *m_export;
    QList<DeskBillRow> m_bills;
    bool m_hasResult = false;
};

} // namespace vz
