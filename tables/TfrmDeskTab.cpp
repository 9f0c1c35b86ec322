/*
 * Builds the bill window for one desk, titled through tr8, and keeps the desk number it is given.
 */
#include "TfrmDeskTab.h"

#include "Sql.h"

namespace vz {

TfrmDeskTab::TfrmDeskTab(QWidget *parent, const QString &deskNo)
    : TfrmBase(parent, tr8("房台帐单")), m_deskNo(deskNo) {
    setObjectName(QStringLiteral("frmDeskTab"));
}

void TfrmDeskTab::Show() {}
void TfrmDeskTab::RefreshAmounts() {}

} // namespace vz
