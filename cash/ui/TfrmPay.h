#pragma once

#include "ShiftStore.h"
#include "TfrmBasePage.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace vz {

// "交班报表": the cashier's floats, income and handover per payment kind; "交班" hands over,
// the float page stores the floats. The counted cash, when typed, is stored with the handover
// and its variance against the expected cash shown and printed.
class TfrmPay : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmPay(QWidget *parent = nullptr);

    QTableWidget *reportGrid() const { return m_report; }
    QTableWidget *floatGrid() const { return m_floats; }
    QLineEdit *countedEdit() const { return m_counted; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QLabel *varianceLabel() const { return m_variance; }
    QLabel *totalLabel(int i) const { return m_totals[i]; }
    const ShiftReport &figures() const { return m_figures; }

    void RefreshReport();
    void HandoverClick();
    void SaveFloatsClick();
    void PrintClick();

protected:
    void FormActivate() override;
    void pageShown(int n) override;

private:
    void showFigures();
    void showVariance();
    void loadFloats();
    std::optional<Money> counted(bool &ok) const;
    void preview(const ShiftReport &r, const std::optional<Money> &counted);

    int m_reportPage = 0;
    int m_floatPage = 0;
    QLabel *m_cashier = nullptr;
    QLabel *m_time = nullptr;
    QTableWidget *m_report = nullptr;
    QTableWidget *m_floats = nullptr;
    QLabel *m_totals[4] = {};
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_counted = nullptr;
    QLabel *m_variance = nullptr;
    ShiftReport m_figures;
};

} // namespace vz
