#include "BillPrinting.h"

#include "Messages.h"
#include "Sql.h"
#include "Texts.h"

namespace vz {

void PrintBill(QWidget *owner, const QString &, BillPrintMode) {
    // The receipt is saved before this is called; the bill layout comes with the cashier settings.
    Messages::info(owner, tr8(texts::NotInThisVersion));
}

} // namespace vz
