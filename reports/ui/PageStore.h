#pragma once

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPicture>
#include <QStringList>

class QPainter;
class QPagedPaintDevice;

namespace vz {

// The prepared pages of one report run. Each page is a QPicture recorded in tenths of a
// millimetre from the paper's corner, so the screen, the printer and the archive replay the
// same page at their own resolution.
class PageStore : public QObject {
    Q_OBJECT
public:
    static constexpr double UnitsPerMm = 10;

    explicit PageStore(const QPageLayout &layout, QObject *parent = nullptr);

    const QPageLayout &pageLayout() const { return m_layout; }
    // The paper without margins, for a PDF writer: the pages carry their own margins, and
    // printAll draws from the paper's corner.
    QPageLayout sheetLayout() const;
    int count() const { return int(m_pages.size()); }
    // index counts from 0.
    const QPicture &page(int index) const { return m_pages.at(index); }
    // The texts of a page's bands, one line per band with its labels separated by "|".
    const QStringList &pageText(int index) const { return m_texts.at(index); }

    // Adds the next page and announces it with its number (1 for the first).
    void append(const QPicture &page, const QStringList &text);

    // Draws a page with its corner at the painter's origin, pixelsPerMmX/Y device pixels per mm,
    // at that size on any device (screen, printer, PDF).
    void paintPage(QPainter &painter, int index, double pixelsPerMmX, double pixelsPerMmY) const;
    // Sheets of a printer or PDF writer whose painter origin is the paper's corner.
    void paintSheet(QPainter &painter, const QPagedPaintDevice &device, int index) const;
    // Prints pages [0, count) one per sheet; false when the device cannot be opened.
    bool printAll(QPagedPaintDevice &device) const;

signals:
    void pageAvailable(int pageNumber);

private:
    QPageLayout m_layout;
    QList<QPicture> m_pages;
    QList<QStringList> m_texts;
};

} // namespace vz
