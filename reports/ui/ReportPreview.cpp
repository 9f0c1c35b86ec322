/*
 * Keeps a name-to-factory registry of reports, seeded with one built-in report and extended by
 * RegisterReport. It builds reports by name and opens the preview dialog for a registered name.
 */
#include "ReportPreview.h"

#include "MenuScreens.h"
#include "TfrmBaseReport.h"
#include "TfrmPreview.h"
#include "TfrmRepDeskList.h"

#include <QHash>

namespace vz {

namespace {
QHash<QString, ReportFactory> &registry() {
    // Filled here rather than by static objects, which a static library would leave out.
    static QHash<QString, ReportFactory> reports{
        {QStringLiteral("frmRepDeskList"),
         [](const QVariantMap &arguments) { return std::make_unique<TfrmRepDeskList>(arguments); }},
    };
    return reports;
}
} // namespace

void RegisterReport(const QString &reportName, ReportFactory factory) {
    // A name already registered has its factory replaced.
    registry().insert(reportName, std::move(factory));
}

bool HasReport(const QString &reportName) {
    return registry().contains(reportName);
}

QStringList RegisteredReports() {
    QStringList names = registry().keys();
    names.sort();
    return names;
}

std::unique_ptr<TfrmBaseReport> CreateReport(const QString &reportName, const QVariantMap &arguments) {
    const auto it = registry().constFind(reportName);
    // An unknown name yields nullptr without calling any factory.
    return it == registry().constEnd() ? nullptr : (*it)(arguments);
}

void ShowReportPreview(const QString &reportName, QWidget *parent, const QVariantMap &arguments) {
    if (!HasReport(reportName)) {
        // Unregistered names get the not-in-this-version notice instead of a preview.
        ShowNotInThisVersion(parent);
        return;
    }
    // One preview at a time.
    if (TfrmPreview *open = TfrmPreview::current()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // The dialog lives on the stack, so it is destroyed as soon as exec returns.
    TfrmPreview preview(parent);
    preview.setReportName(reportName);
    preview.setArguments(arguments);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

} // namespace vz
