#include "MemberDialogs.h"

namespace vz {

// Placeholders until the dialogs exist.
std::optional<MemberCard> PickMemberCard(QWidget *, MemberPickCaller) { return std::nullopt; }
std::optional<QString> PickCreditAccount(QWidget *) { return std::nullopt; }

} // namespace vz
