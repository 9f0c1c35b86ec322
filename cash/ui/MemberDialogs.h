#pragma once

#include "MemberCards.h"

#include <QString>
#include <optional>

class QWidget;

namespace vz {

// Who opened the member pick dialog.
enum class MemberPickCaller { OpenDesk, CheckAccount };

// "会员验证": a card found with its password, or nothing when cancelled.
std::optional<MemberCard> PickMemberCard(QWidget *owner, MemberPickCaller caller);
// "VIP客户信息": the chosen credit account's number, or nothing when cancelled.
std::optional<QString> PickCreditAccount(QWidget *owner);

} // namespace vz
