/*
 * Wraps the preview's modal dialogs (printer set-up, PDF and export file names) and the printer
 * check. Each call first asks a process-wide set of replaceable handlers, and uses the real Qt
 * dialog or printer query only when that handler is empty. setHandlers swaps the whole set and
 * returns the previous one, so a caller can put it back afterwards.
 */
#include "PreviewDialogs.h"

#include "ReportArchive.h"
#include "ReportTexts.h"
#include "Sql.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace vz {

namespace {
// A single Handlers value, built on first use and shared by every method here;
// default-constructed, so all its members start empty and the real dialogs answer.
PreviewDialogs::Handlers &handlers() {
    static PreviewDialogs::Handlers h;
    return h;
}
} // namespace

bool PreviewDialogs::setUpPrinter(QWidget *parent, QPrinter &printer) {
    if (handlers().setUpPrinter)
        return handlers().setUpPrinter(parent, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(tr8(texts::PrintSetupTitle));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The dialog only chooses; printing is the preview's own button.
    if (auto *box = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
            ok->setText(tr8(texts::PrintSetupOk));
    // The dialog writes the chosen printer and page settings into printer; the result is true only
    // when the user accepted.
    return dialog.exec() == QDialog::Accepted;
}

QString PreviewDialogs::pdfFileName(QWidget *parent, const QString &suggested) {
    if (handlers().pdfFileName)
        return handlers().pdfFileName(parent, suggested);
    return QFileDialog::getSaveFileName(parent, tr8(texts::SavePdfTitle), suggested, tr8(texts::PdfFilter));
}

QString PreviewDialogs::exportFileName(QWidget *parent, const QString &title, const QString &fileName,
                                       const QString &filter) {
    // The suggested path is built before the handler is consulted, so a handler receives the full
    // path in the archive folder rather than the bare name, e.g. "x.csv" becomes "<folder>/x.csv".
    const QString suggested = QDir(ReportArchive::folder()).filePath(fileName);
    if (handlers().exportFileName)
        return handlers().exportFileName(parent, suggested);
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

bool PreviewDialogs::hasPrinter() {
    if (handlers().hasPrinter)
        return handlers().hasPrinter();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

PreviewDialogs::Handlers PreviewDialogs::setHandlers(Handlers h) {
    // The old set is moved out and returned, and h takes its place whole; any member left empty in
    // h falls back to the real dialog.
    Handlers old = std::move(handlers());
    handlers() = std::move(h);
    return old;
}

} // namespace vz
