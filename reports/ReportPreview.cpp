/*
 * Keeps one process-wide map from report name to factory, which RegisterReport fills and HasReport
 * queries.
 */
#include "ReportPreview.h"

#include "MenuScreens.h"

#include <QHash>

namespace vz {

namespace {
QHash<QString, ReportFactory> &registry()
{
    // A function-local static is built on first use, so registration from any startup code finds
    // it ready.
    static QHash<QString, ReportFactory> reports;
    return reports;
}
} // namespace

void RegisterReport(const QString &reportName, ReportFactory factory) { registry().insert(reportName, std::move(factory)); }

bool HasReport(const QString &reportName) { return registry().contains(reportName); }

void ShowReportPreview(const QString &reportName, QWidget *parent, const QVariantMap &arguments)
{
    Q_UNUSED(reportName);
    Q_UNUSED(arguments);
    ShowNotInThisVersion(parent);
}

} // namespace vz
