#pragma once

#include "StaffStore.h"
#include "TfrmBaseQueryOther.h"

class QDateEdit;
class QHBoxLayout;
class QTableWidget;

namespace vz {

// The frame of the bill, member, credit and line queries: a range of business days and the
// screen's own choices, one grid of settled bills (or lines), "明细" for the chosen bill, the
// printed list and export.
class BillQueryScreen : public TfrmBaseQueryOther {
    Q_OBJECT
public:
    // An empty report name leaves the screen without printing (and exports CSV only); withDetail
    // adds "明细".
    BillQueryScreen(QWidget *parent, const QString &caption, ColumnTexts columns, const QString &report,
                    bool withDetail);

    QDateEdit *dtBeg() const { return m_beg; }
    QDateEdit *dtEnd() const { return m_end; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *btnDetail() const { return m_detail; }
    bool isOpen() const { return m_open; }
    const ResultRows &rows() const { return m_rows; }
    // The bill of the grid's current row; empty without one.
    QString currentBill() const;
    // The choices the printed list reads again.
    virtual QVariantMap reportArguments() const;
    // The grid to a CSV file, or the printed list to a PDF file.
    void exportTo(const QString &path);
    // "明细": the detail window of the current bill, when there is one.
    void openDetail();

protected:
    // The screen's choices go between the dates and the buttons.
    void addCriteria(QWidget *w);
    // True on the first activation only, after setting both dates to today: coming back from the
    // detail window keeps the user's choices.
    bool firstActivation();
    virtual ResultRows read() = 0;
    // Whether the choices may be listed at all; a refusal is shown and the grid kept.
    virtual StepResult mayRead() { return StepResult::done(); }
    void QueryClick() override;
    void PrintClick() override;

private:
    QDateEdit *m_beg, *m_end;
    QTableWidget *m_grid;
    QPushButton *m_detail = nullptr;
    QHBoxLayout *m_row;
    int m_criteriaAt;
    ColumnTexts m_columns;
    QString m_report;
    ResultRows m_rows;
    bool m_open = false;
    bool m_activated = false;
};

} // namespace vz
