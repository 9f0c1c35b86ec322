#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace vz {

class WorkstationSettings;

// One print job: text lines drawn one below the other at the left edge, the whole set once per
// copy (a copy is a page, or a cut ticket on a receipt printer).
struct TicketJob {
    QString title;
    QString fontFamily; // "黑体" is mapped to an installed Chinese font
    int pointSize = 10;
    QStringList lines;
    int copies = 1;
    QList<int> largeLines;   // drawn at largePointSize; double size on a receipt printer
    int largePointSize = 0;  // 0: as pointSize
    bool openDrawer = false; // receipt printers: kick the cash drawer after the last cut
};

// Where a job goes. print() returns false with the reason in *why when the job did not reach
// the printer (missing, off, refused, timed out); a false result means nothing may be assumed
// printed.
class TicketPrinter {
public:
    virtual ~TicketPrinter() = default;
    virtual bool print(const TicketJob &job, QString *why) = 0;
};

// Opens the printer of a station's printer name (Printers.h): empty for the default printer, an
// installed printer (the default one when the name is not installed), the PDF file printer or
// "escpos://HOST:PORT". Never null: a printer that cannot be used fails its jobs with the reason.
using TicketPrinterFactory = std::function<std::unique_ptr<TicketPrinter>(const QString &printerName)>;
std::unique_ptr<TicketPrinter> OpenTicketPrinter(const QString &printerName,
                                                 const WorkstationSettings *settings);
TicketPrinterFactory SystemTicketPrinters(const WorkstationSettings *settings);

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

// A printer that fails every job with a fixed reason.
class FailedTicketPrinter : public TicketPrinter {
public:
    explicit FailedTicketPrinter(QString why) : m_why(std::move(why)) {}
    bool print(const TicketJob &, QString *why) override {
        if (why)
            *why = m_why;
        return false;
    }

private:
    QString m_why;
};

} // namespace vz
