/*
 * Turns a desk's bill into a print job and decides where it goes. PrintBill is the entry point
 * from the windows: it maps the mode to a stage, then for a preview returns the built text without
 * printing. Otherwise it obeys PrintSet, gathers the workstation's printers and hands off to
 * SendBill. SendBill reads BillStyle, builds the text, decides on the cash drawer, lets
 * ChooseBillPrinter pick a target and prints through the printer factory. Database errors raised
 * while building are caught only in PrintBill and shown to the cashier.
 */
#include "BillPrinting.h"

#include "BillPrintTexts.h"
#include "Messages.h"
#include "Printers.h"
#include "Sql.h"
#include "SysVariables.h"
#include "TfrmBaseDataModule.h"

#include <QDate>

namespace vz {

using namespace texts::billprint;

// Roll80 gives 72 mm at 8/12 pt and Roll58 gives 48 mm at 7/12 pt. A4 and Unknown both fall
// through to 190 mm at 12/16 pt.
BillPaper BillPaperOf(BillLayout layout) {
    switch (layout) {
    case BillLayout::Roll80:
        return {72, 8, 12};
    case BillLayout::Roll58:
        return {48, 7, 12};
    case BillLayout::A4:
    case BillLayout::Unknown:
        break;
    }
    return {190, 12, 16};
}

TicketJob BillJob(const BillText &bill, BillLayout layout, BillStage stage, bool drawerOn) {
    TicketJob job;
    job.title = tr8(stage == BillStage::Final ? JobTitle : PreBillJobTitle);
    job.fontFamily = tr8(Font);
    const BillPaper paper = BillPaperOf(layout);
    job.pointSize = paper.pointSize;
    job.largePointSize = paper.largePointSize;
    job.lines = bill.lines;
    job.largeLines = bill.largeLines;
    // The drawer opens only when the caller allows it and the bill records cash paid, so a final
    // bill paid wholly by card keeps it shut.
    job.openDrawer = drawerOn && bill.cashPaid;
    return job;
}

BillPrinters SystemBillPrinters(const WorkstationSettings *settings) {
    return {SystemTicketPrinters(settings), InstalledPrinterNames(), DefaultPrinterName(),
            TicketPdfFolder(settings)};
}

// PDF-file and network ports are taken as typed. For an installed or default kind, the trimmed
// name is kept when the computer has it or has any default printer, even if the name itself is
// empty. Only with neither does the bill go to the PDF printer, flagged lackOfPrinter.
BillPrinterChoice ChooseBillPrinter(const QString &printPort, const BillPrinters &printers) {
    const QString name = printPort.trimmed();
    switch (TicketPrinterKind(name)) {
    case PrinterKind::PdfFile:
    case PrinterKind::Network:
        return {name};
    case PrinterKind::Installed:
    case PrinterKind::Default:
        break;
    }
    if ((!name.isEmpty() && printers.installed.contains(name)) || !printers.defaultPrinter.isEmpty())
        return {name};
    return {PdfPrinterName(), true};
}

BillSent SendBill(Connection &c, const QString &deskNo, const BillPrinters &printers, const QDate &today,
                  BillStage stage, const std::optional<CashTender> &tender, const std::optional<BillPart> &part) {
    BillSent sent;
    const QString style = ReadSysVariable(c, QStringLiteral("BillStyle")).trimmed();
    const BillLayout layout = BillLayoutOf(style);
    // An unknown style stops before any bill is built, returning ok false with the style named in
    // why.
    if (layout == BillLayout::Unknown) {
        sent.why = tr8(UnknownStyle).arg(style);
        return sent;
    }
    const BillText bill = BuildBillText(c, deskNo, layout, today, stage, tender, part);
    // Only a final bill may open the drawer. Any CashDrawer value other than "0", including an
    // empty one, counts as on.
    const bool drawerOn = stage == BillStage::Final &&
                          ReadSysVariable(c, QStringLiteral("CashDrawer")).trimmed() != QLatin1String("0");
    const BillPrinterChoice where = ChooseBillPrinter(ReadSysVariable(c, QStringLiteral("PrintPort")), printers);
    const std::unique_ptr<TicketPrinter> printer = printers.open(where.name);
    sent.ok = printer->print(BillJob(bill, layout, stage, drawerOn), &sent.why);
    // The PDF fallback is reported only after a successful print, so a failure shows just its
    // error.
    sent.lackOfPrinter = sent.ok && where.lackOfPrinter;
    return sent;
}

QString PrintBill(QWidget *owner, const QString &deskNo, BillPrintMode mode, const std::optional<CashTender> &tender,
                  const std::optional<BillPart> &part) {
    Connection &c = TfrmBaseDataModule::instance().db();
    // Only Checkout is final, so Print and Preview both build a pre-bill.
    const BillStage stage = mode == BillPrintMode::Checkout ? BillStage::Final : BillStage::PreBill;
    const bool final = stage == BillStage::Final;
    try {
        // A preview ignores PrintSet and any tender, and is built for the current date.
        if (mode == BillPrintMode::Preview) {
            const QString style = ReadSysVariable(c, QStringLiteral("BillStyle")).trimmed();
            const BillLayout layout = BillLayoutOf(style);
            if (layout == BillLayout::Unknown) {
                Messages::error(owner, tr8(PreBillBuildFailed).arg(tr8(UnknownStyle).arg(style)));
                return {};
            }
            return BuildBillText(c, deskNo, layout, QDate::currentDate(), stage, {}, part)
                .lines.join(QLatin1Char('\n'));
        }
        const QString printSet = ReadSysVariable(c, QStringLiteral("PrintSet")).trimmed();
        // PrintSet "1" never prints, while "2" prints only after a Yes. Any other value prints
        // without asking.
        if (printSet == QLatin1String("1"))
            return {};
        if (printSet == QLatin1String("2") && !Messages::askYesNo(owner, tr8(AskPrint)))
            return {};
        const BillPrinters printers = SystemBillPrinters(TfrmBaseDataModule::instance().Settings);
        const BillSent sent = SendBill(c, deskNo, printers, QDate::currentDate(), stage, tender, part);
        if (!sent.ok)
            Messages::error(owner, tr8(final ? PrintFailed : PreBillPrintFailed).arg(sent.why));
        else if (sent.lackOfPrinter)
            Messages::info(owner, tr8(final ? SavedAsPdf : PreBillSavedAsPdf).arg(printers.pdfFolder));
    } catch (const DbError &e) {
        Messages::error(owner, tr8(final ? BuildFailed : PreBillBuildFailed).arg(e.message()));
    }
    return {};
}

} // namespace vz
