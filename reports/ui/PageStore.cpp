/*
 * Keeps a report run's recorded pages and their texts in two lists that share one index. append
 * adds to both and then announces the new count. paintSheet works out pixels per millimetre from
 * the device's resolution for paintPage, which replays a picture at that scale. printAll opens a
 * painter on the device and draws one page per sheet.
 */
#include "PageStore.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace vz {

PageStore::PageStore(const QPageLayout &layout, QObject *parent) : QObject(parent), m_layout(layout) {}

QPageLayout PageStore::sheetLayout() const {
    // The margins are dropped, since each recorded page already carries its own.
    return QPageLayout(m_layout.pageSize(), m_layout.orientation(), QMarginsF());
}

void PageStore::append(const QPicture &page, const QStringList &text) {
    m_pages.append(page);
    m_texts.append(text);
    emit pageAvailable(count());
}

void PageStore::paintPage(QPainter &painter, int index, double pixelsPerMmX, double pixelsPerMmY) const {
    const QPicture &page = m_pages.at(index);
    // A picture replays itself enlarged by the device's resolution over its own (a 1200 dpi
    // printer: 12.5 times); the caller's scale already is in device pixels, so that is undone.
    const QPaintDevice &device = *painter.device();
    const double replayX = double(page.logicalDpiX()) / device.logicalDpiX();
    const double replayY = double(page.logicalDpiY()) / device.logicalDpiY();
    painter.save();
    // At 300 dpi, 300 / 25.4 gives about 11.81 pixels per mm; divided by 10 units per mm, each
    // unit becomes about 1.18 pixels, before the replay correction.
    painter.scale(pixelsPerMmX / UnitsPerMm * replayX, pixelsPerMmY / UnitsPerMm * replayY);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

void PageStore::paintSheet(QPainter &painter, const QPagedPaintDevice &device, int index) const {
    paintPage(painter, index, device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
}

bool PageStore::printAll(QPagedPaintDevice &device) const {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (int i = 0; i < count(); ++i) {
        // A new sheet is started only between pages, so no blank sheet follows the last.
        if (i > 0)
            device.newPage();
        paintSheet(painter, device, i);
    }
    return painter.end();
}

} // namespace vz
