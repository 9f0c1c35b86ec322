#pragma once

#include "TicketJob.h"

#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace vz {

class WorkstationSettings;

// Opens the printer of a station's printer name (Printers.h): empty for the default printer, an
// installed printer (the default one when the name is not installed), the PDF file printer or
// "escpos://HOST:PORT". Never null: a printer that cannot be used fails its jobs with the reason.
std::unique_ptr<TicketPrinter> OpenTicketPrinter(const QString &printerName,
                                                 const WorkstationSettings *settings);
TicketPrinterFactory SystemTicketPrinters(const WorkstationSettings *settings);
// The index of a device among the computer's printers; -1 when it is not installed.
int FindPrinterIndex(const QString &deviceName);

// The computer's printers (CUPS) by device name, in the order the system lists them.
QStringList InstalledPrinterNames();
QString DefaultPrinterName();

// The font family drawn for a ticket font name: "黑体" becomes an installed CJK sans font when
// the computer has no font of that name.
QString TicketFontFamily(const QString &name);

// Draws the job with a painter, one page per copy. False when the device cannot be painted on.
bool PaintTicketJob(QPagedPaintDevice &device, const TicketJob &job);
// The job as a PDF file on receipt-roll pages; false when the file cannot be written.
bool WriteTicketPdf(const QString &fileName, const TicketJob &job);

// The PDF file printer: each job a new file in the folder, named by time and a counter.
class PdfTicketPrinter : public TicketPrinter {
public:
    explicit PdfTicketPrinter(QString folder) : m_folder(std::move(folder)) {}
    bool print(const TicketJob &job, QString *why) override;
    const QString &lastFile() const { return m_lastFile; }

private:
    QString nextFileName() const;
    QString m_folder;
    QString m_lastFile;
};

// A printer installed on the computer, drawn through Qt's print system.
class SystemTicketPrinter : public TicketPrinter {
public:
    explicit SystemTicketPrinter(QString deviceName) : m_deviceName(std::move(deviceName)) {}
    bool print(const TicketJob &job, QString *why) override;

private:
    QString m_deviceName; // empty: the default printer
};

} // namespace vz
