#pragma once

#include "BillText.h"
#include "Connection.h"
#include "TicketPrinter.h"

#include <QString>

class QWidget;

namespace vz {

// Checkout: the print right after a settle, the only one that may open the cash drawer; Print:
// a pre-bill or a reprint, where nothing was collected.
enum class BillPrintMode { Checkout, Print, Preview };

// The print job of a bill: "打印帐单" in "黑体", 12/16 pt on A4 and 9/12 pt on rolls; the cash
// drawer opens after the cut when the receipt has cash and drawerOn.
TicketJob BillJob(const BillText &bill, BillLayout layout, bool drawerOn);

// Builds the desk's bill in the layout of BillStyle and sends it to the printer of PrintPort
// (the default printer when empty or not installed; escpos:// and the PDF printer as for the
// tickets). The drawer opens only afterCheckout, when the checkout took cash and CashDrawer is on.
// False with the reason when it could not be built or printed. Errors reading the bill throw
// DbError.
bool SendBill(Connection &c, const QString &deskNo, const TicketPrinterFactory &printers, const QDate &today,
              bool afterCheckout, QString *why);

// The bill of a desk on the bill printer, as PrintSet says ("0" print, "1" never, "2" ask), or
// its text for the preview. Failures are told to the cashier; the receipt is saved before this
// is called and "F2 打印" prints again. Returns the text built for the preview (empty otherwise).
QString PrintBill(QWidget *owner, const QString &deskNo, BillPrintMode mode);

} // namespace vz
