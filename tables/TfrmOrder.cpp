/*
 * Builds the ordering window and keeps the record serial and desk number passed in.
 */
#include "TfrmOrder.h"

#include "Sql.h"

namespace vz {

TfrmOrder::TfrmOrder(QWidget *parent, const QString &xflsh, const QString &deskNo)
    : TfrmBase(parent, tr8("点菜")), m_xflsh(xflsh), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmOrder"));
}

} // namespace vz
