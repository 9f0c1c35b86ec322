/*
 * Builds the window that corrects one order line, which it finds by line id.
 */
#include "TfrmUpdateFood.h"

#include "Sql.h"

namespace vz {

TfrmUpdateFood::TfrmUpdateFood(QWidget *parent, qint64 lineId)
    : TfrmBase(parent, tr8("修改点单")), m_lineId(lineId) {
    setObjectName(QStringLiteral("frmUpdateFood"));
}

} // namespace vz
