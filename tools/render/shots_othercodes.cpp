// The other code tables screen, one picture per page over the demo venue's codes.

#include "ShotRegistry.h"
#include "TfrmpageInputqtsz.h"

using namespace vz;

namespace {

QWidget *onPage(int n) {
    auto *w = new TfrmpageInputqtsz;
    w->setCurrentPage(n);
    return w;
}

const bool registered = [] {
    const char *names[] = {"othercodes-payment", "othercodes-tastes", "othercodes-shifts",
                           "othercodes-income", "othercodes-making"};
    for (int n = 1; n <= 5; ++n)
        render::ShotRegistry::add(QString::fromLatin1(names[n - 1]), [n] { return onPage(n); });
    return true;
}();

} // namespace
