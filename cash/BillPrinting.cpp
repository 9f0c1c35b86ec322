/*
 * Turns a desk's bill into a printer job and decides whether to send it. PrintBill takes the
 * shared database connection. In preview mode it returns the bill text; otherwise it follows
 * PrintSet and hands off to SendBill. SendBill reads BillStyle, CashDrawer and PrintPort, builds
 * the text with BuildBillText and passes a job made by BillJob to the printer the factory returns.
 * A failure reaches the owner widget as a message, and PrintBill itself returns normally.
 */
#include "BillPrinting.h"

#include "BillPrintTexts.h"
#include "Messages.h"
#include "Sql.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"

#include <QDate>

namespace vz {

using namespace texts::billprint;

TicketJob BillJob(const BillText &bill, BillLayout layout, bool drawerOn) {
    TicketJob job;
    job.title = tr8(JobTitle);
    job.fontFamily = tr8(Font);
    // A4 prints at 12 and 16 pt; both roll layouts print at 9 and 12 pt.
    const bool page = layout == BillLayout::A4;
    job.pointSize = page ? 12 : 9;
    job.largePointSize = page ? 16 : 12;
    job.lines = bill.lines;
    job.largeLines = bill.largeLines;
    // The drawer opens only when the caller allows it and the receipt has a nonzero cash line, so
    // a checkout paid without cash keeps it shut.
    job.openDrawer = drawerOn && bill.cashPaid;
    return job;
}

bool SendBill(Connection &c, const QString &deskNo, const TicketPrinterFactory &printers, const QDate &today,
              bool afterCheckout, QString *why) {
    const QString style = ReadSysVariable(c, QStringLiteral("BillStyle")).trimmed();
    const BillLayout layout = BillLayoutOf(style);
    if (layout == BillLayout::Unknown) {
        if (why)
            *why = tr8(UnknownStyle).arg(style);
        return false;
    }
    const BillText bill = BuildBillText(c, deskNo, layout, today);
    // After trimming, any CashDrawer value other than "0", including empty, leaves the drawer
    // enabled.
    const bool drawerOn =
        afterCheckout && ReadSysVariable(c, QStringLiteral("CashDrawer")).trimmed() != QLatin1String("0");
    const std::unique_ptr<TicketPrinter> printer =
        printers(ReadSysVariable(c, QStringLiteral("PrintPort")).trimmed());
    return printer->print(BillJob(bill, layout, drawerOn), why);
}

QString PrintBill(QWidget *owner, const QString &deskNo, BillPrintMode mode) {
    Connection &c = TfrmBaseDataModule::instance().db();
    try {
        if (mode == BillPrintMode::Preview) {
            const QString style = ReadSysVariable(c, QStringLiteral("BillStyle")).trimmed();
            const BillLayout layout = BillLayoutOf(style);
            if (layout == BillLayout::Unknown) {
                Messages::error(owner, tr8(BuildFailed).arg(tr8(UnknownStyle).arg(style)));
                return {};
            }
            return BuildBillText(c, deskNo, layout, QDate::currentDate()).lines.join(QLatin1Char('\n'));
        }
        const QString printSet = ReadSysVariable(c, QStringLiteral("PrintSet")).trimmed();
        // "1" ends silently, "2" asks first, and any other value prints without asking.
        if (printSet == QLatin1String("1"))
            return {};
        if (printSet == QLatin1String("2") && !Messages::askYesNo(owner, tr8(AskPrint)))
            return {};
        QString why;
        // Only Checkout mode passes afterCheckout as true, so a Print-mode reprint never opens the
        // drawer.
        if (!SendBill(c, deskNo, SystemTicketPrinters(TfrmBaseDataModule::instance().Settings),
                      QDate::currentDate(), mode == BillPrintMode::Checkout, &why))
            Messages::error(owner, tr8(PrintFailed).arg(why));
    } catch (const DbError &e) {
        Messages::error(owner, tr8(BuildFailed).arg(e.message()));
    }
    return {};
}

} // namespace vz
