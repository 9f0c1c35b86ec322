#pragma once

#include "LineChangeStore.h"
#include "TfrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vz {

// "修改点单": corrects the quantity, market price or commission employee of one confirmed line.
// Accepted when the line was saved; Rejected when nothing was written (cancelled, unchanged, or a
// gift line, whose edits are not kept).
class TfrmUpdateFood : public TfrmBase {
    Q_OBJECT
public:
    TfrmUpdateFood(QWidget *parent, qint64 lineId);
    ~TfrmUpdateFood() override;

    QLineEdit *edFoodNo() const { return m_edFoodNo; }
    QLineEdit *edName() const { return m_edName; }
    QLineEdit *edType() const { return m_edType; }
    QLineEdit *edCount() const { return m_edCount; }
    QLineEdit *edPrice() const { return m_edPrice; }
    QComboBox *cbStaff() const { return m_cbStaff; }
    QLineEdit *edMoney() const { return m_edMoney; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    // "确认".
    void OkClick();

protected:
    void FormActivate() override;

private:
    void loadLine();
    void showMoney();

    qint64 m_lineId;
    std::optional<ConsumeLine> m_line;
    bool m_loaded = false;

    QLineEdit *m_edFoodNo = nullptr;
    QLineEdit *m_edName = nullptr;
    QLineEdit *m_edType = nullptr;
    QLineEdit *m_edCount = nullptr;
    QLineEdit *m_edPrice = nullptr;
    QComboBox *m_cbStaff = nullptr;
    QLineEdit *m_edMoney = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace vz
