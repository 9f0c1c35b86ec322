#pragma once

#include "BillQueryScreen.h"

class QLineEdit;

namespace vz {

// "点单查询": the consumption lines of settled bills in a range of business days, of one bill
// when its number is given.
class TfrmQyOrder : public BillQueryScreen {
    Q_OBJECT
public:
    // Without dates the range is today.
    explicit TfrmQyOrder(QWidget *parent = nullptr, const QString &xflsh = {}, const QDate &from = {},
                         const QDate &to = {});

    QLineEdit *edtBill() const { return m_bill; }

protected:
    void FormActivate() override;
    ResultRows read() override;

private:
    QLineEdit *m_bill;
};

} // namespace vz
