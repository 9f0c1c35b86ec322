// The cashier settings on each of its pages, the cashier statistics over the demo evening and the
// shift handover on both pages.

#include "ShotRegistry.h"
#include "TfrmPay.h"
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
    for (int n = 1; n <= 2; ++n)
        render::ShotRegistry::add(QString::fromLatin1(n == 1 ? "pay" : "pay-floats"), [n] {
            auto *w = new TfrmPay;
            w->setCurrentPage(n);
            return w;
        });
    return true;
}();

} // namespace
