#pragma once

#include "Money.h"

#include <QString>

namespace vz {

// One bar of an analysis: a name (a day, a dish, a payment kind) and its amount.
struct NamedAmount {
    QString name;
    Money amount;
};

} // namespace vz
