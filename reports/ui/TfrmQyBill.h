#pragma once

#include "BillQueryScreen.h"

class QCheckBox;
class QComboBox;

namespace vz {

// "帐单查询": the settled bills of a range of business days, of one department and shift when
// chosen, working and archived alike.
class TfrmQyBill : public BillQueryScreen {
    Q_OBJECT
public:
    explicit TfrmQyBill(QWidget *parent = nullptr);

    QCheckBox *cbDepart() const { return m_cbDepart; }
    QComboBox *cmbDepart() const { return m_cmbDepart; }
    QCheckBox *cbShift() const { return m_cbShift; }
    QComboBox *cmbShift() const { return m_cmbShift; }
    BillFilter filter() const;
    QVariantMap reportArguments() const override;

protected:
    void FormActivate() override;
    ResultRows read() override;
    StepResult mayRead() override;

private:
    QCheckBox *m_cbDepart, *m_cbShift;
    QComboBox *m_cmbDepart, *m_cmbShift;
};

} // namespace vz
