/*
 * Sorts ticket printer names into four kinds and resolves them: the PDF printer's name is listed
 * after the computer's printers, network names parse into host and port, and the PDF folder falls
 * back from the workstation settings to the Documents folder or, failing that, the home folder.
 */
#include "Printers.h"

#include "DispatchTexts.h"
#include "Settings.h"

#include <QDir>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QUrl>

namespace vz {

namespace {
const QString NetworkScheme = QStringLiteral("escpos");
const QString FolderSetting = QStringLiteral("TicketPdfFolder");
} // namespace

QString PdfPrinterName() {
    return QString::fromUtf8(texts::PdfPrinterName);
}

QStringList TicketPrinterNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    // Removed first so a computer printer of the same name is not listed twice, then appended so
    // the PDF file printer always comes last.
    names.removeAll(PdfPrinterName());
    names.append(PdfPrinterName());
    return names;
}

PrinterKind TicketPrinterKind(const QString &name) {
    if (name.trimmed().isEmpty())
        return PrinterKind::Default;
    if (name == PdfPrinterName())
        return PrinterKind::PdfFile;
    if (name.startsWith(NetworkScheme + QStringLiteral("://"), Qt::CaseInsensitive))
        return PrinterKind::Network;
    return PrinterKind::Installed;
}

bool ParseNetworkPrinter(const QString &name, QString *host, int *port) {
    if (TicketPrinterKind(name) != PrinterKind::Network)
        return false;
    const QUrl url(name.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.path().isEmpty())
        return false;
    if (host)
        *host = url.host();
    if (port)
        *port = url.port();
    return true;
}

QString DefaultTicketPdfFolder() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return QDir(docs).filePath(QString::fromUtf8(texts::TicketFolderName));
}

QString TicketPdfFolder(const WorkstationSettings *settings) {
    const QString folder = settings ? settings->softValue(FolderSetting).trimmed() : QString();
    return folder.isEmpty() ? DefaultTicketPdfFolder() : folder;
}

} // namespace vz
