#pragma once

#include "TfrmBase.h"

namespace vz {

// "点菜": composes an order for one open record. (Being built.)
// Accepted when the order was confirmed, Rejected when the operator left.
class TfrmOrder : public TfrmBase {
    Q_OBJECT
public:
    TfrmOrder(QWidget *parent, const QString &xflsh, const QString &deskNo);

private:
    QString m_xflsh;
    QString m_deskNo;
};

} // namespace vz
