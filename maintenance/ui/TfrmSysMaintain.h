#pragma once

#include "CleanupStore.h"
#include "TfrmBasePage.h"

class QCheckBox;
class QDateEdit;
class QPlainTextEdit;

namespace vz {

// "系统维护": empties the chosen groups of data in one step; checks the kept sums of a range of
// days against their rows.
class TfrmSysMaintain : public TfrmBasePage {
    Q_OBJECT
public:
    explicit TfrmSysMaintain(QWidget *parent = nullptr);

    QCheckBox *stockBox() const { return m_stock; }
    QCheckBox *basicBox() const { return m_basic; }
    QCheckBox *currentDayBox() const { return m_currentDay; }
    QCheckBox *allHistoryBox() const { return m_allHistory; }
    QCheckBox *rangeBox() const { return m_range; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }

    // How recent a report of another workstation counts as that workstation still working.
    static constexpr int ActiveMinutes = 10;

    void RunClick();
    // "核对": the differences of the chosen days, or "0 differences".
    void CheckClick();
    QDateEdit *checkFromEdit() const { return m_checkFrom; }
    QDateEdit *checkToEdit() const { return m_checkTo; }
    QPlainTextEdit *checkReport() const { return m_report; }

private:
    CleanupChoice choice() const;

    QCheckBox *m_stock = nullptr;
    QCheckBox *m_basic = nullptr;
    QCheckBox *m_currentDay = nullptr;
    QCheckBox *m_allHistory = nullptr;
    QCheckBox *m_range = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QDateEdit *m_checkFrom = nullptr;
    QDateEdit *m_checkTo = nullptr;
    QPlainTextEdit *m_report = nullptr;
};

} // namespace vz
