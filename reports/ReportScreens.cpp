/*
 * Registers the sales report factory under its report name and the sales query dialog under the
 * menu item miQySell; each factory builds a new object per call.
 */
#include "ReportScreens.h"

#include "MenuScreens.h"
#include "ReportPreview.h"
#include "SalesTexts.h"
#include "TfrmQySell.h"
#include "TfrmRepSell.h"

namespace vz {

void RegisterReportScreens() {
    RegisterReport(QLatin1String(texts::sales::ReportName),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepSell>(arguments); });
    MenuScreens::set(QStringLiteral("miQySell"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQySell>(owner);
    });
}

} // namespace vz
