/*
 * Turns a TicketJob into output on one of three printer kinds chosen from a station's printer
 * name: a PDF file in a folder, an installed printer drawn through QPrinter, or a network ESC/POS
 * printer. PaintTicketJob is the shared drawing path for the PDF and installed printers: each line
 * sits one font height below the last, large lines in their own font, and each copy starts a new
 * page. The PDF path sizes its page to the ticket and reserves its file name before painting. A
 * failure returns false and, when a reason string is passed, the reason.
 */
#include "TicketPrinter.h"

#include "DispatchTickets.h"
#include "EscPos.h"
#include "Printers.h"
#include "Sql.h"
#include "TicketTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace vz {

namespace {

// Callers may pass null when they need only the result; the reason is written only when there is
// somewhere to put it.
void setWhy(QString *why, const QString &text) {
    if (why)
        *why = text;
}

} // namespace

QStringList InstalledPrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

// Returns the requested family when it is installed, else the first installed candidate in the
// order listed, else the name unchanged so Qt's own font matching decides.
QString TicketFontFamily(const QString &name) {
    const QStringList families = QFontDatabase::families();
    if (families.contains(name))
        return name;
    // Tickets are Chinese text: a Latin fallback would print boxes. The mono face first: its
    // Latin letters are half a Chinese character wide, so byte-padded columns line up.
    for (const char *candidate :
         {"Noto Sans Mono CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei"}) {
        if (families.contains(QLatin1String(candidate)))
            return QLatin1String(candidate);
    }
    return name;
}

namespace {
QFont ticketFont(const TicketJob &job, bool large) {
    QFont font(TicketFontFamily(job.fontFamily));
    // A large line uses largePointSize only when it is positive; with zero or less, large lines
    // come out at the normal size.
    font.setPointSize(large && job.largePointSize > 0 ? job.largePointSize : job.pointSize);
    return font;
}
} // namespace

bool PaintTicketJob(QPagedPaintDevice &device, const TicketJob &job) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QFont font = ticketFont(job, false), largeFont = ticketFont(job, true);
    // Metrics are taken against the device, so heights are in its own units, such as printer dots,
    // and not screen pixels.
    const QFontMetrics metrics(font, &device), largeMetrics(largeFont, &device);
    for (int copy = 0; copy < job.copies; ++copy) {
        // The painter's first page already exists; only the second and later copies ask for a new
        // one.
        if (copy > 0 && !device.newPage())
            return false;
        int y = 0;
        for (int i = 0; i < job.lines.size(); ++i) {
            const bool big = job.largeLines.contains(i);
            const QFontMetrics &m = big ? largeMetrics : metrics;
            painter.setFont(big ? largeFont : font);
            // y moves down by a line height before drawing, and text is placed on its baseline:
            // with height 40 and descent 8, the first baseline is 32 and the second 72, so the
            // first line's top is at 0.
            y += m.height();
            painter.drawText(0, y - m.descent(), job.lines.at(i));
        }
    }
    return painter.end();
}

