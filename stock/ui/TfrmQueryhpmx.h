#pragma once

#include "MaterialStore.h"
#include "TfrmBase.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vz {

// The lines of one pending material document: items are added by code, quick code or a
// double-click on the item list; the current line's quantity, price and remark are changed and
// confirmed, its amount following them.
class TfrmQueryhpmx : public TfrmBase {
    Q_OBJECT
public:
    TfrmQueryhpmx(const QString &wlno, DocKind kind, QWidget *parent = nullptr);

    QTableWidget *grItems() const { return m_items; }
    QTableWidget *grLines() const { return m_lines; }
    QLineEdit *edCode() const { return m_code; }
    // One box for the quantity, typed or stepped, fractions included.
    QDoubleSpinBox *edQuantity() const { return m_quantity; }
    QLineEdit *edPrice() const { return m_price; }
    QLineEdit *edAmount() const { return m_amount; }
    QLineEdit *edRemark() const { return m_remark; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *btnDelete() const { return m_delete; }

    void CodeEntered();
    void AddSelectedItem();
    void OkClick();
    void DeleteClick();

private:
    void addLine(const DocumentItem &item);
    void reloadLines(const QString &select = {});
    void showLine();
    void updateAmount();
    std::optional<Money> quantity() const;

    QString m_wlno;
    DocKind m_kind;
    QList<DocumentItem> m_itemList;
    QTableWidget *m_items = nullptr;
    QTableWidget *m_lines = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_foodNo = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_unit = nullptr;
    QDoubleSpinBox *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_remark = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace vz
