/*
 * Builds the single-table input screen and hands all record work to InputActions. The grid,
 * navigator and entry form show one EditableTable, and the four record buttons run their virtual
 * steps inside guarded. setInputTable must come before addEntry or addCheckEntry, which bind to
 * m_table. Activation opens the table through the actions and then refreshes the buttons,
 * deactivation closes it, and a close first asks the actions whether a pending edit may be left.
 */
#include "TfrmBaseInput.h"

#include "ButtonRow.h"
#include "DbGrid.h"
#include "DbNavigator.h"
#include "EditableTable.h"
#include "InputActions.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

// The public constructor gives the grid-above order; the across screen uses the protected one with
// GridBelow.
TfrmBaseInput::TfrmBaseInput(QWidget *parent, const QString &caption)
    : TfrmBaseInput(parent, caption, Arrangement::GridAbove) {}

TfrmBaseInput::TfrmBaseInput(QWidget *parent, const QString &caption, Arrangement arrangement)
    : TfrmBase(parent, caption) {
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(6, 6, 6, 6);
    m_grid = new DbGrid(pnBaseHint());
    m_grid->setObjectName(QStringLiteral("GBaseTable"));
    m_navigator = new DbNavigator(pnBaseHint());
    m_entryPanel = new QWidget(pnBaseHint());
    m_entryPanel->setObjectName(QStringLiteral("pnEntry"));
    m_form = new QFormLayout(m_entryPanel);
    m_form->setContentsMargins(0, 4, 0, 4);

    // Only the order in the vertical layout differs; the grid has stretch 1 in both, so it takes
    // the spare height.
    if (arrangement == Arrangement::GridAbove) {
        layout->addWidget(m_grid, 1);
        layout->addWidget(m_navigator);
        layout->addWidget(m_entryPanel);
    } else {
        layout->addWidget(m_entryPanel);
        layout->addWidget(m_navigator);
        layout->addWidget(m_grid, 1);
    }

    auto *buttons = new ButtonRow(pnBaseHint());
    m_add = buttons->add("btnAdd", texts::InputAdd);
    m_delete = buttons->add("btnDelete", texts::InputDelete);
    m_ok = buttons->add("btnOk", texts::InputOk);
    m_cancel = buttons->add("btnCancel", texts::InputCancel);
    m_exit = buttons->add("btnExit", texts::InputExit);
    layout->addWidget(buttons);

    // The actions get the four record buttons and set their states; exit is not among them and
    // only closes.
    m_actions = new InputActions(this, {m_add, m_delete, m_ok, m_cancel});
    connect(m_add, &QPushButton::clicked, this, [this] { guarded([this] { AddClick(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { guarded([this] { DeleteClick(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { guarded([this] { CancelClick(); }); });
    // Exit goes through close(), so mayClose's question about a pending edit applies to this
    // button too.
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 420);
}

// Must run before addEntry and addCheckEntry, which dereference m_table.
void TfrmBaseInput::setInputTable(EditableTable *table, bool canEdit) {
    m_table = table;
    // Saves and deletes are logged under the operator who opened the window.
    if (TfrmBaseDataModule::exists())
        table->setOperatorNo(TfrmBaseDataModule::instance().Context.OperatorNo);
    m_grid->setTable(table);
    m_grid->setEditInPlace(canEdit);
    m_navigator->setTable(table);
    // canEdit false makes the grid read-only in place and is passed on to the actions as well.
    m_actions->setTarget(table, m_grid, m_navigator, canEdit);
}

QLineEdit *TfrmBaseInput::addEntry(const QString &column, const QString &label) {
    auto *edit = new QLineEdit(m_entryPanel);
    edit->setObjectName(QStringLiteral("ed%1").arg(column));
    m_table->bindLineEdit(edit, column);
    const ColumnDef *def = m_table->column(column);
    // An empty label takes the column's caption; with no definition for the column the row label
    // stays empty.
    m_form->addRow(label.isEmpty() && def ? def->caption : label, edit);
    // Entry fields come before the buttons, so Enter in the last one reaches "增加".
    setTabOrder(m_lastEntry ? m_lastEntry : static_cast<QWidget *>(m_grid), edit);
    setTabOrder(edit, m_add);
    m_lastEntry = edit;
    return edit;
}

QCheckBox *TfrmBaseInput::addCheckEntry(const QString &column, const QString &label) {
    const ColumnDef *def = m_table->column(column);
    auto *box = new QCheckBox(label.isEmpty() && def ? def->caption : label, m_entryPanel);
    box->setObjectName(QStringLiteral("cb%1").arg(column));
    m_table->bindCheckBox(box, column);
    // The check box carries its own caption, so its form row has no label.
    m_form->addRow(QString(), box);
    setTabOrder(m_lastEntry ? m_lastEntry : static_cast<QWidget *>(m_grid), box);
    setTabOrder(box, m_add);
    m_lastEntry = box;
    return box;
}

void TfrmBaseInput::AddClick() {
    m_actions->Add();
}
void TfrmBaseInput::DeleteClick() {
    m_actions->Delete();
}
void TfrmBaseInput::OkClick() {
    m_actions->Confirm();
}
void TfrmBaseInput::CancelClick() {
    m_actions->Cancel();
}

void TfrmBaseInput::FormActivate() {
    // The table is opened before the buttons take their states from it.
    m_actions->OpenTarget();
    m_actions->updateButtons();
}

bool TfrmBaseInput::mayClose() {
    // The save choice runs the virtual OkClick, so a screen that overrides OkClick saves a pending
    // edit its own way on closing too.
    return m_actions->mayLeave([this] { OkClick(); });
}

void TfrmBaseInput::FormDeactivate() {
    m_actions->CloseTarget();
}

} // namespace vz
