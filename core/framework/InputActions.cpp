/*
 * Drives the add, delete, confirm and cancel buttons of an input screen against whichever
 * EditableTable setTarget last chose. stateChanged keeps the enablement of the buttons, grid and
 * navigator in step with the table, and buttonsUpdated is emitted afterwards. Confirm, Delete and
 * Cancel reload the table after their work and relocate the row by key. A RowChangedError goes to
 * rowChangedElsewhere, which informs the user and reloads, and other database errors pass through
 * RethrowOutage before any message.
 */
#include "InputActions.h"

#include "EditableTable.h"
#include "Messages.h"
#include "StepResult.h"
#include "Texts.h"
#include "TfrmBase.h"

#include <QPushButton>

namespace vz {

InputActions::InputActions(TfrmBase *window, const Buttons &buttons)
    : QObject(window), m_window(window), m_buttons(buttons) {}

void InputActions::setTarget(EditableTable *table, QWidget *grid, QWidget *navigator, bool canEdit) {
    // The old table's connection is dropped first, so a previous target can no longer drive the
    // buttons.
    disconnect(m_stateConnection);
    m_table = table;
    m_grid = grid;
    m_navigator = navigator;
    m_canEdit = canEdit;
    if (table)
        m_stateConnection = connect(table, &EditableTable::stateChanged, this, &InputActions::stateChanged);
    updateButtons();
}

void InputActions::stateChanged() {
    // A screen that may not be edited drops an edit as soon as one starts.
    if (!m_canEdit && m_table && m_table->isEditing()) {
        m_table->cancel();
        return;
    }
    updateButtons();
}

void InputActions::updateButtons() {
    const auto state = m_table ? m_table->state() : EditableTable::State::Browse;
    const bool editing = state == EditableTable::State::Edit || state == EditableTable::State::Insert;
    // The grid is locked only while inserting, and the navigator during any edit.
    if (m_grid)
        m_grid->setEnabled(state != EditableTable::State::Insert);
    if (m_navigator)
        m_navigator->setEnabled(!editing);
    m_buttons.add->setEnabled(!editing);
    m_buttons.del->setEnabled(!editing);
    m_buttons.ok->setEnabled(editing);
    m_buttons.cancel->setEnabled(editing);
    emit buttonsUpdated();
}

void InputActions::focusAdd() {
    if (m_buttons.add->isEnabled() && m_buttons.add->isVisible())
        m_buttons.add->setFocus();
}

void InputActions::Add() {
    if (!m_table || !m_canEdit)
        return;
    // append runs only when guarded reports that opening went through.
    if (m_window->guarded([this] { OpenTarget(); }))
        m_table->append();
}

void InputActions::Delete() {
    if (!m_table)
        return;
    const TfrmBase::ActivationHold hold(m_window);
    const auto answer = Messages::show(
        m_window, {QString::fromUtf8(texts::AskDelete), QString::fromUtf8(texts::QuestionCaption),
                   QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel});
    // The state is checked again after the question, since the box was up in between.
    if (answer == QMessageBox::Ok && m_table->isOpen() && !m_table->isEmpty() && !m_table->isEditing()) {
        bool deleted = false;
        try {
            deleted = m_table->deleteCurrent();
        } catch (const RowChangedError &) {
            rowChangedElsewhere();
            return;
        } catch (const DbError &e) {
            // A row in use or gone is told below; an outage goes on to be named.
            RethrowOutage(e);
        }
        // If RethrowOutage returns, deleted stays false and the cannot-delete message is shown.
        if (deleted)
            Messages::show(m_window,
                           {QString::fromUtf8(texts::Deleted), QString::fromUtf8(texts::HintCaption),
                            QMessageBox::Information, QMessageBox::Ok});
        else
            Messages::error(m_window, QString::fromUtf8(texts::CannotDelete),
                            QString::fromUtf8(texts::ErrorCaption));
    }
    focusAdd();
}

void InputActions::rowChangedElsewhere() {
    Messages::info(m_window, QString::fromUtf8(texts::RowChangedElsewhere));
    m_table->cancel();
    // The key is read after cancel, whereas Confirm reads it before post.
    const QVariantList key = m_table->keyValues();
    m_window->guardedQuiet([this, &key] {
        m_table->close();
        m_table->open();
        if (!key.isEmpty())
            m_table->locate(key);
    });
    focusAdd();
}

void InputActions::Confirm() {
    if (!m_table)
        return;
    const TfrmBase::ActivationHold hold(m_window);
    try {
        // It is read before post, so the saved row, even with a changed key, is found again after
        // the reload.
        const QVariantList key = m_table->keyValues();
        m_table->post();
        m_table->close();
        m_table->open();
        if (!key.isEmpty())
            m_table->locate(key);
    } catch (const RowChangedError &) {
        rowChangedElsewhere();
        return;
    } catch (const DbError &e) {
        RethrowOutage(e);
        Messages::error(m_window, saveFailureText(e, m_table), QString::fromUtf8(texts::ErrorCaption));
        return;
    }
    focusAdd();
}

QString InputActions::saveFailureText(const DbError &e, const EditableTable *table) {
    // A refusal already carries its text; other errors try failureCause, then fall back to the
    // generic text.
    if (dynamic_cast<const SaveRefused *>(&e))
        return e.message();
    const QString cause = table ? table->failureCause(e) : QString();
    return cause.isEmpty() ? QString::fromUtf8(texts::CannotSave) : cause;
}

bool InputActions::mayLeave(const std::function<void()> &save) {
    if (!m_table || !m_table->isEditing())
        return true;
    const TfrmBase::ActivationHold hold(m_window);
    const auto answer = Messages::show(
        m_window, {QString::fromUtf8(texts::AskSaveChanges), QString::fromUtf8(texts::QuestionCaption),
                   QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer == QMessageBox::Yes) {
        m_window->guarded(save);
        // A refused save has said why and keeps the row in edit: the user stays to correct it.
        return !m_table || !m_table->isEditing();
    }
    if (answer == QMessageBox::No) {
        m_table->cancel();
        return true;
    }
    // Cancel, or closing the box, keeps the user on the target.
    return false;
}

void InputActions::Cancel() {
    if (!m_table)
        return;
    const QVariantList key = m_table->keyValues();
    m_table->cancel();
    try {
        m_table->close();
        m_table->open();
        if (!key.isEmpty())
            m_table->locate(key);
    } catch (const DbError &) {
        // The grid stays empty; the next activation tries again.
    }
    focusAdd();
}

void InputActions::OpenTarget() {
    if (m_table && !m_table->isOpen())
        m_table->open();
}

void InputActions::CloseTarget() {
    if (!m_table)
        return;
    // The cancel comes first, so no pending edit survives the close.
    m_table->cancel();
    m_table->close();
}

} // namespace vz
