#pragma once

#include "StepResult.h"
#include "TfrmBaseDataModule.h"
#include "TfrmBasePageInput.h"

#include <QObject>
#include <functional>

namespace vz {

// The shared database and the operator logged in, for the screens to hand to the stores.
inline Connection &database() { return TfrmBaseDataModule::instance().db(); }
inline QString operatorNo() {
    return TfrmBaseDataModule::exists() ? TfrmBaseDataModule::instance().Context.OperatorNo : QString();
}

class EditableTable;

// Sends a page's "确定" and "删除" through a store routine instead of the generic single-row
// insert, update or delete, so that checks spanning rows and tables run in one transaction,
// while the button flow and the generic messages stay those of every input screen.
class StorePage : public QObject {
public:
    // originalKey is empty for a new row; the routine reads the entered values from the table.
    using Save = std::function<StepResult(const QString &originalKey)>;
    using Remove = std::function<StepResult(const QString &key)>;

    StorePage(TfrmBasePageInput *window, EditableTable *table, const QString &keyColumn, Save save, Remove remove);

    // The page's button steps; captions stay generic.
    TfrmBasePageInput::PageButtons buttons();
    // Runs after a row was saved or deleted (lists that show the same rows reopen).
    void setAfterChange(std::function<void()> hook) { m_afterChange = std::move(hook); }
    // A screen that words a failed save itself (an information box) instead of the framework's
    // error; the row stays in edit either way.
    void setSaveFailure(const QString &text) { m_saveFailure = text; }

    void Confirm();
    void Delete();

private:
    void reopenAt(const QString &key);

    TfrmBasePageInput *m_window;
    EditableTable *m_table;
    QString m_keyColumn;
    Save m_save;
    Remove m_remove;
    std::function<void()> m_afterChange;
    QString m_originalKey;
    QString m_saveFailure;
};

} // namespace vz
