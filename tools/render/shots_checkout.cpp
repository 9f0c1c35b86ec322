// The checkout of the demo's 大厅02 (张先生's table): paid in cash, and split between WeChat and
// cash; and the combine dialog.

#include "ShotRegistry.h"
#include "TfrmCheckAccount.h"
#include "TfrmCombineAccount.h"

#include <QLineEdit>

using namespace vz;

namespace {

const bool registered = [] {
    render::ShotRegistry::add(QStringLiteral("checkout_cash"), [] {
        auto *w = new TfrmCheckAccount(nullptr, QStringLiteral("102"));
        w->selectPayKind(QStringLiteral("01"));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("checkout_split"), [] {
        auto *w = new TfrmCheckAccount(nullptr, QStringLiteral("102"));
        w->setPayAmount(QStringLiteral("03"), QStringLiteral("100"));
        w->setPayAmount(QStringLiteral("01"), QStringLiteral("156"));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("combine"), [] {
        auto *w = new TfrmCombineAccount(nullptr, QStringLiteral("103"));
        w->edDeskNo()->setText(QStringLiteral("102"));
        return w;
    });
    return true;
}();

} // namespace
