#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace vz {

// The modal dialogs of the preview frame and of the screens' "导出", behind one seam so that a test
// answers them instead of waiting on a window.
class PreviewDialogs {
public:
    struct Handlers {
        // Printer set-up; true when the user confirmed it.
        std::function<bool(QWidget *parent, QPrinter &printer)> setUpPrinter = {};
        // The PDF file to print to when the workstation has no printer; empty when cancelled.
        std::function<QString(QWidget *parent, const QString &suggested)> pdfFileName = {};
        // Whether a printer is installed.
        std::function<bool()> hasPrinter = {};
        // The file to export to, starting at suggested; empty when cancelled.
        std::function<QString(QWidget *parent, const QString &suggested)> exportFileName = {};
    };

    static bool setUpPrinter(QWidget *parent, QPrinter &printer);
    static QString pdfFileName(QWidget *parent, const QString &suggested);
    static bool hasPrinter();
    // Asks where to export, in the documents folder where the PDFs and archives go too.
    static QString exportFileName(QWidget *parent, const QString &title, const QString &fileName,
                                  const QString &filter);

    // Installs handlers (an empty one keeps the real dialog); returns the previous ones.
    static Handlers setHandlers(Handlers h);
};

} // namespace vz
