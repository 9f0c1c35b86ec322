/*
 * Runs the member-card and credit-account dialogs modally and turns a cancel into an empty
 * optional. A credit dialog accepted without any account number chosen is treated as a cancel as
 * well.
 */
#include "MemberDialogs.h"

#include "TfrmMemVerify.h"
#include "TfrmVipVerify.h"

namespace vz {

std::optional<MemberCard> PickMemberCard(QWidget *owner, MemberPickCaller caller) {
    TfrmMemVerify dialog(owner, caller);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<QString> PickCreditAccount(QWidget *owner) {
    TfrmVipVerify dialog(owner);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenVipNo().isEmpty())
        return std::nullopt;
    return dialog.chosenVipNo();
}

} // namespace vz
