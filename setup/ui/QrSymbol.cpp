/*
 * Turns text into the dark and light modules of a QR code using libqrencode and draws them with
 * QPainter. encode copies the library's module bytes into a bit array and frees the library's
 * copy. paint draws from that bit array only.
 */
#include "QrSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <qrencode.h>

namespace vz {

QrSymbol QrSymbol::encode(const QString &text) {
    QrSymbol symbol;
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest symbol that holds the text, its parts in the modes that take least.
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1);
    if (!code)
        return symbol;
    symbol.m_size = code->width;
    symbol.m_dark.resize(code->width * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        symbol.m_dark.setBit(i, code->data[i] & 1);
    QRcode_free(code);
    return symbol;
}

QRectF QrSymbol::paint(QPainter &p, const QRectF &rect) const {
    if (isNull())
        return {};
    const int modules = m_size + 2 * QuietModules;
    const double side = std::min(rect.width(), rect.height());
    // For example, a 21-module symbol plus 4 quiet modules on each side is 29 modules wide, so a
    // 290 by 200 rect gives a side of 200 and a module about 6.9 wide.
    const double module = side / modules;
    const QRectF whole(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const QPointF origin = whole.topLeft() + QPointF(QuietModules * module, QuietModules * module);

    // A row's neighbouring dark modules as one rectangle: fewer edges, no joins to show.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size;) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            int run = 1;
            // For example, dark modules at x 2, 3 and 4 of a row become one rectangle three
            // modules wide, and x then jumps to 5.
            while (x + run < m_size && dark(x + run, y))
                ++run;
            path.addRect(QRectF(origin.x() + x * module, origin.y() + y * module, run * module, module));
            x += run;
        }

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.fillRect(whole, Qt::white);
    p.fillPath(path, Qt::black);
    p.restore();
    return QRectF(origin, QSizeF(m_size * module, m_size * module));
}

} // namespace vz
