#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vz {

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

// Opens the printer of a station's printer name; never null: a printer that cannot be used fails
// its jobs with the reason.
using TicketPrinterFactory = std::function<std::unique_ptr<TicketPrinter>(const QString &printerName)>;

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

// A factory for a run that was given no printers: every job fails and says so.
TicketPrinterFactory NoTicketPrinters();

} // namespace vz
