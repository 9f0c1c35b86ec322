#pragma once

#include "TfrmBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vz {

enum class AmountStep { TopUp, Deduct, Repay };

// "会员卡" (续钱, 扣减) and "挂帐归还": one amount and its payment kind for the selected card or
// account, asked once more before the store moves the balance.
class TfrmAccountAmount : public TfrmBase {
    Q_OBJECT
public:
    TfrmAccountAmount(QWidget *parent, AmountStep step, const QString &accNo, const QString &name);

    QLineEdit *edAmount() const { return m_edAmount; }
    QComboBox *cbPayKind() const { return m_cbPayKind; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    void OkClick();

private:
    void loadPayKinds();

    AmountStep m_step;
    QString m_accNo;
    QString m_name;
    QLineEdit *m_edAmount = nullptr;
    QComboBox *m_cbPayKind = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// True when the balance was moved.
bool AskAccountAmount(QWidget *parent, AmountStep step, const QString &accNo, const QString &name);

} // namespace vz
