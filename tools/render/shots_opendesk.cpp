// The open-desk dialog for a private room of the demo venue that has two reservations tonight.

#include "ShotRegistry.h"
#include "TfrmOpenDesk.h"

using namespace vz;

namespace {

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("opendesk"),
                              [] { return new TfrmOpenDesk(nullptr, QStringLiteral("201")); });
    return true;
}();

} // namespace
