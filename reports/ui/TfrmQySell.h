#pragma once

#include "SalesStore.h"
#include "TfrmBaseQueryOther.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace vz {

class AnalysisChart;

// "销售分析": income by payment kind, consumption by big category and the business totals of a
// range of business days, for one department and shift when chosen, with a chart beside.
class TfrmQySell : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    explicit TfrmQySell(QWidget *parent = nullptr);

    QDateEdit *dtBeg() const { return m_beg; }
    QDateEdit *dtEnd() const { return m_end; }
    QCheckBox *cbDepart() const { return m_cbDepart; }
    QComboBox *cmbDepart() const { return m_cmbDepart; }
    QCheckBox *cbShift() const { return m_cbShift; }
    QComboBox *cmbShift() const { return m_cmbShift; }
    QTableWidget *gridIncome() const { return m_income; }
    QTableWidget *gridBand() const { return m_bands; }
    QComboBox *cmbChart() const { return m_chartKind; }
    AnalysisChart *chartView() const { return m_chart; }
    QPushButton *btnExport() const { return m_export; }
    // The value shown beside a caption of texts::sales::Values.
    QString valueText(int index) const;
    AnalysisFilter filter() const;
    const SalesAnalysis &result() const { return m_result; }

    // Writes the grids and the values to a CSV file, or the printed report to a PDF file.
    void exportTo(const QString &path);

protected:
    void FormActivate() override;
    void QueryClick() override;
    void PrintClick() override;

private:
    void showResult();
    void showChart();

    QDateEdit *m_beg, *m_end;
    QCheckBox *m_cbDepart, *m_cbShift;
    QComboBox *m_cmbDepart, *m_cmbShift, *m_chartKind;
    QTableWidget *m_income, *m_bands;
    QList<QLabel *> m_values;
    AnalysisChart *m_chart;
    QPushButton *m_export;
    SalesAnalysis m_result;
};

} // namespace vz
