/*
 * Builds a tabbed input screen in which each page may have its own EditableTable and grid, while
 * all pages share one button row and one InputActions. pageChanged moves the actions to the new
 * page's table and relabels the buttons from its PageButtons. Before that, mayLeavePage lets the
 * user save, drop or keep an edit pending on the page being left. m_shownIndex holds the page the
 * actions point at. A button click runs the page's own hook when one is set, else the matching
 * actions step. Master lists from addMasterList are read-only and are read again on each
 * activation.
 */
#include "TfrmBasePageInput.h"

#include "ButtonRow.h"
#include "DbGrid.h"
#include "EditableTable.h"
#include "InputActions.h"
#include "Texts.h"
#include "TfrmBaseDataModule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vz {

// One per page in m_pageList, which owns it; form, table and grid stay null for a page added
// without a table.
struct TfrmBasePageInput::Page {
    QWidget *widget = nullptr;
    QVBoxLayout *layout = nullptr;
    QFormLayout *form = nullptr;
    EditableTable *table = nullptr;
    DbGrid *grid = nullptr;
    bool canEdit = true;
    PageButtons buttons;
};

TfrmBasePageInput::TfrmBasePageInput(QWidget *parent, const QString &caption) : TfrmBase(parent, caption) {
    auto *layout = new QVBoxLayout(pnBaseHint());
    layout->setContentsMargins(6, 6, 6, 6);
    m_pages = new QTabWidget(pnBaseHint());
    m_pages->setObjectName(QStringLiteral("pcBase"));
    layout->addWidget(m_pages, 1);

    auto *buttons = new ButtonRow(pnBaseHint());
    m_buttonPanel = buttons;
    m_add = buttons->add("btnAdd", texts::InputAdd);
    m_delete = buttons->add("btnDelete", texts::InputDelete);
    m_ok = buttons->add("btnOk", texts::InputOk);
    m_cancel = buttons->add("btnCancel", texts::InputCancel);
    m_exit = buttons->add("btnExit", texts::InputExit);
    layout->addWidget(m_buttonPanel);

    m_actions = new InputActions(this, {m_add, m_delete, m_ok, m_cancel});
    connect(m_actions, &InputActions::buttonsUpdated, this, [this] {
        // After the actions set the button states, a page with alwaysEnabled turns all four back
        // on, then adjustButtons has the last word for the current page.
        const Page *p = pageAt(currentPage());
        if (p && p->buttons.alwaysEnabled)
            for (QPushButton *b : {m_add, m_delete, m_ok, m_cancel})
                b->setEnabled(true);
        adjustButtons(currentPage());
    });
    connect(m_add, &QPushButton::clicked, this, [this] { guarded([this] { AddClick(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { guarded([this] { DeleteClick(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] { guarded([this] { OkClick(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { guarded([this] { CancelClick(); }); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int index) { guarded([&] { pageChanged(index); }); });
    // Ok and Cancel start disabled until the actions first set the states for a page.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    resize(640, 480);
}

TfrmBasePageInput::~TfrmBasePageInput() {
    qDeleteAll(m_pageList);
}

int TfrmBasePageInput::addPage(const QString &title, EditableTable *table, bool canEdit) {
    auto *p = new Page;
    // Taken before the append, so the first page is 1, matching pageAt(n).
    const int n = int(m_pageList.size()) + 1;
    p->widget = new QWidget;
    p->layout = new QVBoxLayout(p->widget);
    p->layout->setContentsMargins(6, 6, 6, 6);
    p->table = table;
    p->canEdit = canEdit;
    // A page without a table gets only its layout: no grid and no entry form, and addEntry on it
    // fails the assertion.
    if (table) {
        // Saves and deletes of the page are logged under the operator who opened the window.
        if (TfrmBaseDataModule::exists())
            table->setOperatorNo(TfrmBaseDataModule::instance().Context.OperatorNo);
        p->grid = new DbGrid(p->widget, table);
        p->grid->setObjectName(QStringLiteral("GBaseTable%1").arg(n));
        // canEdit is also kept on the page, because pageChanged passes it to the actions.
        p->grid->setEditInPlace(canEdit);
        p->layout->addWidget(p->grid, 1);
        auto *entries = new QWidget(p->widget);
        entries->setObjectName(QStringLiteral("pnEntry%1").arg(n));
        p->form = new QFormLayout(entries);
        p->form->setContentsMargins(0, 4, 0, 0);
        p->layout->addWidget(entries);
    }
    m_pageList.append(p);
    // Adding the first tab makes it current and runs pageChanged, so the page must already be in
    // m_pageList.
    m_pages->addTab(p->widget, title);
    return n;
}

void TfrmBasePageInput::setPageButtons(int n, const PageButtons &buttons) {
    if (Page *p = pageAt(n))
        p->buttons = buttons;
    // For the page already shown this re-runs pageChanged with the same index: no leave question,
    // only new captions and a reopening of the target.
    if (n == currentPage())
        pageChanged(m_pages->currentIndex());
}

QLineEdit *TfrmBasePageInput::addEntry(int n, const QString &column, const QString &label) {
    Page *p = pageAt(n);
    // Page n must exist and have a table; the fields bind to that page's table and go into its
    // form.
    Q_ASSERT(p && p->table);
    auto *edit = new QLineEdit(p->widget);
    edit->setObjectName(QStringLiteral("ed%1").arg(column));
    p->table->bindLineEdit(edit, column);
    const ColumnDef *def = p->table->column(column);
    p->form->addRow(label.isEmpty() && def ? def->caption : label, edit);
    placeBeforeButtons(edit);
    return edit;
}

QCheckBox *TfrmBasePageInput::addCheckEntry(int n, const QString &column, const QString &label) {
    Page *p = pageAt(n);
    Q_ASSERT(p && p->table);
    const ColumnDef *def = p->table->column(column);
    auto *box = new QCheckBox(label.isEmpty() && def ? def->caption : label, p->widget);
    box->setObjectName(QStringLiteral("cb%1").arg(column));
    p->table->bindCheckBox(box, column);
    p->form->addRow(QString(), box);
    placeBeforeButtons(box);
    return box;
}

DbGrid *TfrmBasePageInput::addMasterList(EditableTable *table, QWidget *parent) {
    // Masters are forced read-only and kept in m_masters, so FormActivate can read them again.
    table->setReadOnly(true);
    m_masters.append(table);
    // With no parent the grid goes into the base client area, and the caller lays it out.
    return new DbGrid(parent ? parent : pnBaseHint(), table);
}

void TfrmBasePageInput::placeBeforeButtons(QWidget *w) {
    // Hidden pages are skipped by the focus chain, so the buttons follow every page's fields.
    setTabOrder(w, m_add);
    // Moving btnAdd after the new field takes it away from the other buttons, so the rest of the
    // row is chained after it again.
    setTabOrder(m_add, m_delete);
    setTabOrder(m_delete, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_exit);
}

TfrmBasePageInput::Page *TfrmBasePageInput::pageAt(int n) const {
    // Numbers outside 1..pageCount give null, which every accessor below passes on.
    return n >= 1 && n <= m_pageList.size() ? m_pageList[n - 1] : nullptr;
}

QWidget *TfrmBasePageInput::page(int n) const {
    return pageAt(n) ? pageAt(n)->widget : nullptr;
}
QVBoxLayout *TfrmBasePageInput::pageLayout(int n) const {
    return pageAt(n) ? pageAt(n)->layout : nullptr;
}
QFormLayout *TfrmBasePageInput::entryForm(int n) const {
    return pageAt(n) ? pageAt(n)->form : nullptr;
}
EditableTable *TfrmBasePageInput::pageTable(int n) const {
    return pageAt(n) ? pageAt(n)->table : nullptr;
}
DbGrid *TfrmBasePageInput::pageGrid(int n) const {
    return pageAt(n) ? pageAt(n)->grid : nullptr;
}
int TfrmBasePageInput::pageCount() const {
    return int(m_pageList.size());
}
int TfrmBasePageInput::currentPage() const {
    return m_pages->currentIndex() + 1;
}
void TfrmBasePageInput::setCurrentPage(int n) {
    m_pages->setCurrentIndex(n - 1);
}

bool TfrmBasePageInput::mayLeavePage(const Page *p) {
    // A page without a table, or one whose table is not editing, is left without asking.
    if (!p || !p->table || !p->table->isEditing())
        return true;
    // The actions still point at the page being left.
    return m_actions->mayLeave([this, p] {
        // The save choice runs the page's onOk hook when it has one, as OkClick does, so leaving
        // saves the same way as the button.
        if (p->buttons.onOk)
            p->buttons.onOk();
        else
            m_actions->Confirm();
    });
}

bool TfrmBasePageInput::mayClose() {
    // The page checked is the one the actions point at, m_shownIndex counted from 0, hence the +
    // 1.
    return mayLeavePage(pageAt(m_shownIndex + 1));
}

void TfrmBasePageInput::pageChanged(int index) {
    // While the tab is being set back below, the currentChanged it emits must not run this again.
    if (m_returning)
        return;
    // A pending edit does not travel to another page: it is saved or dropped first, or the
    // user goes back to it.
    if (m_shownIndex != index && !mayLeavePage(pageAt(m_shownIndex + 1))) {
        // Example: editing on page 1 (m_shownIndex 0) and the user picks page 2; if the user keeps
        // the edit, the tab returns to index 0, and the actions and captions stay on page 1.
        m_returning = true;
        m_pages->setCurrentIndex(m_shownIndex);
        m_returning = false;
        return;
    }
    // Stored even for an index with no page, such as -1 with no tabs, and then nothing else
    // changes.
    m_shownIndex = index;
    Page *p = pageAt(index + 1);
    if (!p)
        return;
    const PageButtons &b = p->buttons;
    // An empty caption falls back to the standard text, so a page without its own captions does
    // not keep the previous page's.
    m_add->setText(b.add.isEmpty() ? QString::fromUtf8(texts::InputAdd) : b.add);
    m_delete->setText(b.del.isEmpty() ? QString::fromUtf8(texts::InputDelete) : b.del);
    m_ok->setText(b.ok.isEmpty() ? QString::fromUtf8(texts::InputOk) : b.ok);
    m_cancel->setText(b.cancel.isEmpty() ? QString::fromUtf8(texts::InputCancel) : b.cancel);
    // No navigator is passed: pages have none.
    m_actions->setTarget(p->table, p->grid, nullptr, p->canEdit);
    // The table is opened only once the window is active or has been activated; before that,
    // FormActivate opens it.
    if (isActiveWindow() || activatedOnce())
        openCurrent();
    pageShown(index + 1);
}

void TfrmBasePageInput::openCurrent() {
    // openCurrent runs its own guarded step, so a failure to open is shown here and the rest of
    // pageChanged still runs.
    guarded([this] { m_actions->OpenTarget(); });
}

void TfrmBasePageInput::AddClick() {
    // Each click step prefers the current page's hook; with no hook or no current page, the shared
    // actions step runs on the current target.
    const Page *p = pageAt(currentPage());
    if (p && p->buttons.onAdd)
        p->buttons.onAdd();
    else
        m_actions->Add();
}

void TfrmBasePageInput::DeleteClick() {
    const Page *p = pageAt(currentPage());
    if (p && p->buttons.onDelete)
        p->buttons.onDelete();
    else
        m_actions->Delete();
}

void TfrmBasePageInput::OkClick() {
    const Page *p = pageAt(currentPage());
    if (p && p->buttons.onOk)
        p->buttons.onOk();
    else
        m_actions->Confirm();
}

void TfrmBasePageInput::CancelClick() {
    const Page *p = pageAt(currentPage());
    if (p && p->buttons.onCancel)
        p->buttons.onCancel();
    else
        m_actions->Cancel();
}

void TfrmBasePageInput::updateButtons() {
    m_actions->updateButtons();
}

void TfrmBasePageInput::FormActivate() {
    // Lists are read again to show other workstations' changes, each back on its row; a
    // list's reopening closes the lists that follow it, so all keys are taken first.
    QList<QVariantList> keys;
    for (EditableTable *m : m_masters)
        keys.append(m->keyValues());
    for (EditableTable *m : m_masters)
        m->close();
    // keys[i] belongs to m_masters[i]; an empty key, from a list without a current row, leaves the
    // list where open puts it.
    for (int i = 0; i < m_masters.size(); ++i) {
        m_masters[i]->open();
        if (!keys[i].isEmpty())
            m_masters[i]->locate(keys[i]);
    }
    // If the actions do not yet point at the current page, pageChanged moves them there and opens
    // it; otherwise only the target is reopened.
    if (m_shownIndex != m_pages->currentIndex())
        pageChanged(m_pages->currentIndex());
    else
        m_actions->OpenTarget();
    // The buttons are set last, after the masters and the target are open.
    updateButtons();
}

void TfrmBasePageInput::FormDeactivate() {
    // Only the current page's target is closed; master lists stay open until the next activation
    // reads them again.
    m_actions->CloseTarget();
}

} // namespace vz
