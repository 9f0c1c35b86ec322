#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QPushButton;
class QWidget;

namespace vz {

class DbError;
class EditableTable;
class TfrmBase;

// The generic steps of the input screens over one table: add, delete, confirm, cancel, and the
// button states that follow the table's state. The single-table screen has one target; the
// tabbed screen points it at the current page.
class InputActions : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        QPushButton *add = nullptr;
        QPushButton *del = nullptr;
        QPushButton *ok = nullptr;
        QPushButton *cancel = nullptr;
    };

    InputActions(TfrmBase *window, const Buttons &buttons);

    // table may be null (a page without a data set); grid and navigator may be null.
    void setTarget(EditableTable *table, QWidget *grid, QWidget *navigator, bool canEdit);
    EditableTable *table() const { return m_table; }
    bool canEdit() const { return m_canEdit; }

    void Add();
    void Delete();
    void Confirm();
    void Cancel();
    // Opens the target when it is closed; errors reach the caller.
    void OpenTarget();
    // Cancels a pending edit and closes the target.
    void CloseTarget();
    void updateButtons();
    // Before the user leaves the target (another page, closing the window): a pending edit is
    // saved by save, dropped, or kept as the user answers. False when the user stays, having
    // chosen so or because the save did not go through.
    bool mayLeave(const std::function<void()> &save);
    // The cause of a failed save in the system's words: the refusal's own text, what the
    // database named, or else the generic list of reasons.
    static QString saveFailureText(const DbError &e, const EditableTable *table);

signals:
    // After the generic states were set, so that a screen can adjust them.
    void buttonsUpdated();

private:
    void stateChanged();
    void focusAdd();
    // Says another workstation changed the row, drops the edit and reads the rows again.
    void rowChangedElsewhere();

    TfrmBase *m_window;
    Buttons m_buttons;
    QPointer<EditableTable> m_table;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_navigator;
    bool m_canEdit = true;
    QMetaObject::Connection m_stateConnection;
};

} // namespace vz
