/*
 * Registers the setup screen factories under three menu action names, then registers the table
 * cards.
 */
#include "SetupScreens.h"

#include "MenuScreens.h"
#include "TfrmPageInputftsz.h"
#include "TfrmRepTableCards.h"
#include "TfrmpageInputFood.h"
#include "TfrmpageInputqtsz.h"

namespace vz {

void RegisterSetupScreens()
{
    MenuScreens::set(QStringLiteral("miFoodSet"), makeFoodSet);
    MenuScreens::set(QStringLiteral("miDeskSet"), makePageInputftsz);
    MenuScreens::set(QStringLiteral("miOtherSet"), makeOtherSet);
    RegisterTableCards();
}

} // namespace vz
