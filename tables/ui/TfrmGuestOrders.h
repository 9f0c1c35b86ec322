#pragma once

#include "TfrmBase.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vz {

// "手机点单": the orders guests sent from their phones at one desk, waiting for a waiter, with
// their dishes, tastes and quantities. "确认下单" sends the chosen one the way of any order,
// "取消" refuses it (the guest's phone says so), "清除呼叫" clears the desk's call for a waiter.
// Follows the desk's notices, so an order arriving or handled elsewhere shows at once.
class TfrmGuestOrders : public TfrmBase {
    Q_OBJECT
public:
    TfrmGuestOrders(QWidget *parent, const QString &deskNo);

    QTreeWidget *tvOrders() const { return m_orders; }
    QLabel *lbCall() const { return m_lbCall; }
    QPushButton *btnConfirm() const { return m_btnConfirm; }
    QPushButton *btnRefuse() const { return m_btnRefuse; }
    QPushButton *btnClearCall() const { return m_btnClearCall; }
    QPushButton *btnClose() const { return m_btnClose; }
    // Whether this window confirmed, refused or cleared anything: the map behind it reloads.
    bool changedAny() const { return m_changed; }

    // Reads the desk's pending orders and call again; the chosen order stays chosen.
    void Reload();
    void ConfirmClick();
    void RefuseClick();
    void ClearCallClick();
    // The client id of the order chosen (the order's row or one of its dishes); empty when none.
    QString chosenOrder() const;

protected:
    void escapePressed() override { reject(); }

private:
    void changesHeard(const QStringList &keys);

    QString m_deskNo;
    bool m_changed = false;
    QTreeWidget *m_orders = nullptr;
    QLabel *m_lbCall = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    QPushButton *m_btnRefuse = nullptr;
    QPushButton *m_btnClearCall = nullptr;
    QPushButton *m_btnClose = nullptr;
};

} // namespace vz
