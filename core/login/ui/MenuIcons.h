#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace vz {

// A rounded tile in the given colour with one character on it, drawn at the sizes the lists
// and the toolbar use.
QIcon drawnTileIcon(const QString &glyph, const QColor &colour);

// One character per caption of a list, no two alike: captions that begin alike ("库存管理",
// "库存统计") are told apart by the first character after what they share.
QStringList tileGlyphs(const QStringList &captions);

} // namespace vz
