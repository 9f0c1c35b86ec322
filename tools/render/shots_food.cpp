// The dish menu screen, one picture per page, and the recipe dialog of a set meal.

#include "EditableTable.h"
#include "ShotRegistry.h"
#include "TfrmInputMakeup.h"
#include "TfrmpageInputFood.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace vz;

namespace {

// Runs the event loop until the deadline passes, handing each pass up to 20 ms of event processing
// and then sleeping 10 ms, so queued list loads and repaints land before a grab; settle(200)
// therefore allows at most about twenty passes.
void settle(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Shows page n on the rows named, once the screen has read its lists.
render::Shot page(const QString &name, int n, const QString &big, const QString &category,
                  const QString &dish) {
    // The shot pairs a factory that builds the screen already turned to page n with a grab step
    // that runs later on the shown widget; the grab step captures n and the three row names by
    // value, so they outlive this call.
    return {name,
            [n] {
                auto *w = new TfrmpageInputFood;
                w->setCurrentPage(n);
                return static_cast<QWidget *>(w);
            },
            [n, big, category, dish](QWidget *widget) {
                auto *w = static_cast<TfrmpageInputFood *>(widget);
                // An empty name skips its locate, so the pages given {} keep whatever row the
                // screen picks itself; the dish is located only when pageTable(n) returns a table
                // for that page.
                if (!big.isEmpty())
                    w->qyBrand()->locate({big});
                if (!category.isEmpty())
                    w->qySpec()->locate({category});
                if (!dish.isEmpty() && w->pageTable(n))
                    w->pageTable(n)->locate({dish});
                // The wait comes after the locates, so the lists the new rows select have time to
                // refresh before the image is taken.
                settle(200);
                return w->grab().toImage();
            }};
}

// Runs during this file's static initialization and fills the registry; the bool exists only to
// force the lambda to run.
const bool registered = [] {
    const QList<render::Shot> shots = {
        page(QStringLiteral("food-dishes"), TfrmpageInputFood::DishesPage, QStringLiteral("2"),
             QStringLiteral("201"), QStringLiteral("2001")),
        page(QStringLiteral("food-categories"), TfrmpageInputFood::CategoriesPage, QStringLiteral("5"), {},
             {}),
        page(QStringLiteral("food-schemes"), TfrmpageInputFood::SchemesPage, {}, {}, {}),
        page(QStringLiteral("food-bigcategories"), TfrmpageInputFood::BigCategoriesPage, {}, {}, {}),
        page(QStringLiteral("food-outtypes"), TfrmpageInputFood::OutTypesPage, {}, {}, {}),
        page(QStringLiteral("food-makeup"), TfrmpageInputFood::MakeupPage, QStringLiteral("7"),
             QStringLiteral("701"), QStringLiteral("7002")),
        page(QStringLiteral("food-units"), TfrmpageInputFood::UnitsPage, {}, {}, {}),
    };
    for (const render::Shot &s : shots)
        render::ShotRegistry::add(s.name, s.create, s.grab);
    // Added with a factory only and no grab step, unlike the page shots above; the dialog is built
    // for set meal "7002" with "04" and its caption text.
    render::ShotRegistry::add(QStringLiteral("food-recipe"), [] {
        return new TfrmInputMakeup(nullptr, QStringLiteral("7002"), QStringLiteral("04"),
                                   QString::fromUtf8("四人商务套餐由以下项目组成："));
    });
    return true;
}();

} // namespace
