#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;

namespace vz {

class TfrmBaseReport;

// Makes the report of a name; the arguments are what the opening screen passes (its filter
// values), since our reports run their own bound statements rather than the caller's queries.
using ReportFactory = std::function<std::unique_ptr<TfrmBaseReport>(const QVariantMap &arguments)>;

// Subsystems register their reports at start-up; the reports of this library are always there.
void RegisterReport(const QString &reportName, ReportFactory factory);
bool HasReport(const QString &reportName);
// The names registered so far, sorted.
QStringList RegisteredReports();
// The report of a name, or nullptr when none is registered.
std::unique_ptr<TfrmBaseReport> CreateReport(const QString &reportName, const QVariantMap &arguments = {});

// Opens the preview window modally for the named report and destroys it when it closes.
void ShowReportPreview(const QString &reportName, QWidget *parent = nullptr,
                       const QVariantMap &arguments = {});

} // namespace vz
