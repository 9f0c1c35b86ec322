#pragma once

#include <QString>

// CONTENTS.FTNO: what kind of dish a code is, as ordering and the day stock treat it.
namespace vz::dishkind {

inline const QString Ingredient = QStringLiteral("01");
inline const QString Single = QStringLiteral("02");
inline const QString Composed = QStringLiteral("03");
inline const QString SetMeal = QStringLiteral("04");

} // namespace vz::dishkind
