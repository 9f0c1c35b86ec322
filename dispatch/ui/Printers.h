#pragma once

#include <QString>
#include <QStringList>

namespace vz {

class WorkstationSettings;

// The names a station's ticket printer (LOCALOUTROOMSET.PrintNo) can take at a workstation: a
// printer installed on the computer, the PDF file printer, or a network receipt printer typed
// as "escpos://HOST:PORT". The settings window lists them and the ticket printing reads them.
enum class PrinterKind {
    Default,   // empty name: the computer's default printer
    Installed, // a printer of the computer (CUPS)
    PdfFile,   // the PDF file printer, jobs written to TicketPdfFolder
    Network,   // escpos://HOST:PORT
};

// "PDF文件打印机": fits PrintNo text(50).
QString PdfPrinterName();

// The computer's printers, then always the PDF file printer.
QStringList TicketPrinterNames();

PrinterKind TicketPrinterKind(const QString &name);

// Host and port of an "escpos://HOST:PORT" name; false for any other name or a bad port.
bool ParseNetworkPrinter(const QString &name, QString *host, int *port);

// Folder of the PDF file printer's jobs: QorvanSoft/TicketPdfFolder of the workstation, else
// "小票" in the user's documents folder. A null settings file gives the default.
QString TicketPdfFolder(const WorkstationSettings *settings);
QString DefaultTicketPdfFolder();

} // namespace vz
