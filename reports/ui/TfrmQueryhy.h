#pragma once

#include "BillQueryScreen.h"

class QLineEdit;

namespace vz {

// "会员查询": the bills paid with one member card, or with any card when none is typed.
class TfrmQueryhy : public BillQueryScreen {
    Q_OBJECT
public:
    explicit TfrmQueryhy(QWidget *parent = nullptr, const QString &cardNo = {});

    QLineEdit *edtCard() const { return m_card; }
    QVariantMap reportArguments() const override;

protected:
    void FormActivate() override;
    ResultRows read() override;

private:
    QLineEdit *m_card;
};

} // namespace vz