namespace {
// A ticket as it leaves a receipt printer: an 80 mm roll cut below the last line, not an A4 page.
void fitReceiptRoll(QPdfWriter &writer, const TicketJob &job) {
    constexpr qreal RollMm = 80, MarginMm = 4, MmPerInch = 25.4;
    // Set before the metrics are made so they measure in 300-dpi dots: about 11.81 dots per mm.
    writer.setResolution(300);
    const QFontMetricsF metrics(ticketFont(job, false), &writer),
        largeMetrics(ticketFont(job, true), &writer);
    qreal widest = 0, tall = 0;
    for (int i = 0; i < job.lines.size(); ++i) {
        const QFontMetricsF &m = job.largeLines.contains(i) ? largeMetrics : metrics;
        widest = std::max(widest, m.horizontalAdvance(job.lines.at(i)));
        tall += m.height();
    }
    const qreal dotsPerMm = writer.resolution() / MmPerInch;
    // A 1000-dot widest line needs 84.7 mm plus 8 mm of margins plus 1, so the page widens to 93.7
    // mm; a 500-dot line needs 51.3 mm in all, so the page stays 80 mm.
    const qreal width = std::max(RollMm, widest / dotsPerMm + 2 * MarginMm + 1);
    // At least one normal line high, so a job with no lines still gets a small page.
    const qreal height = std::max(tall, metrics.height()) / dotsPerMm + 2 * MarginMm + 1;
    writer.setPageSize(
        QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}
} // namespace

bool WriteTicketPdf(const QString &fileName, const TicketJob &job) {
    QPdfWriter writer(fileName);
    writer.setTitle(job.title);
    writer.setCreator(QStringLiteral("Mezzor"));
    // The page is sized before painting starts, so the first page already has the roll's size.
    fitReceiptRoll(writer, job);
    return PaintTicketJob(writer, job);
}

QString PdfTicketPrinter::nextFileName() const {
    // Time to the millisecond and a counter: two jobs in one moment still get two files.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QDir dir(m_folder);
    // The counter starts at 001 and the first name not on disk wins; past 999 the number simply
    // gets wider.
    for (int counter = 1;; ++counter) {
        const QString name =
            dir.filePath(QStringLiteral("%1-%2.pdf").arg(stamp).arg(counter, 3, 10, QLatin1Char('0')));
        if (!QFile::exists(name))
            return name;
    }
}

bool PdfTicketPrinter::print(const TicketJob &job, QString *why) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        setWhy(why, tr8(texts::PdfFolderNotWritable).arg(m_folder));
        return false;
    }
    const QString fileName = nextFileName();
    // Reserve the name before writing so a second job cannot pick it meanwhile.
    QFile reserve(fileName);
    // NewOnly fails when the file already exists, so if another job created this name since the
    // check, this job reports the folder as not writable instead of trying the next name.
    if (!reserve.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        setWhy(why, tr8(texts::PdfFolderNotWritable).arg(m_folder));
        return false;
    }
    reserve.close();
    if (!WriteTicketPdf(fileName, job)) {
        // The reserved file is removed so a failed job leaves no empty or partial PDF behind.
        QFile::remove(fileName);
        setWhy(why, tr8(texts::PdfFolderNotWritable).arg(m_folder));
        return false;
    }
    // Updated only on success; a failed job leaves the previous file name in place.
    m_lastFile = fileName;
    return true;
}

bool SystemTicketPrinter::print(const TicketJob &job, QString *why) {
    // An empty name, or a name no longer installed, both end at the system's default printer.
    QPrinterInfo info =
        m_deviceName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(m_deviceName);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        setWhy(why, tr8(texts::PrinterNone));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(job.title);
    if (!printer.isValid() || !PaintTicketJob(printer, job)) {
        setWhy(why, tr8(texts::PrinterCannotStart));
        return false;
    }
    return true;
}

std::unique_ptr<TicketPrinter> OpenTicketPrinter(const QString &printerName,
                                                 const WorkstationSettings *settings) {
    // Empty names and any kind not handled in the switch fall through to the default printer
    // below.
    switch (TicketPrinterKind(printerName)) {
    case PrinterKind::PdfFile:
        return std::make_unique<PdfTicketPrinter>(TicketPdfFolder(settings));
    case PrinterKind::Network: {
        QString host;
        int port = 0;
        if (!ParseNetworkPrinter(printerName, &host, &port))
            return std::make_unique<FailedTicketPrinter>(tr8(texts::PrinterBadAddress));
        return std::make_unique<EscPosPrinter>(host, port);
    }
    case PrinterKind::Installed:
        // Trimmed so spaces around the configured name do not miss the installed device.
        return std::make_unique<SystemTicketPrinter>(printerName.trimmed());
    case PrinterKind::Default:
        break;
    }
    return std::make_unique<SystemTicketPrinter>(QString());
}

int FindPrinterIndex(const QString &deviceName) {
    return FindPrinterIndex(QPrinterInfo::availablePrinterNames(), deviceName);
}

TicketPrinterFactory SystemTicketPrinters(const WorkstationSettings *settings) {
    // The lambda holds the settings pointer, not a copy, so the settings must outlive the factory;
    // each call opens a new printer.
    return [settings](const QString &name) { return OpenTicketPrinter(name, settings); };
}

} // namespace vz
