#pragma once

namespace vz {

class TfrmBaseMenu;

// Every action of the main window follows the right of the logged-in level for its name; a
// lookup that fails disables the action.
void ApplyMenuRights(TfrmBaseMenu &mainWindow);

// Logged off: only re-login, exit and the two help actions stay enabled.
void LockMenuActions(TfrmBaseMenu &mainWindow);

} // namespace vz
