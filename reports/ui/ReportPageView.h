#pragma once

#include <QPointer>
#include <QScrollArea>

namespace vz {

class PageStore;

// The preview control: one page of a bound page store at a zoom in percent (100: actual size).
class ReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    void bind(PageStore *store);
    bool isBound() const { return !m_store.isNull(); }
    PageStore *store() const { return m_store; }

    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // 1-based; 0 while no page exists.
    int pageNumber() const { return m_page; }
    void setPageNumber(int page);
    int pageCount() const;

    // Size of the paper on screen at the current zoom, in pixels.
    QSize paperSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ReportPageCanvas;
    void relayout();

    QPointer<PageStore> m_store;
    int m_zoom = 100;
    int m_page = 0;
};

} // namespace vz
