#pragma once

#include "SalesStore.h"

#include <QStringList>

namespace vz {

// The fourteen business values of the sales analysis as shown ("0.00", margin with "%"), blank
// when the range has no settled bill; in the order of texts::sales::Values.
QStringList SalesValueTexts(const SalesTotals &t);

} // namespace vz
