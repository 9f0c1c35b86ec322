#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace vz {

// A rounded tile in the given colour with one character on it, drawn at the sizes the lists
// and the toolbar use.
QIcon drawnTileIcon(const QString &glyph, const QColor &colour);

} // namespace vz
