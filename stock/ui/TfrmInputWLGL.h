#pragma once

#include "MaterialStore.h"
#include "MaterialWidgets.h"
#include "TfrmBase.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vz {

// Material documents: one page per kind with the workstation's pending documents, the header of
// the current one and its lines; executing posts the current document into the shared database.
class TfrmInputWLGL : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmInputWLGL(QWidget *parent = nullptr);

    struct Page {
        DocKind kind = DocKind::Purchase;
        QTableWidget *docs = nullptr;
        QLineEdit *jhno = nullptr;
        QComboBox *supplier = nullptr;
        QComboBox *staff = nullptr;
        QLineEdit *remark = nullptr;
        QDateEdit *date = nullptr;
        QComboBox *store = nullptr;
        QComboBox *inStore = nullptr; // transfers only
        QTableWidget *lines = nullptr;
        QPushButton *linesButton = nullptr;
    };

    QTabWidget *tabs() const { return m_tabs; }
    const Page &page(int i) const { return m_pages.at(i); }
    const Page &currentPage() const;
    QCheckBox *cbAdjustCost() const { return m_adjustCost; }
    QPushButton *btnAdd() const { return m_buttons.add; }
    QPushButton *btnDelete() const { return m_buttons.remove; }
    QPushButton *btnOk() const { return m_buttons.ok; }
    QPushButton *btnCancel() const { return m_buttons.cancel; }
    QPushButton *btnExecute() const { return m_buttons.execute; }
    QPushButton *btnPrint() const { return m_buttons.print; }
    // The number of the pending document the page shows; empty while adding or with none.
    QString currentWlno() const;
    bool isEditing() const { return m_editing; }
    const QString &lastExecuted() const { return m_lastExecuted; }

    void AddClick();
    void OkClick();
    void CancelClick();
    void DeleteClick();
    // "...": the lines of the current document, saving a header being typed first.
    void LinesClick();
    void ExecuteClick();
    void PrintClick();

private:
    // Saves the header being added or changed; false (after its message) when refused.
    bool saveHeader();
    void buildPage(Page &p, const QString &caption);
    void reloadPage(const QString &select = {});
    void showDocument();
    void setEditing(bool editing);

    QTabWidget *m_tabs = nullptr;
    std::array<Page, 4> m_pages;
    QCheckBox *m_adjustCost = nullptr;
    EntryButtons m_buttons;
    CodeList m_stores, m_suppliers, m_staff, m_operators;
    bool m_editing = false;
    bool m_adding = false;
    bool m_filling = false;
    QString m_lastExecuted;
};

std::unique_ptr<QDialog> makeMaterialDocuments(QWidget *owner);

} // namespace vz
