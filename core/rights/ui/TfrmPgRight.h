#pragma once

#include "TfrmBasePageInput.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace vz {

class EditableTable;
class StorePage;

// Operators, their levels and the rights of each level. Every change goes through the rights
// routines, which keep at least one operator able to open this screen.
class TfrmPgRight : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmPgRight(QWidget *parent = nullptr);

    // The levels grid shared by the first two pages; its current row is the level worked on.
    EditableTable *qyLevel() const { return m_levels; }
    EditableTable *qy1() const { return m_operators; }
    EditableTable *qy3() const { return m_levelTable; }
    QLineEdit *edPassword() const { return m_password; }
    QLineEdit *edPasswordAgain() const { return m_passwordAgain; }
    const QList<QCheckBox *> &rightBoxes() const { return m_boxes; }
    QCheckBox *rightBox(const QString &code) const;

    // Sets every box from the current level's rights.
    void LoadRights();
    // "确定" of the rights page.
    void SaveRightsClick();

protected:
    void FormActivate() override;
    void pageShown(int n) override;

private:
    QGroupBox *levelsBox(QWidget *page, bool first);
    void buildOperatorsPage();
    void buildRightsPage();
    void buildLevelsPage();
    void refreshPasswordEntries();
    void tickAll(bool on);

    EditableTable *m_levels = nullptr;
    EditableTable *m_operators = nullptr;
    EditableTable *m_levelTable = nullptr;
    StorePage *m_operatorStore = nullptr;
    StorePage *m_levelStore = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_passwordAgain = nullptr;
    QGroupBox *m_rightsGroup = nullptr;
    QList<QCheckBox *> m_boxes;
    int m_rightsPage = 0;
};

} // namespace vz
