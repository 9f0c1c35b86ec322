/*
 * Sets up the shared staff query screen for commission employees, with pages for dishes, dish
 * totals, bills and bill totals, and the employee list read from GZRYB with ZYNO as key and NAME
 * as the shown name.
 */
#include "TfrmQyOrderStat.h"

namespace vz {

TfrmQyOrderStat::TfrmQyOrderStat(QWidget *parent)
    : StaffQueryScreen(parent, tr8(texts::staff::StatCaption),
                       {StaffPage::StaffDishes, StaffPage::StaffDishTotals, StaffPage::StaffBills,
                        StaffPage::StaffBillTotals},
                       texts::staff::Employee, QStringLiteral("select * from GZRYB order by ZYNO"),
                       QStringLiteral("ZYNO"), QStringLiteral("NAME")) {
    setObjectName(QStringLiteral("frmQyOrderStat"));
    setHelpTopic(tr8(texts::staff::StatHelp));
}

} // namespace vz
