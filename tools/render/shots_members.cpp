// The member and credit screens over the demo venue's cards and accounts, and their dialogs.

#include "ShotRegistry.h"
#include "TfrmAccountAmount.h"
#include "TfrmMemVerify.h"
#include "TfrmPageInputgz.h"
#include "TfrmPageInputhy.h"
#include "TfrmVipVerify.h"

#include <QLineEdit>

using namespace vz;

namespace {

const bool registered = [] {
    const char *memberPages[] = {"members-types", "members-cards", "members-use"};
    // n counts from 1, and memberPages[n - 1] gives its name, so page 1 is "members-types"; each
    // lambda keeps its own copy of n.
    for (int n = 1; n <= 3; ++n)
        render::ShotRegistry::add(QString::fromLatin1(memberPages[n - 1]), [n] {
            auto *w = new TfrmPageInputhy;
            w->setCurrentPage(n);
            return w;
        });
    const char *creditPages[] = {"credit-guests", "credit-limits"};
    // The same for the credit screen: page 1 is "credit-guests" and page 2 is "credit-limits".
    for (int n = 1; n <= 2; ++n)
        render::ShotRegistry::add(QString::fromLatin1(creditPages[n - 1]), [n] {
            auto *w = new TfrmPageInputgz;
            w->setCurrentPage(n);
            return w;
        });
    render::ShotRegistry::add(QStringLiteral("members-topup"), [] {
        // Top-up of 500 for card "880001", typed in but not confirmed.
        auto *w = new TfrmAccountAmount(nullptr, AmountStep::TopUp, QStringLiteral("880001"),
                                        QString::fromUtf8("黄志强"));
        w->edAmount()->setText(QStringLiteral("500"));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("credit-repay"), [] {
        auto *w = new TfrmAccountAmount(nullptr, AmountStep::Repay, QStringLiteral("GZ001"),
                                        QString::fromUtf8("骏业公司"));
        w->edAmount()->setText(QStringLiteral("3000"));
        return w;
    });
    render::ShotRegistry::add(QStringLiteral("members-verify"), [] {
        auto *w = new TfrmMemVerify(nullptr, MemberPickCaller::CheckAccount);
        w->edCardNo()->setText(QStringLiteral("880001"));
        w->edPassword()->setText(QStringLiteral("123456"));
        // Runs the lookup with the card number and password already filled in, so the shot shows
        // its result.
        w->FindClick();
        return w;
    });
    // The pick dialog is shown as it opens.
    render::ShotRegistry::add(QStringLiteral("credit-pick"), [] { return new TfrmVipVerify; });
    return true;
}();

} // namespace
