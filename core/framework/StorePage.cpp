/*
 * Routes a page's OK and Delete buttons to store routines supplied by the screen. The constructor
 * watches the table's state so that the key of the row as it was when editing began is remembered,
 * and Confirm hands that key (empty for an insert) to the save routine. Confirm and Delete hold
 * window activation while their boxes show and turn refusals into message boxes. On success they
 * reopen the table at the saved key, or at no row after a delete, and run the after-change hook.
 */
#include "StorePage.h"

#include "EditableTable.h"
#include "InputActions.h"
#include "Messages.h"
#include "Texts.h"

#include <QPushButton>

namespace vz {

StorePage::StorePage(TfrmBasePageInput *window, EditableTable *table, const QString &keyColumn, Save save,
                     Remove remove)
    : QObject(window), m_window(window), m_table(table), m_keyColumn(keyColumn), m_save(std::move(save)),
      m_remove(std::move(remove))
{
    // An edit starts from a copy of the row, so the key read now is the one stored.
    connect(table, &EditableTable::stateChanged, this, [this](EditableTable::State s) {
        // Entering Insert keeps the old value, but Confirm ignores it for inserts; every other
        // state clears it.
        if (s == EditableTable::State::Edit)
            m_originalKey = m_table->text(m_keyColumn);
        else if (s != EditableTable::State::Insert)
            m_originalKey.clear();
    });
}

TfrmBasePageInput::PageButtons StorePage::buttons()
{
    TfrmBasePageInput::PageButtons b;
    b.onOk = [this] { Confirm(); };
    b.onDelete = [this] { Delete(); };
    return b;
}

void StorePage::reopenAt(const QString &key)
{
    // guarded reports a database error raised while reopening, and the after-change hook runs
    // inside the same guard.
    m_window->guarded([&] {
        m_table->reopen();
        if (!key.isEmpty())
            m_table->locate({key});
        if (m_afterChange)
            m_afterChange();
    });
    if (m_window->btnAdd()->isEnabled() && m_window->btnAdd()->isVisible())
        m_window->btnAdd()->setFocus();
}

void StorePage::Confirm()
{
    if (!m_table->isEditing())
        return;
    const TfrmBase::ActivationHold hold(m_window);
    // An insert passes an empty original key, which tells the routine that the row is new.
    const QString original = m_table->state() == EditableTable::State::Insert ? QString() : m_originalKey;
    // The key is read before saving because cancel() below drops the edit buffer it comes from.
    const QString key = m_table->text(m_keyColumn);
    try {
        const StepResult r = m_save(original);
        if (!r.ok) {
            Messages::info(m_window, r.message);
            return; // the row stays in edit so that it can be corrected
        }
    } catch (const DbError &e) {
        RethrowOutage(e);
        if (!m_saveFailure.isEmpty())
            Messages::info(m_window, m_saveFailure);
        else
            Messages::error(m_window, InputActions::saveFailureText(e, m_table),
                            QString::fromUtf8(texts::ErrorCaption));
        return;
    }
    // The edit is cancelled before the reopen so the table shows the stored row, not the buffered
    // one.
    m_table->cancel(); // the routine wrote the row; drop the buffer and read it back
    reopenAt(key);
}

void StorePage::Delete()
{
    const TfrmBase::ActivationHold hold(m_window);
    const auto answer =
        Messages::show(m_window, {QString::fromUtf8(texts::AskDelete), QString::fromUtf8(texts::QuestionCaption),
                                  QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel});
    // The table is checked only after the answer: a closed or empty table, or a row still in edit,
    // ends the step without deleting.
    if (answer != QMessageBox::Ok || !m_table->isOpen() || m_table->isEmpty() || m_table->isEditing())
        return;
    const QString cannotDelete = QString::fromUtf8(texts::CannotDelete);
    StepResult r;
    try {
        r = m_remove(m_table->text(m_keyColumn));
    } catch (const DbError &e) {
        RethrowOutage(e);
        // A database error is turned into the same refusal text as a row in use, so both end in
        // the error box below.
        r = StepResult::refused(cannotDelete);
    }
    if (r.ok) {
        Messages::show(m_window, {QString::fromUtf8(texts::Deleted), QString::fromUtf8(texts::HintCaption),
                                  QMessageBox::Information, QMessageBox::Ok});
        reopenAt({});
    } else if (r.message == cannotDelete) {
        Messages::error(m_window, cannotDelete, QString::fromUtf8(texts::ErrorCaption));
    } else {
        Messages::info(m_window, r.message);
    }
}

} // namespace vz
