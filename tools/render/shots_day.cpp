// The day screen on both pages and the automatic day run's window.

#include "ShotRegistry.h"
#include "TfrmAutoDayOver.h"
#include "TfrmDayOver.h"

using namespace vz;

namespace {

const bool registered = [] {
    for (int n = 1; n <= 2; ++n)
        render::ShotRegistry::add(QString::fromLatin1(n == 1 ? "dayover" : "dayover-income"), [n] {
            auto *w = new TfrmDayOver;
            w->setCurrentPage(n);
            return w;
        });
    // On the demo's business date the run finds nothing due and only the window is seen.
    render::ShotRegistry::add(QStringLiteral("autodayover"), [] { return new TfrmAutoDayOver; });
    return true;
}();

} // namespace
