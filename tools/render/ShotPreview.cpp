/*
 * Builds a report preview and runs its page generation to completion before returning it,
 * archiving into a temporary folder.
 */
#include "ShotPreview.h"

#include "ReportArchive.h"
#include "TfrmPreview.h"

#include <QEventLoop>
#include <QTemporaryDir>

namespace vz::render {

void keepArchivesAside() {
    // Static, so the same folder lives for the whole run however often this is called.
    static QTemporaryDir documents;
    ReportArchive::setFolder(documents.path());
}

TfrmPreview *finishedPreview(const QString &report, const QVariantMap &arguments) {
    keepArchivesAside();
    auto *w = new TfrmPreview;
    w->setReportName(report);
    w->setArguments(arguments);
    QEventLoop loop;
    QObject::connect(w, &TfrmPreview::generationFinished, &loop, &QEventLoop::quit);
    w->Timer1Timer();
    loop.exec();
    return w;
}

} // namespace vz::render
