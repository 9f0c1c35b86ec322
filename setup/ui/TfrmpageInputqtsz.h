#pragma once

#include "TfrmBasePageInput.h"

#include <QList>
#include <memory>

class QLabel;

namespace vz {

class EditableTable;

// "其他设置": one page per small code table. Payment kinds are only added and deleted, and the
// kinds checkout relies on stay; the other tables are kept through the generic steps.
class TfrmpageInputqtsz : public TfrmBasePageInput {
    Q_OBJECT
public:
    explicit TfrmpageInputqtsz(QWidget *parent = nullptr);

    // Page n (from 1): its table qy<n>, code and name boxes, and note (null without one).
    EditableTable *qy(int n) const { return m_tables.value(n - 1); }
    QLineEdit *codeEdit(int n) const { return m_codeEdits.value(n - 1); }
    QLineEdit *nameEdit(int n) const { return m_nameEdits.value(n - 1); }
    QLabel *note(int n) const { return m_notes.value(n - 1); }

private:
    void buildPage(int index);
    void guardPaymentKinds();

    QList<EditableTable *> m_tables;
    QList<QLineEdit *> m_codeEdits;
    QList<QLineEdit *> m_nameEdits;
    QList<QLabel *> m_notes;
};

// Opened by the main window's action miOtherSet.
std::unique_ptr<QDialog> makeOtherSet(QWidget *owner);

} // namespace vz
