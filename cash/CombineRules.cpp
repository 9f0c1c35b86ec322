/*
 * Judges whether one desk's bill may be combined into another's, in a fixed order, and builds the
 * remark stamped on the receiving desk. The typed desk is judged before the old one, so an unknown
 * or idle target is reported with its number first. A stage that CombineFacts leaves unset is
 * skipped, so the same judge can be called again after each read.
 */
#include "CombineRules.h"

#include "CheckoutTexts.h"
#include "DeskStatusCodes.h"
#include "DeskStatusTexts.h"
#include "Sql.h"

namespace vz {

std::optional<CombineResult> JudgeCombine(const CombineFacts &f) {
    using Outcome = CombineResult::Outcome;
    // Refusals that need no outcome of their own share Refused, so the window closes with the
    // sentence.
    const auto refused = [](const char *why) { return CombineResult::refused(Outcome::Refused, tr8(why)); };
    // An empty status means the typed desk was not found; the message begins with the number as
    // typed.
    if (f.newStatus.isEmpty())
        return CombineResult::refused(Outcome::NoSuchDesk, f.newDesk + tr8(texts::combine::NoSuchDesk));
    if (f.newStatus != DeskStatusCode::Occupied)
        return CombineResult::refused(Outcome::NotInUse, f.newDesk + tr8(texts::combine::NotInUse));
    if (f.oldStatus == DeskStatusCode::Settled)
        return refused(texts::combine::AlreadySettled);
    if (f.oldStatus != DeskStatusCode::Occupied)
        return refused(texts::deskstatus::OnlyOccupiedCombinesBills);
    // Both desks need exactly one open record: an oldCount of 2 or a newCount of 0 is refused
    // alike.
    if (f.records && (f.records->oldCount != 1 || f.records->newCount != 1))
        return refused(texts::checkout::NotOneOpenRecord);
    // A desk that others were combined into keeps their bill; it cannot go into another.
    if (f.othersJoined.value_or(false))
        return refused(texts::combine::IsMainDesk);
    return std::nullopt;
}

QString CombinedRemark(const QTime &at, const QString &oldName) {
    return at.toString(QStringLiteral("HH:mm:ss")) + tr8(texts::combine::CombinedBy) + oldName +
           tr8(texts::combine::CombinedTail);
}

} // namespace vz
