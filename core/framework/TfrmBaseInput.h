#pragma once

#include "TfrmBase.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace vz {

class DbGrid;
class DbNavigator;
class EditableTable;
class InputActions;

// Single-table input screen: the grid GBaseTable of the table, a navigator, the entry fields of
// the concrete screen and the buttons "增加" "删除" "确定" "取消" "退出". A concrete screen:
//
//   auto *t = new EditableTable(this);   // table, key, select, columns, hooks
//   setInputTable(t);                     // false as second argument: read-only
//   addEntry("ANO");  addEntry("ANAME");  // or lay out entryPanel() itself
//
// Activation opens the table; deactivation cancels a pending edit and closes it. Overrides of
// FormActivate/FormDeactivate must call the base.
class TfrmBaseInput : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBaseInput(QWidget *parent = nullptr, const QString &caption = {});

    void setInputTable(EditableTable *table, bool canEdit = true);
    EditableTable *qy() const { return m_table; }
    DbGrid *GBaseTable() const { return m_grid; }
    DbNavigator *navigator() const { return m_navigator; }
    // Panel of the entry fields, with a form layout that addEntry fills.
    QWidget *entryPanel() const { return m_entryPanel; }
    QFormLayout *entryForm() const { return m_form; }
    QLineEdit *addEntry(const QString &column, const QString &label = {});
    QCheckBox *addCheckEntry(const QString &column, const QString &label = {});

    QPushButton *btnAdd() const { return m_add; }
    QPushButton *btnDelete() const { return m_delete; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnExit() const { return m_exit; }

    // The button steps; a screen with its own step for a button overrides it.
    virtual void AddClick();
    virtual void DeleteClick();
    virtual void OkClick();
    virtual void CancelClick();

protected:
    enum class Arrangement { GridAbove, GridBelow };
    TfrmBaseInput(QWidget *parent, const QString &caption, Arrangement arrangement);

    void FormActivate() override;
    void FormDeactivate() override;
    // A pending edit is saved (by OkClick), dropped or kept as the user answers.
    bool mayClose() override;

private:
    EditableTable *m_table = nullptr;
    DbGrid *m_grid = nullptr;
    DbNavigator *m_navigator = nullptr;
    QWidget *m_entryPanel = nullptr;
    QFormLayout *m_form = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_exit = nullptr;
    InputActions *m_actions = nullptr;
    QWidget *m_lastEntry = nullptr;
};

} // namespace vz
