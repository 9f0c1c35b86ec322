// The cashier settings on each of its pages and the cashier statistics over the demo evening.

#include "ShotRegistry.h"
#include "TfrmPosSet.h"
#include "TfrmQyPosStat.h"

using namespace vz;

namespace {

const bool registered = [] {
    const char *pages[] = {"posset-settings", "posset-print", "posset-contents"};
    for (int n = 1; n <= 3; ++n)
        render::ShotRegistry::add(QString::fromLatin1(pages[n - 1]), [n] {
            auto *w = new TfrmPosSet;
            w->setCurrentPage(n);
            return w;
        });
    render::ShotRegistry::add(QStringLiteral("posstat"), [] { return new TfrmQyPosStat; });
    return true;
}();

} // namespace
