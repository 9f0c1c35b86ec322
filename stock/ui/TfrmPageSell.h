/*
 * Declares the consumption entry page. Its accessors expose the page's widgets, buttons and state,
 * and its public Click methods and CodeEntered perform the page's actions. The private members
 * hold the entry widgets, the loaded lookup lists and the line being entered, while the m_editing
 * and m_filling flags decide which signals take effect.
 */
#pragma once

#include "ConsumptionStore.h"
#include "MaterialWidgets.h"
#include "TfrmBase.h"

#include <memory>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace vz {

// Consumption documents: lines are picked from the consumable items, saved under the document
// number drawn on the first save, and executed into the day stock.
class TfrmPageSell : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPageSell(QWidget *parent = nullptr);

    QListWidget *categories() const { return m_categories; }
    QTableWidget *items() const { return m_items; }
    QLineEdit *codeBox() const { return m_code; }
    QTableWidget *lines() const { return m_lines; }
    QDoubleSpinBox *quantity() const { return m_quantity; }
    QComboBox *staff() const { return m_staff; }
    QComboBox *store() const { return m_store; }
    QLineEdit *remark() const { return m_remark; }
    QLabel *costAmount() const { return m_costAmount; }
    QLabel *salesAmount() const { return m_sales; }
    QPushButton *btnAdd() const { return m_buttons.add; }
    QPushButton *btnOk() const { return m_buttons.ok; }
    QPushButton *btnExecute() const { return m_buttons.execute; }
    QPushButton *btnPrint() const { return m_buttons.print; }
    // Passed by pointer to each save and shown on new lines.
    const QString &documentNo() const { return m_documentNo; }
    // Empty until ExecuteClick runs; PrintClick does nothing while it is empty.
    const QString &lastExecuted() const { return m_lastExecuted; }
    bool isEditing() const { return m_editing; }

    void AddClick();
    void OkClick();
    void CancelClick();
    void DeleteClick();
    void ExecuteClick();
    void PrintClick();
    void CodeEntered();

private:
    QVBoxLayout *itemPicker(QWidget *page);
    QGridLayout *lineEntry(QWidget *page);
    void wireEntry();
    void codeTyped(const QString &text);
    void lineChosen(int row);
    void quantityChanged();
    void showItems(const QList<ConsumptionItem> &items);
    void showCategory();
    // With an empty select, the current row is left as the grid has it after filling.
    void reloadLines(const QString &select = {});
    void showLine(const ConsumptionLine &line);
    void readEntry();
    void setEditing(bool editing);
    std::optional<ConsumptionItem> currentItem() const;

    QListWidget *m_categories = nullptr;
    QTableWidget *m_items = nullptr;
    QLineEdit *m_code = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_docNo = nullptr, *m_foodNo = nullptr, *m_name = nullptr, *m_unit = nullptr;
    QLabel *m_cost = nullptr, *m_price = nullptr, *m_costAmount = nullptr, *m_sales = nullptr;
    QDoubleSpinBox *m_quantity = nullptr;
    QComboBox *m_staff = nullptr;
    QComboBox *m_store = nullptr;
    QLineEdit *m_remark = nullptr;
    EntryButtons m_buttons;
    CodeList m_categoryCodes, m_staffNames, m_stores;
    // Items in the item grid's row order; currentItem indexes it by row.
    QList<ConsumptionItem> m_shownItems;
    // Pending lines in the lines grid's row order.
    QList<ConsumptionLine> m_pending;
    // The line in the entry panel; readEntry updates it from the widgets and OkClick saves it.
    ConsumptionLine m_line;
    // True from starting a line until OK succeeds or cancel; blocks lineChosen and ExecuteClick.
    bool m_editing = false;
    // Set only while showLine fills the widgets.
    bool m_filling = false;
    QString m_documentNo;
    QString m_lastExecuted;
};

// Builds the consumption page for owner.
std::unique_ptr<QDialog> makeConsumption(QWidget *owner);

} // namespace vz
