#pragma once

#include "StaffStore.h"
#include "TfrmBasePage.h"

class QLabel;
class QTableWidget;

namespace vz {

// "帐单明细": one settled bill, archived or not, with its payments; "点单" lists its lines.
class TfrmAccountList : public TfrmBasePage {
    Q_OBJECT
public:
    // Nothing is shown for an empty bill number.
    TfrmAccountList(QWidget *parent, const QString &xflsh);

    const BillDetail &detail() const { return m_detail; }
    // The text beside a caption of the page ("营业日期", "付款方式", ...); empty for an unknown one.
    QString valueText(const QString &caption) const;
    QTableWidget *gridPayments() const { return m_payments; }
    // "点单": the line query of this bill on its business day.
    void openLines();

private:
    void showBill();

    QString m_xflsh;
    BillDetail m_detail;
    QMap<QString, QLabel *> m_values;
    QTableWidget *m_payments;
};

} // namespace vz
