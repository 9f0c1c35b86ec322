#pragma once

#include "MemberCards.h"
#include "TfrmBase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vz {

// "VIP客户信息": the credit account a bill is signed to.
class TfrmVipVerify : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmVipVerify(QWidget *parent = nullptr);

    // The account chosen in the list; empty without one.
    QString chosenVipNo() const;
    QComboBox *cbVip() const { return m_cbVip; }
    QLabel *info(const QString &name) const;
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnManage() const { return m_btnManage; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    void reload();

private:
    void showAccount();

    QList<CreditAccount> m_accounts;
    QComboBox *m_cbVip = nullptr;
    QList<QLabel *> m_info;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnManage = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace vz
