/*
 * Registers, at start-up, the report factories by report name and the analysis screens by menu
 * action name. Each report factory builds its report from the arguments the screen passes, and
 * each screen factory builds its dialog with the given owner. It has to run before a menu action
 * or a preview looks these names up, since both find them only through these registries.
 */
#include "ReportScreens.h"

#include "DeskDishTexts.h"
#include "MenuScreens.h"
#include "ReportPreview.h"
#include "SalesTexts.h"
#include "TfrmQuerygz.h"
#include "TfrmQueryhy.h"
#include "TfrmQyBill.h"
#include "TfrmQyContents.h"
#include "TfrmQyDesk.h"
#include "TfrmQyOper.h"
#include "TfrmQyOrder.h"
#include "TfrmQyOrderStat.h"
#include "TfrmQyPrepTime.h"
#include "TfrmQySell.h"
#include "TfrmRepContents.h"
#include "TfrmRepDesk.h"
#include "TfrmRepSell.h"
#include "TfrmRepStaffList.h"

namespace vz {

void RegisterReportScreens() {
    // The sales report, built from the arguments its screen passes.
    RegisterReport(QLatin1String(texts::sales::ReportName),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepSell>(arguments); });
    MenuScreens::set(QStringLiteral("miQySell"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQySell>(owner);
    });

    // Staff analyses and bill lists.
    for (const QString &name : TfrmRepStaffList::reportNames())
        RegisterReport(
            name, [](const QVariantMap &arguments) { return std::make_unique<TfrmRepStaffList>(arguments); });
    // Every name in the loop above maps to the same TfrmRepStaffList class; the arguments the
    // screen passes decide what it prints.
    MenuScreens::set(QStringLiteral("miQyOper"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyOper>(owner);
    });
    MenuScreens::set(QStringLiteral("miOrderStat"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyOrderStat>(owner);
    });

    // Desk and dish analyses.
    RegisterReport(QLatin1String(texts::desk::ReportName),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepDesk>(arguments); });
    // The dish analysis is printed by TfrmRepContents.
    RegisterReport(QLatin1String(texts::dish::ReportName),
                   [](const QVariantMap &arguments) { return std::make_unique<TfrmRepContents>(arguments); });
    MenuScreens::set(QStringLiteral("miQyDesk"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyDesk>(owner);
    });
    MenuScreens::set(QStringLiteral("miQyFood"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyContents>(owner);
    });
    MenuScreens::set(QStringLiteral("miQyPrepTime"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyPrepTime>(owner);
    });

    // Bill, line, member and credit queries (their lists are printed by TfrmRepStaffList).
    MenuScreens::set(QStringLiteral("miQyBill"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyBill>(owner);
    });
    MenuScreens::set(QStringLiteral("miQyOrder"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQyOrder>(owner);
    });
    MenuScreens::set(QStringLiteral("miQyMem"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQueryhy>(owner);
    });
    MenuScreens::set(QStringLiteral("miQyVip"), [](QWidget *owner) -> std::unique_ptr<QDialog> {
        return std::make_unique<TfrmQuerygz>(owner);
    });
}

} // namespace vz
