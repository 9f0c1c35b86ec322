// The desk and dish analyses over the demo venue's settled days, each with its chart, and a page
// of each printed report. The demo's paid bills still wait to be cleared; a shot clears them in a
// transaction it rolls back once it has read them, so the other shots see the demo unchanged.

#include "DeskDishTexts.h"
#include "Query.h"
#include "ReportScreens.h"
#include "ShotPreview.h"
#include "ShotRegistry.h"
#include "TfrmBaseDataModule.h"
#include "TfrmPreview.h"
#include "TfrmQyContents.h"
#include "TfrmQyDesk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using namespace vz;

namespace {

// The first and last settled business day of the demo; today when it has none.
QPair<QDate, QDate> settledDays() {
    Query q(TfrmBaseDataModule::instance().db(),
            QStringLiteral("SELECT MIN(BusiDate) AS A, MAX(BusiDate) AS B FROM vwSettledBill"));
    q.exec();
    if (q.next() && q.date(QStringLiteral("A")).isValid())
        return {q.date(QStringLiteral("A")), q.date(QStringLiteral("B"))};
    return {QDate::currentDate(), QDate::currentDate()};
}

template <class Make> QWidget *withBillsCleared(Make make) {
    Connection &db = TfrmBaseDataModule::instance().db();
    Transaction t(db);
    Query(db, QStringLiteral("UPDATE OPENDESK SET BALAFLAG = 1 WHERE BALAFLAG = 0 AND SKLSH IN "
                             "(SELECT SKLSH FROM RECEMONEY)"))
        .exec();
    return make();
}

QWidget *deskScreen() {
    auto *w = new TfrmQyDesk;
    const auto [from, to] = settledDays();
    w->dtBeg()->setDate(from);
    w->dtEnd()->setDate(to);
    w->btnQuery()->click();
    return w;
}

QWidget *dishScreen() {
    auto *w = new TfrmQyContents;
    const auto [from, to] = settledDays();
    w->page(0).beg->setDate(from);
    w->page(0).end->setDate(to);
    w->page(0).sort->setCurrentIndex(3);
    w->btnQuery()->click();
    return w;
}

QWidget *preview(const char *report, QVariantMap arguments) {
    RegisterReportScreens();
    const auto [from, to] = settledDays();
    arguments.insert(QStringLiteral("BegDate"), from.toString(Qt::ISODate));
    arguments.insert(QStringLiteral("EndDate"), to.toString(Qt::ISODate));
    return render::finishedPreview(QLatin1String(report), arguments);
}

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("analysis-desk"), [] { return withBillsCleared(deskScreen); });
    render::ShotRegistry::add(QStringLiteral("analysis-dish"), [] { return withBillsCleared(dishScreen); });
    render::ShotRegistry::add(QStringLiteral("preview-desk"), [] {
        return withBillsCleared([] { return preview(texts::desk::ReportName, {}); });
    });
    render::ShotRegistry::add(QStringLiteral("preview-dish"), [] {
        return withBillsCleared([] {
            return preview(texts::dish::ReportName, {{QStringLiteral("Sort"), 3}});
        });
    });
    return true;
}();

} // namespace
