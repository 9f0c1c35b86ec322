// The rights and commission staff screens, one picture per page.

#include "ShotRegistry.h"
#include "TfrmPageInputEmployee.h"
#include "TfrmPgRight.h"

using namespace vz;

namespace {

// Works for any screen that can be built without arguments and has setCurrentPage. Pages are
// numbered from 1; the two screens here register pages 1 to 3.
template <typename Screen> QWidget *onPage(int n) {
    auto *w = new Screen;
    w->setCurrentPage(n);
    return w;
}

// Six shots: three pages of the rights screen and three of the employee screen.
const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("rights-operators"), [] { return onPage<TfrmPgRight>(1); });
    render::ShotRegistry::add(QStringLiteral("rights-settings"), [] { return onPage<TfrmPgRight>(2); });
    render::ShotRegistry::add(QStringLiteral("rights-levels"), [] { return onPage<TfrmPgRight>(3); });
    render::ShotRegistry::add(QStringLiteral("employees"), [] { return onPage<TfrmPageInputEmployee>(1); });
    render::ShotRegistry::add(QStringLiteral("employees-teams"),
                              [] { return onPage<TfrmPageInputEmployee>(2); });
    render::ShotRegistry::add(QStringLiteral("employees-areas"),
                              [] { return onPage<TfrmPageInputEmployee>(3); });
    return true;
}();

} // namespace
