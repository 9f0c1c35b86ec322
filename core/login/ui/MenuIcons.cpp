/*
 * Makes the small icons of lists and toolbars. tileGlyphs picks one character per caption.
 * drawnTileIcon paints that character in white on a rounded gradient square at five sizes within
 * one QIcon, from which Qt takes the size it needs.
 */
#include "MenuIcons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vz {

QStringList tileGlyphs(const QStringList &captions) {
    QStringList glyphs;
    for (const QString &caption : captions) {
        // shared ends up as the longest prefix this caption has in common with any other caption.
        qsizetype shared = 0;
        for (const QString &other : captions) {
            if (&other == &caption)
                continue;
            qsizetype n = 0;
            while (n < caption.size() && n < other.size() && caption[n] == other[n])
                ++n;
            shared = std::max(shared, n);
        }
        // If every character of the caption is already taken, the first one is kept, even though
        // it repeats. An empty caption gives an empty glyph, and the loop below never divides by
        // its zero size.
        QString glyph = caption.left(1);
        // From what tells it apart onwards, then from the start, the first character not taken.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            // Example: with "库存管理" and "库存统计", shared is 2 for each. The first caption takes "管"
            // at index 2, the second "统".
            const QString c = caption.mid((shared + i) % caption.size(), 1);
            if (!glyphs.contains(c)) {
                glyph = c;
                break;
            }
        }
        glyphs << glyph;
    }
    return glyphs;
}

QIcon drawnTileIcon(const QString &glyph, const QColor &colour) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing keeps
        // it sharp.
        const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, colour.lighter(135));
        fill.setColorAt(1, colour.darker(115));
        QPainterPath path;
        path.addRoundedRect(box, size / 5.0, size / 5.0);
        p.fillPath(path, fill);
        p.setPen(QPen(colour.darker(150), 1));
        p.drawPath(path);
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        // The glyph is 58% of the tile: a 16-pixel tile gives qRound(9.28) = 9 pixels.
        f.setPixelSize(qRound(size * 0.58));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace vz
