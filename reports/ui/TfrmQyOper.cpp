/*
 * Sets up the shared staff query screen for operators, with pages for ordered dishes, settled
 * bills and reservations, and the operator list read from BMAN with BNNO as key and BNNAME as the
 * shown name.
 */
#include "TfrmQyOper.h"

namespace vz {

TfrmQyOper::TfrmQyOper(QWidget *parent)
    : StaffQueryScreen(parent, tr8(texts::staff::OperCaption),
                       {StaffPage::OperDishes, StaffPage::OperBills, StaffPage::OperReservations},
                       texts::staff::Operator, QStringLiteral("select * from BMAN order by BNNO"),
                       QStringLiteral("BNNO"), QStringLiteral("BNNAME")) {
    setObjectName(QStringLiteral("frmQyOper"));
    setHelpTopic(tr8(texts::staff::OperHelp));
    setReportTitle(tr8(texts::staff::OperScreen));
}

} // namespace vz
