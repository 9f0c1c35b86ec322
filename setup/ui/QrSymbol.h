#pragma once

#include <QBitArray>
#include <QRectF>
#include <QString>

class QPainter;

namespace vz {

// The modules of a QR code as libqrencode lays them out, and their drawing.
class QrSymbol {
public:
    // Modules of white around the symbol that a reader needs to find it.
    static constexpr int QuietModules = 4;

    // The text's UTF-8 bytes at error correction level H, so a card still reads with a stain or
    // a scratch; null when the text does not fit a symbol.
    static QrSymbol encode(const QString &text);

    bool isNull() const { return m_size == 0; }
    // Modules per side, without the quiet zone.
    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_dark.testBit(y * m_size + x); }

    // Draws the symbol with its quiet zone as the largest square that fits in rect, centred: a
    // white ground and the dark modules as one filled path of unsmoothed squares, so printers and
    // screens draw sharp edges with no seams between neighbours. Returns the square of the
    // symbol itself, without the quiet zone.
    QRectF paint(QPainter &p, const QRectF &rect) const;

private:
    int m_size = 0;
    QBitArray m_dark;
};

} // namespace vz
