#pragma once

namespace vz {

// The bar and kitchen screens behind the main window's actions.
void RegisterDispatchScreens();

} // namespace vz
