#pragma once

#include "BillText.h"
#include "Connection.h"
#include "TicketPrinter.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vz {

// Checkout: the print right after a settle, the only one that may open the cash drawer; Print:
// a pre-bill, where nothing was collected; Preview: the pre-bill's text on screen.
enum class BillPrintMode { Checkout, Print, Preview };

// The paper of a layout: how wide a line may be drawn, and the point sizes at which the layout's
// widest line, its rule, stays inside. The rolls are 80 mm and 58 mm paper on which a receipt
// printer draws 72 mm and 48 mm.
struct BillPaper {
    double printableMm = 0;
    int pointSize = 12;
    int largePointSize = 16;
};
BillPaper BillPaperOf(BillLayout layout);

// The print job of a bill: "打印帐单" (a pre-bill "打印预结单") in "黑体" at its paper's sizes; the
// cash drawer opens after the cut when the receipt has cash and drawerOn.
TicketJob BillJob(const BillText &bill, BillLayout layout, BillStage stage, bool drawerOn);

// The printers a workstation can send a bill to.
struct BillPrinters {
    TicketPrinterFactory open;
    QStringList installed; // printers of the computer
    QString defaultPrinter;
    QString pdfFolder; // where the PDF file printer writes
};
BillPrinters SystemBillPrinters(const WorkstationSettings *settings);

// Where the bill goes: PrintPort as set, a name the computer lacks going to its default printer.
// A computer without any printer (a new venue's first checkout) sends it to the PDF file printer
// instead of failing; lackOfPrinter then says so.
struct BillPrinterChoice {
    QString name;
    bool lackOfPrinter = false;
    bool operator==(const BillPrinterChoice &) const = default;
};
BillPrinterChoice ChooseBillPrinter(const QString &printPort, const BillPrinters &printers);

struct BillSent {
    bool ok = false;
    QString why;             // when not ok
    bool lackOfPrinter = false; // ok, on the PDF file printer for want of another
};

// Builds the desk's bill in the layout of BillStyle and sends it to the printer ChooseBillPrinter
// picks. A final bill may carry the cash tendered; its drawer opens when it took cash and CashDrawer
// is on. Errors reading the bill throw DbError.
BillSent SendBill(Connection &c, const QString &deskNo, const BillPrinters &printers, const QDate &today,
                  BillStage stage, const std::optional<CashTender> &tender = {},
                  const std::optional<BillPart> &part = {});

// The bill of a desk on the bill printer, as PrintSet says ("0" print, "1" never, "2" ask), or
// its text for the preview. Failures are told to the cashier in the words of a bill or a
// pre-bill; "F2 打印" prints again. Returns the text built for the preview (empty otherwise).
// A part of a split bill prints its own bill, marked "分单 k/n".
QString PrintBill(QWidget *owner, const QString &deskNo, BillPrintMode mode,
                  const std::optional<CashTender> &tender = {}, const std::optional<BillPart> &part = {});

} // namespace vz
