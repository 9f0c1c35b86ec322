#pragma once

#include "TfrmBase.h"

#include <QList>
#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace vz {

class DbGrid;
class EditableTable;
class InputActions;

// Tabbed master-data screen: pages in pcBase, one row of buttons "增加" "删除" "确定" "取消"
// "退出" under them, acting on the current page's table. A concrete screen declares its pages in
// its constructor:
//
//   auto *t = new EditableTable(this);              // table, select, columns, hooks
//   int n = addPage("员工分区", t);                  // page n (from 1) with grid GBaseTable<n>
//   addEntry(n, "ANO");  addEntry(n, "ANAME");      // entry fields under the grid
//
//   int r = addPage("权限设置");                     // no data set: lay out page(r) freely
//   setPageButtons(r, {.add = "全选", .del = "清除", .onAdd = ..., .onDelete = ..., .onOk = ...,
//                      .onCancel = ..., .alwaysEnabled = true});
//
// Lists that drive a page (a grid of levels, areas, teams) are read-only EditableTables made
// with addMasterList(); the page's table follows them with followMaster() and takes its select
// parameters from them. Overrides of FormActivate/FormDeactivate must call the base.
class TfrmBasePageInput : public TfrmBase {
    Q_OBJECT
public:
    // Replaces the generic captions and steps of the button row on one page.
    struct PageButtons {
        // Empty: the generic caption or step.
        QString add{}, del{}, ok{}, cancel{};
        std::function<void()> onAdd{}, onDelete{}, onOk{}, onCancel{};
        bool alwaysEnabled = false; // all four buttons enabled on this page
    };

    explicit TfrmBasePageInput(QWidget *parent = nullptr, const QString &caption = {});
    ~TfrmBasePageInput() override;

    // Adds page n (counting from 1; returned). With a table the page gets the grid
    // GBaseTable<n> and a form for entry fields; canEdit false makes the grid and the page
    // read-only (an edit is cancelled at once).
    int addPage(const QString &title, EditableTable *table = nullptr, bool canEdit = true);
    void setPageButtons(int n, const PageButtons &buttons);
    // An entry field for a column of page n's table, labelled with the column caption.
    QLineEdit *addEntry(int n, const QString &column, const QString &label = {});
    QCheckBox *addCheckEntry(int n, const QString &column, const QString &label = {});
    // A read-only list reopened on every activation; the grid is placed by the caller.
    DbGrid *addMasterList(EditableTable *table, QWidget *parent = nullptr);

    QTabWidget *pcBase() const { return m_pages; }
    QWidget *page(int n) const;
    // Page n's layout: grid first, entry form below; insert master grids above as needed.
    QVBoxLayout *pageLayout(int n) const;
    QFormLayout *entryForm(int n) const;
    EditableTable *pageTable(int n) const;
    DbGrid *pageGrid(int n) const;
    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int n);

    QPushButton *btnAdd() const { return m_add; }
    QPushButton *btnDelete() const { return m_delete; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }
    QPushButton *btnExit() const { return m_exit; }
    // Row of the buttons, for extra buttons (help) of a concrete screen.
    QWidget *buttonPanel() const { return m_buttonPanel; }

    // The button steps on the current page (per-page replacements first).
    void AddClick();
    void DeleteClick();
    void OkClick();
    void CancelClick();
    // Sets the button states of the current page; called on every state change.
    void updateButtons();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    // A pending edit of the current page is saved, dropped or kept as the user answers.
    bool mayClose() override;
    // After the generic button states of page n were set.
    virtual void adjustButtons(int n) { Q_UNUSED(n); }
    // After page n became current and its table was opened.
    virtual void pageShown(int n) { Q_UNUSED(n); }

private:
    struct Page;
    Page *pageAt(int n) const;
    void pageChanged(int index);
    void openCurrent();
    void placeBeforeButtons(QWidget *w);
    bool mayLeavePage(const Page *p);

    QTabWidget *m_pages = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_exit = nullptr;
    InputActions *m_actions = nullptr;
    QList<Page *> m_pageList;
    QList<EditableTable *> m_masters;
    int m_shownIndex = -1;
    bool m_returning = false; // back to a page the user would not leave
};

} // namespace vz
