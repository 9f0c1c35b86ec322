/*
 * A scroll area whose one child canvas paints the current page of a bound PageStore: a white sheet
 * with a shadow on grey. The view holds the zoom and the page number. paperSize turns the store's
 * page size in mm into pixels from logical DPI and zoom, and relayout sizes the canvas around that
 * sheet. The canvas reads the view's state each time it paints.
 */
#include "ReportPageView.h"

#include "PageStore.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace vz {

namespace {
constexpr int Border = 12; // grey around the paper
} // namespace

class ReportPageCanvas : public QWidget {
public:
    explicit ReportPageCanvas(ReportPageView *view) : QWidget(view), m_view(view) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        const QSize paper = m_view->paperSize();
        // The sheet is centred across the canvas, Border pixels below the top.
        const QRect sheet(QPoint((width() - paper.width()) / 2, Border), paper);
        QPainter p(this);
        p.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(sheet, Qt::white);
        const PageStore *store = m_view->store();
        const int page = m_view->pageNumber();
        // The blank sheet is drawn even when no page exists yet or the number is out of range.
        if (!store || page < 1 || page > store->count())
            return;
        p.setClipRect(sheet & event->rect());
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.translate(sheet.topLeft());
        const QSizeF mm = store->pageLayout().fullRect(QPageLayout::Millimeter).size();
        // Pixels per mm in each direction map the page's coordinates onto the on-screen sheet; the
        // store counts pages from 0.
        store->paintPage(p, page - 1, paper.width() / mm.width(), paper.height() / mm.height());
    }

private:
    ReportPageView *m_view;
};

ReportPageView::ReportPageView(QWidget *parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("rpView"));
    setWidget(new ReportPageCanvas(this));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    relayout();
}

void ReportPageView::bind(PageStore *store) {
    m_store = store;
    // Binding shows page 1 when the store already has pages, otherwise 0.
    m_page = store && store->count() > 0 ? 1 : 0;
    relayout();
}

int ReportPageView::pageCount() const {
    return m_store ? m_store->count() : 0;
}

void ReportPageView::setZoom(int percent) {
    m_zoom = percent;
    relayout();
}

void ReportPageView::setPageNumber(int page) {
    // Only a real page change scrolls back to the top.
    if (page != m_page)
        verticalScrollBar()->setValue(0);
    m_page = page;
    widget()->update();
}

void ReportPageView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

QSize ReportPageView::paperSize() const {
    const QSizeF mm =
        m_store ? m_store->pageLayout().fullRect(QPageLayout::Millimeter).size() : QSizeF(210, 297);
    // For example, 210 mm at 96 dpi and zoom 100 gives 210 × 96 / 25.4 ≈ 794 pixels.
    const double scale = m_zoom / 100.0 / 25.4;
    // Far past any useful zoom a widget cannot grow further.
    const auto clamp = [](double v) { return int(std::min(v, double(QWIDGETSIZE_MAX - 2 * Border))); };
    return {clamp(mm.width() * logicalDpiX() * scale), clamp(mm.height() * logicalDpiY() * scale)};
}

void ReportPageView::relayout() {
    const QSize paper = paperSize();
    // The canvas is never smaller than the viewport, so the sheet stays centred and the grey fills
    // the whole view.
    widget()->resize(std::max(paper.width() + 2 * Border, viewport()->width()),
                     std::max(paper.height() + 2 * Border, viewport()->height()));
    widget()->update();
}

} // namespace vz
