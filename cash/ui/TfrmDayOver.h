#pragma once

#include "DayStore.h"
#include "TfrmBasePage.h"

class QCheckBox;
class QLabel;
class QTableWidget;

namespace vz {

// Runs one day step while a small window shows its progress; the window's events are served
// between the step's statements, so it keeps painting.
DayRunStatus RunDayStep(QWidget *parent, const QString &label, DayRunRequest req,
                        const std::function<DayRunStatus(const DayRunRequest &)> &step);

// The message of a run that did not happen, naming the desks and receipts that stopped it;
// empty when it did happen.
QString DayRefusalMessage(Connection &c, DayRunStatus s, bool desksToo);

// "日始日结": the state of the business day, the automatic run switch, the day begin and close,
// and the other income of the day.
class TfrmDayOver : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmDayOver(QWidget *parent = nullptr);

    QLabel *stateLabel() const { return m_state; }
    QLabel *timeLabel() const { return m_timeValue; }
    QLabel *operLabel() const { return m_operValue; }
    QCheckBox *autoBox() const { return m_auto; }
    QTableWidget *incomeGrid() const { return m_income; }

    void BeginClick();
    void EndClick();
    void SubmitClick();
    void RefreshState();

protected:
    void FormActivate() override;
    void pageShown(int n) override;

private:
    void loadIncome();
    DayRunRequest request(bool closeAgain = false) const;

    int m_dayPage = 0;
    int m_incomePage = 0;
    QLabel *m_state = nullptr;
    QLabel *m_busiDate = nullptr;
    QLabel *m_timeTitle = nullptr;
    QLabel *m_timeValue = nullptr;
    QLabel *m_operTitle = nullptr;
    QLabel *m_operValue = nullptr;
    QCheckBox *m_auto = nullptr;
    QTableWidget *m_income = nullptr;
    DayState m_day;
};

} // namespace vz
