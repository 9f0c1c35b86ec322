#pragma once

#include "TfrmBase.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vz {

class DbGrid;
class EditableTable;

// Stock settings: browse the menu by big category and category, set each ingredient's or single
// dish's stock control mode, open the opening-stock screen and print the opening stock list.
class Tfrmpagekcgl : public TfrmBase {
    Q_OBJECT
public:
    explicit Tfrmpagekcgl(QWidget *parent = nullptr);

    EditableTable *qyBrand() const { return m_brands; }
    EditableTable *qySpec() const { return m_specs; }
    EditableTable *qyFood() const { return m_items; }
    EditableTable *qyMakeup() const { return m_parts; }
    QComboBox *cbLimit() const { return m_limit; }
    QPushButton *btnOpening() const { return m_opening; }
    QPushButton *btnOpeningPrint() const { return m_print; }
    QPushButton *btnCountTicket() const { return m_countTicket; }
    QPushButton *btnExit() const { return m_exit; }

    // Posts the chosen mode of the current item and reopens the item list on it.
    void LimitChanged(const QString &limit);
    // "库存期初设置": the opening-stock screen, modally.
    void OpeningClick();

protected:
    void FormActivate() override;

private:
    EditableTable *makeList(const QString &name, const QString &table, const QString &key,
                            const QString &select);
    void makeLists();
    QWidget *categoryLists(QWidget *page);
    QGroupBox *itemDetail(QWidget *page);
    void showItem();
    void reopenLists();

    QTabWidget *m_pages = nullptr;
    EditableTable *m_brands = nullptr;
    EditableTable *m_specs = nullptr;
    EditableTable *m_items = nullptr;
    EditableTable *m_parts = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_no = nullptr;
    QLabel *m_unit = nullptr;
    QLabel *m_stock = nullptr;
    QLabel *m_type = nullptr;
    QComboBox *m_limit = nullptr;
    QPushButton *m_opening = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_countTicket = nullptr;
    QPushButton *m_exit = nullptr;
};

// The screen of the main window's action miStore.
std::unique_ptr<QDialog> makeStockSettings(QWidget *owner);

} // namespace vz
