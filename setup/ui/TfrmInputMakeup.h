#pragma once

#include "TfrmBaseInputAcross.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vz {

class DbGrid;
class EditableTable;
struct DishFound;

// The components of one composite dish or set meal ("酒菜组成设置"): candidates on the left,
// filtered by code or quick code as they are typed, the recipe on the right. A component is
// saved through the recipe routine, which refuses a recipe that would contain itself.
class TfrmInputMakeup : public TfrmBaseInputAcross {
    Q_OBJECT
public:
    TfrmInputMakeup(QWidget *parent, const QString &mainNo, const QString &mainType, const QString &heading);
    ~TfrmInputMakeup() override;

    EditableTable *qyCandidates() const { return m_candidates; }
    DbGrid *gridCandidates() const { return m_candidateGrid; }
    QLineEdit *edCode() const { return m_code; }
    QLabel *lbHeading() const { return m_heading; }
    QGroupBox *gbCandidates() const { return m_candidateBox; }
    QToolButton *udCountUp() const { return m_up; }
    QToolButton *udCountDown() const { return m_down; }
    int upDownPosition() const { return m_position; }

    // Typing in the code box: the candidates whose code or quick code start with the text.
    void edCodeChange(const QString &text);
    // Leaving the code box with text in it.
    void edCodeExit();
    // "增加", a double click on a candidate, or a code found: the current candidate joins.
    void AddComponentClick();
    // "确定": writes the pending component; false when it was refused.
    bool ConfirmClick();
    void UpDownClick(int step);

    // Adding takes the current candidate and saving checks the recipe, so both replace the
    // generic steps.
    void AddClick() override { AddComponentClick(); }
    void OkClick() override { ConfirmClick(); }

protected:
    void FormActivate() override;

private:
    void makeTables();
    void layoutCandidates(const QString &mainType);
    QLineEdit *layoutComponentFields();
    void setFilter(const QString &typed);
    void refreshComponentFields();

    QString m_mainNo;
    QString m_mainType;
    EditableTable *m_candidates = nullptr;
    DbGrid *m_candidateGrid = nullptr;
    QGroupBox *m_candidateBox = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_heading = nullptr;
    QList<QLineEdit *> m_shown;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_position = 0;
    QString m_filter;
    bool m_filtered = false;
};

} // namespace vz
