#pragma once

#include "BillQueryScreen.h"

class QComboBox;

namespace vz {

// "挂帐查询": the bills signed to one credit account, or to any account when none is chosen.
class TfrmQuerygz : public BillQueryScreen {
    Q_OBJECT
public:
    explicit TfrmQuerygz(QWidget *parent = nullptr, const QString &vipNo = {});

    QComboBox *cmbAccount() const { return m_account; }
    QString accountKey() const;
    QVariantMap reportArguments() const override;

protected:
    void FormActivate() override;
    ResultRows read() override;

private:
    QComboBox *m_account;
    QString m_preset;
};

} // namespace vz
