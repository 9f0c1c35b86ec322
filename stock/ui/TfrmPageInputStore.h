#pragma once

#include "Money.h"
#include "TfrmBasePageInput.h"

class QGroupBox;
class QLineEdit;
class QToolButton;

namespace vz {

class DbGrid;
class EditableTable;

// Opening stock: ingredients and single dishes are put on a list with the quantity they hold,
// and "&Y调整" books the quantities into the main store once. The list is emptied whenever the
// screen closes.
class TfrmPageInputStore : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPageInputStore(QWidget *parent = nullptr);

    // Left: every ingredient, and the single dishes whose opening stock is not set.
    EditableTable *qyCandidates() const { return m_candidates; }
    // Right: the opening-stock list.
    EditableTable *qy1() const { return m_list; }
    DbGrid *dgCandidates() const { return m_candidateGrid; }
    QLineEdit *edCode() const { return m_code; }
    QLineEdit *edAddCount() const { return m_addCount; }
    QToolButton *btnUp() const { return m_up; }
    QToolButton *btnDown() const { return m_down; }
    // The up-down control's position: the whole part of the current quantity.
    int upDownPosition() const { return m_position; }

    // Puts the current candidate on the list.
    void AddCandidate();
    void DeleteFromList();
    // Enter in the code box.
    void CodeEntered();
    // The up-down control moved by step; posts the new quantity at once.
    void UpDownClick(int step);
    // The typed quantity, posted when the box is left; false when it is not a number.
    bool AddCountExit();
    // "&Y调整".
    void AdjustClick();

    void done(int result) override;

protected:
    void adjustButtons(int n) override;

private:
    void makeTables();
    QGroupBox *candidatesBox(QWidget *p);
    void layoutEntries(int n, QWidget *entries);
    void addItem(const QString &foodNo);
    void postQuantity(Money quantity);
    void reopenListAt(const QString &foodNo);
    void showCurrent();

    EditableTable *m_candidates = nullptr;
    EditableTable *m_list = nullptr;
    DbGrid *m_candidateGrid = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_no = nullptr;
    QLineEdit *m_unit = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_stock = nullptr;
    QLineEdit *m_addCount = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_position = 0;
    bool m_adjustEnabled = false;
};

} // namespace vz
